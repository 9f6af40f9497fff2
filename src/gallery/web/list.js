// The list of cards: only those near the view are in the document, each kept while it is
// drawn (so focus stays on it), placed by its position alone; the keyboard moves among
// all of them; search, sort and filters are kept in the address.
var CardWidth = 180, NarrowCardWidth = 150, CardHeight = 300, Gap = 12, Edge = 16, ThumbHeight = 160, RowHeight = CardHeight + Gap;
// Browsers stop growing an element somewhere past 17 million pixels: a list taller than this
// is drawn in a scroll range of this height, mapped onto the whole list.
var MaxListHeight = 4000000;
function $(id) { return document.getElementById(id); }
// Without its records (a page cut short) the page keeps its first cards.
var recordsElement = $('records');
var data = recordsElement ? JSON.parse(recordsElement.textContent) : null;
if (!data || !data.cards) return;
var formats = data.formats, records = data.cards, total = records.length;
var list = $('cards'), search = $('q'), format = $('format'), sorting = $('sort'), shown = $('shown');
var none = $('none'), rest = $('rest'), header = document.querySelector('header');
var flagBoxes = [['cube', 1], ['normal', 2], ['alpha', 4]].map(function (f) { return { name: f[0], bit: f[1], box: $(f[0]) }; });
// The names as the database writes them, where they differ from the file's (by index).
var stored = data.stored || {};
var stems = null, files = null, keys = null, storedNames = null; // folded, made after the load or at a search before it
var order = [], positionOf = new Int32Array(total).fill(-1);
var live = new Map();                        // record -> its card in the document
var current = -1;                            // the record whose card has (or last had) focus
var columns = 1, cardWidth = CardWidth, fullHeight = 0, listHeight = 0, ratio = 1;
var typing = false;

function stem(url) {
  var dot = url.lastIndexOf('.');
  return dot > url.lastIndexOf('/') ? url.slice(0, dot) : url;
}
function fileUrl(r) { return r[1] === 0 ? r[0] : r[1]; }
function linkUrl(r) { return r[2] === 0 ? fileUrl(r) : r[2] === 1 ? stem(fileUrl(r)) + '.png' : r[2]; }
function pictureUrl(r) { var link = linkUrl(r); return /\.png$/i.test(link) && link !== fileUrl(r) ? link : ''; }
function thumbUrl(r) { return r[3] === 0 ? '' : r[3] === 1 ? 'thumbs/' + stem(fileUrl(r)) + '.png' : r[3]; }
function notWritten(r) { return r[11] & 8 ? String(r[r.length - 1]) : null; }
function metaText(r) {
  return formats[r[6]] + ' \u00b7 ' + grouped(r[7]) + ' \u00d7 ' + grouped(r[8]) + ' \u00b7 ' + r[9] +
         (r[9] === 1 ? ' level' : ' levels') + ' \u00b7 key ' + r[10];
}

function makeCard(index) {
  var r = records[index], card = element('li', 'card'), reason = notWritten(r), thumb = thumbUrl(r);
  card.dataset.i = index;
  card.tabIndex = 0;
  card.setAttribute('aria-label', visibleName(r[0]) + ', ' + metaText(r) + (reason !== null ? ', not written' : ''));
  if (reason !== null) {
    card.appendChild(element('span', 'thumb none', 'Not written: ' + reason));
  } else if (!thumb) {
    card.appendChild(element('span', 'thumb none', 'no thumbnail'));
  } else {
    var box = element('span', 'thumb' + (r[11] & 2 ? ' opaque' : '')), img = element('img');
    img.setAttribute('src', thumb);
    img.setAttribute('width', String(r[4]));
    img.setAttribute('height', String(r[5]));
    img.setAttribute('decoding', 'async');
    img.setAttribute('alt', '');
    box.appendChild(img);
    card.appendChild(box);
  }
  var name = element('span', 'name');
  name.title = visibleName(r[0]);
  appendName(name, r[0], false);
  card.appendChild(name);
  card.appendChild(element('span', 'meta', metaText(r)));
  if (r[11] & 7) {
    var tags = element('span');
    [[1, 'cube map'], [2, 'normal map'], [4, 'alpha removed']].forEach(function (t) {
      if (r[11] & t[0]) tags.appendChild(element('span', 'tag', t[1]));
    });
    card.appendChild(tags);
  }
  decorateCard(card, r, index);
  return card;
}

