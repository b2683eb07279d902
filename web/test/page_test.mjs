// The page test: headless Chromium (Debian's, never a downloaded one) plays the demo in the page.
//   node page_test.mjs NATIVE_BUILD WEB_BUILD
// 1. A game file that cannot be loaded or played says so on the page.
// 2. Enter on the title shows the first map, the same picture the native headless player shows
//    for the same seed and the same keys (the page records its keys; the native player replays them).
// 3. The music reaches WebAudio.
// 4. A quick save (F2) made in the page is still there after a reload; the saved games download and
//    upload.
// 5. A game file whose name holds "%" plays, named in the address or chosen; a failure of the page's
//    own code is shown on the page.
// 6. A gamepad (the browser's gamepad interface) and the on-screen pad of a touch screen play; the
//    options screen opens over the picture (from the keyboard and the gamepad) and writes the
//    settings into the page's storage; a save state goes there too.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import assert from 'node:assert/strict';

const [nativeDir, webDir] = process.argv.slice(2).map((p) => resolve(p));
const seed = 4242;
let failures = 0;

// The built page, served from WEB_BUILD: plain names only.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.rpg': 'application/octet-stream' };
const server = createServer((req, res) => {
  const path = new URL(req.url, 'http://x').pathname.slice(1);
  let name = path;
  try { name = decodeURIComponent(path); } catch { /* a stray "%" stands for itself */ }
  name = name || 'index.html';
  // A name with "%" in it, as a file on a server may have.
  if (name === '100%.rpg') { res.writeHead(200).end(readFileSync(join(webDir, 'demo.rpg'))); return; }
  if (name === 'junk.rpg') { res.writeHead(200).end(Buffer.from('not a game file at all')); return; }
  // A lumped file of one stray lump (name, NUL, size high word first, data): no palette, font or data.
  if (name === 'stray.rpg') { res.writeHead(200).end(Buffer.from([...Buffer.from('X.TXT'), 0, 0, 0, 1, 0, 65])); return; }
  const ext = name.slice(name.lastIndexOf('.'));
  if (!/^[A-Za-z0-9._-]+$/.test(name) || !(ext in types)) { res.writeHead(404).end(); return; }
  try {
    const body = readFileSync(join(webDir, name));
    res.writeHead(200, { 'Content-Type': types[ext] }).end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const base = `http://127.0.0.1:${server.address().port}/`;

const browser = await chromium.launch({
  executablePath: process.env.QX_CHROMIUM || '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-dev-shm-usage', '--autoplay-policy=no-user-gesture-required', '--mute-audio'],
});
const context = await browser.newContext({ viewport: { width: 1024, height: 720 }, acceptDownloads: true });
const page = await context.newPage();
const consoleLines = [];
page.on('console', (m) => consoleLines.push(m.text()));
page.on('pageerror', (e) => consoleLines.push('page error: ' + e.message));

async function check(name, body) {
  try {
    await body();
    console.log('ok    ' + name);
  } catch (err) {
    failures++;
    console.log('FAIL  ' + name + '\n      ' + String(err.stack || err).split('\n').join('\n      '));
    console.log('      page console:\n        ' + consoleLines.slice(-15).join('\n        '));
  }
}

// The canvas as 6-bit colour components, one byte each of R, G, B per pixel.
async function canvasPicture() {
  const rgba = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return Array.from(c.getContext('2d').getImageData(0, 0, 320, 200).data);
  });
  const out = Buffer.alloc(320 * 200 * 3);
  for (let i = 0; i < 320 * 200; ++i) for (let k = 0; k < 3; ++k) out[3 * i + k] = rgba[4 * i + k] >> 2;
  return out;
}

// A frame dump of the native player (24-bit bottom-up BMP) in the same form.
function bitmapPicture(file) {
  const b = readFileSync(file);
  const at = b.readUInt32LE(10);
  const out = Buffer.alloc(320 * 200 * 3);
  for (let y = 0; y < 200; ++y)
    for (let x = 0; x < 320; ++x) {
      const p = at + (199 - y) * 960 + 3 * x, q = 3 * (y * 320 + x);
      out[q] = b[p + 2] >> 2; out[q + 1] = b[p + 1] >> 2; out[q + 2] = b[p] >> 2;
    }
  return out;
}

async function waitUntil(what, test, ms = 15000) {
  const end = Date.now() + ms;
  for (;;) {
    if (await test()) return;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await page.waitForTimeout(100);
  }
}

const blank = Buffer.alloc(320 * 200 * 3);

