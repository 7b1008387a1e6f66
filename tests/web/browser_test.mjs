// The browser build in headless Chromium, as a player on a phone would meet it: the page loads, the loader
// brings in the first level, a finger presses and holds on the field, the stream flies and arrives, the
// level is decided; a reload finds the progress the first visit saved in the page's storage. The page is
// an installable app: its manifest and service worker are checked, and with the network cut it loads and
// plays from the worker's cache, its progress and sound setting kept; a new build replaces the old cache.
//
//   node tests/web/browser_test.mjs URL SCREENSHOT.png SERVED_DIR SERVER_LOG
// SERVED_DIR is the folder the server at URL hands out (build/web/game), SERVER_LOG the output of its
// --log. Needs playwright-core on NODE_PATH and Chromium on PATH. Exit code 0 when every check holds.
import { execSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { inflateSync } from 'node:zlib';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { chromium } = require('playwright-core');

const [url, shotFile, servedDir, serverLog] = process.argv.slice(2);
if (!url || !shotFile || !servedDir || !serverLog) {
  console.error('usage: node tests/web/browser_test.mjs URL SCREENSHOT.png SERVED_DIR SERVER_LOG');
  process.exit(2);
}
// What the server has been asked for so far, one path a request.
const requests = () => readFileSync(serverLog, 'utf8').split('\n').filter((l) => l.startsWith('request '))
  .map((l) => l.slice(8));

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
  return ok;
}

// ---- The page's console: the game's trace, one event a line ----------------------------------------
class Trace {
  constructor(page) {
    this.events = [];
    this.errors = [];
    this.saves = [];  // for each copy of the player data to the page's storage: how many events came before
    page.on('console', (msg) => {
      const text = msg.text();
      if (text.startsWith('trace ')) {
        try {
          this.events.push(JSON.parse(text.slice(6)));
        } catch {
          this.errors.push(`unreadable trace line: ${text}`);
        }
      } else if (text === 'player data saved') {
        this.saves.push(this.events.length);
      } else if (/error/i.test(text)) {
        this.errors.push(text);
      }
    });
    page.on('pageerror', (e) => this.errors.push(`page error: ${e.message}`));
  }
  count(name) { return this.events.filter((e) => e.event === name).length; }
  last(name) { return this.events.filter((e) => e.event === name).at(-1); }
  async waitFor(what, predicate, seconds) {
    const until = Date.now() + seconds * 1000;
    while (Date.now() < until) {
      if (predicate()) return true;
      if (this.errors.length) return false;
      await new Promise((r) => setTimeout(r, 50));
    }
    return predicate();
  }
}

// ---- A PNG read back to its pixels, to see that the screenshot shows something ----------------------
function DecodePng(buffer) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos);
    const type = buffer.toString('latin1', pos + 4, pos + 8);
    const data = buffer.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('only 8-bit, non-interlaced PNGs');
      channels = { 2: 3, 6: 4 }[data[9]];
      if (!channels) throw new Error(`PNG colour type ${data[9]}`);
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    pos += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = pixels.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? out[i - channels] : 0, b = up[i], c = i >= channels ? up[i - channels] : 0;
      let p = line[i];
      if (filter === 1) p += a;
      else if (filter === 2) p += b;
      else if (filter === 3) p += (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = p & 255;
    }
  }
  return { width, height, channels, pixels };
}

// Colours in 4-bit steps: how many there are, and how much of the picture the commonest one covers.
function ColourSpread({ width, height, channels, pixels }) {
  const counts = new Map();
  for (let i = 0; i < width * height; i++) {
    const o = i * channels;
    const key = ((pixels[o] >> 4) << 8) | ((pixels[o + 1] >> 4) << 4) | (pixels[o + 2] >> 4);
    counts.set(key, (counts.get(key) ?? 0) + 1);
  }
  return { colours: counts.size, commonest: Math.max(...counts.values()) / (width * height) };
}

// ---- The run ------------------------------------------------------------------------------------------
const executablePath = execSync('command -v chromium', { shell: '/bin/sh' }).toString().trim();
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');

