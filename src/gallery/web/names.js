// Names as they are: isolated from the text around them, and a character that shows
// nothing or turns the text's direction shown as a mark naming it, wherever a name appears
// (cards, headings, captions, hits, titles).
var MaxNameCharacters = 64;
var Invisible = /[\u0000-\u001f\u007f-\u009f\u00ad\u034f\u061c\u115f\u1160\u17b4\u17b5\u180b-\u180f\u200b-\u200f\u202a-\u202e\u2060-\u206f\ufeff\ufff9-\ufffb]|\udb40[\udc00-\udc7f]/;
function element(tag, className, text) {
  var e = document.createElement(tag);
  if (className) e.className = className;
  if (text !== undefined) e.textContent = text;
  return e;
}
function markOf(c) { return 'U+' + c.codePointAt(0).toString(16).toUpperCase().padStart(4, '0'); }
// For text that cannot hold markup (a title, an accessible name): each such character as
// <U+202E>.
function visibleName(name) {
  return Array.from(name).map(function (c) { return Invisible.test(c) ? '<' + markOf(c) + '>' : c; }).join('');
}
// A line may break after "_", "." or "-"; unless `whole`, a name too long for its card loses
// its middle, never its end (_col, _nml).
function appendName(parent, name, whole) {
  var chars = Array.from(name), text = '', bdi = element('bdi');
  if (!whole && chars.length > MaxNameCharacters)
    chars = chars.slice(0, MaxNameCharacters / 2).concat(['\u2026'], chars.slice(-(MaxNameCharacters / 2 - 2)));
  function flush() { if (text) bdi.appendChild(document.createTextNode(text)); text = ''; }
  chars.forEach(function (c) {
    if (Invisible.test(c)) {
      flush();
      bdi.appendChild(element('span', 'mark', markOf(c)));
      return;
    }
    text += c;
    if (c === '_' || c === '.' || c === '-') { flush(); bdi.appendChild(document.createElement('wbr')); }
  });
  flush();
  parent.appendChild(bdi);
  return bdi;
}