await check('a game file that cannot be loaded is reported on the page', async () => {
  await page.goto(base + 'index.html?game=missing.rpg');
  await waitUntil('the message', () => page.evaluate(() => !document.getElementById('message').hidden));
  const text = await page.textContent('#message');
  assert.match(text, /missing\.rpg cannot be loaded: 404/);
});

await check('a file that is no game file ends the player with its reason on the page', async () => {
  await page.goto(base + 'index.html?game=junk.rpg');
  await waitUntil('the end', () => page.evaluate(() => document.body.dataset.exited !== undefined));
  assert.equal(await page.evaluate(() => document.body.dataset.exited), '1');
  assert.ok(await page.isVisible('#message'));
  assert.match(await page.textContent('#message'), /junk\.rpg: damaged or not a game/);
});

await check('a game file without its palette shows the error screen, then its message on the page', async () => {
  await page.goto(base + 'index.html?game=stray.rpg');
  await waitUntil('the error screen', async () => !(await canvasPicture()).equals(blank));
  await page.keyboard.press('Escape');
  await waitUntil('the end', () => page.evaluate(() => document.body.dataset.exited !== undefined));
  assert.equal(await page.evaluate(() => document.body.dataset.exited), '1');
  const text = await page.textContent('#message');
  assert.ok(await page.isVisible('#message'));
  assert.match(text, /\S/);
  console.log('      (the message: ' + text.trim().split('\n')[0] + ')');
});

await check('a game file dropped on the page plays', async () => {
  await page.goto(base + 'index.html');
  await waitUntil('the invitation', () => page.evaluate(() => !document.getElementById('message').hidden));
  await page.evaluate(async () => {
    const bytes = await (await fetch('demo.rpg')).arrayBuffer();
    const data = new DataTransfer();
    data.items.add(new File([bytes], 'My Demo.RPG'));
    document.getElementById('screen').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  });
  await waitUntil('the title', async () => !(await canvasPicture()).equals(blank));
  assert.equal(await page.title(), 'My_Demo - QUENDRIX');
});

await check('a game file named with "%" in the address plays', async () => {
  await page.goto(base + 'index.html?game=100%25.rpg');
  await waitUntil('the title', async () => !(await canvasPicture()).equals(blank));
  assert.equal(await page.title(), '100_ - QUENDRIX');
  assert.ok(!(await page.isVisible('#message')), await page.textContent('#message'));
});

await check('a game file named with "%" chosen in the file picker plays', async () => {
  await page.goto(base + 'index.html');
  await waitUntil('the invitation', () => page.evaluate(() => !document.getElementById('message').hidden));
  await page.setInputFiles('#openfile', { name: '100%.rpg', mimeType: 'application/octet-stream',
                                          buffer: readFileSync(join(webDir, 'demo.rpg')) });
  await waitUntil('the title', async () => !(await canvasPicture()).equals(blank));
  assert.equal(await page.title(), '100_ - QUENDRIX');
});

await check("a failure of the page's own code is shown on the page", async () => {
  await page.goto(base + 'index.html');
  await waitUntil('the invitation', () => page.evaluate(() => !document.getElementById('message').hidden));
  await page.addScriptTag({ content: 'setTimeout(() => { throw new Error("the page broke"); });' });
  await waitUntil('the message', async () => /the page broke/.test(await page.textContent('#message')), 5000);
  await page.evaluate(() => { Promise.reject(new Error('a promise broke')); });
  await waitUntil('the message', async () => /a promise broke/.test(await page.textContent('#message')), 5000);
  assert.equal(await page.getAttribute('#message', 'class'), 'error');
});