// A browser profile on disk, as a phone keeps one: service workers, caches and storage last across loads.
const profile = mkdtempSync(join(tmpdir(), 'swarmshot-browser-'));
// A phone held upright: touch, a small screen and two device pixels to the page pixel.
const context = await chromium.launchPersistentContext(profile, {
  executablePath, args, headless: true,
  viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
});
const workerFile = join(servedDir, 'sw.js');
const worker = readFileSync(workerFile, 'utf8');
try {
  const page = context.pages()[0] ?? await context.newPage();
  const cdp = await context.newCDPSession(page);
  let trace = new Trace(page);

  // The shipped first level wants its slider dragged as well; with a lighter end stack a steady stream
  // wins it, and the won level is what the reload must remember. The page passes each "arg" to the game.
  const game = new URL(url);
  game.searchParams.append('arg', '--set');
  game.searchParams.append('arg', 'templates/EndStack.json:EndStack._initialHealth=20');
  await page.goto(game.href);
  check(await trace.waitFor('level', () => trace.count('level_loaded') > 0, 120),
    'the loader brings in a level');
  const firstLevel = trace.last('level_loaded');
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height, pixelWidth: c.width, pixelHeight: c.height,
      ratio: window.devicePixelRatio };
  });
  check(canvas.pixelWidth === Math.round(canvas.width * canvas.ratio)
    && canvas.pixelHeight === Math.round(canvas.height * canvas.ratio),
    `the canvas follows the device pixel ratio (${canvas.pixelWidth}x${canvas.pixelHeight} for ` +
    `${canvas.width}x${canvas.height} at ${canvas.ratio})`);
  // Turned on its side, the page resizes: the canvas follows within a few frames, and again when turned back.
  const fitted = async (width, height) => {
    await page.setViewportSize({ width, height });
    return page.waitForFunction((h) => {
      const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
      return r.height === h && c.width === Math.round(r.width * devicePixelRatio) && c.height === Math.round(r.height * devicePixelRatio);
    }, height, { timeout: 20000 }).then(() => true, () => false);
  };
  check(await fitted(640, 360) && await fitted(360, 640), 'the canvas follows the page when it turns and turns back');
  // The states of the page's audio contexts (the game's OpenAL device is one). Headless Chromium lets a
  // page play before any gesture, so the start at the first touch is not seen here; the pause is.
  const audio = () => page.evaluate(() =>
    typeof AL === 'undefined' ? [] : Object.values(AL.contexts).map((c) => c.audioCtx.state));
  // What the game's sound is played at: its listener's gain (0 with the sound turned off).
  const loudness = () => page.evaluate(() =>
    typeof AL === 'undefined' ? [] : Object.values(AL.contexts).map((c) => c.gain.gain.value));
  const heard = await loudness();
  check(heard.length > 0 && heard.every((g) => g === 1), `a new player hears the sound (${heard})`);

  check(trace.count('shot') === 0, 'nothing fires before the finger is down');

  // Installable: the page's manifest, as the browser reads it, has what a home screen needs, and its
  // service worker controls the page and has the whole game in its cache.
  const manifest = await cdp.send('Page.getAppManifest');
  let members = {};
  try { members = JSON.parse(manifest.data); } catch { /* checked below */ }
  check(manifest.url.endsWith('/manifest.webmanifest') && manifest.errors.length === 0,
    `the page's manifest parses (${manifest.url}; ${manifest.errors.map((e) => e.message).join('; ') || 'no errors'})`);
  check(members.name === 'Swarmshot' && members.short_name && members.start_url
    && ['fullscreen', 'standalone'].includes(members.display) && members.orientation === 'portrait'
    && /^#[0-9A-Fa-f]{6}$/.test(members.theme_color ?? '') && /^#[0-9A-Fa-f]{6}$/.test(members.background_color ?? ''),
    `the manifest names the game, starts it full screen in portrait, with its colours (${members.display}, ` +
    `${members.orientation}, ${members.theme_color}, ${members.background_color})`);
  const icons = await page.evaluate(async (list) => Promise.all(list.map(async (icon) => {
    const response = await fetch(new URL(icon.src, document.querySelector('link[rel=manifest]').href));
    return { ...icon, ok: response.ok, bytes: [...new Uint8Array(await response.arrayBuffer())] };
  })), members.icons ?? []);
  for (const want of [{ size: 192, purpose: 'any' }, { size: 512, purpose: 'any' }, { size: 512, purpose: 'maskable' }]) {
    const icon = icons.find((i) => i.sizes === `${want.size}x${want.size}` && (i.purpose ?? 'any').split(' ').includes(want.purpose));
    let picture = null;
    try { picture = icon?.ok && DecodePng(Buffer.from(icon.bytes)); } catch { /* no picture */ }
    check(picture && picture.width === want.size && picture.height === want.size && ColourSpread(picture).colours >= 20,
      `${want.purpose === 'any' ? 'a plain' : 'a maskable'} icon of ${want.size}x${want.size} pixels is a picture (${icon?.src})`);
  }
  check(await page.waitForFunction(() => navigator.serviceWorker.controller, null, { timeout: 30000 })
    .then(() => true, () => false), 'the service worker controls the page');
  const installable = await cdp.send('Page.getInstallabilityErrors');
  check(installable.installabilityErrors.length === 0,
    `the browser finds the page installable (${installable.installabilityErrors.map((e) => e.errorId).join(', ') || 'no errors'})`);
  const base = new URL(url).pathname.replace(/[^/]*$/, '');
  const wanted = ['index.html', 'swarmshot.js', 'swarmshot.wasm', 'swarmshot.data', 'manifest.webmanifest',
    ...(members.icons ?? []).map((i) => i.src)].map((f) => base + f);
  // Every cache of the origin with which of the wanted addresses it holds. Looked up by name, never opened:
  // opening a cache a new worker has just deleted would make it again.
  const caches = () => page.evaluate(async (paths) => Object.fromEntries(await Promise.all((await self.caches.keys())
    .map(async (name) => [name, (await Promise.all(paths.map(async (path) =>
      (await self.caches.match(path, { cacheName: name })) ? path : null))).filter((path) => path)]))), wanted);
  const holdsGame = (paths) => paths && wanted.every((f) => paths.includes(f));
  let cached = {};
  for (let i = 0; i < 100 && !holdsGame(Object.values(cached)[0]); i++) {
    cached = await caches();
    await new Promise((r) => setTimeout(r, 100));
  }
  const firstCache = Object.keys(cached)[0];
  check(Object.keys(cached).length === 1 && holdsGame(cached[firstCache]),
    `the worker's cache (${firstCache}) holds the page, the game and the icons (${cached[firstCache]?.length} of ${wanted.length} files)`);

  // The round sound button in the top-right corner (64 units square, 14 in from the corner, on the
  // 540x960 canvas the screen shows whole) turns it off, and the game remembers that. Tapped before the
  // stream starts: the result panel's dim covers it once the level is decided, and a tap on it never fires.
  const unit = canvas.width / 540;
  const button = { x: canvas.x + canvas.width - 46 * unit, y: canvas.y + 46 * unit, id: 2 };
  const savesBefore = trace.saves.length;
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [button] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  // A slow page takes its time to run the frame that sees the tap.
  let muted = [];
  for (let i = 0; i < 100; i++) {
    muted = await loudness();
    if (muted.length > 0 && muted.every((g) => g === 0)) break;
    await new Promise((r) => setTimeout(r, 100));
  }
  check(muted.length > 0 && muted.every((g) => g === 0), `the sound button turns the sound off (${muted})`);
  check(await trace.waitFor('save', () => trace.saves.length > savesBefore, 10),
    'the sound setting is written to the page\'s storage');
  check(trace.count('shot') === 0, 'a tap on the sound button fires nothing');

  // Press and hold on the field, where a player aims the stream (as the headless runs' --hold 0.5,0.6).
  const finger = { x: canvas.x + canvas.width * 0.5, y: canvas.y + canvas.height * 0.6, id: 1 };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [finger] });
  check(await trace.waitFor('shots', () => trace.count('shot') > 0, 20), 'holding the finger down fires shots');
  check(await trace.waitFor('arrivals', () => trace.count('arrival') >= 10, 90),
    `projectiles arrive at the end target (${trace.count('arrival')})`);
  mkdirSync(dirname(shotFile), { recursive: true });
  await page.screenshot({ path: shotFile });

  // The page goes to the background (another app, the lock screen): the held finger is let go, nothing
  // moves, and coming back resumes where it was, the time away not counted as game time.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await new Promise((r) => setTimeout(r, 300));  // events of the frame that was running
  const away = trace.events.length, lastBefore = trace.events.at(-1);
  await new Promise((r) => setTimeout(r, 1500));
  check(trace.events.length === away, 'nothing happens while the page is hidden');
  const hiddenAudio = await audio();
  check(hiddenAudio.length > 0 && hiddenAudio.every((s) => s === 'suspended'), `a hidden page is silent (${hiddenAudio})`);
  await setHidden(false);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [finger] });
  check(await trace.waitFor('resume', () => trace.events.length > away, 20), 'the game goes on when the page is back');
  const backAudio = await audio();
  check(backAudio.length > 0 && backAudio.every((s) => s === 'running'), `its sound comes back (${backAudio})`);
  const firstAfter = trace.events[away];
  check(firstAfter && lastBefore && firstAfter.t - lastBefore.t < 1.0,
    `the time away is not game time (${lastBefore?.t} s before, ${firstAfter?.t} s after)`);
  check(await trace.waitFor('decision', () => trace.count('decision') > 0, 120), 'the level is decided');
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const decision = trace.last('decision');
  const shots = trace.count('shot');
  console.log(`     level ${firstLevel?.number} counter ${firstLevel?.counter}: ${trace.count('shot')} shots, ` +
    `${trace.count('arrival')} arrivals, ${decision?.win ? 'won' : 'lost'}`);
  await new Promise((r) => setTimeout(r, 500));
  check(trace.count('shot') === shots, 'lifting the finger stops the stream');

  const picture = ColourSpread(DecodePng(readFileSync(shotFile)));
  check(picture.colours >= 40 && picture.commonest < 0.8,
    `the screenshot shows a level (${picture.colours} colours, the commonest on ` +
    `${Math.round(picture.commonest * 100)}%)`);

  // The won level was saved in the page's storage: a reload (a new visit) starts at the next one.
  if (check(decision?.win === true, 'the held stream wins the level')) {
    // A copy that finished after the decision holds every write made when the level was won.
    const decided = trace.events.indexOf(decision);
    check(await trace.waitFor('save', () => trace.saves.some((n) => n > decided), 10),
      'the progress is written to the page\'s storage');
    for (const e of trace.errors) check(false, e);
    trace = new Trace(page);
    await page.reload();
    check(await trace.waitFor('level', () => trace.count('level_loaded') > 0, 120), 'the reloaded page brings in a level');
    const next = trace.last('level_loaded');
    check(next?.counter === (firstLevel?.counter ?? 0) + 1,
      `the reload starts at the level after the won one (counter ${next?.counter})`);
    const reloaded = await loudness();
    check(reloaded.length > 0 && reloaded.every((g) => g === 0), `the sound stays off after the reload (${reloaded})`);
    for (const e of trace.errors) check(false, e);

    // The network cut: the page, the game and its content come from the worker's cache, and nothing
    // reaches the server. The first level again (the page passes --level 1 on): a steady stream wins it,
    // and the win moves the saved progress on while offline.
    await context.setOffline(true);
    const asked = requests().length;
    const offline = new URL(game.href);
    offline.searchParams.append('arg', '--level');
    offline.searchParams.append('arg', '1');
    trace = new Trace(page);
    await page.goto(offline.href);
    check(await trace.waitFor('level', () => trace.count('level_loaded') > 0, 120), 'offline, the page brings in a level');
    const atOffline = trace.last('level_loaded');
    check(atOffline?.counter === next?.counter, `offline, the progress is the saved one (counter ${atOffline?.counter})`);
    const offlineSound = await loudness();
    check(offlineSound.length > 0 && offlineSound.every((g) => g === 0), `offline, the sound is still off (${offlineSound})`);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [finger] });
    check(await trace.waitFor('shots', () => trace.count('shot') > 0, 20), 'offline, holding the finger down fires shots');
    check(await trace.waitFor('decision', () => trace.count('decision') > 0, 120), 'offline, the level is decided');
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const offlineDecision = trace.last('decision');
    check(offlineDecision?.win === true && trace.count('arrival') > 0,
      `offline, the stream arrives and wins (${trace.count('arrival')} arrivals)`);
    const decidedOffline = trace.events.indexOf(offlineDecision);
    check(await trace.waitFor('save', () => trace.saves.some((n) => n > decidedOffline), 10),
      'offline, the progress is written to the page\'s storage');
    for (const e of trace.errors) check(false, e);
    trace = new Trace(page);
    await page.reload();
    check(await trace.waitFor('level', () => trace.count('level_loaded') > 0, 120), 'offline, the reloaded page brings in a level');
    const afterOffline = trace.last('level_loaded');
    check(afterOffline?.counter === (atOffline?.counter ?? 0) + 1,
      `the offline reload starts after the level won offline (counter ${afterOffline?.counter})`);
    const offlineReloaded = await loudness();
    check(offlineReloaded.length > 0 && offlineReloaded.every((g) => g === 0), `offline, the sound stays off after the reload (${offlineReloaded})`);
    const leaked = requests().slice(asked);
    check(leaked.length === 0, `offline, nothing reaches the server (${leaked.join(' ') || 'no requests'})`);
    for (const e of trace.errors) check(false, e);

    // A new build (a worker with another build hash): back online, the next load finds it, the running
    // page lets it take over, it replaces the old cache with its own, and the load after is served by it.
    await context.setOffline(false);
    const build = /^const BUILD = '([^']+)';$/m.exec(worker)?.[1];
    writeFileSync(workerFile, worker.replace(`const BUILD = '${build}';`, `const BUILD = '${build}-next';`));
    trace = new Trace(page);
    await page.reload();
    check(await trace.waitFor('level', () => trace.count('level_loaded') > 0, 120), 'the page loads while a new build waits');
    // The browser looks for a new worker after a load in its own time; the test asks for the look now.
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    let updated = {};
    // Up to two minutes, asking again every 20 s: on a loaded machine the new worker can take its time.
    for (let i = 0; i < 1200; i++) {
      updated = await caches();
      if (Object.keys(updated).length === 1 && Object.keys(updated)[0] !== firstCache && holdsGame(Object.values(updated)[0])) break;
      // Not waited for: the look for an update settles in the browser's own time.
      if (i > 0 && i % 200 === 0) await page.evaluate(() => { navigator.serviceWorker.getRegistration().then((r) => r.update()); }).catch(() => {});
      await new Promise((r) => setTimeout(r, 100));
    }
    const workers = await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) =>
      ['installing', 'waiting', 'active'].map((k) => `${k} ${r[k]?.state ?? '-'}`).join(', ')));
    const newCache = Object.keys(updated);
    check(newCache.length === 1 && newCache[0] === `${firstCache}-next` && holdsGame(updated[newCache[0]]),
      `the new build's cache replaces the old one (${Object.keys(updated).join(', ')}; ${workers})`);
    const beforeNew = requests().length;
    trace = new Trace(page);
    await page.reload();
    check(await trace.waitFor('level', () => trace.count('level_loaded') > 0, 120), 'the new build\'s page brings in a level');
    const fetched = requests().slice(beforeNew).filter((p) => !p.endsWith('/sw.js'));
    check(fetched.length === 0, `the new build is served from its cache (${fetched.join(' ') || 'nothing else fetched'})`);
  }
  for (const e of trace.errors) check(false, e);
} finally {
  writeFileSync(workerFile, worker);
  await context.close();
  rmSync(profile, { recursive: true, force: true });
}

if (failures.length) {
  console.error(`browser test: ${failures.length} check(s) failed`);
  process.exit(1);
}
console.log('browser test: passed');
