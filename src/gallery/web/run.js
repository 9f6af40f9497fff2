// The run's page: each archive's records.js is loaded in turn (a page opened from the disk
// may load scripts where it may not fetch), each setting window.galleryRecords.
var MaxHits = 500, Thumbnails = 4;
var search = document.getElementById('q'), shown = document.getElementById('shown');
var hitList = document.getElementById('hits');
var archives = Array.prototype.map.call(document.querySelectorAll('.archives > li[data-folder]'), function (item) {
  return { item: item, folder: item.getAttribute('data-folder'), shownFolder: item.getAttribute('data-shown'),
           records: [], files: null, keys: null, stored: null };
});
function stem(url) {
  var dot = url.lastIndexOf('.');
  return dot > url.lastIndexOf('/') ? url.slice(0, dot) : url;
}
function thumbUrl(archive, r) {
  var file = r[1] === 0 ? r[0] : r[1];
  return r[3] === 0 ? '' : archive.folder + (r[3] === 1 ? 'thumbs/' + stem(file) + '.png' : r[3]);
}
function thumbnail(archive, r) {
  var img = element('img');
  img.src = thumbUrl(archive, r);
  img.alt = '';
  img.width = r[4];
  img.height = r[5];
  return img;
}
function loadRecords(index) {
  if (index >= archives.length) { document.getElementById('tools').hidden = false; find(); return; }
  var archive = archives[index], script = document.createElement('script');
  window.galleryRecords = null;
  script.onload = script.onerror = function () {
    var data = window.galleryRecords;
    if (data && data.cards) {
      archive.records = data.cards;
      archive.files = data.cards.map(function (r) { return fold(r[0]); });
      archive.keys = data.cards.map(function (r) { return String(r[10]); });
      archive.stored = data.cards.map(function (r, i) { return data.stored && data.stored[i] !== undefined ? fold(data.stored[i]) : ''; });
      var strip = element('span', 'strip');
      data.cards.filter(function (r) { return r[3] !== 0 && !(r[11] & 8); }).slice(0, Thumbnails)
        .forEach(function (r) { strip.appendChild(thumbnail(archive, r)); });
      archive.item.appendChild(element('span', 'meta', ' \u00b7 ' + grouped(data.cards.length) +
                                                      (data.cards.length === 1 ? ' texture' : ' textures')));
      archive.item.appendChild(strip);
    }
    script.remove();
    loadRecords(index + 1);
  };
  script.src = archive.folder + 'records.js';
  document.body.appendChild(script);
}
function hit(archive, r) {
  var item = element('li'), link = element('a'), folder = element('span', 'folder', ' in ');
  link.href = archive.folder + 'index.html#t=' + r[10];
  if (thumbUrl(archive, r)) link.appendChild(thumbnail(archive, r));
  appendName(link, r[0], true);
  item.appendChild(link);
  appendName(folder, archive.shownFolder || archive.folder, true);
  folder.appendChild(document.createTextNode(' \u00b7 key ' + r[10]));
  item.appendChild(folder);
  return item;
}
function find() {
  var words = searchWords(search.value), found = 0, places = 0, items = [];
  if (words.length) {
    archives.forEach(function (archive) {
      var here = 0;
      for (var i = 0; i < archive.records.length; i++) {
        if (!matchesAll(words, stem(archive.files[i]), archive.files[i], archive.keys[i], archive.stored[i])) continue;
        if (found < MaxHits) items.push(hit(archive, archive.records[i]));
        found++;
        here++;
      }
      places += here > 0;
    });
  }
  hitList.replaceChildren.apply(hitList, items);
  hitList.hidden = !words.length;
  shown.textContent = !words.length ? '' : found === 0
    ? 'No texture matches ' + search.value.trim().split(/\s+/).map(function (w) { return '"' + w + '"'; }).join(' and ')
    : grouped(found) + (found === 1 ? ' texture' : ' textures') + ' in ' + places + (places === 1 ? ' archive' : ' archives') +
      (found > MaxHits ? ', the first ' + MaxHits + ' listed' : '');
}
search.addEventListener('input', function () {
  try { history.replaceState(null, '', search.value ? '#q=' + encodeURIComponent(search.value) : location.href.split('#')[0]); } catch (e) {}
  find();
});
var typed = /^#q=(.*)$/.exec(location.hash);
if (typed) { try { search.value = decodeURIComponent(typed[1]); } catch (e) { search.value = typed[1]; } }
loadRecords(0);
