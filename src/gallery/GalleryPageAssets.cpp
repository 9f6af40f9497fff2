#include "gallery/GalleryPageAssets.h"

// A card's size is fixed (its name at most three lines), so the script can place any
// card of the collection without measuring the others; the script's constants repeat it.
const char* const GalleryStyle = R"(<style>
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
#cards{display:grid;grid-template-columns:repeat(auto-fill,minmax(180px,1fr));grid-auto-rows:300px;gap:12px;margin:0;padding:16px;list-style:none}
#cards.virtual{display:block;position:relative;padding:0}
#cards.virtual>.card{position:absolute}
.card{display:flex;flex-direction:column;gap:4px;height:300px;overflow:hidden;padding:8px;border:1px solid var(--line);border-radius:6px}
.thumb{display:flex;flex:none;align-items:center;justify-content:center;height:160px;border-radius:4px;
background:repeating-conic-gradient(#bbb 0 25%,#eee 0 50%) 0 0/16px 16px}
.thumb img{width:100%;height:100%;object-fit:contain;image-rendering:pixelated}
.thumb.none{color:#555;font-size:12px}
.name{flex:none;font-weight:600;overflow-wrap:break-word;display:-webkit-box;-webkit-box-orient:vertical;-webkit-line-clamp:3;line-clamp:3;overflow:hidden}
.meta{color:var(--dim);font-size:12px}
.tag{display:inline-block;margin:0 4px 0 0;padding:0 6px;border-radius:8px;background:#8883;font-size:11px}
.up{margin:0 0 4px}
.none,.rest{margin:0;padding:0 16px 16px}
.none{font-size:16px}
.archives{margin:0;padding:16px;list-style:none}
.archives li{padding:8px 0;border-bottom:1px solid var(--line)}
</style>
)";

const char* const GalleryScript = R"(<script>
(function () {
  'use strict';
  var CardWidth = 180, CardHeight = 300, Gap = 12, Edge = 16;
  var data = JSON.parse(document.getElementById('records').textContent);
  var formats = data.formats, records = data.cards, total = records.length;
  var list = document.getElementById('cards'), search = document.getElementById('q');
  var format = document.getElementById('format'), shown = document.getElementById('shown');
  var none = document.getElementById('none'), rest = document.getElementById('rest');
  var names = null, keys = null;       // made after the load, or at a search before it
  var order = [];                      // the records shown, in archive order
  var live = new Map();                // record -> its card in the document
  var columns = 1, cardWidth = CardWidth;

  function stem(url) {
    var dot = url.lastIndexOf('.');
    return dot > url.lastIndexOf('/') ? url.slice(0, dot) : url;
  }
  function fileUrl(r) { return r[1] === 0 ? r[0] : r[1]; }
  function linkUrl(r) { return r[2] === 0 ? fileUrl(r) : r[2] === 1 ? stem(fileUrl(r)) + '.png' : r[2]; }
  function thumbUrl(r) { return r[3] === 1 ? 'thumbs/' + stem(fileUrl(r)) + '.png' : r[3]; }

  function element(tag, className, text) {
    var e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }
  // A line may break after "_", "." or "-", as in the page's own cards.
  function appendName(parent, name) {
    var start = 0;
    for (var i = 0; i < name.length; i++) {
      var c = name.charAt(i);
      if (c === '_' || c === '.' || c === '-') {
        parent.appendChild(document.createTextNode(name.slice(start, i + 1)));
        parent.appendChild(document.createElement('wbr'));
        start = i + 1;
      }
    }
    if (start < name.length) parent.appendChild(document.createTextNode(name.slice(start)));
  }
  function makeCard(index) {
    var r = records[index], link = linkUrl(r), card = element('li', 'card');
    card.setAttribute('data-key', String(r[10]));
    card.setAttribute('data-format', formats[r[6]]);
    if (r[3] === 0) {
      card.appendChild(element('span', 'thumb none', 'no thumbnail'));
    } else {
      var thumb = element('a', 'thumb'), img = element('img');
      thumb.setAttribute('href', link);
      img.setAttribute('src', thumbUrl(r));
      img.setAttribute('width', String(r[4]));
      img.setAttribute('height', String(r[5]));
      img.setAttribute('decoding', 'async');
      img.setAttribute('alt', '');
      thumb.appendChild(img);
      card.appendChild(thumb);
    }
    var name = element('a', 'name');
    name.setAttribute('href', link);
    name.setAttribute('title', r[0]);
    appendName(name, r[0]);
    card.appendChild(name);
    card.appendChild(element('span', 'meta', formats[r[6]] + ' \u00b7 ' + r[7] + ' \u00d7 ' + r[8] + ' \u00b7 ' + r[9] +
                                             (r[9] === 1 ? ' level' : ' levels') + ' \u00b7 key ' + r[10]));
    if (r[11] & 8) card.appendChild(element('span', 'meta', 'Not written: ' + r[12]));
    if (r[11]) {
      var tags = element('span');
      [[1, 'cube map'], [2, 'normal map'], [4, 'alpha removed']].forEach(function (t) {
        if (r[11] & t[0]) tags.appendChild(element('span', 'tag', t[1]));
      });
      card.appendChild(tags);
    }
    return card;
  }

  // The list is as tall as all the cards shown; only those within a screen of the view
  // are in the document.
  function measure() {
    var width = list.clientWidth - 2 * Edge;
    columns = Math.max(1, Math.floor((width + Gap) / (CardWidth + Gap)));
    cardWidth = Math.max(0, (width - Gap * (columns - 1)) / columns);
    var rows = Math.ceil(order.length / columns);
    list.style.height = (rows ? 2 * Edge + rows * (CardHeight + Gap) - Gap : 0) + 'px';
  }
  function render() {
    var rowHeight = CardHeight + Gap, top = list.getBoundingClientRect().top, view = window.innerHeight;
    var firstRow = Math.max(0, Math.floor((-top - Edge - view) / rowHeight));
    var lastRow = Math.floor((-top - Edge + 2 * view) / rowHeight);
    var end = Math.min(order.length, (lastRow + 1) * columns), next = new Map(), wanted = [];
    for (var i = firstRow * columns; i < end; i++) {
      var card = live.get(order[i]) || makeCard(order[i]);
      card.style.left = Edge + (i % columns) * (cardWidth + Gap) + 'px';
      card.style.top = Edge + Math.floor(i / columns) * rowHeight + 'px';
      card.style.width = cardWidth + 'px';
      next.set(order[i], card);
      wanted.push(card);
    }
    live = next;
    var same = list.children.length === wanted.length;
    for (var k = 0; same && k < wanted.length; k++) same = list.children[k] === wanted[k];
    if (!same) list.replaceChildren.apply(list, wanted);
  }

  function prepareSearch() {
    if (names) return;
    names = records.map(function (r) { return r[0].toLowerCase(); });
    keys = records.map(function (r) { return String(r[10]); });
  }
  function apply() {
    var q = search.value.toLowerCase(), f = format.value, wantedFormat = f ? formats.indexOf(f) : -2;
    if (q) prepareSearch();
    order = [];
    for (var i = 0; i < total; i++) {
      if ((wantedFormat === -2 || records[i][6] === wantedFormat) &&
          (!q || names[i].indexOf(q) >= 0 || keys[i].indexOf(q) >= 0)) order.push(i);
    }
    shown.textContent = order.length + ' of ' + total + ' shown';
    none.hidden = order.length > 0 || !q;
    none.textContent = 'No texture matches "' + search.value + '"' + (f ? ' among the ' + f + ' textures' : '');
    if (window.scrollY > 0) window.scrollTo(0, 0);
    measure();
    render();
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
  window.addEventListener('scroll', render, { passive: true });
  window.addEventListener('resize', function () { measure(); render(); });
  window.addEventListener('load', function () { setTimeout(prepareSearch, 0); });
  list.textContent = '';
  list.classList.add('virtual');
  if (rest) rest.hidden = true;
  document.getElementById('tools').hidden = false;
  fromAddress();
  apply();
})();
</script>
)";
