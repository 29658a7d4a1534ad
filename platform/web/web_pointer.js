// The page's pointer: the mouse and fingers over the canvas as the program's pointer
// events (web_backend.cpp, kv_pointer), in pixels of the 640 x 480 screen whatever size
// the canvas is shown at; the on-screen key pad for touch devices without a keyboard; and
// a hidden text field that brings up the device's own keyboard for the game's fields.
(function() {
  'use strict';
  var canvas = document.getElementById('screen');
  if (!canvas) return;
  var Move = 0, Press = 1, Release = 2, Wheel = 3;
  var Left = 1, Middle = 2, Right = 3;

  // The point's place on the 640 x 480 screen, through the canvas's shown size.
  function screenPoint(clientX, clientY) {
    var r = canvas.getBoundingClientRect();
    if (!r.width || !r.height) return null;
    return {x: Math.floor((clientX - r.left) * 640 / r.width),
            y: Math.floor((clientY - r.top) * 480 / r.height)};
  }
  // For the page's tests: kvPolling is set when the program next waits for input with
  // none left (waiting for a key, or an animation looking for one between its frames).
  Module.kvPolling = false;
  var sleep = Module.kvSleep;
  Module.kvSleep = function(ms, wakeOnKey, resolve) {
    if (wakeOnKey) Module.kvPolling = true;
    sleep(ms, wakeOnKey, resolve);
  };
  function wake() {
    Module.kvReady = false;
    Module.kvPolling = false;
    if (Module.kvWake) Module.kvWake();
  }
  Module.kvPointerEvents = 0;
  function send(kind, button, touch, p, wheel) {
    if (!p || !Module.kvStarted || Module.kvEnded || !Module._kv_pointer) return;
    if (Module._kv_pointer(kind, button, touch ? 1 : 0, p.x, p.y, wheel || 0)) {
      Module.kvPointerEvents++;
      wake();
    }
  }

  // For the page's tests: the program's own 640 x 480 screen, RGBA in base64.
  Module.kvScreenBase64 = function() {
    var at = Module._kv_screen() >> 2, chunks = [];
    for (var y = 0; y < 480; y++) {
      var row = '';
      for (var x = 0; x < 640; x++) {
        var v = HEAPU32[at + y * 640 + x];
        row += String.fromCharCode((v >> 16) & 255, (v >> 8) & 255, v & 255, 255);
      }
      chunks.push(row);
    }
    return btoa(chunks.join(''));
  };

  // The mouse.
  var Buttons = [Left, Middle, Right];
  canvas.addEventListener('mousemove', function(e) {
    send(Move, 0, false, screenPoint(e.clientX, e.clientY));
  });
  canvas.addEventListener('mousedown', function(e) {
    if (e.button > 2) return;
    canvas.focus();
    e.preventDefault();
    send(Press, Buttons[e.button], false, screenPoint(e.clientX, e.clientY));
  });
  window.addEventListener('mouseup', function(e) {
    if (e.button > 2) return;
    send(Release, Buttons[e.button], false, screenPoint(e.clientX, e.clientY));
  });
  canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
  canvas.addEventListener('wheel', function(e) {
    e.preventDefault();
    if (!e.deltaY) return;
    send(Wheel, 0, false, screenPoint(e.clientX, e.clientY), e.deltaY < 0 ? 1 : -1);
  }, {passive: false});

  // A device with touch and no keyboard of its own: it gets the key pad and, for the
  // game's fields, its own keyboard through the hidden text field.
  var touchOnly = ('ontouchstart' in window || navigator.maxTouchPoints > 0) &&
                  !(window.matchMedia && window.matchMedia('(any-pointer: fine)').matches);
  var text = document.getElementById('textin');
  // A phone brings up its keyboard only for a text field focused inside the touch's own
  // handler, long before the program reads the touch: so the page asks the program whether
  // the finger went down on an input field of the window shown, and focuses the hidden
  // text field as it lifts. The touch still goes to the program, which gives the field
  // the focus as a click does.
  function onTextField(p) {
    return !!(touchOnly && text && p && Module.kvStarted && !Module.kvEnded &&
              Module._kv_text_field_at && Module._kv_text_field_at(p.x, p.y));
  }
  var typing = false;  // the finger went down on an input field

  // Fingers: one finger presses, moves and lifts; two fingers that touch and lift
  // together without moving far are the right button.
  var two = null;  // the two-finger gesture under way: where it began
  canvas.addEventListener('touchstart', function(e) {
    e.preventDefault();
    typing = false;
    if (e.touches.length >= 2) {
      canvas.focus();
      var t = e.touches[0];
      if (!two) two = {x: t.clientX, y: t.clientY, far: false};
      return;
    }
    if (two) return;
    var c = e.changedTouches[0];
    var p = screenPoint(c.clientX, c.clientY);
    // On a field the device's keyboard stays up (the canvas would take it away).
    typing = onTextField(p);
    if (!typing) canvas.focus();
    send(Press, Left, true, p);
  }, {passive: false});
  canvas.addEventListener('touchmove', function(e) {
    e.preventDefault();
    var t = e.touches[0];
    if (!t) return;
    if (two) {
      if (Math.abs(t.clientX - two.x) + Math.abs(t.clientY - two.y) > 24) two.far = true;
      return;
    }
    send(Move, 0, true, screenPoint(t.clientX, t.clientY));
  }, {passive: false});
  function touchEnd(e) {
    e.preventDefault();
    if (e.touches.length > 0) return;  // still a finger down
    var c = e.changedTouches[0];
    var p = c ? screenPoint(c.clientX, c.clientY) : null;
    if (two) {
      // The first finger already went down as a press: it ends here, in place.
      var g = two;
      two = null;
      if (p) send(Release, Left, true, {x: -1, y: -1});
      if (!g.far && p) {
        send(Press, Right, true, p);
        send(Release, Right, true, p);
      }
      return;
    }
    if (typing) text.focus();
    typing = false;
    if (p) send(Release, Left, true, p);
  }
  canvas.addEventListener('touchend', touchEnd, {passive: false});
  canvas.addEventListener('touchcancel', touchEnd, {passive: false});

  // The key pad: on a device with touch and no keyboard, the keys the screens take.
  var Pad = [
    ['Insert', 'Insert', 'Ins'], ['ArrowUp', 'ArrowUp', '↑'], ['Tab', 'Tab', 'Tab'],
    ['Home', 'Home', '⟲'], ['End', 'End', '⇋'], ['F1', 'F1', 'F1'],
    ['ArrowLeft', 'ArrowLeft', '←'], ['ArrowDown', 'ArrowDown', '↓'],
    ['ArrowRight', 'ArrowRight', '→'], ['Enter', 'Enter', 'Enter'], ['Escape', 'Escape', 'Esc'],
    ['Delete', 'Delete', 'Del']
  ];
  function pressKey(code, key, shift) {
    if (!Module.kvStarted || Module.kvEnded || !Module._kv_key_text) return false;
    var buffer = Module._kv_key_text();
    var at = stringToUTF8(code.slice(0, 20), buffer, 24);
    stringToUTF8(key.slice(0, 8), buffer + at + 1, 36);
    if (!Module._kv_key(shift ? 1 : 0, 0, 0, 0, 0)) return false;
    wake();
    return true;
  }
  Module.kvPressKey = pressKey;
  Module.kvKeyPadShown = false;
  var pad = document.getElementById('keypad');
  if (pad) {
    Pad.forEach(function(k) {
      var b = document.createElement('button');
      b.type = 'button';
      b.textContent = k[2];
      b.setAttribute('data-code', k[0]);
      b.addEventListener('touchstart', function(e) {
        e.preventDefault();
        pressKey(k[0], k[1], false);
      }, {passive: false});
      b.addEventListener('click', function() { pressKey(k[0], k[1], false); });
      pad.appendChild(b);
    });
    // The device's own keyboard, for the names and passwords of the game's fields.
    var kb = document.createElement('button');
    kb.type = 'button';
    var T_ = Module.kvTranslate || function(text) { return text; };  // web_page.js's
    kb.textContent = T_('Аа');
    kb.setAttribute('data-code', 'keyboard');
    kb.addEventListener('click', function() { if (text) text.focus(); });
    pad.appendChild(kb);
    if (text) {
      text.addEventListener('input', function() {
        var typed = text.value;
        text.value = '';
        for (var i = 0; i < typed.length; ++i) pressKey('', typed[i], false);
      });
      text.addEventListener('keydown', function(e) {
        var keys = {Backspace: 1, Enter: 1, Tab: 1, Escape: 1};
        if (!keys[e.key]) return;
        e.preventDefault();
        pressKey(e.key === 'Escape' ? 'Escape' : e.key, e.key, e.shiftKey);
      });
    }
    pad.hidden = !touchOnly;
    Module.kvKeyPadShown = touchOnly;
  }
})();
