// The browser build in Debian's Chromium on a phone-sized touch screen: the page loads, the
// splash leads to the consent step and the title, a new game reaches the room, a tap on a
// hotspot changes the view, and a save survives a reload and comes back with Continue.
//
//   node --test tests/web/        (after tools/escape.sh web has built build-web/)
//
// Screenshots of each step go to build-web/test-output/. The page is served from build-web/ by
// a server of this file's own on 127.0.0.1, closed when the tests end.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { readFile, mkdir } from "node:fs/promises";
import { existsSync } from "node:fs";
import { execFileSync } from "node:child_process";
import { gzipSync } from "node:zlib";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const site = path.join(root, "build-web");
const shots = path.join(site, "test-output");
const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".css": "text/css",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
};
const stepTimeout = 30_000; // the longest any one step may take: scene fades last seconds

let server, browser, address;

const compressed = new Map(); // file -> gzip of its body, made once per run
async function gzipped(file, body) {
  if (!compressed.has(file)) compressed.set(file, gzipSync(body, { level: 9 }));
  return compressed.get(file);
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {}
  }
  throw new Error("no chromium on PATH (set CHROMIUM to its path)");
}

before(async () => {
  assert.ok(existsSync(path.join(site, "escape-room.wasm")), "build-web/ holds no build: run tools/escape.sh web");
  await mkdir(shots, { recursive: true });
  server = createServer(async (req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    const file = path.join(site, path.normalize(decodeURIComponent(url.pathname === "/" ? "/index.html" : url.pathname)));
    if (!file.startsWith(site + path.sep)) return res.writeHead(403).end();
    try {
      const body = await readFile(file);
      const headers = { "content-type": types[path.extname(file)] ?? "application/octet-stream" };
      // Compressed as backends/web/serve.py and any web server send it.
      if (/gzip/.test(req.headers["accept-encoding"] ?? "")) {
        headers["content-encoding"] = "gzip";
        res.writeHead(200, headers).end(await gzipped(file, body));
      } else {
        res.writeHead(200, headers).end(body);
      }
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  address = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({
    executablePath: findChromium(),
    timeout: stepTimeout,
    args: [
      "--disable-gpu", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-quic",
      "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync",
      "--autoplay-policy=no-user-gesture-required",
    ],
  });
});

after(async () => {
  await browser?.close();
  await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
});

// A phone held upright: 390 x 844 CSS pixels at three device pixels each, touch only.
async function phone() {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 },
    deviceScaleFactor: 3,
    isMobile: true,
    hasTouch: true,
    userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Mobile Safari/537.36",
  });
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(e.message));
  page.on("console", (m) => {
    if (m.type() === "error") problems.push(m.text());
  });
  return { context, page, problems };
}

async function open(page) {
  await page.goto(address, { timeout: stepTimeout });
  await page.waitForFunction(() => document.body.dataset.state === "running", null, { timeout: stepTimeout });
}

const probe = (page, names = []) => page.evaluate((n) => window.Module.probe(n), names);

// Polls the game until the test holds, for at most stepTimeout.
async function until(page, what, names, holds) {
  const deadline = Date.now() + stepTimeout;
  let state;
  for (;;) {
    state = await probe(page, names);
    if (holds(state)) return state;
    if (Date.now() > deadline) assert.fail(`timed out waiting for ${what}; last state ${JSON.stringify(state)}`);
    await page.waitForTimeout(100);
  }
}

// Shown: active with its parents, and on the screen (the game parks views off screen).
function shows(state, name) {
  const o = state.objects[name];
  return o?.visible === true && o.x + o.w > 0 && o.y + o.h > 0 && o.x < state.window.w && o.y < state.window.h;
}

