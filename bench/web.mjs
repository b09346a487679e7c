// The page in headless Chromium with a phone's metrics, served by nginx (./scripts/web bench):
// compressed bytes fetched before Home is interactive, navigation to the first frame and to an
// interactive Home (first visit on an empty profile, then a later visit with the browser's cache),
// the JS heap + wasm memory with a 280-tile puzzle open, and the CPU per drawn frame while a tile
// of it is dragged, against the desktop game's (bench/windowed.py; PIECEFUL_NATIVE_BIN, default
// build/bin/pieceful) on the same machine in the same run. Prints one line per figure and writes
// them as JSON to OUTPUT. Each visit also says where its time went: the page's own marks ("pieceful-…": the splash shown by the page, the
// tab's lock taken, the script running, the code compiled with its workers, the saved data read,
// main, the engine made, the splash scene built, the game's first frame) and when each start-up
// file arrived, from navigation start.
// With --startup only the two visits are measured (for repeated and side-by-side runs).
//   node bench/web.mjs BASE_URL OUTPUT.json [--startup]
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { Browser, sleep, withExtraQuery } from "../tests/web/browser.mjs";

const [base, output, only] = process.argv.slice(2);
const Phone = { width: 390, height: 844, scale: 3 };

async function visit(page, url) {
  const { Network, Performance } = page.client;
  await Network.enable();
  await Performance.enable();
  let bytes = 0;
  const urls = new Map(), byKind = {};
  const naming = Network.requestWillBeSent(({ requestId, request }) => urls.set(requestId, request.url));
  const counting = Network.loadingFinished(({ requestId, encodedDataLength }) => {
    bytes += encodedDataLength;
    // By what it is: the code, the start-up data, the catalogue's pictures, the tile shapes…
    const path = new URL(urls.get(requestId) ?? base).pathname;
    const kind = path.startsWith("/catalogue/") ? "catalogue" : path.startsWith("/resources/") ? "resources" : path;
    byKind[kind] = (byKind[kind] ?? 0) + encodedDataLength;
  });
  const started = Date.now();
  await page.client.Page.navigate({ url: withExtraQuery(url) });
  await page.waitForScene("Home", 60000);
  // Interactive: Home shown and settled, its controls taking taps.
  await page.waitFor("Home at rest", async () => (await page.status())?.settled);
  const interactiveMs = Date.now() - started;
  const timeline = await page.eval(`(function () {
    const start = performance.getEntriesByType("navigation")[0].startTime;
    const at = (t) => Math.round(t - start);
    const marks = {};
    for (const m of performance.getEntriesByType("mark"))
      if (m.name.startsWith("pieceful-")) marks[m.name.slice(9)] = at(m.startTime);
    const files = {};
    for (const r of performance.getEntriesByType("resource")) {
      const name = new URL(r.name).pathname;
      if (/^[/]pieceful[.]/.test(name) && !(name in files)) files[name] = at(r.responseEnd);
    }
    return { marks, files };
  })()`);
  counting();
  naming();
  const firstFrameMs = timeline.marks["first-frame"];
  // The splash the page shows before the game runs (a page without one shows the game's own).
  const splashMs = timeline.marks["splash"] ?? firstFrameMs;
  return { bytes, byKind, splashMs, firstFrameMs, interactiveMs, ...timeline };
}

const DragPage = { width: 640, height: 360, scale: 2 };
const DragWindow = [DragPage.width * DragPage.scale, DragPage.height * DragPage.scale];
const Rounds = 3;
const root = new URL("..", import.meta.url).pathname;
const nativeBin = process.env.PIECEFUL_NATIVE_BIN ?? join(root, "build", "bin", "pieceful");

