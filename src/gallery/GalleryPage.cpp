#include "gallery/GalleryPage.h"

#include "gallery/GalleryPageAssets.h"
#include "gallery/GalleryRecords.h"

#include <algorithm>
#include <set>

namespace {

// Without scripts the page lists this many cards: enough to be useful, few enough that
// the browser lays them out at once whatever the archive holds.
constexpr std::size_t StaticCardCount = 200;

void AppendHead(std::string& page, const std::string& title)
{
    page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n<title>";
    page += EscapeHtml(title);
    page += "</title>\n";
    page += GalleryStyle;
    page += "</head>\n<body>\n";
}

std::string CountsText(const GalleryCounts& counts)
{
    std::string text = "Exported: " + std::to_string(counts.Exported);
    if (counts.NamesLinked)
        text += " \xC2\xB7 Linked: " + std::to_string(counts.Linked);
    text += " \xC2\xB7 Write failures: " + std::to_string(counts.WriteFailed);
    text += " \xC2\xB7 Not decodable: " + std::to_string(counts.Undecodable);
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
    if (card.ThumbName.empty()) {
        page += "<span class=\"thumb none\">no thumbnail</span>";
    } else {
        page += "<a class=\"thumb\" href=\"" + link + "\"><img src=\"" + EscapeHtml(PathToUrl(card.ThumbName)) +
                "\" width=\"" + std::to_string(card.ThumbWidth) + "\" height=\"" + std::to_string(card.ThumbHeight) +
                "\" loading=\"lazy\" decoding=\"async\" alt=\"\"></a>";
    }
    page += "<a class=\"name\" href=\"" + link + "\" title=\"" + EscapeHtml(card.FileName) + "\">" +
            BreakableName(card.FileName) + "</a>";
    page += "<span class=\"meta\">" + EscapeHtml(card.Format) + " \xC2\xB7 " + std::to_string(card.Width) +
            " \xC3\x97 " + std::to_string(card.Height) + " \xC2\xB7 " + std::to_string(card.Levels) +
            (card.Levels == 1 ? " level" : " levels") + " \xC2\xB7 key " + std::to_string(card.Key) + "</span>";
    if (!card.NotWritten.empty())
        page += "<span class=\"meta\">Not written: " + EscapeHtml(card.NotWritten) + "</span>";
    if (card.CubeMap || card.NormalMap || card.AlphaRemoved) {
        page += "<span>";
        AppendTag(page, card.CubeMap, "cube map");
        AppendTag(page, card.NormalMap, "normal map");
        AppendTag(page, card.AlphaRemoved, "alpha removed");
        page += "</span>";
    }
    page += "</li>\n";
}

std::vector<std::string> FormatsOf(const std::vector<GalleryCard>& cards)
{
    std::set<std::string> formats;
    for (const GalleryCard& card : cards)
        formats.insert(card.Format);
    return std::vector<std::string>(formats.begin(), formats.end());
}

void AppendTools(std::string& page, const std::vector<GalleryCard>& cards, const std::vector<std::string>& formats)
{
    page += "<div class=\"tools\" id=\"tools\" hidden>"
            "<input id=\"q\" type=\"search\" placeholder=\"Search by name or key\" aria-label=\"Search by name or key\" "
            "autocomplete=\"off\">"
            "<select id=\"format\" aria-label=\"Format\"><option value=\"\">All formats</option>";
    for (const std::string& format : formats)
        page += "<option value=\"" + EscapeHtml(format) + "\">" + EscapeHtml(format) + "</option>";
    page += "</select><span id=\"shown\">" + std::to_string(cards.size()) + " textures</span></div>\n";
}

} // namespace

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
    std::string markup;
    markup.reserve(name.size() + 16);
    for (std::size_t begin = 0; begin < name.size();) {
        const std::size_t end = name.find_first_of("_.-", begin);
        if (end == std::string_view::npos) {
            markup += EscapeHtml(name.substr(begin));
            break;
        }
        markup += EscapeHtml(name.substr(begin, end + 1 - begin));
        markup += "<wbr>";
        begin = end + 1;
    }
    return markup;
}

std::string PathToUrl(std::string_view path)
{
    static const char Hex[] = "0123456789ABCDEF";
    std::string url;
    url.reserve(path.size());
    for (const char c : path) {
        const unsigned char byte = static_cast<unsigned char>(c);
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

std::string GalleryPageText(const GalleryHeading& heading, const std::vector<GalleryCard>& cards)
{
    const std::vector<std::string> formats = FormatsOf(cards);
    const std::size_t listed = std::min(cards.size(), StaticCardCount);
    std::string page;
    page.reserve(16384 + listed * 640 + cards.size() * 96);
    AppendHead(page, heading.ArchiveName + " \xE2\x80\x94 textures");
    page += "<header>\n";
    if (!heading.RunPage.empty())
        page += "<p class=\"up\"><a href=\"" + EscapeHtml(PathToUrl(heading.RunPage)) +
                "\">\xE2\x86\x90 All archives of this run</a></p>\n";
    page += "<h1>" + EscapeHtml(heading.ArchiveName) + "</h1>\n";
    page += "<p class=\"summary\">" + CountsText(heading.Counts) + "</p>\n";
    page += "<p class=\"options\">Options: " + EscapeHtml(heading.Options.empty() ? "none" : heading.Options) +
            "</p>\n";
    AppendTools(page, cards, formats);
    page += "</header>\n<ul id=\"cards\">\n";
    for (std::size_t i = 0; i < listed; ++i)
        AppendCard(page, cards[i]);
    page += "</ul>\n<p class=\"none\" id=\"none\" hidden></p>\n";
    if (listed < cards.size())
        page += "<p class=\"rest\" id=\"rest\">These are the first " + std::to_string(listed) + " of " +
                std::to_string(cards.size()) +
                " textures, in archive order. Allow scripts to see and search all of them.</p>\n";
    page += "<script type=\"application/json\" id=\"records\">";
    page += GalleryRecordsJson(cards, formats);
    page += "</script>\n";
    page += GalleryScript;
    page += "</body>\n</html>\n";
    return page;
}

std::string GalleryTopPageText(const std::vector<GalleryArchive>& archives)
{
    std::string page;
    AppendHead(page, "Exported archives");
    page += "<header>\n<h1>Exported archives</h1>\n<p class=\"summary\">" + std::to_string(archives.size()) +
            (archives.size() == 1 ? " archive" : " archives") + "</p>\n</header>\n<ul class=\"archives\">\n";
    for (const GalleryArchive& archive : archives) {
        std::string folder = archive.Folder;
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        page += "<li><a class=\"name\" href=\"" + EscapeHtml(PathToUrl(folder + "index.html")) + "\">" +
                EscapeHtml(archive.ArchiveName) + "</a><br><span class=\"meta\">" + CountsText(archive.Counts) +
                "</span></li>\n";
    }
    page += "</ul>\n</body>\n</html>\n";
    return page;
}