await check('Enter on the title shows the first map, as the native player shows it', async () => {
  await page.goto(base + `index.html?game=demo.rpg&seed=${seed}&record=1`);
  await waitUntil('the title', async () => !(await canvasPicture()).equals(blank));
  await page.waitForTimeout(1500);
  const title = await canvasPicture();
  await page.keyboard.press('Enter');
  await page.waitForTimeout(2500);
  const shown = await canvasPicture();
  assert.ok(!shown.equals(title), 'the picture is still the title');
  const recording = await page.evaluate(() => FS.readFile('/record.txt', { encoding: 'utf8' }));
  const events = recording.split('\n').filter((l) => /^\d+ /.test(l));
  assert.ok(events.some((l) => / ENTER$| 28$/.test(l)), 'the recording holds the Enter: ' + recording);
  const last = Math.max(...events.map((l) => Number(l.split(' ')[0])));

  const work = mkdtempSync(join(tmpdir(), 'quendrix-page-test-'));
  try {
    writeFileSync(join(work, 'input.txt'), recording);
    execFileSync(join(nativeDir, 'quendrix'), ['--headless', '--seed', String(seed), '--input', join(work, 'input.txt'),
      '--frames', String(last + 120), '--dump-frames', work, '--save-dir', work, join(nativeDir, 'demo.rpg')]);
    const frames = readdirSync(work).filter((f) => f.startsWith('frame-')).sort();
    const matches = frames.filter((f) => Number(f.slice(6, 12)) > last && bitmapPicture(join(work, f)).equals(shown));
    assert.ok(matches.length > 0, `the page's picture is none of the native frames after frame ${last}`);
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});

await check('the music reaches WebAudio', async () => {
  await waitUntil('music', () => page.evaluate(() => Module.qxWeb.audioPeak > 0), 5000);
  const frames = await page.evaluate(() => Module.qxWeb.audioFrames);
  assert.ok(frames > 44100, `only ${frames} frames of music in several seconds`);
});

await check('a quick save made in the page survives a reload', async () => {
  await page.keyboard.press('F2');
  await waitUntil('the save file', () => page.evaluate(() => FS.analyzePath('/saves/demo.sav').exists));
  await page.evaluate(() => new Promise((done) => Module.qxWeb.syncSaves(done)));
  const before = await page.evaluate(() => Array.from(FS.readFile('/saves/demo.sav')));
  assert.ok(before.some((b) => b !== 0), 'the save file holds nothing');
  await page.reload();
  await waitUntil('the saves to be read', () => page.evaluate(() => typeof FS !== 'undefined' && FS.analyzePath('/games').exists));
  const after = await page.evaluate(() => Array.from(FS.readFile('/saves/demo.sav')));
  assert.deepEqual(after, before);
});

await check('the saved games download, and an upload replaces them for good', async () => {
  const kept = await page.evaluate(() => Array.from(FS.readFile('/saves/demo.sav')));
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  assert.equal(download.suggestedFilename(), 'demo.sav');
  assert.deepEqual(Array.from(readFileSync(await download.path())), kept);

  const other = Buffer.from(kept);
  other[other.length - 1] ^= 0x5a;
  await page.setInputFiles('#uploadfile', { name: 'mine.sav', mimeType: 'application/octet-stream', buffer: other });
  await waitUntil('the upload', () => page.evaluate(() => FS.readFile('/saves/demo.sav').at(-1)).then((b) => b === other.at(-1)));
  await page.evaluate(() => new Promise((done) => Module.qxWeb.syncSaves(done)));
  await page.reload();
  await waitUntil('the saves to be read', () => page.evaluate(() => typeof FS !== 'undefined' && FS.analyzePath('/games').exists));
  assert.deepEqual(await page.evaluate(() => Array.from(FS.readFile('/saves/demo.sav'))), Array.from(other));
});

// A gamepad of the standard layout, as the browser's gamepad interface shows it, in place of real ones.
async function fakeGamepad(p) {
  await p.evaluate(() => {
    window.qxPad = { index: 0, id: 'test pad', mapping: 'standard', connected: true,
                     buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })), axes: [0, 0, 0, 0] };
    navigator.getGamepads = () => [window.qxPad];
  });
}
async function padButton(p, button, down) {
  await p.evaluate(([b, d]) => { window.qxPad.buttons[b] = { pressed: d, value: d ? 1 : 0 }; }, [button, down]);
  await p.waitForTimeout(250);
}
const recorded = (p) => p.evaluate(() => FS.readFile('/record.txt', { encoding: 'utf8' }));

await check('a gamepad plays through the gamepad interface, and Back with Start opens the options', async () => {
  await page.goto(base + `index.html?game=demo.rpg&seed=${seed}&record=1`);
  await waitUntil('the title', async () => !(await canvasPicture()).equals(blank));
  await fakeGamepad(page);
  await page.waitForTimeout(1500);
  const title = await canvasPicture();
  await padButton(page, 0, true);   // A: Enter
  await padButton(page, 0, false);
  await page.waitForTimeout(2000);
  const map = await canvasPicture();
  assert.ok(!map.equals(title), 'the picture is still the title');
  assert.match(await recorded(page), / down ENTER\n/);
  await padButton(page, 8, true);   // Back held, Start pressed
  await padButton(page, 9, true);
  await padButton(page, 9, false);
  await padButton(page, 8, false);
  await page.waitForTimeout(500);
  assert.ok(!(await canvasPicture()).equals(map), 'no options screen over the map');
  await padButton(page, 1, true);   // B: Escape leaves it
  await padButton(page, 1, false);
  await page.waitForTimeout(800);
  assert.ok(!/ TAB\n/.test(await recorded(page)), 'Back reached the game');
});

