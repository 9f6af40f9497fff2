// The viewer's pixels under -view: each stored level and cube face as the server sends it
// (RGBA as stored, never premultiplied), drawn with putImageData. Every value shown is read
// from the fetched bytes, never from the canvas, where the browser premultiplies: a canvas
// reads 0, 0, 0, 0 for red under alpha 0.
var PixelCacheSize = 8, HistogramHeight = 40;
// Where each face sits in the cross, in faces: +X -X +Y -Y +Z -Z.
var CrossPlaces = [[2, 1], [0, 1], [1, 0], [1, 2], [1, 1], [3, 1]];
var pixelCache = new Map(), liveCanvas = null, liveRequest = 0, liveView = null, pixelReadout = null;
function livePixels() { return !!data.live && typeof pixelsUrl === 'function'; }

// {width, height, rgba}: the answer's two little-endian sizes, then its rows, checked.
function parsePixels(buffer) {
  if (buffer.byteLength < 8) throw new Error('a short answer');
  var head = new DataView(buffer), width = head.getUint32(0, true), height = head.getUint32(4, true);
  if (buffer.byteLength !== 8 + width * height * 4) throw new Error('an answer of the wrong size');
  return { width: width, height: height, rgba: new Uint8Array(buffer, 8) };
}
// The last few levels asked for are kept: stepping between levels and back fetches nothing.
function fetchPixels(r, level, face) {
  var url = pixelsUrl(r, level, face), cached = pixelCache.get(url);
  if (cached) {
    pixelCache.delete(url);
    pixelCache.set(url, cached);
    return cached;
  }
  var promise = fetch(url, { credentials: 'same-origin' }).then(function (response) {
    if (!response.ok) throw new Error('the server answered ' + response.status);
    return response.arrayBuffer();
  }).then(parsePixels);
  promise.catch(function () { pixelCache.delete(url); });
  pixelCache.set(url, promise);
  while (pixelCache.size > PixelCacheSize) pixelCache.delete(pixelCache.keys().next().value);
  return promise;
}

// The stored values as the channel view shows them: as they are (over the background),
// opaque, one channel as grey whatever the alpha, or a normal map's Y turned over.
function channelPixels(p, channel) {
  var source = p.rgba, n = source.length;
  if (channel === 'rgb') return new Uint8ClampedArray(source.buffer, source.byteOffset, n);
  var out = new Uint8ClampedArray(n), pick = { r: 0, g: 1, b: 2, a: 3 }[channel];
  for (var i = 0; i < n; i += 4) {
    if (pick !== undefined) {
      out[i] = out[i + 1] = out[i + 2] = source[i + pick];
    } else {
      out[i] = source[i];
      out[i + 1] = channel === 'flipy' ? 255 - source[i + 1] : source[i + 1];
      out[i + 2] = source[i + 2];
    }
    out[i + 3] = 255;
  }
  return out;
}
function liveSurface() {
  if (!liveCanvas) {
    liveCanvas = element('canvas', 'surface-canvas');
    surface.insertBefore(liveCanvas, surfaceGrid);
    pixelReadout = element('p', 'viewer-line pixel-readout', '');
    stageBox.parentNode.insertBefore(pixelReadout, stageBox.nextSibling);
    stageBox.addEventListener('pointermove', readPixel);
  }
  return liveCanvas;
}
function paintLive() {
  if (!liveView) return;
  var canvas = liveSurface(), channel = channelSelect.value, made = new Map();
  canvas.width = liveView.width;
  canvas.height = liveView.height;
  var context = canvas.getContext('2d');
  liveView.tiles.forEach(function (tile) {
    var image = made.get(tile.pixels);
    if (!image) {
      image = new ImageData(channelPixels(tile.pixels, channel), tile.pixels.width, tile.pixels.height);
      made.set(tile.pixels, image);
    }
    context.putImageData(image, tile.x, tile.y);
  });
}
// The level (and face) of the viewer's texture from the server: a cube map's faces as a
// cross, or one face; one picture or nine tiled.
function drawLive(r, level, face, tiled) {
  var request = ++liveRequest, cube = !!(r[11] & 1);
  var faces = cube && face < 0 ? [0, 1, 2, 3, 4, 5] : [Math.max(0, face)];
  Promise.all(faces.map(function (f) { return fetchPixels(r, level, f); })).then(function (list) {
    if (request !== liveRequest || viewerIndex < 0) return;
    var w = list[0].width, h = list[0].height, tiles = [], copies = tiled ? 3 : 1;
    if (faces.length === 6) {
      list.forEach(function (p, i) { tiles.push({ pixels: p, x: CrossPlaces[i][0] * w, y: CrossPlaces[i][1] * h, face: i }); });
    } else {
      for (var y = 0; y < copies; y++)
        for (var x = 0; x < copies; x++) tiles.push({ pixels: list[0], x: x * w, y: y * h, face: faces[0] });
    }
    liveView = { tiles: tiles, faceWidth: w, faceHeight: h,
                 width: faces.length === 6 ? 4 * w : copies * w, height: faces.length === 6 ? 3 * h : copies * h };
    drawn.viewWidth = liveView.width;
    drawn.viewHeight = liveView.height;
    surface.querySelectorAll('.face-label').forEach(function (l) { l.remove(); });
    if (faces.length === 6)
      tiles.forEach(function (tile) {
        var label = element('span', 'face-label', FaceNames[tile.face]);
        label.style.left = 100 * tile.x / liveView.width + '%';
        label.style.top = 100 * tile.y / liveView.height + '%';
        surface.appendChild(label);
      });
    paintLive();
    layoutPicture();
    showHistogram(list);
  }, function (error) {
    if (request === liveRequest) viewerLine.textContent = 'Could not read the pixels: ' + error.message;
  });
}

