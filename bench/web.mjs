// The page in headless Chromium with a phone's metrics, served by nginx (./scripts/web bench):
// compressed bytes fetched before Home is interactive, navigation to the first frame and to an
// interactive Home (first visit on an empty profile, then a later visit with the browser's cache),
// the work per frame while a tile is dragged at 280 tiles, and the JS heap + wasm memory with that
// puzzle open. Prints one line per figure and writes them as JSON to OUTPUT. Each visit also
// says where its time went: the page's own marks ("pieceful-…": the splash shown by the page, the
// tab's lock taken, the script running, the code compiled with its workers, the saved data read,
// main, the engine made, the splash scene built, the game's first frame) and when each start-up
// file arrived, from navigation start.
// With --startup only the two visits are measured (for repeated and side-by-side runs).
//   node bench/web.mjs BASE_URL OUTPUT.json [--startup]
import { writeFileSync } from "node:fs";
import { Browser, sleep } from "../tests/web/browser.mjs";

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
  await page.client.Page.navigate({ url });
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

const figures = {};
const browser = await Browser.launch();
try {
  const page = await browser.newPage(Phone);
  const first = await visit(page, `${base}?test-status=1&seed=1`);
  const later = await visit(page, `${base}?test-status=1&seed=1`);
  figures.downloadBytesBeforeInteractive = first.bytes;
  figures.firstVisit = first;
  figures.laterVisit = later;
  if (only !== "--startup") await dragAndMemory(page, figures);
} finally {
  await browser.close();
}
for (const [k, v] of Object.entries(figures)) console.log(`${k}: ${JSON.stringify(v)}`);
if (output) writeFileSync(output, JSON.stringify(figures, null, 1));

async function dragAndMemory(page, figures) {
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
  const tile = s.puzzle.tiles.find((t) => t.inTray && t.press);
  const { Performance } = page.client;
  const metric = async () => Object.fromEntries((await Performance.getMetrics()).metrics.map((m) => [m.name, m.value]));
  const a = page.css(tile.press);
  await page.touch("touchStart", [a]);
  await sleep(450);
  await page.touch("touchMove", [{ x: a.x - 40, y: a.y }]);
  await sleep(200);
  const before = await metric();
  const moves = 120;
  for (let i = 0; i < moves; ++i) {
    const t = i / moves;
    await page.touch("touchMove", [{ x: 60 + 200 * Math.abs(Math.sin(t * 6)), y: 200 + 300 * t }]);
    await sleep(16);
  }
  const after = await metric();
  await page.touch("touchEnd", []);
  figures.drag280 = {
    moves,
    scriptMsPerMove: ((after.ScriptDuration - before.ScriptDuration) * 1000) / moves,
    taskMsPerMove: ((after.TaskDuration - before.TaskDuration) * 1000) / moves,
  };
  await sleep(500);
  const memory = await page.eval(
    "({ js: performance.memory.usedJSHeapSize, wasm: Module.HEAP8.buffer.byteLength })");
  figures.memory280 = { ...memory, totalMB: (memory.js + memory.wasm) / 1048576 };
}