// Taps the middle of an object with a finger, through the page as a player's touch arrives,
// once it shows and has come to rest (windows slide in).
async function tap(page, name) {
  let last = null;
  const state = await until(page, `${name} to show and rest`, [name], (s) => {
    const o = s.objects[name];
    const resting = shows(s, name) && last !== null && o.x === last.x && o.y === last.y;
    last = o;
    return resting;
  });
  const o = state.objects[name];
  const box = await page.locator("#canvas").boundingBox();
  const scale = box.width / state.window.w;
  await page.touchscreen.tap(box.x + (o.x + o.w / 2) * scale, box.y + (o.y + o.h / 2) * scale);
}

async function shot(page, name) {
  await page.screenshot({ path: path.join(shots, `${name}.png`) });
}

test("the download fits a phone's budget: 12 MB in all, 3 MB of compressed WebAssembly", async () => {
  const files = ["index.html", "page.css", "page.js", "escape-room.js", "escape-room.wasm", "escape-room.data.js", "escape-room.data"];
  let sent = 0;
  for (const f of files) sent += (await gzipped(path.join(site, f), await readFile(path.join(site, f)))).length;
  const wasm = (await gzipped(path.join(site, "escape-room.wasm"), await readFile(path.join(site, "escape-room.wasm")))).length;
  assert.ok(sent <= 12 * 1024 * 1024, `the page sends ${sent} bytes`);
  assert.ok(wasm <= 3 * 1024 * 1024, `the compressed WebAssembly is ${wasm} bytes`);
});

test("the phone page fills the screen upright, without scrolling or zoom, behind a loading bar", async () => {
  const { context, page, problems } = await phone();
  await page.goto(address, { timeout: stepTimeout });
  assert.equal(await page.locator("#loading .bar").count(), 1);
  await page.waitForFunction(() => document.body.dataset.state === "running", null, { timeout: stepTimeout });
  const layout = await page.evaluate(() => ({
    viewport: document.querySelector("meta[name=viewport]").content,
    scrollable: document.documentElement.scrollHeight > innerHeight || document.documentElement.scrollWidth > innerWidth,
    touchAction: getComputedStyle(document.getElementById("canvas")).touchAction,
    canvas: document.getElementById("canvas").getBoundingClientRect().toJSON(),
    loadingShown: !document.getElementById("loading").hidden,
  }));
  assert.match(layout.viewport, /user-scalable=no/);
  assert.equal(layout.scrollable, false);
  assert.equal(layout.touchAction, "none");
  assert.deepEqual([layout.canvas.width, layout.canvas.height], [390, 844]);
  assert.equal(layout.loadingShown, false);
  // The portrait canvas is letterboxed: full width, bars above and below, at full pixel density.
  const state = await probe(page);
  assert.deepEqual(state.window, { w: 390 * 3, h: 844 * 3 });
  assert.deepEqual(problems, []);
  await context.close();
});

