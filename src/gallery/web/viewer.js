// The viewer: one texture over the gallery, at the largest picture there is, with zoom,
// pan, background and channel; its facts and files beside it. Pictures come from the disk,
// where a canvas cannot read their pixels, so channels are SVG colour matrices.
var viewer = null, viewerIndex = -1, viewerPushed = false, stageBox, picture, viewerInfo, viewerLine;
var zoomButtons = [], prevButton, nextButton, closeButton, backgroundSelect, channelSelect, copyStatus;
var zoom = 0, scale = 1, panX = 0, panY = 0, pictureWidth = 1, pictureHeight = 1, drag = null;
var Channels = { r: '1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 0 0 0 0 1', g: '0 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 0 0 0 1',
                 b: '0 0 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 0 0 1', a: '0 0 0 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 0 1',
                 opaque: '1 0 0 0 0 0 1 0 0 0 0 0 1 0 0 0 0 0 0 1' };
(function addFilters() {
  var holder = element('div');
  holder.innerHTML = '<svg class="filters" aria-hidden="true">' + Object.keys(Channels).map(function (name) {
    return '<filter id="channel-' + name + '" x="0" y="0" width="1" height="1" color-interpolation-filters="sRGB">' +
           '<feColorMatrix type="matrix" values="' +
           Channels[name] + '"/></filter>';
  }).join('') + '</svg>';
  document.body.appendChild(holder.firstChild);
})();

function button(text, label, action) {
  var b = element('button', '', text);
  b.type = 'button';
  if (label) b.setAttribute('aria-label', label);
  b.addEventListener('click', action);
  return b;
}
function labelled(text, control) {
  var l = element('label', '', text + ' ');
  l.appendChild(control);
  return l;
}
function choice(options) {
  var select = element('select');
  options.forEach(function (o) { var option = element('option', '', o[1]); option.value = o[0]; select.appendChild(option); });
  select.addEventListener('change', paintPicture);
  return select;
}
function buildViewer() {
  viewer = element('div', 'viewer');
  viewer.id = 'viewer';
  viewer.hidden = true;
  viewer.setAttribute('role', 'dialog');
  viewer.setAttribute('aria-modal', 'true');
  viewer.setAttribute('aria-labelledby', 'viewer-name');
  var bar = element('div', 'viewer-bar');
  prevButton = button('\u2190', 'Previous texture', function () { step(-1); });
  nextButton = button('\u2192', 'Next texture', function () { step(1); });
  bar.appendChild(prevButton);
  bar.appendChild(nextButton);
  [[0, 'Fit'], [1, '100 %'], [2, '200 %'], [4, '400 %']].forEach(function (z) {
    var b = button(z[1], '', function () { setZoom(z[0]); });
    b.dataset.zoom = z[0];
    zoomButtons.push(b);
    bar.appendChild(b);
  });
  backgroundSelect = choice([['checker', 'checkerboard'], ['black', 'black'], ['white', 'white']]);
  channelSelect = choice([['rgb', 'RGB'], ['r', 'R'], ['g', 'G'], ['b', 'B'], ['a', 'alpha as grey']]);
  bar.appendChild(labelled('Background', backgroundSelect));
  bar.appendChild(labelled('Channels', channelSelect));
  closeButton = button('\u00d7', 'Close', function () { closeViewer(true); });
  closeButton.className = 'close';
  bar.appendChild(closeButton);
  stageBox = element('div', 'stage');
  picture = element('img');
  picture.alt = '';
  picture.draggable = false;
  picture.addEventListener('load', function () {
    pictureWidth = picture.naturalWidth || pictureWidth;
    pictureHeight = picture.naturalHeight || pictureHeight;
    layoutPicture();
  });
  stageBox.appendChild(picture);
  stageBox.addEventListener('wheel', wheelZoom, { passive: false });
  stageBox.addEventListener('pointerdown', function (e) {
    drag = { x: e.clientX - panX, y: e.clientY - panY };
    stageBox.setPointerCapture(e.pointerId);
  });
  stageBox.addEventListener('pointermove', function (e) {
    if (!drag) return;
    if (!zoom) zoom = scale;
    panX = e.clientX - drag.x;
    panY = e.clientY - drag.y;
    layoutPicture();
  });
  stageBox.addEventListener('pointerup', function () { drag = null; });
  viewerInfo = element('div', 'viewer-info');
  viewer.appendChild(bar);
  viewer.appendChild(stageBox);
  viewer.appendChild(viewerInfo);
  document.body.appendChild(viewer);
}

