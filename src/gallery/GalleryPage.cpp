/*
 * Builds the HTML text of two pages: one archive's gallery and the run's top page that links each
 * archive's gallery. The gallery lists at most StaticCardCount cards as markup and embeds every
 * card's record as JSON. Both pages share AppendHead and AppendScript, which wraps the fold table,
 * the search and names scripts and the given scripts in one function. Names reach the markup
 * through EscapeHtml, BreakableName or TitleName, and paths through PathToUrl. Characters that
 * show nothing are named as U+ code points, and stray bytes become one fixed replacement sequence.
 */
#include "gallery/GalleryPage.h"

#include "foundation/Utf8.h"
#include "gallery/GalleryFoldTable.h"
#include "gallery/GalleryPageAssets.h"
#include "gallery/GalleryRecords.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Without scripts the page lists this many cards: enough to be useful, few enough that
// the browser lays them out at once whatever the archive holds.
constexpr std::size_t StaticCardCount = 200;

// Declared ahead because AppendHead, defined before it, builds the title with it.
std::string TitleName(std::string_view name);

void AppendHead(std::string& page, const std::string& title)
{
    page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n<title>";
    // TitleName puts angle brackets around code point names, so escaping comes after it and turns
    // them into text.
    page += EscapeHtml(TitleName(title));
    page += "</title>\n";
    page += "<style>\n";
    page += GalleryStyle;
    page += "</style>\n";
    page += "</head>\n<body>\n";
}

// The page's scripts share one function's scope with the search and the fold table.
void AppendScript(std::string& page, std::initializer_list<const char*> scripts)
{
    // The fold table is assigned before any script text, so the scripts' top-level code already
    // sees it. The search and names scripts always come next, then the caller's list in order.
    page += "<script>\n(function () {\n'use strict';\nvar FoldTable = " + GalleryFoldTable() + ";\n";
    page += GallerySearchScript;
    page += GalleryNamesScript;
    for (const char* script : scripts)
        page += script;
    page += "})();\n</script>\n";
}

std::string CountsText(const GalleryCounts& counts)
{
    std::string text = "Exported: " + GroupedNumber(counts.Exported);
    // The Linked count appears only when NamesLinked is set; the other three counts always appear.
    if (counts.NamesLinked)
        text += " \xC2\xB7 Linked: " + GroupedNumber(counts.Linked);
    text += " \xC2\xB7 Write failures: " + GroupedNumber(counts.WriteFailed);
    text += " \xC2\xB7 Not decodable: " + GroupedNumber(counts.Undecodable);
    return text;
}

void AppendTag(std::string& page, bool present, const char* text)
{
    if (!present)
        return;
    page += "<span class=\"tag\">";
    page += text;
    page += "</span>";
}

void AppendCard(std::string& page, const GalleryCard& card)
{
    const std::string link = EscapeHtml(PathToUrl(card.LinkName));
    page += "<li class=\"card\" data-key=\"" + std::to_string(card.Key) + "\" data-format=\"" +
            EscapeHtml(card.Format) + "\">";
    // A ThumbUrl, when set, is used as it stands in place of the thumbnail's relative name. With
    // neither, a placeholder stands where the image would be.
    const std::string thumb = card.ThumbUrl.empty() ? PathToUrl(card.ThumbName) : card.ThumbUrl;
    if (thumb.empty()) {
        page += "<span class=\"thumb none\">no thumbnail</span>";
    } else {
        // Width and height let the browser reserve each card's box before a lazily loaded image
        // arrives. Normal maps get the extra opaque class.
        page += std::string("<span class=\"thumb") + (card.NormalMap ? " opaque" : "") + "\"><img src=\"" +
                EscapeHtml(thumb) + "\" width=\"" + std::to_string(card.ThumbWidth) +
                "\" height=\"" + std::to_string(card.ThumbHeight) +
                "\" loading=\"lazy\" decoding=\"async\" alt=\"\"></span>";
    }
    // An attribute holds no markup, so the tooltip uses TitleName's plain-text code point names.
    // The visible name uses BreakableName's spans and break points.
    page += "<a class=\"name\" href=\"" + link + "\" title=\"" + EscapeHtml(TitleName(card.FileName)) + "\"><bdi>" +
            BreakableName(card.FileName) + "</bdi></a>";
    // Sizes are grouped by thousands, so 2048 shows as 2,048, and a single level takes the
    // singular.
    page += "<span class=\"meta\">" + EscapeHtml(card.Format) + " \xC2\xB7 " + GroupedNumber(card.Width) +
            " \xC3\x97 " + GroupedNumber(card.Height) + " \xC2\xB7 " + std::to_string(card.Levels) +
            (card.Levels == 1 ? " level" : " levels") + " \xC2\xB7 key " + std::to_string(card.Key) + "</span>";
    if (!card.NotWritten.empty())
        page += "<span class=\"meta\">Not written: " + EscapeHtml(card.NotWritten) + "</span>";
    // The tag wrapper is written only when at least one tag will fill it.
    if (card.CubeMap || card.NormalMap || card.AlphaRemoved) {
        page += "<span>";
        AppendTag(page, card.CubeMap, "cube map");
        AppendTag(page, card.NormalMap, "normal map");
        AppendTag(page, card.AlphaRemoved, "alpha removed");
        page += "</span>";
    }
    page += "</li>\n";
}

