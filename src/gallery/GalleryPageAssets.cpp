#include "gallery/GalleryPageAssets.h"

// A card's size is fixed (its name at most three lines), so the script can place any
// card of the collection without measuring the others; the script's constants repeat it.
const char* const GalleryStyle = R"(<style>
:root{color-scheme:light dark;--line:#8884;--dim:#595959}
@media (prefers-color-scheme:dark){:root{--dim:#b0b0b0}}
*{box-sizing:border-box}
body{margin:0;font:14px/1.4 system-ui,sans-serif}
header{position:sticky;top:0;z-index:1;padding:12px 16px;background:Canvas;border-bottom:1px solid var(--line)}
h1{margin:0 0 4px;font-size:18px;overflow-wrap:anywhere}
.summary,.options{margin:0;color:var(--dim)}
.tools{display:flex;flex-wrap:wrap;gap:8px;align-items:center;margin-top:8px}
.tools input[type=search]{flex:1 1 200px;min-width:0;max-width:420px;padding:4px 8px;font:inherit}
.tools select{padding:4px;font:inherit}
[hidden]{display:none!important}
.tools label{white-space:nowrap}
.filters{position:absolute;width:0;height:0}
.card[tabindex]{cursor:pointer}
.card:focus-visible{outline:3px solid Highlight;outline-offset:2px}
bdi{unicode-bidi:isolate}
.mark{white-space:nowrap;margin:0 1px;padding:0 2px;border:1px solid currentColor;border-radius:3px;font-size:10px;font-weight:400;line-height:1.3}
.viewer{position:fixed;inset:0;z-index:2;display:grid;grid-template:auto auto 1fr/1fr minmax(220px,320px);background:Canvas;overscroll-behavior:contain}
.viewer-bar{grid-column:1/3;display:flex;flex-wrap:wrap;gap:6px;align-items:center;padding:8px;border-bottom:1px solid var(--line)}
.viewer-bar button,.viewer-bar select{font:inherit;padding:2px 8px}
.viewer-bar button[aria-pressed=true]{font-weight:700;outline:2px solid Highlight}
.viewer-bar .close{margin-left:auto;font-size:18px}
.viewer-line{grid-column:1;margin:0;padding:4px 8px;color:var(--dim)}
.stage{grid-column:1;position:relative;overflow:hidden;touch-action:none;cursor:grab;min-height:200px}
.stage img{position:absolute;max-width:none}
.stage.checker{background:repeating-conic-gradient(#bbb 0 25%,#eee 0 50%) 0 0/16px 16px}
.stage.black{background:#000}
.stage.white{background:#fff}
.viewer-info{grid-column:2;grid-row:2/4;overflow:auto;padding:8px 12px;border-left:1px solid var(--line);overflow-wrap:anywhere}
.viewer-info h2{font-size:16px;margin:0 0 8px}
.viewer-info dl{display:grid;grid-template-columns:auto 1fr;gap:2px 8px;margin:0 0 8px}
.viewer-info dt{color:var(--dim)}
.viewer-info dd{margin:0}
.viewer-info .files{padding-left:18px}
.viewer-info .note{display:block;color:var(--dim);font-size:12px}
.viewer-info h3{font-size:14px;margin:8px 0 4px}
@media (max-width:480px){header{position:static}}
@media (max-width:640px){.viewer{grid-template:auto auto 1fr auto/1fr}.viewer-bar,.viewer-line,.stage,.viewer-info{grid-column:1}.viewer-info{grid-row:auto;max-height:40vh;border-left:0;border-top:1px solid var(--line)}}
#cards{display:grid;grid-template-columns:repeat(auto-fill,minmax(180px,1fr));grid-auto-rows:300px;gap:12px;margin:0;padding:16px;list-style:none}
#cards.virtual{display:block;position:relative;padding:0}
#cards.virtual>.card{position:absolute}
.card{display:flex;flex-direction:column;gap:4px;height:300px;overflow:hidden;padding:8px;border:1px solid var(--line);border-radius:6px}
.thumb{display:flex;flex:none;align-items:center;justify-content:center;height:160px;border-radius:4px;
background:repeating-conic-gradient(#bbb 0 25%,#eee 0 50%) 0 0/16px 16px}
.thumb img{width:auto;height:auto;max-width:100%;max-height:100%}
img.magnified{image-rendering:pixelated}
.opaque img{filter:url(#channel-opaque)}
.thumb.none{color:#333;font-size:12px;text-align:center;padding:8px}
.name{flex:none;font-weight:600;overflow-wrap:break-word;display:-webkit-box;-webkit-box-orient:vertical;-webkit-line-clamp:3;line-clamp:3;overflow:hidden}
.meta{color:var(--dim);font-size:12px}
.tag{display:inline-block;margin:0 4px 0 0;padding:0 6px;border-radius:8px;background:#8883;font-size:11px}
.up{margin:0 0 4px}
.none,.rest{margin:0;padding:0 16px 16px}
.none{font-size:16px}
.archives{margin:0;padding:16px;list-style:none}
.archives li,.hits li{padding:8px 0;border-bottom:1px solid var(--line)}
.hits{margin:0;padding:8px 16px;list-style:none}
.hits a{display:inline-flex;gap:8px;align-items:center;font-weight:600}
.hits img,.strip img{width:48px;height:48px;object-fit:contain;background:repeating-conic-gradient(#bbb 0 25%,#eee 0 50%) 0 0/8px 8px}
.strip{display:flex;gap:4px;margin-top:4px}
.folder{color:var(--dim)}
</style>
)";
