/*
 * Turns the gallery's cards into the short JSON form that the page's script expands, and wraps
 * that JSON as records.js. GalleryFormats gives the distinct formats in std::set order.
 * GalleryRecordsJson writes that list first, then each card through AppendCardRecord, which names
 * a card's format by its index in the same list, so both must come from one list. Every string
 * goes through ScriptSafeJsonString, and GalleryRecordsScript escapes the finished JSON once more
 * for a single-quoted script literal.
 */
#include "gallery/GalleryRecords.h"

#include "foundation/Utf8.h"

#include <algorithm>
#include <set>

namespace {

// The URL's path without its extension: the part before the last "." of its last segment.
std::string_view Stem(std::string_view url)
{
    const std::size_t dot = url.find_last_of('.');
    const std::size_t slash = url.find_last_of('/');
    // A dot before the last slash belongs to a folder, so "a.b/c" stays whole while "a/rock.dds"
    // gives "a/rock".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return url;
    return url.substr(0, dot);
}

void AppendCardRecord(std::string& out, const GalleryCard& card, const std::vector<std::string>& formats)
{
    const std::string url = PathToUrl(card.FileName);
    const std::string picture = std::string(Stem(url)) + ".png";
    out += '[';
    out += ScriptSafeJsonString(card.FileName);
    out += ',';
    // 0 when percent-encoding changed nothing (e.g. "rock.dds"), so the script reuses the name;
    // "my rock.dds" is written out as "my%20rock.dds".
    out += url == card.FileName ? "0" : ScriptSafeJsonString(url);
    out += ',';
    const std::string link = PathToUrl(card.LinkName);
    // Beside url "rock.dds", a link "rock.png" gives 1 (same stem, ".png"), a link to the file
    // itself gives 0, and any other link is written out.
    out += link == url ? "0" : link == picture ? "1" : ScriptSafeJsonString(link);
    out += ',';
    const std::string thumb = card.ThumbUrl.empty() ? PathToUrl(card.ThumbName) : card.ThumbUrl;
    // A ThumbUrl from -view is compared as it is, without encoding; a thumbnail "thumbs/rock.png"
    // for "rock.dds" shrinks to 1.
    out += thumb.empty() ? "0" : thumb == "thumbs/" + picture ? "1" : ScriptSafeJsonString(thumb);
    const std::size_t format =
        static_cast<std::size_t>(std::find(formats.begin(), formats.end(), card.Format) - formats.begin());
    const bool notWritten = !card.NotWritten.empty();
    const unsigned flags = (card.CubeMap ? 1u : 0u) | (card.NormalMap ? 2u : 0u) | (card.AlphaRemoved ? 4u : 0u) |
                           (notWritten ? 8u : 0u);
    // Ten numbers in the order the header gives; the reason follows only when flag 8 is set, so
    // the flag tells the script whether a fifteenth element exists.
    for (const std::uint64_t number : {std::uint64_t(card.ThumbWidth), std::uint64_t(card.ThumbHeight),
                                       std::uint64_t(format), std::uint64_t(card.Width), std::uint64_t(card.Height),
                                       std::uint64_t(card.Levels), std::uint64_t(card.Key), std::uint64_t(flags),
                                       card.FileBytes, card.PictureBytes}) {
        out += ',';
        out += std::to_string(number);
    }
    if (notWritten) {
        out += ',';
        out += ScriptSafeJsonString(card.NotWritten);
    }
    out += ']';
}

} // namespace

std::string ScriptSafeJsonString(std::string_view text)
{
    static const char Hex[] = "0123456789abcdef";
    const std::string whole(text);
    std::string json;
    json.reserve(text.size() + 2);
    json += '"';
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            char32_t character = 0;
            // A character decoded below StrayByteBase is copied byte for byte, so valid non-ASCII
            // text stays raw UTF-8; a stray byte becomes the escape for U+FFFD, and i moves past
            // length bytes either way.
            const std::size_t length = DecodeCharacter(whole, i, character);
            if (character >= StrayByteBase)
                json += "\\ufffd";
            else
                json.append(whole, i, length);
            i += length;
            continue;
        }
        if (byte == '"' || byte == '\\') {
            json += '\\';
            json += static_cast<char>(byte);
        } else if (byte < 0x20 || byte == 0x7F || byte == '<' || byte == '>' || byte == '&') {
            json += "\\u00";
            json += Hex[byte >> 4];
            json += Hex[byte & 15];
        } else {
            json += static_cast<char>(byte);
        }
        ++i;
    }
    json += '"';
    return json;
}

std::string GalleryRecordsJson(const std::vector<GalleryCard>& cards, const std::vector<std::string>& formats,
                               const GalleryLive* live)
{
    std::string json;
    json.reserve(64 + cards.size() * 96);
    json += "{\"formats\":[";
    for (std::size_t i = 0; i < formats.size(); ++i) {
        json += i == 0 ? "" : ",";
        json += ScriptSafeJsonString(formats[i]);
    }
    json += "],\"cards\":[";
    for (std::size_t i = 0; i < cards.size(); ++i) {
        json += i == 0 ? "\n" : ",\n";
        AppendCardRecord(json, cards[i], formats);
    }
    json += "\n]";
    // The names as the database writes them, by card, only where one differs from its file's.
    bool first = true;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (cards[i].StoredName.empty())
            continue;
        json += first ? ",\"stored\":{" : ",";
        first = false;
        // Keys are card indexes as strings, as JSON object keys must be; cards without a
        // StoredName are left out, and "stored" is absent when no card has one.
        json += "\"" + std::to_string(i) + "\":" + ScriptSafeJsonString(cards[i].StoredName);
    }
    if (!first)
        json += '}';
    if (live != nullptr) {
        json += ",\"live\":true,\"archives\":[";
        for (std::size_t i = 0; i < live->Archives.size(); ++i) {
            json += i == 0 ? "" : ",";
            json += ScriptSafeJsonString(live->Archives[i]);
        }
        json += "],\"archive\":[";
        for (std::size_t i = 0; i < live->CardArchives.size(); ++i) {
            json += i == 0 ? "" : ",";
            json += std::to_string(live->CardArchives[i]);
        }
        json += ']';
    }
    json += '}';
    return json;
}

std::vector<std::string> GalleryFormats(const std::vector<GalleryCard>& cards)
{
    std::set<std::string> formats;
    for (const GalleryCard& card : cards)
        formats.insert(card.Format);
    return std::vector<std::string>(formats.begin(), formats.end());
}

std::string GalleryRecordsScript(const std::vector<GalleryCard>& cards)
{
    // Browsers read a large JSON text faster than the same data written as a script's
    // literals, so the records go to JSON.parse as one string.
    const std::string json = GalleryRecordsJson(cards, GalleryFormats(cards));
    // No live is passed here, so records.js never carries the -view members.
    std::string script = "window.galleryRecords = JSON.parse('";
    script.reserve(json.size() + json.size() / 8 + 64);
    for (const char c : json) {
        if (c == '\\' || c == '\'')
            script += '\\';
        if (c == '\n')
            script += "\\n";
        else
            script += c;
    }
    script += "');\n";
    return script;
}
