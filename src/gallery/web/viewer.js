// The viewer: one texture over the gallery, with zoom, pan, level, face, background and
// channel; its facts and files beside it. In the exported page the picture comes from the
// disk, where a canvas may not read its pixels: it is drawn as a background (scaled for a
// level, cut for a cube face, repeated for the tiled view) and its channels are SVG colour
// matrices. Zoom is in texels of the level shown: 100 % draws one texel a screen pixel,
// whatever the picture holds.
var viewer = null, viewerIndex = -1, viewerPushed = false, stageBox, surface, surfaceImage, surfaceGrid;
var sourcePicture, viewerInfo, viewerLine, zoomReadout, levelSelect, faceSelect, tiledBox, channelNote;
var zoomButtons = [], prevButton, nextButton, closeButton, backgroundSelect, channelSelect, copyStatus;
var zoom = 0, scale = 1, panX = NaN, panY = NaN, drag = null;
// What is drawn: the picture's source and size, the texture it stands for (`faces` side by
// side), and the view's size in texels of the level shown.
var drawn = { source: '', faces: 1, width: 1, height: 1, viewWidth: 1, viewHeight: 1, pixelsPerTexel: 1 };
var MinZoom = 1 / 32, MaxZoom = 64, GridFrom = 8, KeptInView = 48;
var FaceNames = ['+X', '\u2212X', '+Y', '\u2212Y', '+Z', '\u2212Z'];
var Channels = { r: '1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 0 0 0 0 1', g: '0 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 0 0 0 1',
                 b: '0 0 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 0 0 1', a: '0 0 0 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 0 1',
                 opaque: '1 0 0 0 0 0 1 0 0 0 0 0 1 0 0 0 0 0 0 1',
                 flipy: '1 0 0 0 0 0 -1 0 0 1 0 0 1 0 0 0 0 0 0 1' };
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
function choice(options, action) {
  var select = element('select');
  setChoices(select, options);
  select.addEventListener('change', action);
  return select;
}
function setChoices(select, options) {
  select.textContent = '';
  options.forEach(function (o) { var option = element('option', '', o[1]); option.value = o[0]; select.appendChild(option); });
}
function buildViewer() {
  viewer = element('div', 'viewer');
  viewer.id = 'viewer';
  viewer.hidden = true;
  viewer.setAttribute('role', 'dialog');
  viewer.setAttribute('aria-modal', 'true');
  viewer.setAttribute('aria-labelledby', 'viewer-name');
  var bar = element('div', 'viewer-bar');
  // Drawn in the viewer's corner (style.css), so no name and no width moves it off screen.
  closeButton = button('\u00d7', 'Close', function () { closeViewer(true); });
  closeButton.className = 'close';
  prevButton = button('\u2190', 'Previous texture', function () { step(-1); });
  nextButton = button('\u2192', 'Next texture', function () { step(1); });
  bar.appendChild(prevButton);
  bar.appendChild(nextButton);
  [[0, 'Fit'], [1, '100 %'], [2, '200 %'], [4, '400 %'], [8, '800 %']].forEach(function (z) {
    var b = button(z[1], '', function () { setZoom(z[0]); });
    b.dataset.zoom = z[0];
    zoomButtons.push(b);
    bar.appendChild(b);
  });
  zoomReadout = element('span', 'zoom-readout');
  zoomReadout.setAttribute('aria-live', 'polite');
  bar.appendChild(zoomReadout);
  levelSelect = choice([], function () { redraw(); writeAddress(false); });
  faceSelect = choice([], function () { redraw(); writeAddress(false); });
  tiledBox = element('input');
  tiledBox.type = 'checkbox';
  tiledBox.addEventListener('change', function () { redraw(); });
  backgroundSelect = choice([['checker', 'checkerboard'], ['black', 'black'], ['white', 'white']], paintPicture);
  channelSelect = choice([], paintPicture);
  bar.appendChild(labelled('Level', levelSelect));
  bar.appendChild(labelled('Face', faceSelect));
  var tiled = element('label', '', ' 3 \u00d7 3 tiled');
  tiled.insertBefore(tiledBox, tiled.firstChild);
  bar.appendChild(tiled);
  bar.appendChild(labelled('Background', backgroundSelect));
  bar.appendChild(labelled('Channels', channelSelect));
  bar.appendChild(closeButton);
  stageBox = element('div', 'stage');
  surface = element('div', 'surface');
  surfaceImage = element('div', 'surface-image');
  surfaceGrid = element('div', 'surface-grid');
  surface.appendChild(surfaceImage);
  surface.appendChild(surfaceGrid);
  sourcePicture = element('img');
  sourcePicture.alt = '';
  sourcePicture.hidden = true;
  sourcePicture.addEventListener('load', layoutPicture);
  stageBox.appendChild(surface);
  stageBox.appendChild(sourcePicture);
  stageBox.addEventListener('wheel', wheelZoom, { passive: false });
  stageBox.addEventListener('pointerdown', function (e) {
    if (e.button !== 0) return;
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
  stageBox.addEventListener('pointercancel', function () { drag = null; });
  viewerInfo = element('div', 'viewer-info');
  viewerLine = element('p', 'viewer-line');
  viewerLine.setAttribute('aria-live', 'polite');
  channelNote = element('p', 'viewer-line channel-note');
  channelNote.hidden = true;
  viewer.appendChild(bar);
  viewer.appendChild(viewerLine);
  viewer.appendChild(stageBox);
  viewer.appendChild(channelNote);
  viewer.appendChild(viewerInfo);
  document.body.appendChild(viewer);
}

function setZoom(z) {
  zoom = z;
  panX = panY = NaN; // centred
  layoutPicture();
}
function zoomBy(factor) { setZoom(Math.max(MinZoom, Math.min(MaxZoom, scale * factor))); }
function wheelZoom(e) {
  e.preventDefault();
  var box = stageBox.getBoundingClientRect(), x = e.clientX - box.left, y = e.clientY - box.top;
  var next = Math.max(MinZoom, Math.min(MaxZoom, scale * (e.deltaY < 0 ? 1.25 : 0.8)));
  panX = x - (x - panX) * next / scale;
  panY = y - (y - panY) * next / scale;
  zoom = next;
  layoutPicture();
}
function panBy(dx, dy) {
  panX += dx;
  panY += dy;
  layoutPicture();
}
// Part of the picture always stays in view: a drag or a key can take it no further.
function keepInView(w, h, drawnWidth, drawnHeight) {
  var keep = Math.min(KeptInView, drawnWidth), keepY = Math.min(KeptInView, drawnHeight);
  panX = Math.max(keep - drawnWidth, Math.min(w - keep, panX));
  panY = Math.max(keepY - drawnHeight, Math.min(h - keepY, panY));
}
function percent(s) { var p = s * 100; return (p >= 10 ? Math.round(p) : Math.round(p * 10) / 10) + ' %'; }
// Smooth when the picture is shrunk, one square per pixel when it is magnified.
function layoutPicture() {
  if (!viewer || viewer.hidden) return;
  var w = stageBox.clientWidth, h = stageBox.clientHeight;
  scale = zoom || Math.min(w / drawn.viewWidth, h / drawn.viewHeight);
  var drawnWidth = drawn.viewWidth * scale, drawnHeight = drawn.viewHeight * scale;
  if (isNaN(panX) || !zoom) {
    panX = (w - drawnWidth) / 2;
    panY = (h - drawnHeight) / 2;
  }
  keepInView(w, h, drawnWidth, drawnHeight);
  surface.style.width = drawnWidth + 'px';
  surface.style.height = drawnHeight + 'px';
  surface.style.left = panX + 'px';
  surface.style.top = panY + 'px';
  if (liveCanvas) liveCanvas.classList.toggle('magnified', scale > 1);
  drawSurface(scale);
  zoomButtons.forEach(function (b) { b.setAttribute('aria-pressed', String(+b.dataset.zoom === zoom)); });
  zoomReadout.textContent = (zoom ? '' : 'Fit: ') + percent(scale);
}
// The picture as the background of the view: each face of the level `scale` pixels a texel.
function drawSurface(s) {
  var faceWidth = drawn.faceWidth * s, faceHeight = drawn.faceHeight * s, face = drawn.face;
  var style = surfaceImage.style;
  style.backgroundImage = drawn.source ? 'url("' + drawn.source.replace(/["\\]/g, '\\$&') + '")' : 'none';
  style.backgroundSize = faceWidth * drawn.faces + 'px ' + faceHeight + 'px';
  style.backgroundPosition = face >= 0 ? -face * faceWidth + 'px 0' : '0 0';
  style.backgroundRepeat = drawn.tiled ? 'repeat' : 'no-repeat';
  surfaceImage.classList.toggle('magnified', s * drawn.pixelsPerTexel > 1);
  // The grid marks each texel from 800 %.
  surfaceGrid.hidden = s < GridFrom;
  if (s >= GridFrom) surfaceGrid.style.backgroundSize = s + 'px ' + s + 'px';
}
function paintPicture() {
  if (viewerIndex < 0) return;
  var r = records[viewerIndex], channel = channelSelect.value;
  stageBox.className = 'stage ' + backgroundSelect.value;
  if (livePixels()) { paintLive(); return; }
  var filter = channel === 'rgb' ? (r[11] & 2 ? 'opaque' : '') : channel;
  surfaceImage.style.filter = filter ? 'url(#channel-' + filter + ')' : '';
  // A picture from the disk reaches the page premultiplied: under alpha 0 its colour is gone.
  var hasAlpha = !(r[11] & 6) && formats[r[6]] !== 'BGR8';
  channelNote.textContent = channel !== 'rgb' && channel !== 'a' && hasAlpha
    ? 'Where alpha is 0 this shows 0: values under alpha 0 cannot be shown from the disk. Run the tool with ' +
      '-view to see them.' : '';
  channelNote.hidden = !channelNote.textContent;
}

function fileItem(list, name, url, bytes, note, newTab) {
  var item = element('li'), link = element(url ? 'a' : 'span');
  if (url) link.href = url;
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
  [['Key', String(r[10])], ['Format', formats[r[6]]], ['Size', sizeText(r)],
   ['Levels', String(r[9])], ['Cube map', r[11] & 1 ? 'yes' : 'no'], ['Alpha removed', r[11] & 4 ? 'yes' : 'no'],
   ['Normal map', r[11] & 2 ? 'yes' : 'no']].forEach(function (f) {
    facts.appendChild(element('dt', '', f[0]));
    facts.appendChild(element('dd', '', f[1]));
  });
  viewerInfo.appendChild(facts);
  if (reason === null) {
    viewerInfo.appendChild(element('h3', '', 'Files'));
    // The exported file is named, not linked: a browser would only download it.
    var files = element('ul', 'files'), ext = (/\.[^.]*$/.exec(r[0]) || [''])[0];
    fileItem(files, r[0], '', r[12], 'Beside this page; a ' + ext + ' file opens in an image editor, not in the browser.', false);
    if (png) fileItem(files, stem(r[0]) + '.png', png, r[13], '', true);
    if (thumb) fileItem(files, 'thumbnail', thumb, 0, '', true);
    viewerInfo.appendChild(files);
  }
  if (!data.live) viewerInfo.appendChild(element('p', 'needs-view', 'Pixel values, each stored level and the colour under alpha 0 ' +
                                 'are not readable from the disk: run the tool with -view to see them.'));
  var copies = element('p', 'copies');
  copies.appendChild(copyButton('Copy name', r[0]));
  copies.appendChild(copyButton('Copy key', String(r[10])));
  copyStatus = element('span', 'copied');
  copyStatus.setAttribute('role', 'status');
  copies.appendChild(copyStatus);
  viewerInfo.appendChild(copies);
}
function sizeText(r) {
  return r[11] & 1 ? 'six ' + grouped(r[7]) + ' \u00d7 ' + grouped(r[8]) + ' faces'
                   : grouped(r[7]) + ' \u00d7 ' + grouped(r[8]);
}
function levelSize(size, level) { return Math.max(1, Math.floor(size / Math.pow(2, level))); }
// The levels and faces a picture allows: every stored level from the server, every level of
// a .png (the browser shrinks its largest), one of a thumbnail; a cube map's faces. `wanted`,
// from the address, picks them; else the level shown before is kept while stepping.
function fillChoices(r, png, wanted) {
  var levels = livePixels() || png ? Math.max(1, r[9]) : 1;
  var level = Math.min(wanted && wanted.level !== undefined ? wanted.level : +levelSelect.value || 0, levels - 1);
  setChoices(levelSelect, Array.from({ length: levels }, function (_, n) {
    return [n, n + ': ' + levelSize(r[7], n) + ' \u00d7 ' + levelSize(r[8], n)];
  }));
  levelSelect.value = level;
  levelSelect.disabled = levels < 2;
  var cube = !!(r[11] & 1), face = wanted && wanted.face !== undefined ? String(wanted.face) : faceSelect.value;
  setChoices(faceSelect, cube ? [['all', 'all, side by side']].concat(FaceNames.map(function (n, i) { return [i, n]; }))
                              : [['all', 'the one']]);
  faceSelect.value = cube && /^[0-5]$/.test(face) ? face : 'all';
  faceSelect.disabled = !cube;
  var channel = channelSelect.value;
  setChoices(channelSelect, [['rgb', 'RGB over the background'], ['opaque', 'RGB opaque'], ['r', 'R'], ['g', 'G'],
                             ['b', 'B'], ['a', 'A']].concat(r[11] & 2 ? [['flipy', 'normal map, Y flipped']] : []));
  channelSelect.value = channel && channelSelect.querySelector('option[value="' + channel + '"]') ? channel : 'rgb';
}
// Level and face from the controls, drawn from the .png when there is one, else from the
// thumbnail; the line says what the picture is.
function redraw() {
  var r = records[viewerIndex], reason = notWritten(r), png = pictureUrl(r), thumb = thumbUrl(r);
  var cube = !!(r[11] & 1), level = +levelSelect.value || 0, face = cube && faceSelect.value !== 'all' ? +faceSelect.value : -1;
  var live = livePixels(), faces = cube ? 6 : 1, source = reason !== null || live ? '' : png || thumb;
  var levelWidth = levelSize(r[7], level), levelHeight = levelSize(r[8], level);
  // From the disk a face repeated would show its neighbours in the strip.
  tiledBox.disabled = cube && (!live || face < 0);
  var tiled = tiledBox.checked && !tiledBox.disabled;
  var pictureWidth = png ? r[7] * faces : r[4] || 1;
  drawn = { source: source, faces: faces, face: face, tiled: tiled, faceWidth: levelWidth, faceHeight: levelHeight,
            viewWidth: levelWidth * (face < 0 ? faces : 1) * (tiled ? 3 : 1), viewHeight: levelHeight * (tiled ? 3 : 1),
            pixelsPerTexel: pictureWidth / (levelWidth * faces) };
  surface.querySelectorAll('.face-label').forEach(function (l) { l.remove(); });
  if (live) {
    if (liveCanvas) liveCanvas.hidden = false;
    viewerLine.textContent = (cube ? (face < 0 ? 'cube map, six ' : 'face ' + FaceNames[face] + ', ') : '') +
      grouped(levelWidth) + ' \u00d7 ' + grouped(levelHeight) + (cube && face < 0 ? ' faces' : '') + ', level ' + level +
      ' as stored';
    drawLive(r, level, face, tiled);
    layoutPicture();
    return;
  }
  if (cube && face < 0 && source)
    FaceNames.forEach(function (n, i) {
      var label = element('span', 'face-label', n);
      label.style.left = (100 * i / 6) + '%';
      surface.appendChild(label);
    });
  if (source) sourcePicture.src = source; else sourcePicture.removeAttribute('src');
  viewerLine.textContent = '';
  if (reason !== null) viewerLine.textContent = 'Not written: ' + reason;
  else if (!source) viewerLine.textContent = 'No picture of this texture';
  else {
    var what = cube ? (face < 0 ? 'cube map, six ' : 'face ' + FaceNames[face] + ' of a cube map, ') +
                      grouped(levelWidth) + ' \u00d7 ' + grouped(levelHeight) + (face < 0 ? ' faces, level ' : ', level ') + level
                    : 'level ' + level + ', ' + grouped(levelWidth) + ' \u00d7 ' + grouped(levelHeight);
    viewerLine.appendChild(document.createTextNode(what + (png ? ', drawn from ' : ' \u2014 ')));
    if (png) {
      appendName(viewerLine, stem(r[0]) + '.png', true);
      if (level) viewerLine.appendChild(document.createTextNode(' shrunk by the browser, not the stored level'));
    } else {
      viewerLine.appendChild(document.createTextNode('from its ' + r[4] + ' \u00d7 ' + r[5] +
        ' thumbnail, at the texture\u2019s scale: 100 % shows one thumbnail pixel per ' +
        (Math.round(10 / drawn.pixelsPerTexel) / 10) + ' texels; export with -png for the full size'));
    }
  }
  layoutPicture();
}
function showInViewer(index, pushed, wanted) {
  if (!viewer) buildViewer();
  var opening = viewer.hidden;
  viewerIndex = index;
  viewerPushed = !!pushed;
  var r = records[index], position = positionOf[index];
  if (opening) {
    viewer.hidden = false;
    Array.prototype.forEach.call(document.body.children, function (child) { if (child !== viewer) child.inert = true; });
    zoom = 0;
  }
  // Zoom, channel and background stay as they were while stepping; the picture is centred.
  panX = panY = NaN;
  fillChoices(r, pictureUrl(r), wanted);
  fillInfo(r);
  paintPicture();
  prevButton.disabled = position <= 0;
  nextButton.disabled = position < 0 || position >= order.length - 1;
  redraw();
  if (opening) closeButton.focus();
}
// The level and face in the address: level=N when not the largest, face=N when one face
// is shown alone.
function viewerAddressParts(parts) {
  if (+levelSelect.value) parts.push('level=' + levelSelect.value);
  if (faceSelect.value !== 'all') parts.push('face=' + faceSelect.value);
}
function viewFromAddress(a) {
  return { level: /^\d+$/.test(a.level || '') ? +a.level : 0, face: /^[0-5]$/.test(a.face || '') ? a.face : 'all' };
}
// The same texture with the level and face the address names, when they differ.
function followAddress(wanted) {
  var level = String(wanted.level), face = String(wanted.face);
  if (levelSelect.querySelector('option[value="' + level + '"]')) levelSelect.value = level;
  if (faceSelect.querySelector('option[value="' + face + '"]')) faceSelect.value = face;
  redraw();
}
// Opening pushes an entry in the history; stepping only rewrites it, a few times a second at
// most, so held keys never make the browser throttle the address.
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
// `byUser`: the close button or Esc, which close at once and step back in the history when
// opening the viewer stepped forward in it; otherwise the address has already closed it.
function closeViewer(byUser) {
  if (viewerIndex < 0) return;
  var index = viewerIndex, pushed = viewerPushed;
  cancelAddress();
  viewer.hidden = true;
  viewerIndex = -1;
  viewerPushed = false;
  sourcePicture.removeAttribute('src');
  surfaceImage.style.backgroundImage = 'none';
  Array.prototype.forEach.call(document.body.children, function (child) { child.inert = false; });
  if (byUser && pushed) history.back();
  else if (byUser) writeAddress(false);
  if (positionOf[index] >= 0) focusCard(positionOf[index]);
  else search.focus();
}
function zoomed() {
  return zoom && (drawn.viewWidth * scale > stageBox.clientWidth || drawn.viewHeight * scale > stageBox.clientHeight);
}
// Keys while the viewer is open; true when the viewer took the key. When the picture is
// larger than the stage the arrows pan it, and with a modifier step between textures.
function viewerKey(e) {
  if (viewerIndex < 0) return false;
  var inControl = e.target && (e.target.tagName === 'SELECT' || e.target.tagName === 'INPUT');
  var modified = e.shiftKey || e.ctrlKey || e.altKey || e.metaKey;
  var panning = zoomed() && !modified, stepBy = Math.max(16, Math.round(stageBox.clientWidth / 8));
  if (e.key === 'Escape') closeViewer(true);
  else if (inControl && /^Arrow/.test(e.key)) return true;
  else if (e.key === 'ArrowLeft') { if (panning) panBy(stepBy, 0); else step(-1); }
  else if (e.key === 'ArrowRight') { if (panning) panBy(-stepBy, 0); else step(1); }
  else if (e.key === 'ArrowUp' && panning) panBy(0, stepBy);
  else if (e.key === 'ArrowDown' && panning) panBy(0, -stepBy);
  else if (e.key === '+' || e.key === '=') zoomBy(2);
  else if (e.key === '-') zoomBy(0.5);
  else if (e.key === '0') setZoom(0);
  else if ((e.key === 'PageDown' || e.key === 'PageUp') && !levelSelect.disabled) {
    var level = Math.max(0, Math.min(levelSelect.options.length - 1, +levelSelect.value + (e.key === 'PageDown' ? 1 : -1)));
    levelSelect.value = level;
    redraw();
  }
  else if (e.key === 'Tab') { trapFocus(e); return true; }
  else return true;
  e.preventDefault();
  return true;
}
function trapFocus(e) {
  var focusable = Array.prototype.filter.call(viewer.querySelectorAll('button,select,input,a[href]'), function (x) {
    return !x.disabled && x.offsetParent !== null;
  });
  if (!focusable.length) return;
  var first = focusable[0], last = focusable[focusable.length - 1];
  if (e.shiftKey && document.activeElement === first) { e.preventDefault(); last.focus(); }
  else if (!e.shiftKey && document.activeElement === last) { e.preventDefault(); first.focus(); }
}
