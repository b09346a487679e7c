// Debian's Chromium, headless, driven through the DevTools protocol: a phone's metrics and touch
// emulation, real touch events, screenshots, and the game's state read through the page.
import CDP from "chrome-remote-interface";
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export function findChromium() {
  for (const p of [process.env.PIECEFUL_CHROMIUM, "/usr/bin/chromium", "/usr/bin/chromium-browser"])
    if (p && existsSync(p)) return p;
  throw new Error("no chromium found (apt-get install chromium, or set PIECEFUL_CHROMIUM)");
}

// PIECEFUL_WEB_QUERY ("present=gpu") joins the address of every page opened, so that a whole run
// can take another of the page's options.
export function withExtraQuery(url) {
  const extra = process.env.PIECEFUL_WEB_QUERY;
  if (!extra) return url;
  return url + (url.includes("?") ? "&" : "?") + extra;
}

export class Browser {
  static async launch() {
    const profile = mkdtempSync(join(tmpdir(), "pieceful-chromium-"));
    const args = [
      "--headless=new", "--remote-debugging-port=0", `--user-data-dir=${profile}`,
      "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync",
      "--disable-quic", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--autoplay-policy=document-user-activation-required",
      "--disable-features=Translate,MediaRouter", "about:blank",
    ];
    // Chromium's sandbox will not start as root; the users of the game are not root.
    if (process.getuid?.() === 0) args.unshift("--no-sandbox");
    const child = spawn(findChromium(), args, { stdio: ["ignore", "ignore", "pipe"] });
    let stderr = "";
    child.stderr.on("data", (d) => (stderr += d));
    // The file may be there before its port is written into it (an empty read would fall back to
    // chrome-remote-interface's default port).
    const portFile = join(profile, "DevToolsActivePort");
    const readPort = () => (existsSync(portFile) ? Number(readFileSync(portFile, "utf8").split("\n")[0]) || 0 : 0);
    let port = 0;
    for (let i = 0; i < 300 && !(port = readPort()); ++i) await sleep(100);
    if (!port) {
      child.kill();
      throw new Error("chromium did not start:\n" + stderr.slice(-2000));
    }
    return new Browser(child, profile, port);
  }

  constructor(child, profile, port) {
    this.child = child;
    this.profile = profile;
    this.port = port;
    this.pages = [];
  }

  async newPage(metrics) {
    const target = await CDP.New({ port: this.port, url: "about:blank" });
    const client = await CDP({ port: this.port, target });
    const page = new Page(client, target, this.port);
    await page.init(metrics);
    this.pages.push(page);
    return page;
  }

  async close() {
    this.child.kill();
    await new Promise((r) => (this.child.exitCode !== null ? r() : this.child.once("exit", r)));
    // Its helper processes may still be writing into the profile for a moment.
    for (let i = 0; i < 20; ++i) {
      try {
        rmSync(this.profile, { recursive: true, force: true });
        break;
      } catch {
        await sleep(100);
      }
    }
  }
}

export class Page {
  constructor(client, target, port) {
    this.client = client;
    this.target = target;
    this.port = port;
    this.console = [];
  }

  async init(metrics) {
    const { Page, Runtime, Emulation } = this.client;
    await Page.enable();
    await Runtime.enable();
    Runtime.consoleAPICalled(({ args }) => this.console.push(args.map((a) => a.value ?? a.description).join(" ")));
    Runtime.exceptionThrown(({ exceptionDetails }) =>
      this.console.push("exception: " + (exceptionDetails.exception?.description ?? exceptionDetails.text)));
    await Emulation.setTouchEmulationEnabled({ enabled: true, maxTouchPoints: 5 });
    await this.setMetrics(metrics);
  }

  async setMetrics({ width, height, scale }) {
    this.metrics = { width, height, scale };
    await this.client.Emulation.setDeviceMetricsOverride({
      width, height, deviceScaleFactor: scale, mobile: true,
      screenOrientation: width > height ? { type: "landscapePrimary", angle: 90 } : { type: "portraitPrimary", angle: 0 },
    });
  }