// ---- Layout: the list's rows, and the view's place in them -------------------------
function measure() {
  var width = list.clientWidth - 2 * Edge;
  // A phone fits two narrower cards where two of the usual width would not fit.
  columns = Math.max(1, Math.floor((width + Gap) / (CardWidth + Gap)));
  if (columns < 2) columns = Math.max(1, Math.floor((width + Gap) / (NarrowCardWidth + Gap)));
  cardWidth = Math.max(0, (width - Gap * (columns - 1)) / columns);
  var rows = Math.ceil(order.length / columns);
  fullHeight = rows ? 2 * Edge + rows * RowHeight - Gap : 0;
  listHeight = Math.min(fullHeight, MaxListHeight);
  var view = window.innerHeight;
  ratio = fullHeight > listHeight && listHeight > view ? (fullHeight - view) / (listHeight - view) : 1;
  list.style.height = listHeight + 'px';
}
// How far into the list the view's top is, in the list's own pixels (`virtual`), and how
// far its cards are drawn shifted up from there (`offset`), when the scroll range is mapped.
function viewInList() {
  var scrolled = -list.getBoundingClientRect().top, virtual = scrolled;
  if (ratio !== 1 && scrolled > 0) virtual = Math.min(scrolled * ratio, fullHeight - window.innerHeight);
  return { scrolled: scrolled, virtual: virtual, offset: virtual - scrolled };
}
function place(card, position, offset) {
  card.style.left = Edge + (position % columns) * (cardWidth + Gap) + 'px';
  card.style.top = Edge + Math.floor(position / columns) * RowHeight - offset + 'px';
  card.style.width = cardWidth + 'px';
  card.setAttribute('aria-posinset', String(position + 1));
  card.setAttribute('aria-setsize', String(order.length));
  // The thumbnail at its drawn size, no box around it: a normal map drawn opaque stays the
  // picture's shape.
  var img = card.querySelector('img');
  if (img) {
    var r = records[+card.dataset.i], scale = Math.min((cardWidth - 18) / r[4], ThumbHeight / r[5]);
    img.style.width = r[4] * scale + 'px';
    img.style.height = r[5] * scale + 'px';
    img.classList.toggle('magnified', scale > 1);
  }
}
function render() {
  var g = viewInList(), view = window.innerHeight;
  var firstRow = Math.max(0, Math.floor((g.virtual - Edge - view) / RowHeight));
  var lastRow = Math.floor((g.virtual - Edge + 2 * view) / RowHeight);
  var begin = Math.min(order.length, firstRow * columns), end = Math.min(order.length, (lastRow + 1) * columns);
  var focused = current >= 0 ? positionOf[current] : -1, positions = [];
  if (focused >= 0 && focused < begin) positions.push(focused);
  for (var p = begin; p < end; p++) positions.push(p);
  if (focused >= end) positions.push(focused);
  var next = new Map(), wanted = positions.map(function (position) {
    var index = order[position], card = live.get(index) || makeCard(index);
    place(card, position, g.offset);
    next.set(index, card);
    return card;
  });
  live.forEach(function (card, index) { if (!next.has(index)) card.remove(); });
  live = next;
  // In order, moving none that is already in place: a focused card is never taken out.
  var child = list.firstElementChild;
  wanted.forEach(function (card) {
    if (card === child) child = child.nextElementSibling;
    else list.insertBefore(card, child);
  });
}

