// The page side of the player's page backend (src/platform/web/web_backend.cpp): the canvas, the
// keyboard as PC scan codes (set 1), gamepads through the browser's gamepad interface, the on-screen
// pad of touch screens, the music on WebAudio, and the saved games in IndexedDB.
// The page sets Module.canvas before this script runs.
Module.qxWeb = (function () {
  // KeyboardEvent.code (a physical key position) as a set-1 scan code.
  const scanCodes = {
    Escape: 1, Digit1: 2, Digit2: 3, Digit3: 4, Digit4: 5, Digit5: 6, Digit6: 7, Digit7: 8,
    Digit8: 9, Digit9: 10, Digit0: 11, Minus: 12, Equal: 13, Backspace: 14, Tab: 15,
    KeyQ: 16, KeyW: 17, KeyE: 18, KeyR: 19, KeyT: 20, KeyY: 21, KeyU: 22, KeyI: 23, KeyO: 24,
    KeyP: 25, BracketLeft: 26, BracketRight: 27, Enter: 28, NumpadEnter: 28,
    ControlLeft: 29, ControlRight: 29, KeyA: 30, KeyS: 31, KeyD: 32, KeyF: 33, KeyG: 34,
    KeyH: 35, KeyJ: 36, KeyK: 37, KeyL: 38, Semicolon: 39, Quote: 40, Backquote: 41,
    ShiftLeft: 42, Backslash: 43, KeyZ: 44, KeyX: 45, KeyC: 46, KeyV: 47, KeyB: 48, KeyN: 49,
    KeyM: 50, Comma: 51, Period: 52, Slash: 53, NumpadDivide: 53, ShiftRight: 54,
    NumpadMultiply: 55, AltLeft: 56, AltRight: 56, Space: 57, CapsLock: 58,
    F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
    NumLock: 69, ScrollLock: 70, Numpad7: 71, Home: 71, Numpad8: 72, ArrowUp: 72,
    Numpad9: 73, PageUp: 73, NumpadSubtract: 74, Numpad4: 75, ArrowLeft: 75, Numpad5: 76,
    Numpad6: 77, ArrowRight: 77, NumpadAdd: 78, Numpad1: 79, End: 79, Numpad2: 80,
    ArrowDown: 80, Numpad3: 81, PageDown: 81, Numpad0: 82, Insert: 82, NumpadDecimal: 83,
    Delete: 83, IntlBackslash: 86, F11: 87, F12: 88,
  };
  const kCtrl = 29, kNumLock = 69;
  const kTouchKey = 256;  // a key of the on-screen pad: the game's own key, past the keyboard's combinations
  const keys = [];       // > 0 a press, < 0 a release
  // Buttons of the standard gamepad layout in the numbering the player gives buttons (a, b, x, y,
  // back, guide, start, leftstick, rightstick, leftshoulder, rightshoulder, dpup, dpdown, dpleft,
  // dpright).
  const padButtons = { 0: 0, 1: 1, 2: 2, 3: 3, 4: 9, 5: 10, 8: 4, 9: 6, 10: 7, 11: 8, 12: 11, 13: 12, 14: 13, 15: 14, 16: 5 };
  const padEvents = [];  // [kind, a, b]: 1 a button (a button, b down), 2 the left stick (a axis, b value)
  const padWas = new Map();  // gamepad index: { buttons: [...], axes: [x, y] }
  const held = new Set();
  let canvas = null, context = null, image = null;
  let audio = null, audioNext = 0;
  const audioLead = 0.12;  // seconds of music rendered ahead of what is heard
  let syncing = false, syncAgain = false, lastSync = 0;

  function onKey(e, down) {
    if (e.code === 'Pause') {
      // The Pause key's bytes hold presses and releases of Ctrl and Num Lock.
      if (down && !e.repeat) keys.push(kCtrl, kNumLock, -kCtrl, -kNumLock);
      e.preventDefault();
      return;
    }
    const code = scanCodes[e.code];
    if (code === undefined) return;
    // The page's own shortcuts with Ctrl stay the browser's only while the game does not hold Ctrl:
    // every key the game knows is the game's.
    e.preventDefault();
    resumeAudio();
    if (e.repeat) return;  // held keys repeat on the game's own clock
    if (down) held.add(code); else held.delete(code);
    keys.push(down ? code : -code);
  }

  // The gamepads are read when the player asks for events: what changed since the last reading.
  function readPads() {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (const pad of pads) {
      if (!pad) continue;
      let was = padWas.get(pad.index);
      if (!was) { was = { buttons: [], axes: [0, 0] }; padWas.set(pad.index, was); }
      for (const standard in padButtons) {
        const button = padButtons[standard], b = pad.buttons[standard];
        const down = !!(b && (b.pressed || b.value > 0.5));
        if (down !== !!was.buttons[standard]) padEvents.push([1, button, down ? 1 : 0]);
        was.buttons[standard] = down;
      }
      for (let axis = 0; axis < 2; ++axis) {
        const v = Math.max(-32768, Math.min(32767, Math.round((pad.axes[axis] || 0) * 32767)));
        if (v !== was.axes[axis]) padEvents.push([2, axis, v]);
        was.axes[axis] = v;
      }
    }
  }

  // The on-screen pad: each of its buttons holds a key while touched.
  function padKey(code, down) {
    resumeAudio();
    keys.push(down ? (code | kTouchKey) : -(code | kTouchKey));
  }

  // A page that loses focus gets no releases: the keys held then are let go.
  function releaseAll() {
    for (const code of held) keys.push(-code);
    held.clear();
  }

  function resumeAudio() {
    if (audio === null) {
      const Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return;
      try {
        audio = new Ctx({ sampleRate: api.sampleRate });
      } catch (err) {
        audio = new Ctx();
      }
    }
    if (audio.state === 'suspended') audio.resume();
  }

  const api = {
    closed: false,
    audioFrames: 0,  // music handed to WebAudio so far, and its loudest sample
    audioPeak: 0,
    sampleRate: 44100,
    open(aspect43, sampleRate) {
      canvas = Module.canvas;
      if (!canvas) return false;
      api.sampleRate = sampleRate;
      canvas.width = 320;
      canvas.height = 200;
      context = canvas.getContext('2d');
      image = context.createImageData(320, 200);
      canvas.tabIndex = 0;
      canvas.addEventListener('keydown', (e) => onKey(e, true));
      canvas.addEventListener('keyup', (e) => onKey(e, false));
      canvas.addEventListener('blur', releaseAll);
      canvas.addEventListener('mousedown', () => { canvas.focus(); resumeAudio(); });
      canvas.focus();
      if (Module.qxLayout) Module.qxLayout();
      return true;
    },
    present(rgba) {
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
    },
    nextKey() {
      return keys.length > 0 ? keys.shift() : 0;
    },
    nextPad() {
      if (padEvents.length === 0) readPads();
      return padEvents.length > 0 ? padEvents.shift() : null;
    },
    padKey,
    keyboardKey(k) { keys.push(k); },
    toggleFullscreen() {
      if (Module.qxToggleFullscreen) Module.qxToggleFullscreen();
    },
    // Stereo frames of music wanted now so that WebAudio stays audioLead seconds ahead (none while
    // the page may not yet play sound).
    audioWanted() {
      if (audio === null || audio.state !== 'running') return 0;
      const now = audio.currentTime;
      if (audioNext < now + 0.01) audioNext = now + 0.02;  // fell behind: start again just ahead
      const ahead = audioNext - now;
      return ahead >= audioLead ? 0 : Math.ceil((audioLead - ahead) * api.sampleRate);
    },
    audioPush(samples, frames) {
      if (audio === null) return;
      const buffer = audio.createBuffer(2, frames, api.sampleRate);
      const left = buffer.getChannelData(0), right = buffer.getChannelData(1);
      let peak = api.audioPeak;
      for (let i = 0; i < frames; ++i) {
        const l = samples[2 * i], r = samples[2 * i + 1];
        left[i] = l / 32768;
        right[i] = r / 32768;
        peak = Math.max(peak, Math.abs(l), Math.abs(r));
      }
      api.audioPeak = peak;
      api.audioFrames += frames;
      const node = audio.createBufferSource();
      node.buffer = buffer;
      node.connect(audio.destination);
      node.start(audioNext);
      audioNext += frames / api.sampleRate;
    },
    // Saved games live in the emscripten file system under /saves, kept in IndexedDB: what changed
    // there is written out at most once a second, and when the page is hidden or left.
    savesChanged() {
      const now = Date.now();
      if (now - lastSync < 1000) return;
      lastSync = now;
      api.syncSaves();
    },
    syncSaves(done) {
      if (syncing) { syncAgain = true; if (done) setTimeout(() => api.syncSaves(done), 50); return; }
      syncing = true;
      FS.syncfs(false, (err) => {
        syncing = false;
        if (err) console.error('quendrix: the saved games could not be stored in the browser: ' + err);
        if (syncAgain) { syncAgain = false; api.syncSaves(done); } else if (done) done(err);
      });
    },
  };
  window.addEventListener('pagehide', () => api.syncSaves());
  document.addEventListener('visibilitychange', () => { if (document.hidden) api.syncSaves(); });
  return api;
})();