test("splash, consent, title, a new game into the room, a hotspot, a save that survives a reload", async () => {
  const { context, page, problems } = await phone();
  await open(page);
  let state = await probe(page);
  assert.equal(state.scene, "splash");
  await shot(page, "01-splash");

  await until(page, "the consent step", ["ConfirmCountryButton"], (s) => s.scene === "gdpr" && shows(s, "ConfirmCountryButton"));
  await shot(page, "02-consent");
  await tap(page, "ConfirmCountryButton");

  await until(page, "the title", ["NewGameButton"], (s) => s.scene === "title" && shows(s, "NewGameButton"));
  await shot(page, "03-title");
  // The title's music plays through SDL's audio device on the page's Web Audio context.
  const audio = await page.evaluate(() => window.Module.SDL2?.audioContext?.state);
  assert.equal(audio, "running");
  await tap(page, "NewGameButton");

  // A new game greets with the story and the how-to windows; closing both shows the room.
  await until(page, "the room", ["StoryCloseButton"], (s) => s.scene === "room1" && shows(s, "StoryCloseButton"));
  await tap(page, "StoryCloseButton");
  await tap(page, "HowtoCloseButton");
  state = await until(page, "the first view", ["S001Window", "S026Cord"], (s) => shows(s, "S001Window"));
  assert.equal(shows(state, "S026Cord"), false);
  await page.waitForTimeout(1200); // the how-to window slides away
  await shot(page, "04-room");
  const before = await page.screenshot();

  await tap(page, "S001Window");
  state = await until(page, "the window view", ["S001Window", "S026Cord"], (s) => shows(s, "S026Cord"));
  assert.equal(shows(state, "S001Window"), false);
  await shot(page, "05-window-view");
  assert.notDeepEqual(await page.screenshot(), before, "the view looks the same after the tap");

  await tap(page, "MenuOpenButton");
  await tap(page, "MenuSaveButton");
  const saved = await until(page, "the save notice", ["seikou"], (s) => shows(s, "seikou"));
  await shot(page, "06-saved");
  const stored = await page.evaluate(() => localStorage.getItem("escape-room/prefs.txt"));
  assert.match(stored ?? "", /flag/);

  await page.reload({ timeout: stepTimeout });
  await page.waitForFunction(() => document.body.dataset.state === "running", null, { timeout: stepTimeout });
  // Consent is remembered: the splash goes straight to the title.
  await until(page, "the title after the reload", ["ContinueButton"], (s) => s.scene === "title" && shows(s, "ContinueButton"));
  await shot(page, "07-title-after-reload");
  await tap(page, "ContinueButton");
  state = await until(page, "the room again", [], (s) => s.scene === "room1");
  assert.deepEqual(state.flags, saved.flags, "Continue brings back the flags that were saved");
  await page.waitForTimeout(2500); // the fade in
  await shot(page, "08-continued");
  assert.deepEqual(problems, []);
  await context.close();
});

test("on Android the browser's back button opens the quit dialog, and quitting ends the page", async () => {
  const { context, page, problems } = await phone();
  await page.goto(address + "?platform=android&scene=title", { timeout: stepTimeout });
  await page.waitForFunction(() => document.body.dataset.state === "running", null, { timeout: stepTimeout });
  let state = await until(page, "the title", ["NewGameButton", "End1"], (s) => shows(s, "NewGameButton"));
  assert.equal(shows(state, "End1"), false);
  await page.goBack({ timeout: stepTimeout });
  await until(page, "the quit dialog", ["End1"], (s) => shows(s, "End1"));
  assert.equal(page.url(), address + "?platform=android&scene=title", "back stays on the page");
  await shot(page, "09-quit-dialog");
  await tap(page, "QuitNoButton");
  await until(page, "the dialog to close", ["End1"], (s) => !shows(s, "End1"));
  await page.goBack({ timeout: stepTimeout });
  await tap(page, "QuitYesButton");
  await page.waitForFunction(() => document.body.dataset.state === "ended", null, { timeout: stepTimeout });
  assert.equal(await page.locator("#ended").isVisible(), true);
  assert.deepEqual(problems, []);
  await context.close();
});

test("an unreadable save is kept aside and the game starts as if nothing had been saved", async () => {
  const { context, page, problems } = await phone();
  await open(page);
  await page.evaluate(() => localStorage.setItem("escape-room/prefs.txt", "flag001 = 1\nnot a line\n"));
  await page.reload({ timeout: stepTimeout });
  await page.waitForFunction(() => document.body.dataset.state === "running", null, { timeout: stepTimeout });
  const storage = await page.evaluate(() => ({
    save: localStorage.getItem("escape-room/prefs.txt"),
    aside: localStorage.getItem("escape-room/prefs.txt.unreadable-1"),
  }));
  assert.equal(storage.save, null);
  assert.equal(storage.aside, "flag001 = 1\nnot a line\n");
  // Nothing saved: the first start's consent step comes again.
  await until(page, "the consent step", ["ConfirmCountryButton"], (s) => s.scene === "gdpr");
  assert.deepEqual(problems, []);
  await context.close();
});