// ---- Keyboard: one tab stop per card, arrows by card and row ---------------------------
function headerBottom() { return Math.max(0, header.getBoundingClientRect().bottom); }
// Scrolls so the card at `position` is between the sticky header and the view's bottom.
function reveal(position) {
  var top = Edge + Math.floor(position / columns) * RowHeight, g = viewInList();
  var cardTop = top - g.virtual, above = headerBottom() + 8, below = window.innerHeight - CardHeight - 8;
  var wanted = cardTop < above ? above : cardTop > below ? Math.max(above, below) : cardTop;
  if (wanted === cardTop) return;
  var virtual = top - wanted, scrolled = ratio !== 1 && virtual > 0 ? virtual / ratio : virtual;
  window.scrollTo(0, window.scrollY + scrolled - g.scrolled);
}
function focusCard(position) {
  if (position < 0 || position >= order.length) return;
  current = order[position];
  reveal(position);
  render();
  live.get(current).focus({ preventScroll: true });
}
function pageRows() { return Math.max(1, Math.floor((window.innerHeight - headerBottom()) / RowHeight)); }
function cardOf(target) { return target && target.closest ? target.closest('#cards > .card') : null; }
list.addEventListener('keydown', function (e) {
  var card = cardOf(e.target);
  if (!card || e.altKey || e.ctrlKey || e.metaKey) return;
  var position = positionOf[+card.dataset.i], last = order.length - 1, to;
  // A control inside a card (its selection box) keeps its keys; Tab from it goes on to the
  // next card, which may not be drawn yet.
  if (e.target !== card) {
    if (e.key !== 'Tab' || e.shiftKey || position >= last) return;
    e.preventDefault();
    focusCard(position + 1);
    return;
  }
  switch (e.key) {
  case 'ArrowLeft': to = position - 1; break;
  case 'ArrowRight': to = position + 1; break;
  case 'ArrowUp': to = position - columns; break;
  case 'ArrowDown': to = position + columns <= last ? position + columns : position; break;
  case 'Home': to = 0; break;
  case 'End': to = last; break;
  case 'PageUp': to = Math.max(position % columns, position - pageRows() * columns); break;
  case 'PageDown': to = Math.min(last, position + pageRows() * columns); break;
  case 'Tab':
    // Forward, a card's own control comes first; back, the previous card's control.
    if (!e.shiftKey && card.querySelector('input')) return;
    // The next card may not be drawn yet: Tab goes there rather than past the drawn ones.
    to = position + (e.shiftKey ? -1 : 1);
    if (to < 0 || to > last) return;
    if (e.shiftKey) {
      e.preventDefault();
      focusCard(to);
      var control = live.get(current).querySelector('input');
      if (control) control.focus();
      return;
    }
    break;
  case 'Enter': case ' ': e.preventDefault(); openViewer(+card.dataset.i, true); return;
  default: return;
  }
  e.preventDefault();
  focusCard(Math.max(0, Math.min(last, to)));
});
// A press focuses before it clicks: scrolling the card into view then would move it from
// under the pointer and lose the click, so only focus from the keyboard scrolls.
var pressing = false;
list.addEventListener('pointerdown', function () { pressing = true; });
window.addEventListener('pointerup', function () { pressing = false; });
window.addEventListener('pointercancel', function () { pressing = false; });
list.addEventListener('focusin', function (e) {
  var card = cardOf(e.target);
  if (!card) return;
  current = +card.dataset.i;
  if (!pressing) reveal(positionOf[current]);
});
list.addEventListener('click', function (e) {
  var card = cardOf(e.target);
  if (card && !isField(e.target)) openViewer(+card.dataset.i, true);
});
function isField(target) { return target && /^(INPUT|SELECT|TEXTAREA|BUTTON)$/.test(target.tagName); }
document.addEventListener('keydown', function (e) {
  if (viewerKey(e)) return;
  // The first Ctrl+F goes to the search, which covers every texture; a second one, from
  // the search box, is the browser's own find.
  if ((e.ctrlKey || e.metaKey) && !e.altKey && (e.key === 'f' || e.key === 'F')) {
    if (document.activeElement === search) return;
    e.preventDefault();
    search.focus();
    search.select();
  } else if (e.key === '/' && !e.ctrlKey && !e.metaKey && !e.altKey && !isField(e.target)) {
    e.preventDefault();
    search.focus();
    search.select();
  }
});