function setZoom(z) {
  zoom = z;
  panX = panY = NaN; // centred
  layoutPicture();
}
function wheelZoom(e) {
  e.preventDefault();
  var box = stageBox.getBoundingClientRect(), x = e.clientX - box.left, y = e.clientY - box.top;
  var next = Math.max(1 / 32, Math.min(64, scale * (e.deltaY < 0 ? 1.25 : 0.8)));
  panX = x - (x - panX) * next / scale;
  panY = y - (y - panY) * next / scale;
  zoom = next;
  layoutPicture();
}
// Smooth when the picture is shrunk, one square per pixel when it is magnified.
function layoutPicture() {
  if (!viewer || viewer.hidden) return;
  var w = stageBox.clientWidth, h = stageBox.clientHeight;
  scale = zoom || Math.min(w / pictureWidth, h / pictureHeight);
  if (isNaN(panX) || !zoom) {
    panX = (w - pictureWidth * scale) / 2;
    panY = (h - pictureHeight * scale) / 2;
  }
  picture.style.width = pictureWidth * scale + 'px';
  picture.style.height = pictureHeight * scale + 'px';
  picture.style.left = panX + 'px';
  picture.style.top = panY + 'px';
  picture.classList.toggle('magnified', scale > 1);
  zoomButtons.forEach(function (b) { b.setAttribute('aria-pressed', String(+b.dataset.zoom === zoom)); });
}
function paintPicture() {
  var r = records[viewerIndex], channel = channelSelect.value;
  stageBox.className = 'stage ' + backgroundSelect.value;
  picture.style.filter = channel !== 'rgb' ? 'url(#channel-' + channel + ')' : r[11] & 2 ? 'url(#channel-opaque)' : '';
}

