// The page around the game: settings from the address, the loading bar, full screen, and the
// screen shown once the game has quit. Emscripten's loader reads the Module object made here.
"use strict";

(function () {
  const query = new URLSearchParams(window.location.search);
  const args = [];
  // The device settings the desktop program takes on its command line, from the address:
  // ?language=Japanese&platform=android&net=none&model=Pixel&scene=title
  for (const name of ["language", "platform", "net", "model", "scene"]) {
    if (query.has(name)) args.push("--" + name, query.get(name));
  }
  if (!query.has("platform")) {
    args.push("--platform", /Android/i.test(navigator.userAgent) ? "android" : "desktop");
  }

  const loading = document.getElementById("loading");
  const fill = loading.querySelector(".fill");
  const label = loading.querySelector(".label");
  const fullscreen = document.getElementById("fullscreen");
  const ended = document.getElementById("ended");
  const canvas = document.getElementById("canvas");

  function progress(fraction) {
    const percent = Math.round(Math.max(0, Math.min(1, fraction)) * 100);
    fill.style.width = percent + "%";
    loading.setAttribute("aria-valuenow", String(percent));
  }

  function fail(text) {
    loading.hidden = false;
    loading.classList.add("failed");
    label.textContent = text;
  }

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    // The file packager reports "Downloading data... (done/total)" as the package arrives.
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || "");
      if (m && Number(m[2]) > 0) progress(Number(m[1]) / Number(m[2]));
    },
    onRuntimeInitialized: () => {
      progress(1);
      loading.hidden = true;
      document.body.dataset.state = "running";
      if (document.fullscreenEnabled) fullscreen.hidden = false;
    },
    onAbort: (what) => {
      document.body.dataset.state = "failed";
      fail("The game stopped: " + what);
    },
    onGameEnded: () => {
      document.body.dataset.state = "ended";
      fullscreen.hidden = true;
      ended.hidden = false;
    },
  };

  fullscreen.addEventListener("click", () => {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else document.documentElement.requestFullscreen({ navigationUI: "hide" }).catch(() => {});
    canvas.focus();
  });
  document.addEventListener("fullscreenchange", () => {
    fullscreen.style.opacity = document.fullscreenElement ? "0.25" : "0.6";
    // Phones are held upright for this game; where the browser allows it, keep it so.
    if (document.fullscreenElement && screen.orientation && screen.orientation.lock)
      screen.orientation.lock("portrait").catch(() => {});
  });
  ended.querySelector("button").addEventListener("click", () => window.location.reload());
  window.addEventListener("error", (e) => {
    if (document.body.dataset.state !== "running") fail("The game could not start: " + e.message);
  });
})();