// Characters a name may hold that show nothing, or that reorder the text after them.
bool IsInvisible(char32_t c)
{
    // Covers the C0 controls, DEL and the C1 range, then single format characters and ranges that
    // show nothing or change the direction of the text after them.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || c == 0x34F || c == 0x61C || c == 0x115F ||
           c == 0x1160 || c == 0x17B4 || c == 0x17B5 || (c >= 0x180B && c <= 0x180F) ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0xE0000 && c <= 0xE007F);
}

std::string CodePointName(char32_t c)
{
    static const char Hex[] = "0123456789ABCDEF";
    std::string digits;
    // Emits hex digits from the low end, padding to at least four. 0xAD gives U+00AD, 0 gives
    // U+0000, and 0xE0001 keeps all five digits.
    for (; c != 0 || digits.size() < 4; c >>= 4)
        digits.insert(digits.begin(), Hex[c & 15]);
    return "U+" + digits;
}

// A title holds no markup: each character that shows nothing or turns the text is named
// in angle brackets, <U+202E>.
std::string TitleName(std::string_view name)
{
    const std::string text(name);
    std::string title;
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeCharacter(text, at, c);
        // Stray bytes are tested first, so IsInvisible sees only real code points. Each stray byte
        // becomes the same three-byte replacement sequence BreakableName writes, and every other
        // character keeps its own bytes.
        if (c < StrayByteBase && IsInvisible(c))
            title += "<" + CodePointName(c) + ">";
        else
            title += c >= StrayByteBase ? std::string("\xEF\xBF\xBD") : text.substr(at, length);
        at += length;
    }
    return title;
}

void AppendTools(std::string& page, const std::vector<GalleryCard>& cards, const std::vector<std::string>& formats)
{
    // The controls start hidden, and the count covers every card, not only those listed as markup.
    page += "<div class=\"tools\" id=\"tools\" hidden>"
            "<input id=\"q\" type=\"search\" placeholder=\"Search: rock* cliff\" "
            "aria-label=\"Search by name or key; * and ? as in -only\" autocomplete=\"off\" spellcheck=\"false\">"
            "<select id=\"format\" aria-label=\"Format\"><option value=\"\">All formats</option>";
    for (const std::string& format : formats)
        page += "<option value=\"" + EscapeHtml(format) + "\">" + EscapeHtml(format) + "</option>";
    page += "</select><select id=\"sort\" aria-label=\"Sort\"><option value=\"index\">Archive order</option>"
            "<option value=\"name\">By name</option><option value=\"size\">Largest first</option>"
            "<option value=\"format\">By format</option></select>"
            "<label><input id=\"cube\" type=\"checkbox\"> Cube maps</label>"
            "<label><input id=\"normal\" type=\"checkbox\"> Normal maps</label>"
            "<label><input id=\"alpha\" type=\"checkbox\"> Alpha removed</label>"
            "<span id=\"shown\" aria-live=\"polite\">" + GroupedNumber(cards.size()) + " textures</span></div>\n";
}

} // namespace

// Works byte by byte: every byte of a multi-byte UTF-8 character is 0x80 or above and passes
// unchanged. For example, "a<b's" becomes "a&lt;b&#39;s".
std::string EscapeHtml(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string BreakableName(std::string_view name)
{
    const std::string text(name);
    std::string markup;
    markup.reserve(name.size() + 16);
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeCharacter(text, at, c);
        if (c < StrayByteBase && IsInvisible(c)) {
            markup += "<span class=\"mark\">" + CodePointName(c) + "</span>";
        } else if (c >= StrayByteBase) {
            markup += "\xEF\xBF\xBD";
        } else {
            markup += EscapeHtml(text.substr(at, length));
            // A <wbr> after each underscore, dot or hyphen lets long names wrap there:
            // "rock_cliff.iwi" becomes "rock_<wbr>cliff.<wbr>iwi".
            if (c == '_' || c == '.' || c == '-')
                markup += "<wbr>";
        }
        at += length;
    }
    return markup;
}

std::string GroupedNumber(std::uint64_t number)
{
    std::string digits = std::to_string(number);
    // Inserts from the right, where earlier inserts cannot shift the positions still to come.
    // 1234567 gets a comma at 4, then at 1, reading 1,234,567; three digits or fewer get none.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

std::string PathToUrl(std::string_view path)
{
    static const char Hex[] = "0123456789ABCDEF";
    std::string url;
    url.reserve(path.size());
    for (const char c : path) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Letters, digits, the four marks -._~ and '/' are kept. Every other byte becomes % and
        // two capital hex digits, including each byte of a UTF-8 character and a backslash; a
        // space gives %20.
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                                c == '/';
        if (unreserved) {
            url += c;
        } else {
            url += '%';
            url += Hex[byte >> 4];
            url += Hex[byte & 15];
        }
    }
    return url;
}