// CPU seconds of Chromium's processes by kind (the page's renderer, the GPU process, which
// draws its WebGL in software here, and the rest), read from /proc.
function chromiumCpu(rootPid) {
  const ticks = 100;  // USER_HZ on Linux
  const byKind = { renderer: 0, gpu: 0, other: 0 };
  const children = new Map();
  const stats = new Map();
  for (const pid of readdirSync("/proc").filter((p) => /^\d+$/.test(p))) {
    try {
      const fields = readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
      stats.set(Number(pid), { ppid: Number(fields[1]), cpu: (Number(fields[11]) + Number(fields[12])) / ticks });
      if (!children.has(Number(fields[1]))) children.set(Number(fields[1]), []);
      children.get(Number(fields[1])).push(Number(pid));
    } catch {
      // gone meanwhile
    }
  }
  const walk = [rootPid];
  while (walk.length) {
    const pid = walk.pop();
    const stat = stats.get(pid);
    if (stat) {
      let cmd = "";
      try {
        cmd = readFileSync(`/proc/${pid}/cmdline`, "utf8");
      } catch {
        // gone meanwhile
      }
      const kind = cmd.includes("--type=renderer") ? "renderer" : cmd.includes("--type=gpu-process") ? "gpu" : "other";
      byKind[kind] += stat.cpu;
    }
    walk.push(...(children.get(pid) ?? []));
  }
  return byKind;
}

// One drag on the open page; the page's CPU (renderer and GPU process) per frame the game drew.
async function webDrag(page, chromiumPid) {
  const s = await page.waitFor("a tray tile", async () => {
    const s = await page.status();
    return s?.settled && s.puzzle.tiles.some((t) => t.inTray && t.press) ? s : null;
  });
  const tray = s.puzzle.tray;
  const shown = s.puzzle.tiles.filter((t) => t.inTray && t.press && t.centre[1] > tray[1] + 40 && t.centre[1] < tray[1] + tray[3] - 40);
  const tile = shown[Math.floor(shown.length / 2)] ?? s.puzzle.tiles.find((t) => t.inTray && t.press);
  const { Performance } = page.client;
  await Performance.enable();
  const metric = async () => Object.fromEntries((await Performance.getMetrics()).metrics.map((m) => [m.name, m.value]));
  const frames = async () => Number((await page.script("dump frames")).split(" ")[2]);
  const a = page.css(tile.press);
  await page.touch("touchStart", [a]);
  await sleep(500);
  const [W, H] = DragWindow;
  const cx = W * 0.4, cy = H * 0.5, r = Math.min(W, H) * 0.25;
  const at = (i) => page.css([cx + r * Math.cos((2 * Math.PI * i) / 120), cy + r * Math.sin((2 * Math.PI * i) / 120)]);
  await page.touch("touchMove", [at(0)]);
  await sleep(200);
  const frames0 = await frames();
  const metric0 = await metric();
  const cpu0 = chromiumCpu(chromiumPid);
  const started = Date.now();
  const moves = 180;
  for (let i = 0; i < moves; ++i) {
    await page.touch("touchMove", [at(i)]);
    await sleep(16);
  }
  await sleep(100);
  const cpu1 = chromiumCpu(chromiumPid);
  const wall = (Date.now() - started) / 1000;
  const metric1 = await metric();
  const frames1 = await frames();
  await page.touch("touchEnd", []);
  await sleep(500);
  const drawn = Math.max(1, frames1 - frames0);
  const cpu = (kind) => cpu1[kind] - cpu0[kind];
  return {
    moves,
    framesDrawn: frames1 - frames0,
    framesPerSecond: (frames1 - frames0) / wall,
    pageCpuMsPerFrame: (1000 * (cpu("renderer") + cpu("gpu"))) / drawn,
    rendererCpuMsPerFrame: (1000 * cpu("renderer")) / drawn,
    gpuCpuMsPerFrame: (1000 * cpu("gpu")) / drawn,
    browserCpuMsPerFrame: (1000 * cpu("other")) / drawn,
    taskMsPerFrame: (1000 * (metric1.TaskDuration - metric0.TaskDuration)) / drawn,
    scriptMsPerFrame: (1000 * (metric1.ScriptDuration - metric0.ScriptDuration)) / drawn,
  };
}

// One run of the desktop game's drag (bench/windowed.py), its figures; null when it cannot run.
// The game writes its test status as the page does (the page's drag finds its tile by it).
function nativeDrag() {
  if (!existsSync(nativeBin)) {
    console.warn(`web bench: no desktop game at ${nativeBin}; the drag is measured on the web alone`);
    return null;
  }
  const out = join(mkdtempSync(join(tmpdir(), "pieceful-web-bench-")), "native.json");
  const run = spawnSync("python3", [join(root, "bench", "windowed.py"), "--bin", nativeBin, "--runs", "1",
    "--idle", "1", "--drag", "3", "--no-gallery", "--sizes", `${DragWindow[0]}x${DragWindow[1]}`, "--json", out,
    "--", "--test-status"],
  { stdio: ["ignore", "ignore", "inherit"] });
  if (run.status !== 0 || !existsSync(out)) {
    console.warn(`web bench: the desktop drag did not run (status ${run.status})`);
    return null;
  }
  const native = JSON.parse(readFileSync(out, "utf8"))[0].runs[0];
  rmSync(dirname(out), { recursive: true, force: true });
  return native;
}

