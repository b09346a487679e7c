// The page as a phone's browser plays it: headless Chromium with touch emulation against the page
// served by the real nginx (./scripts/web serve). Every gesture is a touch event; the game's state
// is read from its test status (?test-status=1) and the script driver's dumps.
//   node tests/web/run.mjs BASE_URL OUTPUT_DIR [TEST_NAME_FILTER]
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { Browser, sleep } from "./browser.mjs";

const [base, output, filter] = process.argv.slice(2);
if (!base || !output) {
  console.error("usage: node tests/web/run.mjs BASE_URL OUTPUT_DIR [FILTER]");
  process.exit(2);
}
mkdirSync(output, { recursive: true });

const Portrait = { width: 390, height: 844, scale: 3 };
const Landscape = { width: 844, height: 390, scale: 3 };
const Tablet = { width: 820, height: 1180, scale: 2 };
const TabletLandscape = { width: 1180, height: 820, scale: 2 };
const Main = 2;

function assert(condition, message) {
  if (!condition) throw new Error(message);
}
const centre = ([x, y, w, h]) => [x + w / 2, y + h / 2];
const inside = ([x, y, w, h], [W, H]) => x >= -1 && y >= -1 && x + w <= W + 1 && y + h <= H + 1;

async function settled(page, what = "the screen at rest", extra = () => true) {
  return page.waitFor(what, async () => {
    const s = await page.status();
    return s && s.settled && extra(s) ? s : null;
  }, 30000);
}

// A control once it is shown and has stopped moving (panels slide and fade in).
async function control(page, name, timeoutMs = 30000) {
  let last = "", same = 0;
  const s = await page.waitFor(`control ${name} at rest`, async () => {
    const s = await page.status();
    const rect = JSON.stringify(s?.controls[name] ?? null);
    same = rect === last && rect !== "null" ? same + 1 : 0;
    last = rect;
    return same >= 3 && s.settled ? s : null;
  }, timeoutMs);
  return s.controls[name];
}

async function tapControl(page, name) {
  await page.tap(centre(await control(page, name)));
}

// The first start of a fresh profile: splash, Home with the consent panel, accepted by a tap.
async function startFresh(page, query = "") {
  await page.goto(`${base}?test-status=1&seed=1${query}`);
  await page.waitForScene("Home");
  await tapControl(page, "consent-accept");
  await page.waitFor("the consent panel gone", async () => !(await page.status())?.controls["consent-accept"]);
}

async function openFromGallery(page, difficulty = 0) {
  await tapControl(page, "tab-gallery");
  const s = await page.waitFor("a photo's icon in the gallery", async () => {
    const s = await page.status();
    return s && s.settled && s.photos.some((p) => p.icon) ? s : null;
  });
  const photo = s.photos.find((p) => p.icon);
  await page.tap(centre(photo.rect));
  await tapControl(page, `difficulty-${difficulty}`);
  await tapControl(page, "start");
  await page.waitFor("the puzzle open", async () => {
    const s = await page.status();
    return s && s.scene === Main && s.puzzle && s.settled ? s : null;
  }, 60000);
  // The tile shapes are fetched after Home; the start waits for them, so no tile is square.
  const log = await page.script("dump log");
  assert(!/Tile masks \d unavailable/.test(log), `a puzzle opened without its tile shapes:\n${log}`);
  const tutorial = (await page.status()).controls["tutorial-close"];
  if (tutorial) {
    await page.tap(centre(tutorial));
    await page.waitFor("the tutorial closed", async () => !(await page.status()).controls["tutorial-close"]);
  }
  return photo.name;
}

