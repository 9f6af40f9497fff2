// Search words mean what -only patterns mean: a word with "*" or "?" must match the whole
// name (as foundation/Wildcard does), any other word is found anywhere in it; letters are
// compared after NFC and the tool's case folding (FoldTable, written with the page).
var foldMap = null;
var AsciiOnly = /^[\x00-\x7f]*$/;
function fold(text) {
  text = text.normalize('NFC');
  if (AsciiOnly.test(text)) return text.toLowerCase();
  if (!foldMap) {
    foldMap = new Map();
    for (var t = 0; t < FoldTable.length; t += 4)
      for (var n = 0; n < FoldTable[t + 1]; n++) {
        var from = FoldTable[t] + n * FoldTable[t + 2];
        foldMap.set(from, from + FoldTable[t + 3]);
      }
  }
  var out = '';
  for (var c of text) {
    var cp = c.codePointAt(0);
    if (cp < 128) { out += cp >= 65 && cp <= 90 ? String.fromCharCode(cp + 32) : c; continue; }
    var f = foldMap.get(cp);
    out += f === undefined ? c : String.fromCodePoint(f);
  }
  return out;
}
// "*" any run of characters, "?" one character; the whole text must match. A star that
// fails is retried one character later, never recursively: at worst text x pattern steps.
function wildcardMatch(pattern, text) {
  var p = /[\ud800-\udfff]/.test(pattern) ? Array.from(pattern) : pattern;
  var s = /[\ud800-\udfff]/.test(text) ? Array.from(text) : text;
  var pi = 0, si = 0, star = -1, resume = 0;
  while (si < s.length) {
    if (pi < p.length && p[pi] === '*') { star = pi++; resume = si; }
    else if (pi < p.length && (p[pi] === '?' || p[pi] === s[si])) { pi++; si++; }
    else if (star >= 0) { pi = star + 1; si = ++resume; }
    else return false;
  }
  while (pi < p.length && p[pi] === '*') pi++;
  return pi === p.length;
}
// The words of a search, folded; each knows whether it is a pattern.
function searchWords(query) {
  return fold(query).split(/\s+/).filter(Boolean).map(function (w) {
    return { text: w, pattern: /[*?]/.test(w) };
  });
}
// `file` the file name, `stem` it without extension, `key` in decimal, `stored` the name as
// the database writes it ('' when it is the file's): all folded.
function matchesAll(words, stem, file, key, stored) {
  for (var i = 0; i < words.length; i++) {
    var w = words[i];
    var hit = w.pattern ? wildcardMatch(w.text, stem) || wildcardMatch(w.text, file) || wildcardMatch(w.text, key) ||
                          (stored !== '' && wildcardMatch(w.text, stored))
                        : file.indexOf(w.text) >= 0 || key.indexOf(w.text) >= 0 || (stored !== '' && stored.indexOf(w.text) >= 0);
    if (!hit) return false;
  }
  return true;
}
function grouped(n) { return String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ','); }
