// The page's text box over the game's text field (web_text_entry.h). The
// box is an <input> in front of the canvas at the field's place, its text,
// caret and background transparent, so the game's own drawing shows; a tap
// on it focuses it (the phone's keyboard comes up) and reaches the game as
// well, which then edits the field. What is typed goes back whole through
// rw_web_text (kind 0), Enter or the focus lost while editing as kind 1,
// Escape as kind 2.

mergeInto(LibraryManager.library, {
  $rwTextBox: function () {
    var rw = Module.rw;
    if (rw.textBox) return rw.textBox;
    var box = rw.textBox = document.createElement('input');
    box.type = 'text';
    box.id = 'rw-text';
    box.setAttribute('aria-label', 'Your name');
    box.setAttribute('autocomplete', 'off');
    box.setAttribute('autocapitalize', 'words');
    box.setAttribute('enterkeyhint', 'done');
    box.spellcheck = false;
    // 16 px at least: a phone's browser zooms into a smaller one.
    box.style.cssText = 'position:fixed;display:none;margin:0;padding:0;border:0;outline:none;' +
      'background:transparent;color:transparent;caret-color:transparent;font-size:16px;' +
      'z-index:2;touch-action:manipulation;-webkit-tap-highlight-color:transparent';
    var send = function (kind, text) {
      var n = lengthBytesUTF8(text) + 1, p = _malloc(n);
      stringToUTF8(text, p, n);
      Module._rw_web_text(kind, p);
      _free(p);
    };
    box.addEventListener('input', function () { send(0, box.value); });
    box.addEventListener('keydown', function (e) {
      if (e.key === 'Enter' || e.key === 'Escape') {
        e.preventDefault();
        send(e.key === 'Enter' ? 1 : 2, '');
      }
    });
    // The box losing the focus while edited (a phone's keyboard closed by
    // its Done) keeps what was typed, as Enter does; a tap outside the
    // field reaches the game instead, which cancels.
    box.addEventListener('blur', function () { if (rw.textEditing) send(1, ''); });
    document.body.appendChild(box);
    return box;
  },
  rw_text_show__deps: ['$rwTextBox'],
  rw_text_show: function (x, y, width, height, text, maxBytes) {
    var rw = Module.rw, box = rwTextBox();
    var r = rw.canvas.getBoundingClientRect();
    var sx = r.width / rw.width, sy = r.height / rw.height;
    box.style.left = (r.left + x * sx) + 'px';
    box.style.top = (r.top + y * sy) + 'px';
    box.style.width = (width * sx) + 'px';
    box.style.height = (height * sy) + 'px';
    box.maxLength = maxBytes;
    var t = UTF8ToString(text);
    if (box.value !== t) box.value = t;
    box.style.display = 'block';
  },
  rw_text_edit__deps: ['$rwTextBox'],
  rw_text_edit: function (editing) {
    var rw = Module.rw, box = rwTextBox();
    rw.textEditing = editing !== 0;
    if (rw.textEditing) {
      if (document.activeElement !== box) box.focus({ preventScroll: true });
      var end = box.value.length;
      try { box.setSelectionRange(end, end); } catch (e) {}
    } else if (document.activeElement === box) {
      box.blur();
    }
  },
  rw_text_hide: function () {
    var rw = Module.rw, box = rw.textBox;
    rw.textEditing = false;
    if (!box) return;
    if (document.activeElement === box) box.blur();
    box.style.display = 'none';
  },
});