// An interstitial may come over the end card a second after the completion: it is closed as a
// player closes it, by its button once that shows (3 s).
async function closeInterstitial(page) {
  const deadline = Date.now() + 10000;
  while (Date.now() < deadline) {
    const close = (await page.status())?.controls?.["ad-close"];
    if (close) {
      await page.tap(centre(close));
      await page.waitFor("the advert closed", async () => !(await page.status())?.controls?.["ad-close"]);
      return;
    }
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
}

// Drags tray tiles home by touch until `count` more are home.
async function placeTiles(page, count) {
  for (let n = 0; n < count; ++n) {
    const s = await settled(page);
    const tile = s.puzzle.tiles.find((t) => t.inTray && t.press && !t.atHome);
    assert(tile, "no tray tile to take");
    await page.drag(tile.press, tile.home);
    await page.waitFor(`tile ${tile.index} home`, async () => {
      const s = await page.status();
      return s && s.settled && s.puzzle?.tiles.find((t) => t.index === tile.index)?.atHome;
    });
  }
}

// Every screen but the board (consent, gallery, difficulty dialog, My Works, settings, the quit
// question), each turned to the given shapes (a phone's two by default) while it is open; `check`
// gets each screen's settled status and the faults found. Screenshots of each are kept.
async function walkTheScreens(browser, check, shapes = [Landscape, Portrait]) {
  const faults = [];
  const page = await browser.newPage(Portrait);
  const fits = async (screen) => {
    for (const metrics of shapes) {
      await page.setMetrics(metrics);
      const want = [metrics.width * metrics.scale, metrics.height * metrics.scale];
      const s = await page.waitFor(`${screen} at ${want}`, async () => {
        const s = await page.status();
        return s && s.window[0] === want[0] && s.window[1] === want[1] && s.settled ? s : null;
      });
      await sleep(300);  // a panel turned with the window slides to its new place
      const shape = `${metrics.width}x${metrics.height}`;
      await page.screenshot(join(output, `${screen}-${shape}.png`));
      check(`${screen} ${shape}`, await settled(page), metrics, faults);
    }
  };
  await page.goto(`${base}?test-status=1&seed=1`);
  await page.waitForScene("Home");
  await control(page, "consent-accept");
  await fits("consent");
  await tapControl(page, "consent-accept");
  await page.waitFor("the consent panel gone", async () => !(await page.status())?.controls["consent-accept"]);
  await tapControl(page, "tab-gallery");
  const s = await page.waitFor("the gallery's icons", async () => {
    const s = await page.status();
    return s?.settled && s.photos.some((p) => p.icon) ? s : null;
  });
  await fits("gallery");
  await page.tap(centre(s.photos.find((p) => p.icon).rect));
  await control(page, "start");
  await fits("difficulty");
  await tapControl(page, "dialog-x");
  await page.waitFor("the difficulty dialog closed", async () => !(await page.status())?.controls["start"]);
  await tapControl(page, "tab-myworks");
  await control(page, "completed");
  await fits("myworks");
  await tapControl(page, "settings");
  await control(page, "dialog-close");
  await fits("settings");
  await tapControl(page, "dialog-close");
  await page.waitFor("the settings closed", async () => !(await page.status())?.controls["dialog-close"]);
  await tapControl(page, "quit");
  await control(page, "no");
  await fits("quit");
  await tapControl(page, "no");
  assert(faults.length === 0, faults.join("\n"));
}

// The driver's audio lines: where the sound goes (the page's AudioContext state), the music's
// track, state and position (seconds the output has got into it, null when none), the effects'
// mute.
async function audio(page) {
  const text = await page.script("dump audio");
  const music = /^audio music (\S+) (\S+) volume \S+ muted \S+ at (\S+)$/m.exec(text);
  assert(music, `no music line in ${text}`);
  return {
    text,
    output: /^audio output (\S+)$/m.exec(text)?.[1],
    track: music[1],
    music: music[2],
    at: music[3] === "none" ? null : Number(music[3]),
    effectsMuted: /^audio effects volume \S+ muted on$/m.test(text),
  };
}

// Music that sounds: the output runs and the position in the track moves on between two looks.
async function musicSounds(page, what) {
  let first = null;
  return page.waitFor(what, async () => {
    const a = await audio(page);
    if (a.output !== "running" || a.music !== "playing" || a.at === null) return (first = null);
    if (first === null || a.at < first) return ((first = a.at), null);
    return a.at > first + 0.3 ? a : null;
  });
}

const musicFetched = (page) => page.eval(`performance.getEntriesByType("resource")
  .filter((e) => e.name.includes("/resources/music/")).map((e) => e.name)`);

// The page's two ways of drawing side by side: each from a fresh profile through the same steps.
// The page is opened with its own present= whatever PIECEFUL_WEB_QUERY says.
async function startWithPresent(browser, present) {
  const page = await browser.newPage(Portrait);
  const loaded = page.client.Page.loadEventFired();
  await page.client.Page.navigate({ url: `${base}?test-status=1&seed=1&present=${present}` });
  await loaded;
  await page.waitForScene("Home");
  await tapControl(page, "consent-accept");
  await page.waitFor("the consent panel gone", async () => !(await page.status())?.controls["consent-accept"]);
  return page;
}

async function screenshotData(page) {
  await settled(page);
  await sleep(500);
  return (await page.client.Page.captureScreenshot({ format: "png" })).data;
}

// Two PNG screenshots compared by the page itself. Texture filtering differs between WebGL and
// the CPU at the edges of scaled pictures and glyphs (linear against nearest, and WebGL's dark
// fringe where it filters a picture's opaque edge with the transparent black beyond it), so a
// pixel of one counts as wrong only when it lies outside the range of the other's 5 x 5
// neighbourhood, give or take a margin, in some channel: a misplaced, missing or stale drawing
// does not fit in such a range. The fringes leave a few hundredths of a percent.
async function comparePictures(page, a, b) {
  return page.eval(`(async function () {
    const pixels = async (png) => {
      const image = new Image();
      image.src = "data:image/png;base64," + png;
      await image.decode();
      const c = document.createElement("canvas");
      c.width = image.width;
      c.height = image.height;
      const context = c.getContext("2d");
      context.drawImage(image, 0, 0);
      return context.getImageData(0, 0, c.width, c.height);
    };
    const [x, y] = [await pixels(${JSON.stringify(a)}), await pixels(${JSON.stringify(b)})];
    if (x.width !== y.width || x.height !== y.height) return { sizes: [x.width, x.height, y.width, y.height] };
    const w = x.width, h = x.height, margin = ${PictureMargin};
    let differ = 0, wrong = 0, first = null;
    const outside = (p, q, i, X, Y) => {
      for (let k = 0; k < 3; ++k) {
        let lo = 255, hi = 0;
        for (let dy = -2; dy <= 2; ++dy)
          for (let dx = -2; dx <= 2; ++dx) {
            const v = q[((Math.min(h - 1, Math.max(0, Y + dy))) * w + Math.min(w - 1, Math.max(0, X + dx))) * 4 + k];
            lo = Math.min(lo, v);
            hi = Math.max(hi, v);
          }
        if (p[i + k] < lo - margin || p[i + k] > hi + margin) return true;
      }
      return false;
    };
    for (let Y = 0; Y < h; ++Y)
      for (let X = 0; X < w; ++X) {
        const i = (Y * w + X) * 4;
        if (x.data[i] === y.data[i] && x.data[i + 1] === y.data[i + 1] && x.data[i + 2] === y.data[i + 2]) continue;
        ++differ;
        if (outside(x.data, y.data, i, X, Y) || outside(y.data, x.data, i, X, Y)) {
          ++wrong;
          first = first ?? [X, Y];
        }
      }
    return { pixels: w * h, differ, wrong, first };
  })()`);
}
const PictureMargin = 16;

async function compareThePaths(auto, gpu) {
  const renderer = await gpu.eval(`(function () {
    const gl = document.createElement("canvas").getContext("webgl");
    const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
    return gl ? String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER)) : "";
  })()`);
  const software = !renderer || /swiftshader|llvmpipe|software/i.test(renderer);
  const said = (page, words) => page.console.some((line) => line.includes(words));
  const surfaceWords = "Presenting in the window's surface, only what changed";
  assert(said(gpu, "Presenting whole frames through"), `present=gpu did not draw whole frames:\n${gpu.console.join("\n")}`);
  assert(said(auto, surfaceWords) === software,
    `WebGL draws with "${renderer}" yet the page chose otherwise:\n${auto.console.join("\n")}`);
  const steps = [
    ["home", async () => {}],
    ["gallery", async (page) => {
      await tapControl(page, "tab-gallery");
      await page.waitFor("the gallery's icons", async () => (await page.status())?.photos?.some((p) => p.icon));
    }],
    // Tiles dragged home: what a drag leaves behind is drawn again in part.
    ["puzzle", async (page) => {
      await openFromGallery(page, 0);
      await placeTiles(page, 2);
    }],
  ];
  for (const [name, step] of steps) {
    await step(auto);
    await step(gpu);
    const [a, b] = [await screenshotData(auto), await screenshotData(gpu)];
    writeFileSync(join(output, `present-${name}-auto.png`), Buffer.from(a, "base64"));
    writeFileSync(join(output, `present-${name}-gpu.png`), Buffer.from(b, "base64"));
    const d = await comparePictures(auto, a, b);
    console.log(`  ${name}: ${JSON.stringify(d)}`);
    assert(!d.sizes, `${name}: the screenshots differ in size ${d.sizes}`);
    assert(d.wrong <= d.pixels / 1000, `${name}: ${d.wrong} pixels differ beyond filtering: ${JSON.stringify(d)}`);
  }
}

const tests = {
  // On a machine without a GPU (this one: WebGL through SwiftShader) the page draws on the CPU
  // and sends the 2D canvas only what changed; it must look as WebGL's whole frames do.
  async "Web.SoftwareWebGlDrawsOnlyWhatChangedAndLooksAsWebGlDoes"(browser) {
    // A browser each: a second tab of one profile would find the game open elsewhere.
    const other = await Browser.launch();
    try {
      await compareThePaths(await startWithPresent(browser, "auto"), await startWithPresent(other, "gpu"));
    } finally {
      await other.close();
    }
  },

  async "Web.TwelveTilesByTouchToMyWorksWithAReloadHalfWay"(browser) {
    const page = await browser.newPage(Portrait);
    await startFresh(page);
    const photo = await openFromGallery(page, 0);
    let s = await page.status();
    assert(s.puzzle.tiles.length === 12, `12 tiles expected, got ${s.puzzle.tiles.length}`);
    await placeTiles(page, 6);
    const board = await page.script("dump board");
    // Written back to IndexedDB at once, as when the tab is hidden; then the page is loaded anew.
    await page.eval("Module.piecefulPersist()");
    await page.reload();
    await page.waitForScene("Home");
    await tapControl(page, "tab-myworks");
    await page.waitFor("My Works shown", async () => (await page.script("dump home")).includes("myworks"));
    const cell = await page.waitFor("the unfinished puzzle in My Works", async () => {
      const s = await page.status();
      return s?.settled && s.unfinished.find((c) => `${c.pack}_${c.photo}` === photo);
    });
    await page.tap(centre(cell.rect));
    await page.waitFor("the puzzle open again", async () => {
      const s = await page.status();
      return s && s.scene === Main && s.puzzle && s.settled;
    }, 60000);
    // The same tiles in the same places; the board may list them in another order.
    const sorted = (text) => text.split("\n").sort();
    const reopened = sorted(await page.script("dump board"));
    const differs = sorted(board).filter((l, i) => l !== reopened[i]);
    assert(differs.length === 0, `the reopened puzzle differs from the one left: ${differs.slice(0, 3).join(" | ")}\n${reopened.slice(0, 3).join(" | ")}`);
    s = await page.status();
    assert(s.puzzle.tiles.filter((t) => t.atHome).length === 6, "six tiles home after the reload");
    await placeTiles(page, 6);
    await page.waitFor("the end card", async () => (await page.status())?.puzzle?.endCard);
    await closeInterstitial(page);
    await tapControl(page, "home");
    await page.waitForScene("Home");
    await tapControl(page, "tab-myworks");
    await page.waitFor("My Works shown", async () => (await page.script("dump home")).includes("myworks"));
  },

  async "Web.PinchOutZoomsTheBoardIn"(browser) {
    const page = await browser.newPage(Portrait);
    await startFresh(page);
    await openFromGallery(page, 1);
    await placeTiles(page, 1);
    const before = await page.script("dump zoom");
    let s = await settled(page);
    const tile = s.puzzle.tiles.find((t) => t.atHome);
    const [x, y] = tile.centre;
    await page.twoFingers([[x - 60, y], [x + 60, y]], [[x - 240, y], [x + 240, y]]);
    s = await settled(page);
    const after = await page.script("dump zoom");
    assert(Number(after.split(" ")[1]) > Number(before.split(" ")[1]), `a pinch out zooms in: ${before} → ${after}`);
  },

  async "Web.TwoFingersPanTheZoomedBoard"(browser) {
    const page = await browser.newPage(Portrait);
    await startFresh(page);
    await openFromGallery(page, 1);
    await placeTiles(page, 1);
    let s = await settled(page);
    const tile = s.puzzle.tiles.find((t) => t.atHome);
    const [x, y] = tile.centre;
    await page.twoFingers([[x - 60, y], [x + 60, y]], [[x - 240, y], [x + 240, y]]);
    s = await settled(page);
    const after = await page.script("dump zoom");
    // Two fingers moving together pan the zoomed board (each way it has room to go). They land on
    // the board and stay on the screen: a finger pushed off its edge stops there, which is a pinch.
    let moved = s.puzzle.tiles.find((t) => t.index === tile.index).centre;
    const [W, H] = s.window;
    const cx = Math.min(Math.max(x, 480), W - 480), cy = Math.min(Math.max(y, 400), H - 400);
    const pans = [];
    for (const [dx, dy] of [[120, 0], [-120, 0], [0, 120], [0, -120]]) {
      await page.twoFingers([[cx - 90, cy], [cx + 90, cy]], [[cx - 90 + dx * 3, cy + dy * 3], [cx + 90 + dx * 3, cy + dy * 3]]);
      s = await settled(page);
      const now = s.puzzle.tiles.find((t) => t.index === tile.index).centre;
      pans.push([now[0] - moved[0], now[1] - moved[1], (await page.script("dump zoom")).split(" ")[1]]);
      moved = now;
    }
    assert(pans.some(([px, py]) => Math.abs(px) > 60 || Math.abs(py) > 60), `no pan moved the board: ${JSON.stringify(pans)}`);
    // A pan follows the fingers, never against them.
    [[120, 0], [-120, 0], [0, 120], [0, -120]].forEach(([dx, dy], i) =>
      assert(pans[i][0] * dx >= 0 && pans[i][1] * dy >= 0, `pan ${i} went against the fingers: ${JSON.stringify(pans)}`));
    const end = await page.script("dump zoom");
    assert(end === after, `a pan keeps the zoom: ${after} → ${end} (pans ${JSON.stringify(pans)})`);
  },

  // Portrait shows Home whole: every control of every screen lies inside the window.
  async "Web.HomeGalleryMyWorksAndDialogsLieInsideAPhonesWindow"(browser) {
    await walkTheScreens(browser, (screen, s, metrics, faults) => {
      for (const [name, rect] of Object.entries(s.controls))
        if (!inside(rect, s.window)) faults.push(`${screen}: ${name} ${rect} outside the window ${s.window}`);
    });
  },

  async "Web.TheMenusFullScreenEntryFillsTheScreenAndLeavesIt"(browser) {
    const page = await browser.newPage(Landscape);
    await startFresh(page);
    await openFromGallery(page, 0);
    for (const want of [true, false]) {
      await tapControl(page, "menu");
      await tapControl(page, "fullscreen");
      await page.waitFor(want ? "the page full screen" : "the page back from full screen", async () =>
        (await page.eval("document.fullscreenElement !== null")) === want);
      await page.waitFor("the menu closed", async () => !(await page.status())?.controls["fullscreen"]);
    }
  },

  // Browsers start a page's audio only after a gesture; the music is not in the start-up download
  // but fetched, as OGG, once it can be heard. The settings' switches stop it and mute the effects.
  async "Web.MusicStartsOnTheFirstTapAndFollowsTheSettings"(browser) {
    const page = await browser.newPage(Portrait);
    await page.goto(`${base}?test-status=1&seed=1`);
    await page.waitForScene("Home");
    await control(page, "consent-accept");
    let a = await audio(page);
    assert(a.output === "suspended" && a.music === "loading" && a.at === null, `before any tap:\n${a.text}`);
    assert((await musicFetched(page)).length === 0, "the music was fetched before a tap");
    await tapControl(page, "consent-accept");
    await page.waitFor("the AudioContext running", () => page.eval("Module.SDL2.audioContext.state === 'running'"));
    a = await musicSounds(page, "the music sounding after the first tap");
    const fetched = await musicFetched(page);
    assert(fetched.length === 1 && fetched[0].endsWith(`/resources/music/${a.track}.ogg`), `fetched ${fetched}`);
    const served = await fetch(`${base}resources/music/${a.track}.ogg`);
    const bytes = Buffer.from(await served.arrayBuffer());
    assert(served.headers.get("content-type") === "audio/ogg" && bytes.subarray(0, 4).toString() === "OggS",
      `the track is not sent as OGG: ${served.headers.get("content-type")}, ${bytes.subarray(0, 4)}`);
    assert(bytes.length < 1024 * 1024, `the track is ${bytes.length} bytes`);

    await tapControl(page, "settings");
    await tapControl(page, "music");
    a = await page.waitFor("the music stopped", async () => {
      const a = await audio(page);
      return a.music === "stopped" && a.at === null ? a : null;
    });
    assert(a.output === "running" && !a.effectsMuted, `music off leaves the sound on:\n${a.text}`);
    await tapControl(page, "sound");
    await page.waitFor("the effects muted", async () => (await audio(page)).effectsMuted);
    await tapControl(page, "music");
    await musicSounds(page, "the music sounding again");
  },

  async "Web.MusicStopsWhileTheTabIsHiddenAndGoesOnWhenShown"(browser) {
    const page = await browser.newPage(Portrait);
    await startFresh(page);
    await musicSounds(page, "the music sounding");
    const other = await browser.newPage(Portrait);
    await other.bringToFront();
    await page.waitFor("the tab hidden", () => page.eval("document.visibilityState === 'hidden'"));
    const hidden = await page.waitFor("the output suspended", async () => {
      const a = await audio(page);
      return a.output === "suspended" ? a : null;
    });
    await sleep(1500);
    const later = await audio(page);
    assert(later.at === hidden.at, `the music went on in a hidden tab: ${hidden.at} → ${later.at}`);
    await page.bringToFront();
    await musicSounds(page, "the music going on with the tab shown");
  },

  async "Web.ASecondTabIsRefused"(browser) {
    const first = await browser.newPage(Portrait);
    await startFresh(first);
    const second = await browser.newPage(Portrait);
    await second.goto(`${base}?test-status=1`);
    const text = await second.waitFor("the second tab's message", () =>
      second.eval("document.getElementById('message').textContent"));
    assert(/already open in another tab/.test(text), text);
    assert((await second.eval("typeof Module._main")) === "undefined", "the second tab started the game");
    assert((await first.script("dump scene")) === "scene Home", "the first tab goes on");
  },

  // The page's splash stands until the game draws: code that cannot be fetched must end it with
  // a message, not leave it looking as if it loads on.
  async "Web.CodeThatCannotBeFetchedIsSaidSo"(browser) {
    const page = await browser.newPage(Portrait);
    await page.client.Network.enable();
    await page.client.Network.setBlockedURLs({ urls: ["*pieceful.wasm"] });
    await page.goto(`${base}?test-status=1`);
    const text = await page.waitFor("the page's message", () =>
      page.eval("document.getElementById('message').textContent"));
    assert(/could not be loaded/.test(text), text);
    assert(!(await page.eval("!!document.getElementById('splash')")), "the splash still stands");
  },

  async "Web.PortraitLandscapeAndARotationWithAPuzzleOpen"(browser) {
    const page = await browser.newPage(Portrait);
    await startFresh(page);
    await openFromGallery(page, 1);
    for (const metrics of [Landscape, Portrait, Landscape]) {
      await page.setMetrics(metrics);
      const want = [metrics.width * metrics.scale, metrics.height * metrics.scale];
      const s = await page.waitFor(`the window at ${want}`, async () => {
        const s = await page.status();
        return s && s.window[0] === want[0] && s.window[1] === want[1] && s.settled ? s : null;
      });
      for (const [name, rect] of Object.entries(s.controls))
        assert(inside(rect, s.window), `${name} ${rect} outside the window ${s.window}`);
      assert(inside(s.puzzle.tray, s.window), `the tray ${s.puzzle.tray} outside ${s.window}`);
      await page.screenshot(join(output, `puzzle-${metrics.width}x${metrics.height}.png`));
    }
  },
};

// A failed test leaves each page's screenshot, last status and console in the output folder.
async function keep(page, name) {
  await page.screenshot(join(output, `${name}.png`)).catch(() => {});
  const status = await page.status().catch(() => null);
  writeFileSync(join(output, `${name}.status.json`), JSON.stringify(status, null, 1));
  writeFileSync(join(output, `${name}.console.txt`), page.console.join("\n"));
  const dumps = [];
  for (const line of ["dump scene", "dump dialogs", "dump dialog", "dump log", "dump cache"])
    dumps.push(await page.script(line).catch((e) => `${line}: ${e.message}`));
  writeFileSync(join(output, `${name}.dumps.txt`), dumps.join("\n"));
}

// A fingertip's size on every control of the puzzle screen, on a phone and a tablet each way up.
tests["Web.PuzzleButtonsAreAtLeast44CssPixelsOnPhonesAndTablets"] = async (browser) => {
  const page = await browser.newPage(Landscape);
  await startFresh(page);
  await openFromGallery(page, 1);
  const faults = [];
  for (const metrics of [Landscape, Portrait, TabletLandscape, Tablet]) {
    await page.setMetrics(metrics);
    const want = [metrics.width * metrics.scale, metrics.height * metrics.scale];
    const s = await page.waitFor(`the puzzle at ${want}`, async () => {
      const s = await page.status();
      return s && s.window[0] === want[0] && s.window[1] === want[1] && s.settled ? s : null;
    });
    const shape = `${metrics.width}x${metrics.height}`;
    await page.screenshot(join(output, `puzzle-touch-${shape}.png`));
    for (const [name, rect] of Object.entries(s.controls))
      if (Math.min(rect[2], rect[3]) < 44 * metrics.scale - 1) faults.push(`${shape}: ${name} ${rect} is under 44 CSS px`);
  }
  assert(faults.length === 0, faults.join("\n"));
};

// Tabs, switches, the consent buttons, close buttons, the pack strip's buttons and the photos:
// a fingertip's size on phones and tablets, portrait dialogs laid out upright instead of shrunk.
tests["Web.HomeGalleryMyWorksAndDialogControlsAreAtLeast44CssPixels"] = async (browser) => {
  await walkTheScreens(browser, (screen, s, metrics, faults) => {
    const rects = Object.entries(s.controls);
    if (screen.startsWith("gallery")) {
      s.photos.forEach((p) => rects.push([p.name, p.rect]));
      s.packs.forEach((p) => rects.push([`pack ${p.name}`, p.rect]));
    }
    for (const [name, rect] of rects)
      if (Math.min(rect[2], rect[3]) < 44 * metrics.scale - 1) faults.push(`${screen}: ${name} ${rect} is under 44 CSS px`);
  }, [Landscape, Portrait, TabletLandscape, Tablet]);
};

// The longest test takes a minute or two on a loaded machine.
const TestLimitMs = 10 * 60 * 1000;
let passed = 0, failed = 0;
for (const [name, test] of Object.entries(tests)) {
  if (filter ? !name.includes(filter) : name.startsWith("Known.")) continue;
  // Each test has a browser of its own: a fresh profile, so fresh IndexedDB.
  const browser = await Browser.launch();
  const started = Date.now();
  try {
    // A test that waits on a call the page never answers fails rather than holding the run.
    let timer;
    const limit = new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`no end after ${TestLimitMs / 1000} s`)), TestLimitMs);
    });
    await Promise.race([test(browser), limit]).finally(() => clearTimeout(timer));
    ++passed;
    console.log(`[ PASS ] ${name} (${Date.now() - started} ms)`);
  } catch (e) {
    ++failed;
    console.log(`[ FAIL ] ${name} (${Date.now() - started} ms): ${e.message}`);
    for (const [i, page] of browser.pages.entries())
      await Promise.race([keep(page, `${name}.${i + 1}`), sleep(30000)]);
  } finally {
    await browser.close();
  }
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
