// The browser side of the host's actions (web_host.cpp): addresses open in
// a new tab, shares go to the share sheet or else the clipboard, and the
// browser's online and offline events tell the host the network state.

mergeInto(LibraryManager.library, {
  // Returns 1 when the browser took the address.
  rw_host_open: function (url) {
    try {
      window.open(UTF8ToString(url), '_blank', 'noopener');
      return 1;
    } catch (e) {
      console.warn('[host] could not open a tab: ' + e);
      return 0;
    }
  },
  // 0 = handed to the share sheet, 1 = copied to the clipboard, 2 = neither.
  rw_host_share: function (text) {
    var t = UTF8ToString(text);
    if (navigator.share) {
      navigator.share({ text: t }).catch(function () {});  // the player may cancel
      return 0;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(t).catch(function (e) { console.warn('[host] clipboard: ' + e); });
      return 1;
    }
    return 2;
  },
  // Phones' browsers vibrate (navigator.vibrate); others have nothing.
  rw_host_can_vibrate: function () {
    return typeof navigator.vibrate === 'function' ? 1 : 0;
  },
  rw_host_vibrate: function (ms) {
    try { if (typeof navigator.vibrate === 'function') navigator.vibrate(ms); } catch (e) {}
  },
  rw_host_online: function () {
    return navigator.onLine === false ? 0 : 1;
  },
  rw_host_watch_network: function () {
    var tell = function () { Module._rw_web_host_network(navigator.onLine === false ? 0 : 1); };
    window.addEventListener('online', tell);
    window.addEventListener('offline', tell);
  },
});
