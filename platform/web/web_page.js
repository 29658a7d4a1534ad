// The page side of the web back end (web_backend.cpp), put in front of the program's
// JavaScript: the canvas and its scale, keys, the program's sleeps, the database folder
// kept in the browser's IndexedDB, and the page's database buttons.
(function() {
  'use strict';
  var Dir = '/kvadrello';           // the database folder, as the program sees it
  var Incoming = Dir + '/incoming';  // a loaded database waiting for the next start
  var el = function(id) { return document.getElementById(id); };
  var canvas = el('screen'), context = null;
  var waiter = null;  // the program's sleep, ended by a key or its timer

  // For the page's tests: ready while the program waits for a key with its screen
  // shown; counters of such waits and of finished copies of the folder.
  Module.kvReady = false;
  Module.kvWaits = 0;
  Module.kvWakes = 0;  // sleeps of the program that ended
  Module.kvStarted = false;
  Module.kvEnded = false;
  Module.kvSyncs = 0;
  Module.kvSyncing = false;

  // ---- the page's language
  // The page's own texts are written in Russian, as the game's screens are, and marked
  // T_('...') (N_ only marks, TC_ gives a context) for the translation catalogues; the
  // build's texts.js (tools/web/page_texts.py) holds their translations, window.KvPageTexts.
  // The page speaks the language chosen with its switch (kept in localStorage) or else the
  // first of the browser's languages it has, Russian when it has none of them; the
  // program is started in the same language.
  var PageTexts = window.KvPageTexts || {};
  var LanguageSetting = 'kvadrello-language';
  var SourceLanguage = 'ru';
  function pageLanguages() {
    var all = [SourceLanguage];
    Object.keys(PageTexts).sort().forEach(function(l) { if (all.indexOf(l) < 0) all.push(l); });
    return all;
  }
  function storedLanguage() {
    try { return localStorage.getItem(LanguageSetting); } catch (e) { return null; }
  }
  // A language tag's own language ("en-GB" -> "en") when the page has it.
  function knownLanguage(tag) {
    var code = String(tag || '').toLowerCase().split(/[-_]/)[0];
    return pageLanguages().indexOf(code) >= 0 ? code : null;
  }
  function browserLanguage() {
    var tags = navigator.languages && navigator.languages.length ? navigator.languages
                                                                 : [navigator.language];
    for (var i = 0; i < tags.length; i++)
      if (knownLanguage(tags[i])) return knownLanguage(tags[i]);
    return SourceLanguage;
  }
  // A browser that keeps no settings for the page gets the switch's choice in the
  // address instead (?lang=en).
  function addressLanguage() {
    var m = /[?&]lang=([^&#]*)/.exec(location.search);
    return m ? decodeURIComponent(m[1]) : null;
  }
  var Language = knownLanguage(addressLanguage()) || knownLanguage(storedLanguage()) ||
                 browserLanguage();
  Module.kvLanguage = Language;  // main_web.cpp starts the program in it
  function translateIn(language, key) {
    var table = PageTexts[language] || {};
    return Object.prototype.hasOwnProperty.call(table, key) ? table[key] : null;
  }
  function T_(text) { return translateIn(Language, text) || text; }
  function N_(text) { return text; }
  function NC_(context, text) { return [context, text]; }
  function TC_(context, text) { return translateIn(Language, context + '\x04' + text) || text; }
  // %1 .. %9 in a translated pattern replaced by the values (a translation may reorder
  // them); %% is one %.
  function fillIn(pattern, values) {
    return pattern.replace(/%([1-9%])/g, function(all, n) {
      return n === '%' ? '%' : (values[n - 1] === undefined ? all : String(values[n - 1]));
    });
  }
  Module.kvTranslate = T_;  // for web_pointer.js

  var RestartQuestion = N_('Игра начнётся заново на выбранном языке: решаемое задание и составляемая фигура не сохранятся, войти придётся снова. Всё, что уже в базе данных, останется.');
  // The page's fixed texts, put in at start (index.html holds the Russian ones).
  var FixedTexts = [
    ['message', N_('Загрузка…')],
    ['download', N_('Скачать базу данных')],
    ['load', N_('Загрузить базу данных')],
    ['whole-text', N_('Увеличивать только в целое число раз')],
    ['language-text', N_('Язык:')],
    ['ask-text', N_('Загруженная база данных заменит базу данных этой страницы: её игроков, фигуры и лучшие результаты. Скачать нынешнюю базу данных, прежде чем заменить её?')],
    ['ask-download', N_('Скачать и заменить')],
    ['ask-replace', N_('Заменить, не скачивая')],
    ['ask-cancel', N_('Отмена')],
    ['restart-text', RestartQuestion],
    ['restart-now', N_('Начать заново')],
    ['restart-cancel', N_('Отмена')],
  ];
  // The web app manifest's texts, which tools/web/page_texts.py translates in its copies
  // of manifest.webmanifest (manifest.<lang>.webmanifest).
  var ManifestTexts = [
    N_('Квадрелло'),
    N_('Головоломка из пентамино: фигуры из двенадцати деталей, с клавиатуры.'),
  ];
  function putInTexts() {
    document.documentElement.lang = Language;
    document.title = T_(ManifestTexts[0]);
    FixedTexts.forEach(function(t) { if (el(t[0])) el(t[0]).textContent = T_(t[1]); });
    if (el('textin')) el('textin').setAttribute('aria-label', T_('Текст для полей игры'));
    var manifest = document.querySelector('link[rel=manifest]');
    if (manifest && Language !== SourceLanguage)
      manifest.setAttribute('href', 'manifest.' + Language + '.webmanifest');
    // The switch: each language by its own name, which its translator gives.
    var choice = el('language');
    if (!choice) return;
    var ownName = NC_('своё название языка', 'Русский');
    choice.textContent = '';
    pageLanguages().forEach(function(l) {
      var option = document.createElement('option');
      option.value = l;
      option.textContent = translateIn(l, ownName[0] + '\x04' + ownName[1]) || ownName[1];
      choice.appendChild(option);
    });
    choice.value = Language;
  }
  putInTexts();

  function say(text) { el('message').textContent = text; }

  Module.print = function(text) { el('console').textContent += text + '\n'; };
  Module.printErr = function(text) { if (window.console) console.warn(text); };

  // The canvas fills the window below the page's controls (all of the screen in full
  // screen) at the largest 4 : 3 size, counted in the display's own pixels, so that
  // sharp edges stay sharp at any devicePixelRatio; the program chooses the size
  // (kv_fit) and draws the screen at it. The page's setting keeps whole factors only.
  var WholeSetting = 'kvadrello-whole-factors';
  function wholeFactorsOnly() {
    try { return localStorage.getItem(WholeSetting) === '1'; } catch (e) { return false; }
  }
  function fit() {
    if (!Module.kvStarted || Module.kvEnded) return;
    var ratio = window.devicePixelRatio || 1;
    var full = document.fullscreenElement === canvas;
    var w = window.innerWidth, h = window.innerHeight;
    // A phone widens its page to whatever sticks out (the canvas before its first fit):
    // there the screen's own size is the limit.
    if (Module.kvKeyPadShown) w = Math.min(w, screen.width), h = Math.min(h, screen.height);
    if (!full) h -= el('controls').getBoundingClientRect().bottom;
    // The key pad of a touch device goes below the canvas.
    var pad = el('keypad');
    if (!full && pad && !pad.hidden) h -= pad.offsetHeight;
    Module._kv_fit(Math.max(1, Math.floor(w * ratio)), Math.max(1, Math.floor(h * ratio)),
                   wholeFactorsOnly() ? 1 : 0);
  }
  Module.kvSizeCanvas = function(width, height) {
    var ratio = window.devicePixelRatio || 1;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    canvas.style.width = (width / ratio) + 'px';
    canvas.style.height = (height / ratio) + 'px';
  };
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  // A change of devicePixelRatio (zoom, another monitor) that comes without a resize.
  function watchRatio() {
    if (!window.matchMedia) return;
    var query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    var again = function() {
      query.removeEventListener('change', again);
      fit();
      watchRatio();
    };
    if (query.addEventListener) query.addEventListener('change', again);
  }
  watchRatio();
  el('whole').checked = wholeFactorsOnly();
  el('whole').addEventListener('change', function() {
    try { localStorage.setItem(WholeSetting, el('whole').checked ? '1' : '0'); } catch (e) {}
    fit();
    canvas.focus();
  });

  Module.kvOpenCanvas = function() {
    if (!canvas) return false;
    // Opaque and desynchronized: the browser needs no blending of the canvas with the
    // page, and a small change of the screen (the clock, twice a second) costs it about
    // half of what it does otherwise.
    context = canvas.getContext('2d', {alpha: false, desynchronized: true});
    if (!context) return false;
    context.fillStyle = '#000';
    context.fillRect(0, 0, 640, 480);
    canvas.hidden = false;
    Module.kvStarted = true;
    fit();
    canvas.focus();
    if (el('message').textContent === T_('Загрузка…')) say('');
    return true;
  };
  Module.kvCloseCanvas = function() {
    canvas.hidden = true;
    Module.kvEnded = true;
    say(T_('Игра завершена. Обновите страницу, чтобы начать снова.'));
  };
  Module.kvPutImage = function(rgba, width, height, x, y, w, h) {
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    context.putImageData(new ImageData(pixels, width, height), 0, 0, x, y, w, h);
  };

  Module.kvSetWaiting = function(ready) {
    Module.kvReady = !!ready;
    if (!ready) return;
    if (!Module.kvWaits) Module.kvFirstScreenMs = performance.now();
    Module.kvWaits++;
  };
  // One display frame for a short sleep, a timer for a long one; the program loops
  // until its deadline. A long sleep (the solving clock waits for its next change) ends
  // just past its deadline, so that it takes one wake and not a frame or two more.
  Module.kvSleep = function(ms, wakeOnKey, resolve) {
    var frame = 0, timer = 0;
    var wake = function() {
      Module.kvWakes++;
      if (frame) cancelAnimationFrame(frame);
      if (timer) clearTimeout(timer);
      waiter = null;
      Module.kvReady = false;
      resolve();
    };
    if (ms >= 0 && ms <= 20) frame = requestAnimationFrame(wake);
    else if (ms > 20) timer = setTimeout(wake, ms + 1);
    if (wakeOnKey) waiter = wake;
  };

  // Ends the program's sleep for input from elsewhere on the page (web_pointer.js).
  Module.kvWake = function() { if (waiter) waiter(); };
  Module.kvFit = fit;

  // Keys the browser keeps even while the game has the focus.
  var BrowserKeys = {F5: 1, F11: 1, F12: 1};
  Module.kvKeysSeen = 0;
  canvas.addEventListener('keydown', function(e) {
    Module.kvKeysSeen++;
    if (BrowserKeys[e.code] || !Module.kvStarted || Module.kvEnded) return;
    var buffer = Module._kv_key_text();
    var code = e.code || '', key = e.key || '';
    var at = stringToUTF8(code.slice(0, 20), buffer, 24);
    stringToUTF8(key.slice(0, 8), buffer + at + 1, 36);
    var numLock = e.getModifierState && e.getModifierState('NumLock');
    var given = Module._kv_key(e.shiftKey ? 1 : 0, e.altKey ? 1 : 0,
                               (e.ctrlKey || e.metaKey) ? 1 : 0, numLock ? 1 : 0,
                               e.repeat ? 1 : 0);
    if (given === 0) return;
    e.preventDefault();
    if (given === 2) {
      if (e.repeat) return;
      if (document.fullscreenElement) document.exitFullscreen();
      else if (canvas.requestFullscreen) canvas.requestFullscreen();
      return;
    }
    Module.kvReady = false;
    if (waiter) waiter();
  });
  canvas.addEventListener('click', function() { canvas.focus(); });

  // The folder in IndexedDB: loaded before the program starts, copied back after every
  // change (one copy at a time; a change during a copy makes one more).
  Module.kvSyncPending = false;
  Module.kvSyncFolder = function() {
    // With the tabs' lock, each change is copied before the lock is given back; a copy
    // taken at another moment could put this tab's older files over another tab's.
    if (Database.locks) return;
    if (Module.kvSyncing) { Module.kvSyncPending = true; return; }
    Module.kvSyncing = true;
    FS.syncfs(false, function(error) {
      if (error) say(fillIn(T_('База данных не сохранена в браузере: %1'), [error]));
      Module.kvSyncing = false;
      if (Module.kvSyncPending) { Module.kvSyncPending = false; Module.kvSyncFolder(); return; }
      Module.kvSyncs++;
    });
  };
  // Everything the program wrote is in IndexedDB.
  Module.kvSynced = function() { return !Module.kvSyncing && !Module.kvSyncPending; };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function() {
    FS.mkdir(Dir);
    FS.mount(IDBFS, {}, Dir);
    addRunDependency('kvadrello-database');
    var seen = Database.generation();
    FS.syncfs(true, function(error) {
      if (error) say(fillIn(T_('Браузер не хранит базу данных: %1'), [error]));
      else Database.seen = seen;
      Database.mounted = true;
      removeRunDependency('kvadrello-database');
    });
  });
  // What the last start made of a loaded database.
  Module.kvLoadResult = function(accepted, text) {
    if (accepted) say(T_('База данных загружена.'));
    else say(fillIn(T_('База данных не загружена: %1. Прежняя база данных сохранена.'), [text]));
  };

  // ---- two tabs or windows on one database
  // Every reading and every change of the program holds a Web Lock of the site for as
  // long as it runs (db/lock.h's hooks), shared or exclusive, so tabs take turns as
  // copies on one folder do. Under the lock the tab first takes IndexedDB's copy of the
  // folder when another tab has changed it since (a generation number in localStorage
  // tells), and a change is copied back to IndexedDB before the lock is given back. The
  // program re-reads from the files whatever it changes, so nothing a tab did is lost.
  var Database = {
    locks: !!(navigator.locks && navigator.locks.request),
    name: 'kvadrello-database',
    key: 'kvadrello-database-generation',
    seen: null,      // the generation this tab's folder was last taken at
    mounted: false,  // the folder is loaded from IndexedDB
    giveBack: null,  // ends the lock held now
    generation: function() {
      try { return localStorage.getItem(Database.key) || '0'; } catch (e) { return null; }
    },
    changed: function() {
      try { localStorage.setItem(Database.key, Date.now() + '-' + Math.random()); } catch (e) {}
    },
    // Takes IndexedDB's copy of the folder when another tab changed it: done(true), or
    // done(false) when it could not be read.
    takeCopy: function(done) {
      var now = Database.generation();
      if (now !== null && now === Database.seen) { done(true); return; }
      FS.syncfs(true, function(error) {
        if (!error) Database.seen = now;
        done(!error);
      });
    },
  };
  Module.kvDatabaseLocks = Database.locks;
  Module.kvTakeDatabase = function(exclusive, waitMs, done) {
    if (!Database.locks) { done(1); return; }
    var options = {mode: exclusive ? 'exclusive' : 'shared'};
    if (window.AbortSignal && AbortSignal.timeout) options.signal = AbortSignal.timeout(waitMs);
    navigator.locks.request(Database.name, options, function() {
      return new Promise(function(giveBack) {
        Database.takeCopy(function(taken) {
          if (!taken) { giveBack(); done(0); return; }
          Database.giveBack = giveBack;
          done(1);
        });
      });
    }).catch(function() { done(0); });  // the wait is over
  };
  Module.kvGiveBackDatabase = function(exclusive, done) {
    var giveBack = Database.giveBack || function() {};
    Database.giveBack = null;
    if (!Database.locks || !exclusive) { giveBack(); done(); return; }
    Module.kvSyncing = true;
    FS.syncfs(false, function(error) {
      Module.kvSyncing = false;
      if (error) {
        say(fillIn(T_('База данных не сохранена в браузере: %1'), [error]));
      } else {
        Database.changed();
        Database.seen = Database.generation();
        Module.kvSyncs++;
      }
      giveBack();
      done();
    });
  };
  // Runs change(finish) on the folder as IndexedDB holds it, under the exclusive lock;
  // finish() copies the folder back and gives the lock back. Without Web Locks, at once.
  function underLock(change) {
    if (!Database.locks) { change(function(after) { FS.syncfs(false, after || function() {}); }); return; }
    Module.kvTakeDatabase(1, 60000, function(taken) {
      if (!taken) { say(T_('База данных занята другой вкладкой.')); return; }
      change(function(after) { Module.kvGiveBackDatabase(1, after || function() {}); });
    });
  }

  // ---- download and load: an uncompressed tar archive of the *.KDB files

  // The program names the database's files when it starts (Module.kvDatabaseNames).
  function isDatabaseName(n) { return (Module.kvDatabaseNames || []).indexOf(n) >= 0; }
  function databaseNames(dir) {
    return FS.readdir(dir).filter(function(n) {
      return isDatabaseName(n) && FS.isFile(FS.stat(dir + '/' + n).mode);
    }).sort();
  }
  function octal(n, width) {
    var s = n.toString(8);
    while (s.length < width - 1) s = '0' + s;
    return s + '\0';
  }
  function tar(files) {
    var blocks = [];
    files.forEach(function(f) {
      var h = new Uint8Array(512);
      var put = function(text, at) { for (var i = 0; i < text.length; i++) h[at + i] = text.charCodeAt(i); };
      put(f.name, 0);
      put(octal(420, 8), 100);
      put(octal(0, 8), 108);
      put(octal(0, 8), 116);
      put(octal(f.data.length, 12), 124);
      put(octal(Math.floor(Date.now() / 1000), 12), 136);
      put('        ', 148);
      h[156] = 48;  // '0': a plain file
      put('ustar\0' + '00', 257);
      var sum = 0;
      for (var i = 0; i < 512; i++) sum += h[i];
      put(octal(sum, 7) + ' ', 148);
      blocks.push(h, f.data, new Uint8Array((512 - f.data.length % 512) % 512));
    });
    blocks.push(new Uint8Array(1024));
    return new Blob(blocks, {type: 'application/x-tar'});
  }
  // A header block of a tar archive: the ustar mark (POSIX "ustar\0", GNU "ustar ") and
  // the checksum, the sum of its bytes with the checksum field counted as blanks.
  function tarHeader(h) {
    var mark = String.fromCharCode.apply(null, h.subarray(257, 263));
    if (mark !== 'ustar\0' && mark !== 'ustar ') return false;
    var sum = 0;
    for (var i = 0; i < 512; i++) sum += i >= 148 && i < 156 ? 32 : h[i];
    var stored = String.fromCharCode.apply(null, h.subarray(148, 156)).replace(/[\0 ]+$/, '').trim();
    return /^[0-7]+$/.test(stored) && parseInt(stored, 8) === sum;
  }
  // The plain files of an uncompressed ustar archive, or what is wrong with it: 'not-tar'
  // (its first block is no tar header), 'truncated' (it ends inside a file or before its
  // end mark), 'damaged' (a later header is not one).
  function untar(bytes) {
    var files = [];
    for (var at = 0;;) {
      if (at + 512 > bytes.length) return {error: at === 0 ? 'not-tar' : 'truncated'};
      var h = bytes.subarray(at, at + 512);
      if (h.every(function(b) { return b === 0; }))
        return at === 0 ? {error: 'not-tar'} : {files: files};
      if (!tarHeader(h)) return {error: at === 0 ? 'not-tar' : 'damaged'};
      var text = function(from, length) {
        var s = '';
        for (var i = from; i < from + length && h[i]; i++) s += String.fromCharCode(h[i]);
        return s;
      };
      var name = text(0, 100).replace(/^.*\//, '');
      var sizeText = text(124, 12).trim();
      if (!/^[0-7]*$/.test(sizeText)) return {error: 'damaged'};
      var size = parseInt(sizeText || '0', 8);
      if (at + 512 + size > bytes.length) return {error: 'truncated'};
      var type = String.fromCharCode(h[156] || 48);
      if (type === '0') files.push({name: name, data: bytes.slice(at + 512, at + 512 + size)});
      at += 512 + Math.ceil(size / 512) * 512;
    }
  }
  function refused(why) {
    say(fillIn(T_('База данных не загружена: %1. Прежняя база данных сохранена.'), [why]));
    canvas.focus();
  }

  Module.kvDatabase = function() {
    return databaseNames(Dir).map(function(n) {
      return {name: n, data: FS.readFile(Dir + '/' + n)};
    });
  };
  // For the page's tests: the files as base64, and the canvas's own pixels (RGBA).
  function base64(bytes) {
    var s = '';
    for (var i = 0; i < bytes.length; i += 8192)
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return btoa(s);
  }
  Module.kvDatabaseBase64 = function() {
    var out = {};
    Module.kvDatabase().forEach(function(f) { out[f.name] = base64(f.data); });
    return out;
  };
  // The canvas's pixels sampled back to 640 x 480, each at the middle of its block.
  Module.kvCanvasBase64 = function() {
    var w = canvas.width, h = canvas.height;
    var all = context.getImageData(0, 0, w, h).data, out = new Uint8Array(640 * 480 * 4);
    for (var y = 0; y < 480; y++) {
      var from = Math.floor((y + 0.5) * h / 480) * w;
      for (var x = 0; x < 640; x++) {
        var at = (from + Math.floor((x + 0.5) * w / 640)) * 4, to = (y * 640 + x) * 4;
        out[to] = all[at]; out[to + 1] = all[at + 1]; out[to + 2] = all[at + 2];
        out[to + 3] = all[at + 3];
      }
    }
    return base64(out);
  };

  // The archive the download button gives, as base64 (for the page's tests).
  Module.kvArchiveBase64 = function(done) {
    tar(Module.kvDatabase()).arrayBuffer().then(function(b) { done(base64(new Uint8Array(b))); });
  };

  Module.kvDownloads = 0;  // for the page's tests
  function download() {
    var a = document.createElement('a');
    a.href = URL.createObjectURL(tar(Module.kvDatabase()));
    a.download = 'kvadrello-database.tar';
    document.body.appendChild(a);
    a.click();
    a.remove();
    Module.kvDownloads++;
  }
  el('download').addEventListener('click', function() {
    download();
    canvas.focus();
  });

  // The loaded files wait in their own folder for the next start, which checks them as
  // its own database and takes them only when they pass; the running game is left as it
  // is until then.
  function adopt(files) {
    // Written into the folder as IndexedDB holds it, under the tabs' lock: another tab's
    // changes stay.
    var reload = function() {
      if (Module.kvSyncing) { setTimeout(reload, 50); return; }
      underLock(function(finish) {
        try { FS.mkdir(Incoming); } catch (e) {}
        databaseNames(Incoming).forEach(function(n) { FS.unlink(Incoming + '/' + n); });
        files.forEach(function(f) { FS.writeFile(Incoming + '/' + f.name, f.data); });
        finish(function() { location.reload(); });
      });
    };
    reload();
  }
  // Before the player's own database is replaced, the player chooses: download it first
  // and then replace it, replace it, or keep it.
  function askBeforeReplacing(files) {
    var ask = el('ask');
    var answer = function(downloadFirst, replace) {
      ask.onclose = null;
      if (ask.open) ask.close();
      if (!replace) { refused(T_('загрузка отменена')); return; }
      if (!downloadFirst) { adopt(files); return; }
      download();
      // A moment for the browser to take the download before the page starts again.
      setTimeout(function() { adopt(files); }, 300);
    };
    el('ask-download').onclick = function() { answer(true, true); };
    el('ask-replace').onclick = function() { answer(false, true); };
    el('ask-cancel').onclick = function() { answer(false, false); };
    ask.onclose = function() { answer(false, false); };  // Esc
    if (ask.showModal) ask.showModal();
    else answer(false, window.confirm(T_('Заменить базу данных этой страницы загруженной?')));
  }

  el('load').addEventListener('click', function() { el('file').click(); });
  el('file').addEventListener('change', function() {
    var file = el('file').files[0];
    el('file').value = '';
    if (!file) return;
    file.arrayBuffer().then(function(buffer) {
      var archive = untar(new Uint8Array(buffer));
      if (archive.error === 'not-tar')
        return refused(fillIn(T_('файл «%1» — не архив tar (ustar)'), [file.name]));
      if (archive.error === 'truncated')
        return refused(fillIn(T_('архив «%1» обрезан: его конца нет'), [file.name]));
      if (archive.error === 'damaged')
        return refused(fillIn(T_('архив «%1» повреждён'), [file.name]));
      var files = archive.files.filter(function(f) { return isDatabaseName(f.name); });
      if (!files.some(function(f) { return f.name === 'PLAYERS.KDB'; }))
        return refused(T_('в архиве нет файла PLAYERS.KDB'));
      askBeforeReplacing(files);
    });
  });

  // ---- the language switch
  // The program speaks the language it was started in, so another language starts the
  // page again, with what the program wrote already in IndexedDB: under the tabs' lock
  // (which waits for a change in progress to end) the folder is copied there, then the page
  // is loaded again. While the game runs the player is asked first, since a task being
  // solved or a figure being composed is not kept and the player logs in again; before the
  // game has started or after it has ended the page starts again at once. The choice is
  // kept in localStorage for this page's address and outweighs the browser's languages.
  Module.kvRestarts = 0;  // for the page's tests
  function restartIn(language) {
    var kept = false;
    try {
      localStorage.setItem(LanguageSetting, language);
      kept = localStorage.getItem(LanguageSetting) === language;
    } catch (e) {}
    Module.kvRestarts++;
    // The page's address without its own ?lang=, or with the choice when it is not kept.
    var query = location.search.replace(/^\?/, '').split('&').filter(function(p) {
      return p && !/^lang=/.test(p);
    });
    if (!kept) query.push('lang=' + encodeURIComponent(language));
    var address = location.pathname + (query.length ? '?' + query.join('&') : '');
    var start = function() { location.replace(address); };
    // Before the folder is mounted nothing of the program has run.
    if (!Database.mounted) { start(); return; }
    var again = function() {
      if (Module.kvSyncing) { setTimeout(again, 50); return; }
      underLock(function(finish) { finish(start); });
    };
    again();
  }
  function chooseLanguage(language) {
    if (language === Language || !knownLanguage(language)) return;
    if (!Module.kvStarted || Module.kvEnded) { restartIn(language); return; }
    var ask = el('restart');
    var answer = function(yes) {
      ask.onclose = null;
      if (ask.open) ask.close();
      if (yes) { restartIn(language); return; }
      el('language').value = Language;
      canvas.focus();
    };
    el('restart-now').onclick = function() { answer(true); };
    el('restart-cancel').onclick = function() { answer(false); };
    ask.onclose = function() { answer(false); };  // Esc
    if (ask.showModal) ask.showModal();
    else answer(window.confirm(T_(RestartQuestion)));
  }
  if (el('language'))
    el('language').addEventListener('change', function() { chooseLanguage(el('language').value); });

  // The page's files kept for offline use (sw.js), where the browser allows it: not from
  // a file: address.
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    navigator.serviceWorker.register('sw.js').catch(function(error) {
      if (window.console) console.warn('sw.js: ' + error);
    });
    navigator.serviceWorker.ready.then(function() { Module.kvOfflineReady = true; });
  }
})();