  async goto(url) {
    const loaded = this.client.Page.loadEventFired();
    await this.client.Page.navigate({ url: withExtraQuery(url) });
    await loaded;
  }

  async reload() {
    const loaded = this.client.Page.loadEventFired();
    await this.client.Page.reload({ ignoreCache: false });
    await loaded;
  }

  async eval(expression) {
    const { result, exceptionDetails } = await this.client.Runtime.evaluate({ expression, awaitPromise: true, returnByValue: true });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value;
  }

  // One line of the game's script driver, as the page exports it.
  async script(line) {
    return this.eval(`window.piecefulScript(${JSON.stringify(line)})`);
  }

  // The game's test status (window pixels, origin top-left), or null before the first one.
  async status() {
    return this.eval(`(function () {
      try { return JSON.parse(new TextDecoder().decode(Module.FS.readFile("/data/test_status.json"))); }
      catch (e) { return null; } })()`);
  }

  async waitFor(what, check, timeoutMs = 30000) {
    const until = Date.now() + timeoutMs;
    let last;
    while (Date.now() < until) {
      last = await check();
      if (last) return last;
      await sleep(50);
    }
    throw new Error(`timed out waiting for ${what}`);
  }

  async waitForScene(name, timeoutMs = 60000) {
    return this.waitFor(`scene ${name}`, async () => {
      const answer = await this.eval("typeof window.piecefulScript === 'function' && Module.calledRun ? piecefulScript('dump scene') : ''");
      return answer === `scene ${name}` ? answer : null;
    }, timeoutMs);
  }

  // Touch points in CSS pixels; a window pixel is scale of them.
  css([x, y]) {
    return { x: x / this.metrics.scale, y: y / this.metrics.scale };
  }

  async touch(type, points) {
    await this.client.Input.dispatchTouchEvent({
      type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i, radiusX: 1, radiusY: 1, force: 1 })),
    });
  }

  // A finger pressed at `from`, moved in steps to `to`, held still and lifted (window pixels).
  async drag(from, to, { steps = 12, holdMs = 450, restMs = 120 } = {}) {
    const a = this.css(from), b = this.css(to);
    await this.touch("touchStart", [a]);
    await sleep(holdMs);
    for (let i = 1; i <= steps; ++i) {
      await this.touch("touchMove", [{ x: a.x + ((b.x - a.x) * i) / steps, y: a.y + ((b.y - a.y) * i) / steps }]);
      await sleep(16);
    }
    await sleep(restMs);
    await this.touch("touchEnd", []);
  }

  // A finger's tap: down for about as long as a person's (a tenth of a second and a bit).
  async tap(point) {
    const p = this.css(point);
    await this.touch("touchStart", [p]);
    await sleep(150);
    await this.touch("touchEnd", []);
  }

  // Two fingers from a pair of points to another (window pixels), for pinches and pans.
  async twoFingers(from, to, steps = 14) {
    const a = from.map((p) => this.css(p)), b = to.map((p) => this.css(p));
    await this.touch("touchStart", [{ ...a[0], id: 1 }, { ...a[1], id: 2 }]);
    await sleep(60);
    for (let i = 1; i <= steps; ++i) {
      const at = (k) => ({ x: a[k].x + ((b[k].x - a[k].x) * i) / steps, y: a[k].y + ((b[k].y - a[k].y) * i) / steps, id: k + 1 });
      await this.touch("touchMove", [at(0), at(1)]);
      await sleep(16);
    }
    await sleep(100);
    await this.touch("touchEnd", []);
  }

  // The tab to the front of its window, as a player coming back to it (the one before is hidden).
  async bringToFront() {
    await this.client.Page.bringToFront();
  }

  async screenshot(path) {
    const { data } = await this.client.Page.captureScreenshot({ format: "png" });
    writeFileSync(path, Buffer.from(data, "base64"));
  }

  async close() {
    await this.client.close();
    await CDP.Close({ port: this.port, id: this.target.id });
  }
}

export { sleep };