await check("the options screen opens over the picture and keeps its settings in the page's storage", async () => {
  await page.goto(base + `index.html?game=demo.rpg&seed=${seed}`);
  await waitUntil('the title', async () => !(await canvasPicture()).equals(blank));
  await page.waitForTimeout(1500);
  const title = await canvasPicture();
  await page.keyboard.down('Alt');
  await page.keyboard.press('KeyO');
  await page.keyboard.up('Alt');
  await page.waitForTimeout(500);
  assert.ok(!(await canvasPicture()).equals(title), 'no options screen over the title');
  for (let i = 0; i < 4; ++i) await page.keyboard.press('ArrowDown');  // the volume
  await page.keyboard.press('ArrowLeft');
  await waitUntil('the settings file', () => page.evaluate(() =>
    FS.analyzePath('/saves/settings.toml').exists && /volume = 90/.test(FS.readFile('/saves/settings.toml', { encoding: 'utf8' }))), 5000);
  await page.keyboard.press('Escape');
  await page.waitForTimeout(500);
  assert.ok((await canvasPicture()).equals(title), 'the title is not as it was after the options screen');
  await page.evaluate(() => new Promise((done) => Module.qxWeb.syncSaves(done)));
  await page.reload();
  await waitUntil('the saves to be read', () => page.evaluate(() => typeof FS !== 'undefined' && FS.analyzePath('/games').exists));
  assert.match(await page.evaluate(() => FS.readFile('/saves/settings.toml', { encoding: 'utf8' })), /volume = 90/);
});

await check("a save state of the page goes into the page's storage", async () => {
  await page.goto(base + `index.html?game=demo.rpg&seed=${seed}`);
  await waitUntil('the title', async () => !(await canvasPicture()).equals(blank));
  await page.waitForTimeout(1000);
  await page.keyboard.press('Enter');
  await page.waitForTimeout(2000);
  await page.keyboard.down('Alt');
  await page.keyboard.press('KeyS');
  await page.keyboard.up('Alt');
  await waitUntil('the state file', () => page.evaluate(() => FS.readdir('/saves').some((n) => /state1$/i.test(n))), 5000);
});

await check('on a touch screen the on-screen pad plays, held upright or across', async () => {
  const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  const p = await phone.newPage();
  try {
    await p.goto(base + `index.html?game=demo.rpg&seed=${seed}&record=1`);
    await waitUntil('the player', () => p.evaluate(() => typeof Module !== 'undefined' && !!Module.qxWeb && FS.analyzePath('/record.txt').exists));
    assert.ok(await p.isVisible('#pad-use'), 'no on-screen pad');
    for (const [w, h] of [[390, 844], [844, 390]]) {
      await p.setViewportSize({ width: w, height: h });
      for (const id of ['#pad-up', '#pad-down', '#pad-left', '#pad-right', '#pad-use', '#pad-cancel', '#pad-menu']) {
        const box = await p.locator(id).boundingBox();
        assert.ok(box && box.width >= 44 && box.height >= 44, `${id} is too small at ${w} x ${h}`);
        assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= w && box.y + box.height <= h, `${id} is off the screen at ${w} x ${h}`);
      }
      const canvas = await p.locator('#canvas').boundingBox();
      assert.ok(canvas.width >= 320 && canvas.y + canvas.height <= h, `the picture does not fit at ${w} x ${h}`);
    }
    await p.waitForTimeout(1000);
    // Synthetic touches on the pad's Use, then the down arrow.
    for (const id of ['#pad-use', '#pad-down']) {
      await p.dispatchEvent(id, 'touchstart', { touches: [], changedTouches: [] });
      await p.waitForTimeout(200);
      await p.dispatchEvent(id, 'touchend', { touches: [], changedTouches: [] });
      await p.waitForTimeout(800);
    }
    // The recording is written out as the frames go.
    await waitUntil('the touched keys in the recording', async () => / up DOWN\n/.test(await recorded(p)), 5000).catch(() => {});
    const rec = await recorded(p);
    assert.match(rec, / down ENTER\n/);
    assert.match(rec, / up DOWN\n/);
    assert.equal((rec.match(/ down ENTER\n/g) || []).length, 1, 'one touch gave more than one press: ' + rec);
  } finally {
    await phone.close();
  }
});

await browser.close();
server.close();
console.log(failures === 0 ? 'page test passed' : `page test: ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