// ---- Search, sort, filters, and the address that keeps them -----------------------------
function prepareSearch() {
  if (files) return;
  files = records.map(function (r) { return fold(r[0]); });
  stems = files.map(stem);
  keys = records.map(function (r) { return String(r[10]); });
  storedNames = records.map(function (r, i) { return stored[i] === undefined ? '' : fold(stored[i]); });
}
function sortOrder() {
  var by = sorting.value;
  if (by === 'name') {
    prepareSearch();
    order.sort(function (a, b) { return stems[a] < stems[b] ? -1 : stems[a] > stems[b] ? 1 : a - b; });
  } else if (by === 'size') {
    order.sort(function (a, b) { return records[b][7] * records[b][8] - records[a][7] * records[a][8] || a - b; });
  } else if (by === 'format') {
    order.sort(function (a, b) {
      var x = formats[records[a][6]], y = formats[records[b][6]];
      return x < y ? -1 : x > y ? 1 : a - b;
    });
  }
}
function filterText() {
  var parts = [];
  if (format.value) parts.push(format.value);
  flagBoxes.forEach(function (f) { if (f.box.checked) parts.push(f.box.parentNode.textContent.trim().toLowerCase()); });
  return parts.length ? ' among the ' + parts.join(', ') + ' textures' : '';
}
function apply() {
  var words = searchWords(search.value), wantedFormat = format.value ? formats.indexOf(format.value) : -1, mask = 0;
  flagBoxes.forEach(function (f) { if (f.box.checked) mask |= f.bit; });
  if (words.length) prepareSearch();
  order = [];
  for (var i = 0; i < total; i++) {
    var r = records[i];
    if ((wantedFormat < 0 || r[6] === wantedFormat) && (r[11] & mask) === mask &&
        archiveShown(i) && (!words.length || matchesAll(words, stems[i], files[i], keys[i], storedNames[i]))) order.push(i);
  }
  sortOrder();
  positionOf.fill(-1);
  for (var p = 0; p < order.length; p++) positionOf[order[p]] = p;
  if (current >= 0 && positionOf[current] < 0) current = -1;
  var count = grouped(order.length) + ' of ' + grouped(total) + ' shown';
  if (shown.textContent !== count) shown.textContent = count;
  var filtered = words.length || wantedFormat >= 0 || mask;
  none.hidden = order.length > 0 || !filtered;
  none.textContent = order.length || !filtered ? '' : words.length
    ? 'No texture matches ' + search.value.trim().split(/\s+/).map(function (w) { return '"' + w + '"'; })
        .join(' and ') + filterText()
    : 'No texture' + filterText();
  if (window.scrollY > 0) window.scrollTo(0, 0);
  measure();
  render();
}
function addressText() {
  var parts = [];
  if (search.value) parts.push('q=' + encodeURIComponent(search.value));
  if (format.value) parts.push('format=' + encodeURIComponent(format.value));
  if (sorting.value !== 'index') parts.push('sort=' + sorting.value);
  flagBoxes.forEach(function (f) { if (f.box.checked) parts.push(f.name + '=1'); });
  liveAddressParts(parts);
  if (viewerIndex >= 0) {
    parts.push('t=' + records[viewerIndex][10] + archivePart(viewerIndex));
    viewerAddressParts(parts);
  }
  return '#' + parts.join('&');
}
// Browsers stop taking address changes from a page that makes too many (Chromium: 200 in
// 10 s), and a held key or fast typing would: an entry is pushed at once, but rewritten at
// most every AddressInterval ms, the last rewrite always made, so the address names what is
// shown within that time.
var AddressInterval = 250, addressTimer = 0, lastAddressWrite = -Infinity;
function writeAddress(push, state) {
  cancelAddress();
  var wait = lastAddressWrite + AddressInterval - performance.now();
  if (!push && wait > 0) { addressTimer = setTimeout(function () { addressTimer = 0; writeAddress(false); }, wait); return; }
  var hash = addressText(), url = hash === '#' ? location.href.split('#')[0] : hash;
  if (hash === (location.hash || '#') && !push) return;
  lastAddressWrite = performance.now();
  try {
    if (push) history.pushState(state || null, '', url);
    else history.replaceState(history.state, '', url);
  } catch (e) {}
}
function cancelAddress() {
  if (addressTimer) clearTimeout(addressTimer);
  addressTimer = 0;
}
function readAddress() {
  var values = {};
  location.hash.slice(1).split('&').forEach(function (part) {
    var eq = part.indexOf('=');
    if (eq <= 0) return;
    try { values[part.slice(0, eq)] = decodeURIComponent(part.slice(eq + 1)); }
    catch (e) { values[part.slice(0, eq)] = part.slice(eq + 1); }
  });
  return values;
}
// Everything the address says, and nothing it leaves out: a cleared address clears the view.
function fromAddress() {
  var a = readAddress(), changed = false;
  function set(control, property, value) {
    if (control[property] !== value) { control[property] = value; changed = true; }
  }
  set(search, 'value', a.q || '');
  set(format, 'value', a.format && formats.indexOf(a.format) >= 0 ? a.format : '');
  set(sorting, 'value', /^(name|size|format)$/.test(a.sort || '') ? a.sort : 'index');
  flagBoxes.forEach(function (f) { set(f.box, 'checked', a[f.name] === '1'); });
  if (liveFromAddress(a)) changed = true;
  if (changed || !order.length) apply();
  var shownRecord = a.t === undefined ? -1 : a.a !== undefined ? recordOfArchiveKey(a.a, a.t) : recordOfKey(a.t);
  if (shownRecord >= 0 && shownRecord === viewerIndex) { followAddress(viewFromAddress(a)); return; }
  if (shownRecord >= 0) showInViewer(shownRecord, history.state && history.state.viewer, viewFromAddress(a));
  else if (viewerIndex >= 0) closeViewer(false);
}
var keyIndex = null;
function recordOfKey(key) {
  if (!keyIndex) {
    keyIndex = new Map();
    records.forEach(function (r, i) { if (!keyIndex.has(String(r[10]))) keyIndex.set(String(r[10]), i); });
  }
  var found = keyIndex.get(String(key));
  return found === undefined ? -1 : found;
}