// The texel under the pointer and its stored values.
function readPixel(e) {
  if (!liveView || viewerIndex < 0) return;
  var box = surface.getBoundingClientRect();
  var x = Math.floor((e.clientX - box.left) / scale), y = Math.floor((e.clientY - box.top) / scale);
  var tile = liveView.tiles.find(function (t) {
    return x >= t.x && y >= t.y && x < t.x + t.pixels.width && y < t.y + t.pixels.height;
  });
  if (!tile) { pixelReadout.textContent = ''; return; }
  var px = x - tile.x, py = y - tile.y, at = (py * tile.pixels.width + px) * 4, v = tile.pixels.rgba;
  pixelReadout.textContent = (liveView.tiles.length === 6 ? FaceNames[tile.face] + ' ' : '') + px + ', ' + py +
    ': R ' + v[at] + ' G ' + v[at + 1] + ' B ' + v[at + 2] + ' A ' + v[at + 3];
}

// Per channel: how many texels hold each value, drawn as bars, with the least and the most.
function showHistogram(list) {
  var counts = [0, 1, 2, 3].map(function () { return new Uint32Array(256); });
  list.forEach(function (p) {
    var v = p.rgba;
    for (var i = 0; i < v.length; i += 4) {
      counts[0][v[i]]++; counts[1][v[i + 1]]++; counts[2][v[i + 2]]++; counts[3][v[i + 3]]++;
    }
  });
  var box = viewerInfo.querySelector('.histogram') || element('div', 'histogram');
  box.textContent = '';
  box.appendChild(element('h3', '', 'Histogram'));
  ['R', 'G', 'B', 'A'].forEach(function (name, c) {
    var first = counts[c].findIndex(function (n) { return n > 0; }), last = 255;
    while (last > 0 && !counts[c][last]) last--;
    var canvas = element('canvas'), most = Math.max.apply(null, counts[c]);
    canvas.width = 256;
    canvas.height = HistogramHeight;
    canvas.setAttribute('aria-hidden', 'true');
    var context = canvas.getContext('2d');
    context.fillStyle = ['#d33', '#3a3', '#36d', '#888'][c];
    for (var value = 0; value < 256; value++) {
      var bar = counts[c][value] ? Math.max(1, Math.round(HistogramHeight * counts[c][value] / most)) : 0;
      context.fillRect(value, HistogramHeight - bar, 1, bar);
    }
    var line = element('p', 'histogram-line', name + ': min ' + first + ', max ' + last +
                       (c === 3 ? (first < 255 ? ' (alpha used)' : ' (alpha not used)') : ''));
    box.appendChild(canvas);
    box.appendChild(line);
  });
  if (!box.parentNode) viewerInfo.appendChild(box);
}
