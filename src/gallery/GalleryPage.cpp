#include "gallery/GalleryPage.h"

#include <set>

namespace {

constexpr const char* Style = R"(<style>
:root{color-scheme:light dark;--line:#8884;--dim:#888}
*{box-sizing:border-box}
body{margin:0;font:14px/1.4 system-ui,sans-serif}
header{position:sticky;top:0;z-index:1;padding:12px 16px;background:Canvas;border-bottom:1px solid var(--line)}
h1{margin:0 0 4px;font-size:18px;word-break:break-all}
.summary,.options{margin:0;color:var(--dim)}
.tools{display:flex;flex-wrap:wrap;gap:8px;align-items:center;margin-top:8px}
.tools input{flex:1 1 240px;max-width:420px;padding:4px 8px;font:inherit}
.tools select{padding:4px;font:inherit}
[hidden]{display:none!important}
#cards{display:grid;grid-template-columns:repeat(auto-fill,minmax(180px,1fr));gap:12px;margin:0;padding:16px;list-style:none}
.card{display:flex;flex-direction:column;gap:4px;padding:8px;border:1px solid var(--line);border-radius:6px;content-visibility:auto;contain-intrinsic-size:180px 230px}
.thumb{display:flex;align-items:center;justify-content:center;height:160px;border-radius:4px;
background:repeating-conic-gradient(#bbb 0 25%,#eee 0 50%) 0 0/16px 16px}
.thumb img{width:100%;height:100%;object-fit:contain;image-rendering:pixelated}
.thumb.none{color:#555;font-size:12px}
.name{font-weight:600;word-break:break-all}
.meta{color:var(--dim);font-size:12px}
.tag{display:inline-block;margin:0 4px 0 0;padding:0 6px;border-radius:8px;background:#8883;font-size:11px}
.archives{margin:0;padding:16px;list-style:none}
.archives li{padding:8px 0;border-bottom:1px solid var(--line)}
</style>
)";

// Filters the cards; everything it needs is in the markup, so without it every card shows.
constexpr const char* Script = R"(<script>
(function () {
  var cards = Array.prototype.slice.call(document.querySelectorAll('#cards > li'));
  var names = cards.map(function (c) { return c.querySelector('.name').textContent.toLowerCase(); });
  var keys = cards.map(function (c) { return c.getAttribute('data-key'); });
  var formats = cards.map(function (c) { return c.getAttribute('data-format'); });
  var search = document.getElementById('q'), format = document.getElementById('format');
  var shown = document.getElementById('shown');
  function apply() {
    var q = search.value.toLowerCase(), f = format.value, n = 0;
    for (var i = 0; i < cards.length; i++) {
      var show = (!f || formats[i] === f) && (!q || names[i].indexOf(q) >= 0 || keys[i].indexOf(q) >= 0);
      cards[i].hidden = !show;
      if (show) n++;
    }
    shown.textContent = n + ' of ' + cards.length + ' shown';
  }
  function fromAddress() {
    var m = /^#q=(.*)$/.exec(location.hash);
    if (!m) return;
    try { search.value = decodeURIComponent(m[1]); } catch (e) { search.value = m[1]; }
  }
  search.addEventListener('input', function () {
    try { history.replaceState(null, '', search.value ? '#q=' + encodeURIComponent(search.value) : '#'); } catch (e) {}
    apply();
  });
  format.addEventListener('change', apply);
  window.addEventListener('hashchange', function () { fromAddress(); apply(); });
  document.getElementById('tools').hidden = false;
  fromAddress();
  apply();
})();
</script>
)";

void AppendHead(std::string& page, const std::string& title)
{
    page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n<title>";
    page += EscapeHtml(title);
    page += "</title>\n";
    page += Style;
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
    page += "<a class=\"name\" href=\"" + link + "\">" + EscapeHtml(card.FileName) + "</a>";
    page += "<span class=\"meta\">" + EscapeHtml(card.Format) + " \xC2\xB7 " + std::to_string(card.Width) +
            " \xC3\x97 " + std::to_string(card.Height) + " \xC2\xB7 " + std::to_string(card.Levels) +
            (card.Levels == 1 ? " level" : " levels") + " \xC2\xB7 key " + std::to_string(card.Key) + "</span>";
    if (card.CubeMap || card.NormalMap || card.AlphaRemoved) {
        page += "<span>";
        AppendTag(page, card.CubeMap, "cube map");
        AppendTag(page, card.NormalMap, "normal map");
        AppendTag(page, card.AlphaRemoved, "alpha removed");
        page += "</span>";
    }
    page += "</li>\n";
}

void AppendTools(std::string& page, const std::vector<GalleryCard>& cards)
{
    std::set<std::string> formats;
    for (const GalleryCard& card : cards)
        formats.insert(card.Format);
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
    std::string page;
    page.reserve(4096 + cards.size() * 640);
    AppendHead(page, heading.ArchiveName + " \xE2\x80\x94 textures");
    page += "<header>\n<h1>" + EscapeHtml(heading.ArchiveName) + "</h1>\n";
    page += "<p class=\"summary\">" + CountsText(heading.Counts) + "</p>\n";
    page += "<p class=\"options\">Options: " + EscapeHtml(heading.Options.empty() ? "none" : heading.Options) +
            "</p>\n";
    AppendTools(page, cards);
    page += "</header>\n<ul id=\"cards\">\n";
    for (const GalleryCard& card : cards)
        AppendCard(page, card);
    page += "</ul>\n";
    page += Script;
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
