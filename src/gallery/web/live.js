// ---- Served live (-view) ------------------------------------------------------------
// Under -view the records say "live": the tool serves the page from the archives
// themselves, every archive's cards in one list. Which archive a card comes from, the
// filter by archive, the address part that names it, and the server's addresses of a
// texture's pixels. On a page written by -html these change nothing.
var archiveFilter = null;      // the <select> of archives, when there are several
var archiveOfRecord = null;    // record -> its archive's index, made when first asked
var archivesOfKey = null;      // key -> how many archives hold it
function servedLive() { return !!(data && data.live); }
function severalArchives() { return servedLive() && data.archives.length > 1; }
function recordArchive(r) {
  if (!servedLive()) return 0;
  if (!archiveOfRecord) {
    archiveOfRecord = new Map();
    records.forEach(function (x, i) { archiveOfRecord.set(x, data.archive[i]); });
  }
  return archiveOfRecord.get(r) || 0;
}
// The stored level's pixels: width and height (32-bit little-endian), then RGBA rows top
// first, values as stored. Level 0 is the largest; faces +X -X +Y -Y +Z -Z.
function pixelsUrl(r, level, face) {
  return 'pixels?a=' + recordArchive(r) + '&k=' + r[10] + '&l=' + (level || 0) + '&f=' + (face || 0);
}
function archiveShown(index) {
  return !archiveFilter || archiveFilter.value === '' || data.archive[index] === +archiveFilter.value;
}
// A key found in several archives is named with its archive in the address: #t=KEY&a=ARCHIVE.
function archivePart(index) {
  if (!severalArchives()) return '';
  if (!archivesOfKey) {
    archivesOfKey = new Map();
    var seen = new Set();
    records.forEach(function (r, i) {
      var pair = r[10] + ' ' + data.archive[i];
      if (seen.has(pair)) return;
      seen.add(pair);
      archivesOfKey.set(r[10], (archivesOfKey.get(r[10]) || 0) + 1);
    });
  }
  return archivesOfKey.get(records[index][10]) > 1 ? '&a=' + data.archive[index] : '';
}
function recordOfArchiveKey(archive, key) {
  for (var i = 0; i < total; i++)
    if (data.archive[i] === +archive && String(records[i][10]) === String(key)) return i;
  return -1;
}
function liveAddressParts(parts) {
  if (archiveFilter && archiveFilter.value !== '') parts.push('archive=' + archiveFilter.value);
}
// Sets the filter as the address says; true when that changed it.
function liveFromAddress(a) {
  if (!archiveFilter) return false;
  var wanted = a.archive !== undefined && /^\d+$/.test(a.archive) && +a.archive < data.archives.length
    ? String(+a.archive) : '';
  if (archiveFilter.value === wanted) return false;
  archiveFilter.value = wanted;
  return true;
}
function decorateCard(card, r, index) {
  decorateSelection(card, index);
  if (!severalArchives()) return;
  var name = data.archives[data.archive[index]];
  var line = element('span', 'meta');
  appendName(line, name, false);
  card.appendChild(line);
  card.setAttribute('aria-label', card.getAttribute('aria-label') + ', in ' + name);
}
function prepareLive() {
  prepareExport();
  if (!severalArchives()) return;
  archiveFilter = element('select');
  archiveFilter.id = 'archive';
  archiveFilter.setAttribute('aria-label', 'Archive');
  var all = element('option', '', 'All archives');
  all.value = '';
  archiveFilter.appendChild(all);
  data.archives.forEach(function (name, i) {
    var option = element('option', '', name);
    option.value = String(i);
    archiveFilter.appendChild(option);
  });
  format.parentNode.insertBefore(archiveFilter, format);
  archiveFilter.addEventListener('change', function () { typing = false; apply(); writeAddress(true); });
}
