// ---- Export from the page (-view) -----------------------------------------------------
// The cards chosen are record indices in a Set, not boxes in the document: only the cards
// near the view are there, and a choice may hold far more. The server runs the export of
// the command line the dialog shows (-only with the chosen keys), one at a time.
var selected = new Set(), selectionAnchor = -1;
var selectionCount = null, exportButton = null, exportDialog = null, exportSetup = null, exportLimit = 0;
var exportPolling = 0;
function selectBox(card) { return card.querySelector('input.select'); }
function decorateSelection(card, index) {
  if (!servedLive()) return;
  var box = element('input', 'select');
  box.type = 'checkbox';
  box.checked = selected.has(index);
  box.setAttribute('aria-label', 'Select ' + visibleName(records[index][0]));
  card.insertBefore(box, card.firstChild);
}
function setSelected(index, on) {
  if (on) selected.add(index); else selected.delete(index);
  var card = live.get(index);
  if (card) selectBox(card).checked = on;
}
function showSelection() {
  selectionCount.textContent = grouped(selected.size) + ' selected';
  exportButton.disabled = selected.size === 0;
}
function onSelectClick(e) {
  var box = e.target;
  if (!box.classList || !box.classList.contains('select')) return;
  var index = +cardOf(box).dataset.i, from = selectionAnchor >= 0 ? positionOf[selectionAnchor] : -1;
  // Shift extends from the card chosen last to this one, in the order shown.
  if (e.shiftKey && from >= 0 && positionOf[index] >= 0) {
    var to = positionOf[index];
    for (var p = Math.min(from, to); p <= Math.max(from, to); p++) setSelected(order[p], box.checked);
  } else {
    setSelected(index, box.checked);
  }
  selectionAnchor = index;
  showSelection();
}
// The chosen textures as [archive, key], by archive, then key, without repeats: the order
// the server takes them in, so the keys of -only come in the same order on both sides.
function chosenTextures() {
  var pairs = [], seen = new Set();
  selected.forEach(function (i) {
    var archive = data.archive[i], key = records[i][10], id = archive * 4294967296 + key;
    if (!seen.has(id)) { seen.add(id); pairs.push([archive, key]); }
  });
  // Past the limit only their number counts: a sort of 100,000 would slow every choice.
  return pairs.length > exportLimit ? pairs : pairs.sort(function (a, b) { return a[0] - b[0] || a[1] - b[1]; });
}
// A word as the system's command line reads it back unchanged.
function commandWord(word) {
  if (exportSetup.windows) {
    if (/^[A-Za-z0-9_\\\/.:,+@=-]+$/.test(word)) return word;
    return '"' + word.replace(/(\\*)"/g, '$1$1\\"').replace(/(\\+)$/, '$1$1') + '"';
  }
  return /^[A-Za-z0-9_\/.:,+@=-]+$/.test(word) ? word : "'" + word.replace(/'/g, "'\\''") + "'";
}
// A path the command line would take for an option is given from the current folder.
function pathWord(path) { return path.charAt(0) === '-' ? (exportSetup.windows ? '.\\' : './') + path : path; }
function exportChoices() {
  return { n: $('export-n').checked, png: $('export-png').checked, html: $('export-html').checked,
           folder: $('export-folder').value, textures: chosenTextures() };
}
function commandLine(c) {
  var words = [exportSetup.program].concat(exportSetup.flags), archives = [], keys = [], seen = new Set();
  if (c.n) words.push('-n');
  if (c.png) words.push('-png');
  if (c.html) words.push('-html');
  c.textures.forEach(function (t) {
    if (archives[archives.length - 1] !== t[0]) archives.push(t[0]);
    if (!seen.has(t[1])) { seen.add(t[1]); keys.push(String(t[1])); }
  });
  archives.forEach(function (a) { words.push('-f', pathWord(exportSetup.archives[a])); });
  if (c.folder !== '' && c.folder !== exportSetup.defaultFolder) words.push('-o', c.folder);
  keys.forEach(function (k) { words.push('-only', k); });
  return words.map(commandWord).join(' ');
}
function updateCommand() {
  var c = exportChoices(), over = c.textures.length > exportLimit;
  // Past the limit no shell would take the line: none is shown.
  $('export-command').value = over ? '' : commandLine(c);
  var archives = new Set(c.textures.map(function (t) { return t[0]; })).size;
  $('export-what').textContent = grouped(c.textures.length) + (c.textures.length === 1 ? ' texture' : ' textures') +
    ' from ' + archives + (archives === 1 ? ' archive' : ' archives') +
    (archives > 1 ? ', each into a folder of its own inside the output folder' : '') + '.';
  $('export-limit').hidden = !over;
  $('export-start').disabled = over || exportRunning();
}
function exportRunning() { return exportDialog.dataset.state === 'running'; }
function field(parent, id, type, text) {
  var label = element('label', 'export-field'), input = element('input');
  input.id = id;
  input.type = type;
  if (type === 'checkbox') { label.appendChild(input); label.appendChild(document.createTextNode(' ' + text)); }
  else { label.appendChild(document.createTextNode(text + ' ')); label.appendChild(input); }
  parent.appendChild(label);
  input.addEventListener(type === 'checkbox' ? 'change' : 'input', updateCommand);
  return input;
}
function makeExportDialog() {
  var d = element('dialog', 'export');
  d.setAttribute('aria-labelledby', 'export-title');
  d.dataset.state = 'idle';
  var title = element('h2', '', 'Export selected');
  title.id = 'export-title';
  d.appendChild(title);
  var what = element('p');
  what.id = 'export-what';
  d.appendChild(what);
  field(d, 'export-n', 'checkbox', 'Normal maps also as .tga (-n)');
  field(d, 'export-png', 'checkbox', 'A .png of each texture (-png)');
  field(d, 'export-html', 'checkbox', 'A gallery page, index.html (-html)');
  var folder = field(d, 'export-folder', 'text', 'Output folder');
  folder.spellcheck = false;
  folder.autocomplete = 'off';
  var commandLabel = element('label', 'export-field', 'The same export from the command line');
  commandLabel.htmlFor = 'export-command';
  d.appendChild(commandLabel);
  var command = element('textarea');
  command.id = 'export-command';
  command.readOnly = true;
  command.rows = 3;
  command.spellcheck = false;
  d.appendChild(command);
  var copies = element('p'), copied = element('span');
  copied.setAttribute('role', 'status');
  var copy = element('button', '', 'Copy command line');
  copy.type = 'button';
  copy.addEventListener('click', function () {
    command.select();
    var done = function () { copied.textContent = 'Copied'; };
    if (navigator.clipboard) navigator.clipboard.writeText(command.value).then(done, function () { copied.textContent = 'Could not copy: select it and copy'; });
  });
  copies.appendChild(copy);
  copies.appendChild(copied);
  d.appendChild(copies);
  var limit = element('p', 'export-problem', 'At most ' + grouped(exportLimit) + ' textures per export: ' +
                      'a command line of more keys is longer than a shell takes.');
  limit.id = 'export-limit';
  d.appendChild(limit);
  var progress = element('progress');
  progress.id = 'export-progress';
  progress.max = 100;
  progress.hidden = true;
  progress.setAttribute('aria-label', 'Export progress');
  d.appendChild(progress);
  var state = element('p');
  state.id = 'export-state';
  state.setAttribute('role', 'status');
  d.appendChild(state);
  var summary = element('dl', 'export-summary');
  summary.id = 'export-summary';
  d.appendChild(summary);
  var buttons = element('p', 'export-buttons'), start = element('button', '', 'Export'), close = element('button', '', 'Close');
  start.id = 'export-start';
  start.type = close.type = 'button';
  start.addEventListener('click', startExport);
  close.addEventListener('click', function () { d.close(); });
  buttons.appendChild(start);
  buttons.appendChild(close);
  d.appendChild(buttons);
  d.addEventListener('close', function () { exportButton.focus(); });
  document.body.appendChild(d);
  return d;
}
function showExportStatus(job) {
  var state = $('export-state'), progress = $('export-progress');
  exportDialog.dataset.state = job.state;
  progress.hidden = job.state !== 'running';
  if (job.state === 'running') {
    progress.value = job.percent;
    state.textContent = 'Exporting' + (job.archives > 1 ? ' archive ' + job.archive + ' of ' + job.archives : '') +
                        (job.name ? ': ' + job.name : '') + ' \u2014 ' + job.percent + '%';
  } else if (job.state === 'done') {
    state.textContent = job.status === 0 ? 'Export finished.' : 'Export finished with failures.';
  }
  var summary = $('export-summary');
  summary.textContent = '';
  job.lines.forEach(function (line) {
    summary.appendChild(element('dt', '', line[0]));
    summary.appendChild(element('dd', '', line[1]));
  });
  updateCommand();
}
function pollExport() {
  exportPolling = 0;
  fetch('export').then(function (r) { return r.json(); }).then(function (answer) {
    showExportStatus(answer.job);
    if (answer.job.state === 'running') exportPolling = setTimeout(pollExport, 250);
  }, function () { $('export-state').textContent = 'The server does not answer.'; });
}
function startExport() {
  var c = exportChoices(), body = new URLSearchParams();
  body.set('n', c.n ? '1' : '0');
  body.set('png', c.png ? '1' : '0');
  body.set('html', c.html ? '1' : '0');
  body.set('o', c.folder);
  body.set('t', c.textures.map(function (t) { return t[0] + ':' + t[1]; }).join(','));
  $('export-summary').textContent = '';
  $('export-state').textContent = 'Starting the export\u2026';
  fetch('export', { method: 'POST', body: body }).then(function (r) {
    if (r.status === 202) return r.json().then(function (answer) { showExportStatus(answer.job); pollExport(); });
    return r.text().then(function (why) {
      $('export-state').textContent = (r.status === 409 ? 'Another export is running. ' : 'Not exported: ') + why.trim();
    });
  }, function () { $('export-state').textContent = 'The server does not answer.'; });
}
function openExport() {
  fetch('export').then(function (r) { return r.json(); }).then(function (answer) {
    var first = !exportSetup;
    exportSetup = answer.setup;
    exportLimit = answer.limit;
    if (!exportDialog) exportDialog = makeExportDialog();
    if (first) $('export-folder').value = exportSetup.folder;
    showExportStatus(answer.job);
    exportDialog.showModal();
    if (answer.job.state === 'running' && !exportPolling) pollExport();
  });
}
function prepareExport() {
  if (!servedLive()) return;
  var tools = $('tools'), bar = element('span', 'selection');
  bar.setAttribute('role', 'group');
  bar.setAttribute('aria-label', 'Selection');
  var all = element('button', '', 'Select all shown'), none = element('button', '', 'Clear selection');
  all.type = none.type = 'button';
  all.addEventListener('click', function () {
    for (var p = 0; p < order.length; p++) setSelected(order[p], true);
    showSelection();
  });
  none.addEventListener('click', function () {
    selected.forEach(function (i) { var card = live.get(i); if (card) selectBox(card).checked = false; });
    selected.clear();
    selectionAnchor = -1;
    showSelection();
  });
  selectionCount = element('span', 'selected-count');
  selectionCount.id = 'selected-count';
  selectionCount.setAttribute('role', 'status');
  exportButton = element('button', '', 'Export selected');
  exportButton.type = 'button';
  exportButton.id = 'export-open';
  exportButton.addEventListener('click', openExport);
  [all, none, selectionCount, exportButton].forEach(function (x) { bar.appendChild(x); });
  tools.appendChild(bar);
  list.addEventListener('click', onSelectClick);
  showSelection();
}