search.addEventListener('input', function () {
  // A run of keystrokes is one step back in the history, not one per letter.
  writeAddress(!typing);
  typing = true;
  apply();
});
search.addEventListener('blur', function () { typing = false; });
search.addEventListener('keydown', function (e) {
  if (e.key !== 'Enter' || !order.length) return;
  e.preventDefault();
  typing = false;
  focusCard(0);
});
[format, sorting].concat(flagBoxes.map(function (f) { return f.box; })).forEach(function (control) {
  control.addEventListener('change', function () { typing = false; apply(); writeAddress(true); });
});
// The address the user went to wins over one still waiting to be written.
// The page places the view itself: a step back in the history that closes the viewer must
// not scroll away from the card that has focus.
if ('scrollRestoration' in history) history.scrollRestoration = 'manual';
window.addEventListener('popstate', function () { cancelAddress(); fromAddress(); });
window.addEventListener('hashchange', function () { cancelAddress(); fromAddress(); });
window.addEventListener('scroll', render, { passive: true });
// Where the list is mapped, a scrolled pixel moves `ratio` of the list's: the wheel scrolls
// so that the list moves by its step, as it does elsewhere.
var wheelCarry = 0;
window.addEventListener('wheel', function (e) {
  if (ratio === 1 || e.ctrlKey || e.defaultPrevented || viewerIndex >= 0 || !e.deltaY) return;
  e.preventDefault();
  var g = viewInList(), target = g.virtual + e.deltaY * (e.deltaMode === 1 ? 40 : e.deltaMode === 2 ? window.innerHeight : 1);
  wheelCarry += (target > 0 ? target / ratio : target) - g.scrolled;
  var whole = Math.trunc(wheelCarry);
  wheelCarry -= whole;
  if (whole) window.scrollBy(0, whole);
}, { passive: false });
window.addEventListener('resize', function () { measure(); render(); layoutPicture(); });
window.addEventListener('load', function () { setTimeout(prepareSearch, 0); });

list.textContent = '';
list.classList.add('virtual');
list.setAttribute('role', 'list');
list.setAttribute('aria-label', 'Textures');
if (rest) rest.hidden = true;
$('tools').hidden = false;
shown.setAttribute('role', 'status');
prepareLive();
fromAddress();
