// The browser side of the web platform layer: the canvas and its WebGL
// drawing, pointer and visibility events, the preferences in localStorage,
// the sound output and the engine log on the console. The C++ side is in
// web_*.cpp; the page (web_shell.html) makes the canvas and loads the game.
//
// State lives in Module.rw. Events call back into the exported rw_web_*
// functions of web_window.cpp and web_audio.cpp.
//
// Sections: the canvas, its events and WebGL drawing; settings and the
// later images; the log; preferences; HTTP through fetch; sound.

mergeInto(LibraryManager.library, {
  // Sets up the canvas over the whole window. Returns 1 when WebGL could
  // be had, else 0 (the page says so).
  rw_web_start: function () {
    var rw = Module.rw = Module.rw || {};
    var canvas = Module.canvas;
    rw.canvas = canvas;
    rw.textures = {};
    rw.frames = 0;
    rw.pictures = 0;
    rw.firstFrameMs = -1;
    window.ropewick = rw; // read by the browser tests and the benchmark
    // The game's state as the desktop build's --report prints it.
    rw.report = function () { return JSON.parse(UTF8ToString(Module._rw_web_report()) || 'null'); };
    // A preference string as bytes (an array of 0..255), and back; null when
    // there is none. For the tests, as --pref-string is on the desktop.
    rw.setPrefString = function (key, bytes) {
      var k = _malloc(lengthBytesUTF8(key) + 1), b = _malloc(bytes.length + 1);
      stringToUTF8(key, k, lengthBytesUTF8(key) + 1);
      HEAPU8.set(bytes, b);
      Module._rw_web_pref_set_string(k, b, bytes.length);
      _free(k);
      _free(b);
    };
    rw.prefString = function (key) {
      var k = _malloc(lengthBytesUTF8(key) + 1), n = _malloc(4);
      stringToUTF8(key, k, lengthBytesUTF8(key) + 1);
      var p = Module._rw_web_pref_string(k, n);
      var out = p ? Array.from(HEAPU8.subarray(p, p + HEAP32[n >> 2])) : null;
      _free(k);
      _free(n);
      return out;
    };

    // The canvas fills the window (the game fits its picture to the
    // window's shape: more of the world beside the stage on a wide screen,
    // bars above and below on a narrow one); its pixels are the device's,
    // so it stays sharp. The game's screen is the canvas in CSS pixels
    // (rw.width x rw.height, read by the game before each frame). The
    // window's size is read again only after it changed (reading it can
    // make the browser lay the page out).
    rw.refit = true;
    rw.fit = function () {
      if (!rw.refit) return;
      rw.refit = false;
      var cssW = Math.max(1, Math.floor(window.innerWidth));
      var cssH = Math.max(1, Math.floor(window.innerHeight));
      var dpr = window.devicePixelRatio || 1;
      var w = Math.max(1, Math.round(cssW * dpr)), h = Math.max(1, Math.round(cssH * dpr));
      if (rw.cssW !== cssW || rw.cssH !== cssH) {
        canvas.style.width = cssW + 'px';
        canvas.style.height = cssH + 'px';
        rw.cssW = cssW;
        rw.cssH = cssH;
      }
      rw.width = cssW;
      rw.height = cssH;
      if (canvas.width !== w || canvas.height !== h) {
        canvas.width = w;
        canvas.height = h;
      }
    };
    var resized = function () {
      rw.refit = true;
      rw.fit();
    };
    window.addEventListener('resize', resized);
    window.addEventListener('orientationchange', resized);
    rw.fit();

    // Pointer input: the primary pointer (a finger or the mouse) anywhere on
    // the page, in engine pixels (a point on a bar beside the picture is a
    // point beyond its edge). touch-action none on the page keeps the
    // browser from scrolling, zooming or delaying the touch.
    var toEngine = function (e) {
      var r = canvas.getBoundingClientRect();
      return [(e.clientX - r.left) / r.width * rw.width, (e.clientY - r.top) / r.height * rw.height];
    };
    var down = false;
    var send = function (kind, e) {
      var p = toEngine(e);
      rw.lastPointer = p; // read by the tests
      Module._rw_web_pointer(kind, p[0], p[1]);
    };
    // A press on the page's text box (web_text_entry.js) keeps its default:
    // the box takes the focus and a phone shows its keyboard.
    var onTextBox = function (e) { return rw.textBox && e.target === rw.textBox; };
    window.addEventListener('pointerdown', function (e) {
      if (!e.isPrimary) return;
      if (!onTextBox(e)) e.preventDefault();
      if (rw.unlockAudio) rw.unlockAudio();
      down = true;
      if (!onTextBox(e)) try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
      send(0, e);
    });
    window.addEventListener('pointermove', function (e) {
      if (!e.isPrimary) return;
      e.preventDefault();
      send(1, e);
    });
    // The first tap asks for the whole screen (held sideways), where the
    // browser allows it; a player who leaves full screen is not asked again.
    rw.fullscreenAsked = false;
    var askFullscreen = function () {
      if (rw.fullscreenAsked) return;
      rw.fullscreenAsked = true;
      var root = document.documentElement;
      var request = root.requestFullscreen || root.webkitRequestFullscreen;
      if (!request || document.fullscreenElement || document.webkitFullscreenElement) return;
      if (window.matchMedia && window.matchMedia('(display-mode: fullscreen)').matches) return;
      try {
        var done = request.call(root, { navigationUI: 'hide' });
        var lock = function () {
          if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(function () {});
        };
        if (done && done.then) done.then(lock, function () {}); else lock();
      } catch (err) {}
    };
    var up = function (e) {
      if (!e.isPrimary || !down) return;
      e.preventDefault();
      if (rw.unlockAudio) rw.unlockAudio();
      askFullscreen();
      down = false;
      send(2, e);
    };
    window.addEventListener('pointerup', up);
    window.addEventListener('pointercancel', up);
    // No long-press menu, no double-tap zoom, no pinch.
    window.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    var block = function (e) { if (!onTextBox(e)) e.preventDefault(); };
    document.addEventListener('touchstart', block, { passive: false });
    document.addEventListener('touchmove', block, { passive: false });
    document.addEventListener('gesturestart', function (e) { e.preventDefault(); });

    // A hidden page is a focus loss; showing it again a focus gain.
    var visibility = function () { Module._rw_web_visibility(document.hidden ? 0 : 1); };
    document.addEventListener('visibilitychange', visibility);
    window.addEventListener('pagehide', function () { Module._rw_web_visibility(0); });
    window.addEventListener('pageshow', function (e) { if (e.persisted) Module._rw_web_visibility(1); });

    // Some browsers delete a site's storage after days without a visit;
    // asking for persistence keeps the preferences.
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().catch(function () {});
    }

    canvas.addEventListener('webglcontextlost', function (e) { e.preventDefault(); rw.gl = null; });
    canvas.addEventListener('webglcontextrestored', function () { rw.initGl(); });
    rw.initGl = function () {
      // WebGL 2 where there is one (its uploads take a range of the module's
      // memory without a view made for each); the same shaders and state.
      var attributes = { alpha: false, antialias: false, premultipliedAlpha: false };
      var gl = canvas.getContext('webgl2', attributes);
      rw.gl2 = !!gl;
      if (!gl) gl = canvas.getContext('webgl', attributes);
      if (!gl) return false;
      rw.uintIndices = rw.gl2 || !!gl.getExtension('OES_element_index_uint');
      var compile = function (type, text) {
        var s = gl.createShader(type);
        gl.shaderSource(s, text);
        gl.compileShader(s);
        if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) console.error('ropewick: shader: ' + gl.getShaderInfoLog(s));
        return s;
      };
      var program = gl.createProgram();
      gl.attachShader(program, compile(gl.VERTEX_SHADER,
        'attribute vec2 pos; attribute vec4 colour; attribute vec2 uv; uniform vec2 size;' +
        'varying vec4 v_colour; varying vec2 v_uv;' +
        'void main() { v_colour = colour; v_uv = uv;' +
        '  gl_Position = vec4(pos.x / size.x * 2.0 - 1.0, 1.0 - pos.y / size.y * 2.0, 0.0, 1.0); }'));
      gl.attachShader(program, compile(gl.FRAGMENT_SHADER,
        'precision mediump float; varying vec4 v_colour; varying vec2 v_uv; uniform sampler2D image;' +
        'void main() { gl_FragColor = v_colour * texture2D(image, v_uv); }'));
      gl.bindAttribLocation(program, 0, 'pos');
      gl.bindAttribLocation(program, 1, 'colour');
      gl.bindAttribLocation(program, 2, 'uv');
      gl.linkProgram(program);
      gl.useProgram(program);
      rw.sizeUniform = gl.getUniformLocation(program, 'size');
      gl.uniform1i(gl.getUniformLocation(program, 'image'), 0);
      rw.vbo = gl.createBuffer();
      rw.ibo = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, rw.vbo);
      gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, rw.ibo);
      // DrawVertex: x, y (float), r, g, b, a (bytes), u, v (float): 20 bytes.
      gl.enableVertexAttribArray(0);
      gl.enableVertexAttribArray(1);
      gl.enableVertexAttribArray(2);
      gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 20, 0);
      gl.vertexAttribPointer(1, 4, gl.UNSIGNED_BYTE, true, 20, 8);
      gl.vertexAttribPointer(2, 2, gl.FLOAT, false, 20, 12);
      rw.white = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, rw.white);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array([255, 255, 255, 255]));
      gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
      rw.textures = {};
      // The state rw_gl_begin and rw_gl_frame set only when it changes.
      rw.bound = rw.white;
      rw.blending = false;
      rw.viewW = rw.viewH = -1;
      rw.clearR = rw.clearG = rw.clearB = -1;
      rw.fresh = true;
      rw.gl = gl;
      return true;
    };
    return rw.initGl() ? 1 : 0;
  },

  // Fits the canvas and writes the game's screen, its size in CSS pixels,
  // to out[0], out[1].
  rw_web_screen: function (out) {
    var rw = Module.rw;
    rw.fit();
    HEAP32[out >> 2] = rw.width;
    HEAP32[(out >> 2) + 1] = rw.height;
  },

  // Fits the canvas and writes its size in device pixels to out[0], out[1].
  // 0 while there is no WebGL context (lost), 2 for the first picture of a
  // context made anew (restored: the game's textures are gone), else 1.
  rw_gl_begin: function (out) {
    var rw = Module.rw;
    rw.fit();
    var w = rw.canvas.width, h = rw.canvas.height;
    HEAP32[out >> 2] = w;
    HEAP32[(out >> 2) + 1] = h;
    var gl = rw.gl;
    if (!gl) return 0;
    if (w !== rw.viewW || h !== rw.viewH) {
      gl.viewport(0, 0, w, h);
      gl.uniform2f(rw.sizeUniform, w, h);
      rw.viewW = w;
      rw.viewH = h;
    }
    if (!rw.fresh) return 1;
    rw.fresh = false;
    return 2;
  },

  // Uploads an RGBA image (rows top to bottom) as texture `id`.
  rw_gl_texture: function (id, w, h, rgba) {
    var rw = Module.rw, gl = rw.gl;
    if (!gl) return;
    if (rw.textures[id]) gl.deleteTexture(rw.textures[id]);  // painted anew
    var t = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, t);
    rw.bound = t;
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE,
                  HEAPU8.subarray(rgba, rgba + w * h * 4));
    // Any size (WebGL 1 mipmaps and repeats need powers of two).
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    rw.textures[id] = t;
  },

  rw_gl_forget_textures: function () {
    var rw = Module.rw;
    if (rw.gl) for (var id in rw.textures) rw.gl.deleteTexture(rw.textures[id]);
    rw.textures = {};
    rw.bound = null;
  },

  // Clears to (r, g, b) and draws a picture: vcount DrawVertex at verts,
  // icount uint32 indices at idx, ndraws draws at draws (five int32 each:
  // texture id or -1, blending, first index, index count, and one the
  // page does not read). The picture's
  // vertices and indices go up in one upload each, straight from the
  // module's memory where WebGL 2 allows it (nothing made per picture for
  // the collector); a texture is bound, blending switched and the clear
  // colour set only when they change.
  rw_gl_frame: function (r, g, b, verts, vcount, idx, icount, draws, ndraws) {
    var rw = Module.rw, gl = rw.gl;
    if (!gl) return;
    if (r !== rw.clearR || g !== rw.clearG || b !== rw.clearB) {
      gl.clearColor(r, g, b, 1);
      rw.clearR = r;
      rw.clearG = g;
      rw.clearB = b;
    }
    gl.clear(gl.COLOR_BUFFER_BIT);
    if (ndraws <= 0 || icount <= 0) return;
    var type = gl.UNSIGNED_INT, size = 4;
    if (rw.gl2) {
      gl.bufferData(gl.ARRAY_BUFFER, HEAPU8, gl.STREAM_DRAW, verts, vcount * 20);
      gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, HEAPU8, gl.STREAM_DRAW, idx, icount * 4);
    } else {
      gl.bufferData(gl.ARRAY_BUFFER, HEAPU8.subarray(verts, verts + vcount * 20), gl.STREAM_DRAW);
      if (rw.uintIndices) {
        gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, HEAPU8.subarray(idx, idx + icount * 4), gl.STREAM_DRAW);
      } else {
        if (vcount > 65536) return;
        gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, new Uint16Array(HEAPU32.subarray(idx >> 2, (idx >> 2) + icount)),
                      gl.STREAM_DRAW);
        type = gl.UNSIGNED_SHORT;
        size = 2;
      }
    }
    for (var d = draws >> 2, end = d + 5 * ndraws; d < end; d += 5) {
      var id = HEAP32[d];
      var t = (id >= 0 && rw.textures[id]) || rw.white;
      if (t !== rw.bound) {
        gl.bindTexture(gl.TEXTURE_2D, t);
        rw.bound = t;
      }
      var blend = HEAP32[d + 1] !== 0;
      if (blend !== rw.blending) {
        if (blend) gl.enable(gl.BLEND); else gl.disable(gl.BLEND);
        rw.blending = blend;
      }
      gl.drawElements(gl.TRIANGLES, HEAP32[d + 3], type, HEAP32[d + 2] * size);
    }
  },

  // settings.json as the page fetched it beside itself (Module.settingsText:
  // its text, or null when there was none), malloc'd; 0 for none.
  rw_web_settings: function () {
    var text = Module.settingsText;
    if (typeof text !== 'string') return 0;
    var size = lengthBytesUTF8(text) + 1;
    var ptr = _malloc(size);
    stringToUTF8(text, ptr, size);
    return ptr;
  },

  // The images of the site's later packages (Module.laterImages and
  // Module.laterImages1x, written into the page by the build: { file,
  // images: [[name, bytes, width, height], ...] } in the package's order),
  // as "name width height" lines. The game knows them all, also those a
  // dense screen paints instead and never fetches.
  rw_web_later_images: function () {
    var images = [];
    [Module.laterImages, Module.laterImages1x].forEach(function (p) {
      if (p) images = images.concat(p.images);
    });
    if (!images.length) return 0;
    var text = images.map(function (i) { return i[0] + ' ' + i[2] + ' ' + i[3]; }).join('\n');
    var size = lengthBytesUTF8(text) + 1;
    var ptr = _malloc(size);
    stringToUTF8(text, ptr, size);
    return ptr;
  },

  // Fetches the later packages once the first frame is up (so that they do
  // not share the network with what that frame needs), puts their images
  // into the in-memory files beside the first package's and tells the game
  // when all are in. The one-pixel-a-point package only on such a screen:
  // a denser one paints those images itself. A failed fetch is tried
  // again: the pages wait for these images.
  $rwFetchLater__deps: ['$rwFetchPackage'],
  $rwFetchLater: function () {
    var packages = [Module.laterImages];
    if (Module._rw_web_texture_density() === 1) packages.push(Module.laterImages1x);
    packages = packages.filter(function (p) { return p && p.images.length; });
    var loaded = function () {
      // The files the service worker is to keep besides its own list.
      Module.rw.laterFiles = packages.map(function (p) { return p.file; });
      if (Module.onSiteLoaded) Module.onSiteLoaded();
    };
    if (!packages.length) {
      loaded();
      return;
    }
    var left = packages.length;
    packages.forEach(function (p) {
      rwFetchPackage(p, 1, function () {
        if (--left > 0) return;
        Module._rw_web_later_arrived();
        loaded();
      });
    });
  },
  $rwFetchPackage__deps: ['$FS'],
  $rwFetchPackage: function (later, wait, done) {
    fetch(later.file).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.arrayBuffer();
    }).then(function (buffer) {
      var bytes = new Uint8Array(buffer), at = 0;
      var size = later.images.reduce(function (n, i) { return n + i[1]; }, 0);
      if (size !== bytes.length) throw new Error(bytes.length + ' bytes, not ' + size);
      later.images.forEach(function (i) {
        FS.writeFile('/assets/images/' + i[0], bytes.subarray(at, at + i[1]));
        at += i[1];
      });
      done();
    }).catch(function (e) {
      console.warn('ropewick: ' + later.file.split('?')[0] + ' (' + e.message + '), tried again in ' + wait + ' s');
      setTimeout(function () { rwFetchPackage(later, Math.min(2 * wait, 30), done); }, wait * 1000);
    });
  },

  // The pictures that left out a sprite whose image was not there yet, and
  // how many the last one left out (for the tests).
  rw_web_drawn: function (waiting) {
    var rw = Module.rw;
    rw.waitingSprites = waiting;
    if (waiting > 0) rw.picturesWaiting = (rw.picturesWaiting || 0) + 1;
  },

  // Called after every frame the engine ran: counts for the tests and the
  // benchmark (time of the first frame after navigation, in ms).
  rw_web_frame_done: function () {
    Module.rw.frames++;
  },

  // Called after every picture drawn. The first one (after a frame of the
  // game) marks the first picture on screen: the moment a task after the
  // animation frame that drew it runs, when the browser has taken the
  // picture (firstFrameMs, ms after navigation; the page hides its loading
  // screen then, and the later images are fetched from then on).
  rw_web_picture_done__deps: ['$rwFetchLater'],
  rw_web_picture_done: function () {
    var rw = Module.rw;
    if (rw.frames === 0 || rw.pictures++ > 0) return;
    setTimeout(function () {
      rw.firstFrameMs = performance.now();
      if (Module.onFirstFrame) Module.onFirstFrame();
      rwFetchLater();
    }, 0);
  },

  // The engine log on the console, at its level.
  rw_web_log: function (level, text) {
    var line = UTF8ToString(text);
    if (level >= 3) console.error(line);
    else if (level == 2) console.warn(line);
    else if (level == 1) console.info(line);
    else console.debug(line);
  },

  // A decimal number's text (ASCII, its end found by the C++ side) as the
  // nearest double: the module's strtod (web_number.cpp).
  rw_web_read_number: function (text, length) {
    var s = '';
    for (var i = 0; i < length; i++) s += String.fromCharCode(HEAPU8[text + i]);
    return Number(s);
  },

  // --- Preferences: one localStorage item per key, 'ropewick:' + key,
  // holding 'i' + decimal int, 's' + text or 'h' + the hex digits of a
  // string that is not plain text (a NUL, bytes that are not UTF-8).

  // All stored preferences as JSON {key: [0, int] | [1, text] | [2, hex]},
  // malloc'd.
  rw_prefs_load: function () {
    var out = {};
    try {
      for (var i = 0; i < localStorage.length; i++) {
        var k = localStorage.key(i);
        if (k === null || k.indexOf('ropewick:') !== 0) continue;
        var v = localStorage.getItem(k);
        if (v === null || v.length === 0) continue;
        if (v[0] === 'i') out[k.substring(9)] = [0, parseInt(v.substring(1), 10) | 0];
        else if (v[0] === 's') out[k.substring(9)] = [1, v.substring(1)];
        else if (v[0] === 'h') out[k.substring(9)] = [2, v.substring(1)];
      }
    } catch (e) {
      console.warn('ropewick: the browser keeps no preferences (' + e + '); they last this visit only');
    }
    var text = JSON.stringify(out);
    var size = lengthBytesUTF8(text) + 1;
    var ptr = _malloc(size);
    stringToUTF8(text, ptr, size);
    return ptr;
  },

  // Stores one value; kind 0, 1, 2 is 'i', 's', 'h' (see above). 0 when
  // the browser refused (storage full or turned off).
  rw_prefs_set: function (key, kind, value) {
    try {
      localStorage.setItem('ropewick:' + UTF8ToString(key), 'ish'[kind] + UTF8ToString(value));
      return 1;
    } catch (e) {
      return 0;
    }
  },

  rw_prefs_remove: function (key) {
    try {
      localStorage.removeItem('ropewick:' + UTF8ToString(key));
    } catch (e) {}
  },

  rw_prefs_clear: function () {
    try {
      var keys = [];
      for (var i = 0; i < localStorage.length; i++) {
        var k = localStorage.key(i);
        if (k !== null && k.indexOf('ropewick:') === 0) keys.push(k);
      }
      keys.forEach(function (k) { localStorage.removeItem(k); });
    } catch (e) {}
  },

  // --- HTTP through fetch. Replies past max_bytes or timeout_ms fail with
  // the same texts as the desktop client; statuses of 400 and above fail
  // as "HTTP <status>". A reply the service's CORS headers do not allow to
  // this page's origin fails as a network error.
  rw_http_start: function (client, id, method, url, body, bodyLength, maxBytes, timeoutMs) {
    var rw = Module.rw = Module.rw || {};
    rw.http = rw.http || {};
    var key = client + ':' + id;
    var controller = typeof AbortController !== 'undefined' ? new AbortController() : null;
    var entry = { controller: controller, client: client };
    rw.http[key] = entry;
    var timedOut = false;
    var timer = setTimeout(function () { timedOut = true; if (controller) controller.abort(); }, timeoutMs);
    var done = function (error, bytes, status) {
      clearTimeout(timer);
      if (rw.http[key] !== entry) return; // the client went
      delete rw.http[key];
      var errPtr = 0, bodyPtr = 0, length = 0;
      if (error !== null) {
        var size = lengthBytesUTF8(error) + 1;
        errPtr = _malloc(size);
        stringToUTF8(error, errPtr, size);
      }
      if (bytes && bytes.length > 0) {
        length = bytes.length;
        bodyPtr = _malloc(length);
        HEAPU8.set(bytes, bodyPtr);
      }
      Module._rw_web_http_done(client, id, errPtr, bodyPtr, length, status);
      if (errPtr) _free(errPtr);
    };
    var init = { method: UTF8ToString(method), signal: controller ? controller.signal : undefined,
                 credentials: 'omit', cache: 'no-store' };
    if (init.method === 'POST') {
      init.headers = { 'Content-Type': 'application/x-www-form-urlencoded' };
      init.body = HEAPU8.slice(body, body + bodyLength);
    }
    var tooLarge = 'reply larger than ' + maxBytes + ' bytes';
    fetch(UTF8ToString(url), init).then(function (response) {
      var expected = Number(response.headers.get('Content-Length')) || 0;
      if (expected > maxBytes) { if (controller) controller.abort(); done(tooLarge, null, response.status); return; }
      var reader = response.body && response.body.getReader ? response.body.getReader() : null;
      var finish = function (bytes) {
        if (response.status >= 400) done('HTTP ' + response.status, bytes, response.status);
        else done(null, bytes, response.status);
      };
      if (!reader) {
        return response.arrayBuffer().then(function (b) {
          if (b.byteLength > maxBytes) done(tooLarge, null, response.status); else finish(new Uint8Array(b));
        });
      }
      var parts = [], size = 0;
      var pump = function () {
        return reader.read().then(function (r) {
          if (r.done) {
            var out = new Uint8Array(size), at = 0;
            parts.forEach(function (p) { out.set(p, at); at += p.length; });
            finish(out);
            return;
          }
          size += r.value.length;
          if (size > maxBytes) { reader.cancel(); done(tooLarge, null, response.status); return; }
          parts.push(r.value);
          if (expected > 0 && rw.http[key] === entry) Module._rw_web_http_progress(client, id, Math.min(0.99, size / expected));
          return pump();
        });
      };
      return pump();
    }).catch(function (e) {
      done(timedOut ? 'timed out after ' + Math.round(timeoutMs / 1000) + ' s' : 'network error (' + (e && e.message || e) + ')', null, 0);
    });
  },

  rw_http_forget: function (client) {
    var rw = Module.rw;
    if (!rw || !rw.http) return;
    Object.keys(rw.http).forEach(function (key) {
      var entry = rw.http[key];
      if (entry.client !== client) return;
      delete rw.http[key];
      if (entry.controller) entry.controller.abort();
    });
  },

  // --- Sound: the device's mixer feeds the browser's audio output. The
  // browser starts sound only after a touch or click, so the context is
  // made or resumed on the first one. The output is an audio worklet
  // (audio-worklet.js) that plays the blocks the mixer fills here on the
  // main thread, posted to it and back; a browser without audio worklets
  // gets a script processor that asks the mixer on the main thread itself.
  // Both keep about as many samples queued (the script processor's buffer).
  // window.ropewick.audioOutput says which one plays ('worklet' or
  // 'script'), audioBlocks counts the blocks mixed (for the tests) and
  // audioFirstMixMs is how long the first took (for the benchmark: the
  // clips not made by then are made in it).
  rw_audio_open: function (device, rate) {
    var rw = Module.rw = Module.rw || {};
    var frames = 2048;  // the script processor's buffer, and the worklet's queue
    var block = 512;    // frames a worklet block
    var buffer = 0;     // the mixer's output in the module's memory
    var mixView = null; // a view of it, made again only when the memory grew
    rw.audioBlocks = 0;
    var mix = function (n) {
      if (!buffer) buffer = _malloc(frames * 2 * 4);
      var start = rw.audioBlocks === 0 ? performance.now() : 0;
      Module._rw_web_audio_mix(device, buffer, n);
      if (rw.audioBlocks === 0) rw.audioFirstMixMs = performance.now() - start;
      rw.audioBlocks++;
      if (!mixView || mixView.buffer !== HEAPF32.buffer || mixView.length !== 2 * n) {
        mixView = HEAPF32.subarray(buffer >> 2, (buffer >> 2) + 2 * n);
      }
      return mixView;
    };
    var scriptOutput = function (ctx) {
      var node = ctx.createScriptProcessor(frames, 0, 2);
      node.onaudioprocess = function (e) {
        var n = e.outputBuffer.length;
        var left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
        if (n > frames) { left.fill(0); right.fill(0); return; }
        var mixed = mix(n);
        for (var i = 0; i < n; i++) {
          left[i] = mixed[2 * i];
          right[i] = mixed[2 * i + 1];
        }
      };
      return node;
    };
    var workletOutput = function (ctx) {
      var node = new AudioWorkletNode(ctx, 'ropewick-output',
                                      { numberOfInputs: 0, outputChannelCount: [2] });
      var fill = function (samples) {
        samples.set(mix(block));
        node.port.postMessage(samples, [samples.buffer]);
      };
      node.port.onmessage = function (e) { if (rw.audioNode === node) fill(e.data); };
      for (var i = 0; i < frames / block; i++) fill(new Float32Array(2 * block));
      return node;
    };
    var play = function (ctx, node, kind) {
      if (rw.audio !== ctx) return;  // closed meanwhile
      node.connect(ctx.destination);
      rw.audioNode = node;
      rw.audioOutput = kind;
    };
    rw.unlockAudio = function () {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      if (!rw.audio) {
        var ctx;
        try { ctx = new Context({ sampleRate: rate }); } catch (e) { ctx = new Context(); }
        if (ctx.sampleRate !== rate) console.warn('ropewick: sound at ' + ctx.sampleRate + ' Hz, mixed at ' + rate + ' Hz');
        rw.audio = ctx;
        if (window.AudioWorkletNode && ctx.audioWorklet) {
          ctx.audioWorklet.addModule('audio-worklet.js' + (Module.siteVersion || '')).then(function () {
            if (rw.audio === ctx) play(ctx, workletOutput(ctx), 'worklet');
          }, function (err) {
            console.warn('ropewick: no audio worklet (' + err + '); sound through a script processor');
            play(ctx, scriptOutput(ctx), 'script');
          });
        } else {
          play(ctx, scriptOutput(ctx), 'script');
        }
      }
      if (rw.audio.state !== 'running') rw.audio.resume().catch(function () {});
    };
  },

  rw_audio_close: function () {
    var rw = Module.rw;
    if (rw && rw.audio) {
      if (rw.audioNode) rw.audioNode.disconnect();
      rw.audio.close();
      rw.audio = null;
      rw.audioNode = null;
    }
    if (rw) rw.unlockAudio = null;
  },
});