function fileItem(list, name, url, bytes, note, newTab) {
  var item = element('li'), link = element('a');
  link.href = url;
  if (newTab) link.target = '_blank';
  appendName(link, name, true);
  item.appendChild(link);
  if (bytes) item.appendChild(document.createTextNode(' \u00b7 ' + grouped(bytes) + ' bytes'));
  if (note) item.appendChild(element('span', 'note', note));
  list.appendChild(item);
}
function copyButton(text, value) {
  return button(text, '', function () {
    var done = function () { copyStatus.textContent = text.replace('Copy', 'Copied'); };
    if (navigator.clipboard) navigator.clipboard.writeText(value).then(done, function () { copyStatus.textContent = 'Could not copy'; });
  });
}
function fillInfo(r) {
  var reason = notWritten(r), png = pictureUrl(r), thumb = thumbUrl(r);
  viewerInfo.textContent = '';
  var title = element('h2');
  title.id = 'viewer-name';
  appendName(title, r[0], true);
  viewerInfo.appendChild(title);
  if (reason !== null) viewerInfo.appendChild(element('p', 'reason', 'Not written: ' + reason));
  var facts = element('dl');
  [['Key', String(r[10])], ['Format', formats[r[6]]], ['Size', grouped(r[7]) + ' \u00d7 ' + grouped(r[8])],
   ['Levels', String(r[9])], ['Cube map', r[11] & 1 ? 'yes' : 'no'], ['Alpha removed', r[11] & 4 ? 'yes' : 'no'],
   ['Normal map', r[11] & 2 ? 'yes' : 'no']].forEach(function (f) {
    facts.appendChild(element('dt', '', f[0]));
    facts.appendChild(element('dd', '', f[1]));
  });
  viewerInfo.appendChild(facts);
  if (reason === null) {
    viewerInfo.appendChild(element('h3', '', 'Files'));
    var files = element('ul', 'files'), ext = (/\.[^.]*$/.exec(r[0]) || [''])[0];
    fileItem(files, r[0], fileUrl(r), r[12], 'A ' + ext + ' file opens in an image editor, not in the browser.', false);
    if (png) fileItem(files, stem(r[0]) + '.png', png, r[13], '', true);
    if (thumb) fileItem(files, 'thumbnail', thumb, 0, '', true);
    viewerInfo.appendChild(files);
  }
  var copies = element('p', 'copies');
  copies.appendChild(copyButton('Copy name', r[0]));
  copies.appendChild(copyButton('Copy key', String(r[10])));
  copyStatus = element('span', 'copied');
  copyStatus.setAttribute('role', 'status');
  copies.appendChild(copyStatus);
  viewerInfo.appendChild(copies);
}
// The largest picture there is: the .png beside the file, else the thumbnail, saying so.
function showPicture(r) {
  var reason = notWritten(r), png = pictureUrl(r), thumb = thumbUrl(r);
  var source = reason !== null ? '' : png || thumb;
  pictureWidth = png ? r[7] : r[4] || 1;
  pictureHeight = png ? r[8] : r[5] || 1;
  if (source) picture.src = source; else picture.removeAttribute('src');
  picture.hidden = !source;
  viewerLine.textContent = reason !== null ? 'Not written: ' + reason
    : png ? grouped(r[7]) + ' \u00d7 ' + grouped(r[8]) + ' picture (' + stem(r[0]) + '.png)'
    : thumb ? r[4] + ' \u00d7 ' + r[5] + ' preview of a ' + grouped(r[7]) + ' \u00d7 ' + grouped(r[8]) +
              ' texture; export with -png for the full size'
    : 'No picture of this texture';
}
function showInViewer(index, pushed) {
  if (!viewer) {
    buildViewer();
    viewerLine = element('p', 'viewer-line');
    viewerLine.setAttribute('aria-live', 'polite');
    viewer.insertBefore(viewerLine, stageBox);
  }
  var opening = viewer.hidden;
  viewerIndex = index;
  viewerPushed = !!pushed;
  var r = records[index], position = positionOf[index];
  if (opening) {
    viewer.hidden = false;
    Array.prototype.forEach.call(document.body.children, function (child) { if (child !== viewer) child.inert = true; });
  }
  zoom = 0;
  showPicture(r);
  fillInfo(r);
  paintPicture();
  prevButton.disabled = position <= 0;
  nextButton.disabled = position < 0 || position >= order.length - 1;
  layoutPicture();
  if (opening) closeButton.focus();
}
function openViewer(index, push) {
  var wasOpen = viewerIndex >= 0;
  showInViewer(index, push || (wasOpen && viewerPushed));
  writeAddress(push && !wasOpen, { viewer: true });
}
function step(by) {
  var position = positionOf[viewerIndex] + by;
  if (positionOf[viewerIndex] < 0 || position < 0 || position >= order.length) return;
  current = order[position];
  openViewer(order[position], false);
}
// `byUser`: the close button or Esc, which step back in the history when opening the viewer
// stepped forward in it; otherwise the address has already closed it.
function closeViewer(byUser) {
  if (viewerIndex < 0) return;
  if (byUser && viewerPushed) { history.back(); return; }
  var index = viewerIndex;
  viewer.hidden = true;
  viewerIndex = -1;
  viewerPushed = false;
  picture.removeAttribute('src');
  Array.prototype.forEach.call(document.body.children, function (child) { child.inert = false; });
  if (byUser) writeAddress(false);
  if (positionOf[index] >= 0) focusCard(positionOf[index]);
}
// Keys while the viewer is open; true when the viewer took the key.
function viewerKey(e) {
  if (viewerIndex < 0) return false;
  var inSelect = e.target && e.target.tagName === 'SELECT';
  if (e.key === 'Escape') closeViewer(true);
  else if (e.key === 'ArrowLeft' && !inSelect) step(-1);
  else if (e.key === 'ArrowRight' && !inSelect) step(1);
  else if (e.key === '+' || e.key === '=') setZoom(Math.min(64, scale * 2));
  else if (e.key === '-') setZoom(Math.max(1 / 32, scale / 2));
  else if (e.key === '0') setZoom(0);
  else if (e.key === 'Tab') { trapFocus(e); return true; }
  else return true;
  e.preventDefault();
  return true;
}
function trapFocus(e) {
  var focusable = Array.prototype.filter.call(viewer.querySelectorAll('button,select,a[href]'), function (x) {
    return !x.disabled && x.offsetParent !== null;
  });
  if (!focusable.length) return;
  var first = focusable[0], last = focusable[focusable.length - 1];
  if (e.shiftKey && document.activeElement === first) { e.preventDefault(); last.focus(); }
  else if (!e.shiftKey && document.activeElement === last) { e.preventDefault(); first.focus(); }
}
