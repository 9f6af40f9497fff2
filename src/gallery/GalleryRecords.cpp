#include "gallery/GalleryRecords.h"

#include <algorithm>

namespace {

// The length of the valid UTF-8 sequence that starts at `at`, 0 when there is none
// (a stray continuation byte, an overlong form, a surrogate, a sequence cut short).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() - at < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[at + i]);
        if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

// The URL's path without its extension: the part before the last "." of its last segment.
std::string_view Stem(std::string_view url)
{
    const std::size_t dot = url.find_last_of('.');
    const std::size_t slash = url.find_last_of('/');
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
    out += url == card.FileName ? "0" : ScriptSafeJsonString(url);
    out += ',';
    const std::string link = PathToUrl(card.LinkName);
    out += link == url ? "0" : link == picture ? "1" : ScriptSafeJsonString(link);
    out += ',';
    const std::string thumb = PathToUrl(card.ThumbName);
    out += card.ThumbName.empty() ? "0" : thumb == "thumbs/" + picture ? "1" : ScriptSafeJsonString(thumb);
    const std::size_t format =
        static_cast<std::size_t>(std::find(formats.begin(), formats.end(), card.Format) - formats.begin());
    const bool notWritten = !card.NotWritten.empty();
    const unsigned flags = (card.CubeMap ? 1u : 0u) | (card.NormalMap ? 2u : 0u) | (card.AlphaRemoved ? 4u : 0u) |
                           (notWritten ? 8u : 0u);
    for (const std::uint64_t number : {std::uint64_t(card.ThumbWidth), std::uint64_t(card.ThumbHeight),
                                       std::uint64_t(format), std::uint64_t(card.Width), std::uint64_t(card.Height),
                                       std::uint64_t(card.Levels), std::uint64_t(card.Key), std::uint64_t(flags)}) {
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
    std::string json;
    json.reserve(text.size() + 2);
    json += '"';
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            const std::size_t length = Utf8SequenceLength(text, i);
            if (length == 0) {
                json += "\\ufffd";
                ++i;
            } else {
                json.append(text, i, length);
                i += length;
            }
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

std::string GalleryRecordsJson(const std::vector<GalleryCard>& cards, const std::vector<std::string>& formats)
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
    json += "\n]}";
    return json;
}