const figures = {};
const browser = await Browser.launch();
try {
  const page = await browser.newPage(Phone);
  const first = await visit(page, `${base}?test-status=1&seed=1`);
  const later = await visit(page, `${base}?test-status=1&seed=1`);
  figures.downloadBytesBeforeInteractive = first.bytes;
  figures.firstVisit = first;
  figures.laterVisit = later;
  if (only !== "--startup") await dragAndMemory(page, browser, figures);
} finally {
  await browser.close();
}
for (const [k, v] of Object.entries(figures)) console.log(`${k}: ${JSON.stringify(v)}`);
if (output) writeFileSync(output, JSON.stringify(figures, null, 1));

async function dragAndMemory(page, browser, figures) {
  // 280 tiles of the first bundled photo, opened by taps as a player does (the driver's lines
  // cannot wait for a download inside one call), one tile dragged around the board.
  const centre = ([x, y, w, h]) => [x + w / 2, y + h / 2];
  const shown = async (name) => (await page.waitFor(name, async () => {
    const s = await page.status();
    return s?.settled && s.controls[name] ? s : null;
  })).controls[name];
  await page.tap(centre(await shown("consent-accept")));
  await sleep(1500);
  const photo = (await page.status()).photos.find((p) => p.icon);
  await page.tap(centre(photo.rect));
  await sleep(1000);
  await page.tap(centre(await shown("difficulty-4")));
  await sleep(500);
  await page.tap(centre(await shown("start")));
  let s = await page.waitFor("the puzzle at rest", async () => {
    const s = await page.status();
    return s?.puzzle && s.settled ? s : null;
  }, 60000);
  if (s.controls["tutorial-close"]) {
    await page.tap(centre(s.controls["tutorial-close"]));
    await sleep(1000);
    s = await page.status();
  }
  await sleep(500);
  // What the page holds, not what the collector has yet to free.
  await page.client.HeapProfiler.collectGarbage();
  const memory = await page.eval(
    "({ js: performance.memory.usedJSHeapSize, wasm: Module.HEAP8.buffer.byteLength })");
  figures.memory280 = { ...memory, totalMB: (memory.js + memory.wasm) / 1048576 };

  // The drag, web against native on this machine: the page turned to a landscape phone of the
  // desktop window's pixels, and the desktop game in a window of that size under Xvfb
  // (bench/windowed.py), each lifting a tray tile and circling it over the board at 60 moves a
  // second for 3 s; in turns, medians of the rounds.
  await page.setMetrics(DragPage);
  await page.waitFor("the puzzle turned", async () => {
    const s = await page.status();
    return s?.settled && s.window[0] === DragWindow[0] && s.window[1] === DragWindow[1];
  });
  const rounds = [];
  for (let round = 0; round < Rounds; ++round) {
    const native = nativeDrag();
    const web = await webDrag(page, browser.child.pid);
    rounds.push({ native, web });
    console.log(`drag round ${round + 1}: web ${web.pageCpuMsPerFrame.toFixed(2)} ms of CPU a drawn frame, ` +
      `native ${native?.drag_cpu_per_frame_ms?.toFixed(2) ?? "-"}`);
  }
  const median = (values) => {
    const v = values.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
    return v.length ? (v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2) : NaN;
  };
  const webMs = median(rounds.map((r) => r.web.pageCpuMsPerFrame));
  const nativeMs = median(rounds.map((r) => r.native?.drag_cpu_per_frame_ms));
  figures.drag280 = {
    window: DragWindow,
    webCpuMsPerDrawnFrame: webMs,
    webMainThreadMsPerDrawnFrame: median(rounds.map((r) => r.web.taskMsPerFrame)),
    webFramesPerSecond: median(rounds.map((r) => r.web.framesPerSecond)),
    nativeCpuMsPerDrawnFrame: nativeMs,
    nativeFramesPerSecond: median(rounds.map((r) => r.native?.drag_fps)),
    webOverNative: webMs / nativeMs,
    rounds,
  };
}