std::string GalleryPageText(const GalleryHeading& heading, const std::vector<GalleryCard>& cards,
                            const GalleryLive* live)
{
    const std::vector<std::string> formats = GalleryFormats(cards);
    // Cards past StaticCardCount reach the page only through the embedded records.
    const std::size_t listed = std::min(cards.size(), StaticCardCount);
    std::string page;
    page.reserve(32768 + listed * 700);
    AppendHead(page, heading.ArchiveName + " \xE2\x80\x94 textures");
    page += "<header>\n";
    if (!heading.RunPage.empty())
        page += "<p class=\"up\"><a href=\"" + EscapeHtml(PathToUrl(heading.RunPage)) +
                "\">\xE2\x86\x90 All archives of this run</a></p>\n";
    page += "<h1><bdi>" + BreakableName(heading.ArchiveName) + "</bdi></h1>\n";
    // Served by -view nothing was exported: the page counts what it shows.
    const std::string summary = live == nullptr ? CountsText(heading.Counts)
                                                : GroupedNumber(cards.size()) + " textures in " +
                                                      GroupedNumber(live->Archives.size()) +
                                                      (live->Archives.size() == 1 ? " archive" : " archives") +
                                                      " \xC2\xB7 nothing exported";
    page += "<p class=\"summary\">" + summary + "</p>\n";
    page += "<p class=\"options\">Options: " + EscapeHtml(heading.Options.empty() ? "none" : heading.Options) +
            "</p>\n";
    if (!heading.Selection.empty())
        page += "<p class=\"options\">-only: " + EscapeHtml(heading.Selection) + "</p>\n";
    AppendTools(page, cards, formats);
    page += "</header>\n<main>\n<ul id=\"cards\">\n";
    for (std::size_t i = 0; i < listed; ++i)
        AppendCard(page, cards[i]);
    // With no cards the paragraph is visible and says so; otherwise it starts hidden and empty.
    page += "</ul>\n<p class=\"none\" id=\"none\"" + std::string(cards.empty() ? "" : " hidden") + ">" +
            (cards.empty() ? "No texture on this page." : "") + "</p>\n";
    // The note appears only when the static list was cut; 450 cards give "the first 200 of 450".
    if (listed < cards.size())
        page += "<p class=\"rest\" id=\"rest\">These are the first " + std::to_string(listed) + " of " +
                GroupedNumber(cards.size()) +
                " textures, in archive order. Allow scripts to see and search all of them.</p>\n";
    page += "</main>\n";
    // The records in the page itself: a browser reads them from an element far faster than
    // from a script file of the same size. records.js beside it is for the run's page.
    page += "<script type=\"application/json\" id=\"records\">" + GalleryRecordsJson(cards, formats, live) + "</script>\n";
    // The viewer, pixels, live, export and list scripts follow the search and names scripts in
    // this order inside the one shared function.
    AppendScript(page, {GalleryViewerScript, GalleryPixelsScript, GalleryLiveScript, GalleryExportScript,
                        GalleryListScript});
    page += "</body>\n</html>\n";
    return page;
}

std::string GalleryTopPageText(const std::vector<GalleryArchive>& archives)
{
    std::string page;
    AppendHead(page, "Exported archives");
    page += "<header>\n<h1>Exported archives</h1>\n<p class=\"summary\">" + GroupedNumber(archives.size()) +
            (archives.size() == 1 ? " archive" : " archives") + "</p>\n"
            "<div class=\"tools\" id=\"tools\" hidden><input id=\"q\" type=\"search\" "
            "placeholder=\"Search every archive: rock* cliff\" aria-label=\"Search every archive by name or key; * "
            "and ? as in -only\" autocomplete=\"off\" spellcheck=\"false\"><span id=\"shown\" role=\"status\" "
            "aria-live=\"polite\"></span></div>\n</header>\n<main>\n<ul class=\"hits\" id=\"hits\" aria-label=\"Found\" "
            "hidden></ul>\n<ul class=\"archives\">\n";
    for (const GalleryArchive& archive : archives) {
        // A non-empty folder gets a trailing '/' so "index.html" joins it: "maps/a" links
        // "maps/a/index.html". An empty folder links "index.html" as it stands.
        std::string folder = archive.Folder;
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        // data-folder holds the percent-encoded folder and data-shown the folder with its slash,
        // unencoded. Both go through EscapeHtml, as they sit in quoted attributes.
        page += "<li data-folder=\"" + EscapeHtml(PathToUrl(folder)) + "\" data-shown=\"" + EscapeHtml(folder) +
                "\"><a class=\"name\" href=\"" + EscapeHtml(PathToUrl(folder + "index.html")) + "\"><bdi>" +
                BreakableName(archive.ArchiveName) + "</bdi></a> <span class=\"folder\">in <bdi>" +
                BreakableName(folder) + "</bdi></span><br><span class=\"meta\">" +
                CountsText(archive.Counts) + "</span></li>\n";
    }
    page += "</ul>\n</main>\n";
    // Only the run script is added, after the fold table, search and names scripts that
    // AppendScript always includes.
    AppendScript(page, {GalleryRunScript});
    page += "</body>\n</html>\n";
    return page;
}
