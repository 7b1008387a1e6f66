// The browser build's frame as a phone would run it: headless Chromium with the CPU throttled 4×
// (Emulation.setCPUThrottlingRate), a straight level whose gate makes 5,000 projectiles out of 50 shots,
// slowed so that the swarm stays in play on the track for a while. Once 5,000 are in play, the page times
// its own frame function (every animation-frame callback: the game's simulation and the renderer's CPU
// side, WebGL calls included) as user-timing measures, and a trace of SECONDS (default 30) collects them;
// the GPU process's busy time in the same window (Chromium's software GL draws there) is reported apart.
//
// Two page sessions, each paced its own way:
// - at 60 frames a second (the figure): the game runs with --frame-time 1/60, so every frame does one
//   frame's work at the rate a phone shows, however long this machine's software GL keeps the page from
//   its next frame;
// - as this machine paces it (catch_up): each frame runs the fixed steps its real time took (at most a
//   third of a second's worth), and the software GL's slowness makes every frame run many of them.
//
//   node tools/bench/web_frame.mjs URL OUT.json [SECONDS]
// URL serves build/web/game. Needs playwright-core on NODE_PATH and Chromium on PATH.
import { execSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { chromium } = require('playwright-core');

const [url, outFile, secondsArg] = process.argv.slice(2);
if (!url || !outFile) {
  console.error('usage: node tools/bench/web_frame.mjs URL OUT.json [SECONDS]');
  process.exit(2);
}
const seconds = Number(secondsArg ?? 30);
const THROTTLE = 4, SHOTS = 50, MULTIPLIER = 100, IN_PLAY = SHOTS * MULTIPLIER;
const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');

// The straight level of the real-play benchmark, its gate at ×100.
const level = JSON.parse(readFileSync(join(root, 'tests', 'fixtures', 'levels', 'SteadyLevel_1.json'), 'utf8'));
for (const child of level.children)
  if (child.id === 'gate') {
    child.set['MultiplierGateCollider._multiplierVal'] = MULTIPLIER;
    child.set['Label/LabelText:Text.text'] = `x${MULTIPLIER}`;
  }

const executablePath = execSync('command -v chromium', { shell: '/bin/sh' }).toString().trim();
const args = ['--headless', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');

// One page session: every frame lasts frameTime game seconds, or (null) the time the clock measured.
async function measure(frameTime) {
  const profile = mkdtempSync(join(tmpdir(), 'swarmshot-web-frame-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath, args, headless: true,
    viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
  });

  // Before the page's scripts: the level file goes into the game's content once it is loaded (before the
  // game's main runs), and every animation-frame callback is timed by the page.
  await context.addInitScript(({ path, text }) => {
    let module;
    Object.defineProperty(window, 'Module', {
      configurable: true,
      get() { return module; },
      set(m) {
        module = m;
        if (!m || m.__benchLevel) return;
        m.__benchLevel = true;
        const ready = m.onRuntimeInitialized;
        m.onRuntimeInitialized = function () {
          FS.writeFile(path, text);  // eslint-disable-line no-undef
          if (ready) ready.call(this);
        };
      },
    });
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (cb) => raf((t) => {
      performance.mark('swarmshot-frame-start');
      try {
        cb(t);
      } finally {
        performance.measure('swarmshot-frame', 'swarmshot-frame-start');
      }
    });
  }, { path: '/content/Levels/Easy/New/Level_1 Variant.json', text: JSON.stringify(level) });

  let result;
  try {
    const page = context.pages()[0] ?? await context.newPage();
    const cdp = await context.newCDPSession(page);
    // Projectiles in play, from the game's trace on the console: shots and clones in, kills out.
    let inPlay = 0, shots = 0;
    const errors = [];
    page.on('console', (msg) => {
      const text = msg.text();
      if (!text.startsWith('trace ')) return;
      const e = JSON.parse(text.slice(6));
      if (e.event === 'shot') inPlay += 1, shots += 1;
      else if (e.event === 'multiply') inPlay += e.added;
      else if (e.event === 'kill') inPlay -= 1;
    });
    page.on('pageerror', (e) => errors.push(e.message));

    const game = new URL(url);
    const pacing = frameTime ? ['--frame-time', String(frameTime)] : [];
    for (const a of ['--hold', '0.5,0.7', '--set', `FireManager._totalBullets=${SHOTS}`, '--set', 'FireManager._forwardSpeed=0.4', ...pacing])
      game.searchParams.append('arg', a);
    await page.goto(game.href);
    const deadline = Date.now() + 300_000;
    while (!(shots >= SHOTS && inPlay >= IN_PLAY * 0.95)) {
      if (Date.now() > deadline) throw new Error(`never ${IN_PLAY * 0.95} in play (${inPlay} after ${shots} shots)`);
      if (errors.length) throw new Error(errors.join('; '));
      await page.waitForTimeout(200);
    }

    if (process.env.WEB_FRAME_DEBUG) {
      const recent = await page.evaluate(() => performance.getEntriesByName('swarmshot-frame').slice(-20).map((e) => e.duration));
      console.error('unthrottled frames', recent.length, recent.map((d) => d.toFixed(1)).join(' '));
    }
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: THROTTLE });
    await page.waitForTimeout(1000);  // the throttle settles in
    const atStart = inPlay;
    const events = [];
    cdp.on('Tracing.dataCollected', (d) => events.push(...d.value));
    const done = new Promise((ok) => cdp.once('Tracing.tracingComplete', ok));
    await cdp.send('Tracing.start', { categories: 'blink.user_timing,toplevel,__metadata', transferMode: 'ReportEvents' });
    await page.waitForTimeout(seconds * 1000);
    await cdp.send('Tracing.end');
    await done;
    const atEnd = inPlay;
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });

    // The page's measures: begin and end events of one id.
    const begins = new Map(), frames = [];
    for (const e of events) {
      if (e.name !== 'swarmshot-frame') continue;
      const key = `${e.pid}:${e.id ?? e.id2?.local}`;
      if (e.ph === 'b') begins.set(key, e.ts);
      else if (e.ph === 'e' && begins.has(key)) frames.push({ start: begins.get(key), ms: (e.ts - begins.get(key)) / 1000 }), begins.delete(key);
      else if (e.ph === 'X') frames.push({ start: e.ts, ms: e.dur / 1000 });
    }
    if (frames.length < 3) throw new Error(`only ${frames.length} frames in the trace`);
    // The GPU process's main thread: its tasks over the frames' span, per frame.
    const names = new Map();
    let gpuPid = null;
    for (const e of events) {
      if (e.ph !== 'M') continue;
      if (e.name === 'process_name' && e.args?.name === 'GPU Process') gpuPid = e.pid;
      if (e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args?.name);
    }
    const first = Math.min(...frames.map((f) => f.start)), last = Math.max(...frames.map((f) => f.start));
    let gpuUs = 0;
    for (const e of events)
      if (e.ph === 'X' && e.pid === gpuPid && names.get(`${e.pid}:${e.tid}`) === 'CrGpuMain' && e.name === 'ThreadControllerImpl::RunTask' &&
          e.ts >= first && e.ts < last)
        gpuUs += e.dur ?? 0;
    const ms = frames.map((f) => f.ms).sort((a, b) => a - b);
    const median = ms[Math.floor(ms.length / 2)];
    result = {
      throttle: THROTTLE, seconds, frames: ms.length, in_play_at_start: atStart, in_play_at_end: atEnd,
      frame_ms: { min: ms[0], median, max: ms.at(-1) },
      frames_per_second: (ms.length - 1) / ((last - first) / 1e6),
      gpu_process_ms_per_frame: gpuPid === null ? null : gpuUs / 1000 / Math.max(1, ms.length - 1),
    };
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
  return result;
}

const result = await measure(1 / 60);
result.frame_time = 1 / 60;
result.catch_up = await measure(null);
writeFileSync(outFile, JSON.stringify(result, null, 1) + '\n');
console.log(JSON.stringify(result, null, 1));
