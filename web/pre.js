// Runs inside pieceful.js before the game starts: the data directory lives in IndexedDB, read in
// before main and written back soon after each change and when the tab is hidden or closed.
// pieceful.js also runs in the threads' workers, which have no page: all this is the page's.
if (typeof document !== "undefined") {
// The start-up's steps, for the page's timings (bench/web.mjs): the code runs, is compiled (with
// its workers), the saved data is read, main starts.
performance.mark("pieceful-script");
Module.onRuntimeInitialized = function () { performance.mark("pieceful-runtime"); };
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  performance.mark("pieceful-code");
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("pieceful-data");
  FS.syncfs(true, function (err) {
    if (err) console.warn("pieceful: cannot read the saved data: " + err);
    performance.mark("pieceful-saved-data");
    removeRunDependency("pieceful-data");
  });
});

(function () {
  var syncing = false;
  var again = false;
  var timer = 0;
  // Who asked for a write-back that has not started yet: the next one to start answers them.
  // (Answering only once no write-back follows starves them while the clock saves every second.)
  var pending = [];
  // Resolves once what was stored so far is in IndexedDB.
  function persist() {
    var done = new Promise(function (resolve) { pending.push(resolve); });
    clearTimeout(timer);
    timer = 0;
    if (!Module.calledRun) {
      pending.splice(0).forEach(function (r) { r(); });
      return done;
    }
    // Two write-backs at once step on each other: the later one waits for the first.
    if (syncing) {
      again = true;
      return done;
    }
    writeBack();
    return done;
  }
  function writeBack() {
    syncing = true;
    var these = pending.splice(0);
    try {
      Module._pieceful_flush();
    } catch (e) {
      console.warn("pieceful: " + e);
    }
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn("pieceful: cannot write the saved data back: " + err);
      Module.piecefulPersisted = (Module.piecefulPersisted || 0) + 1;
      these.forEach(function (r) { r(); });
      if (again) {
        again = false;
        writeBack();
      }
    });
  }
  Module.piecefulPersist = persist;
  Module.piecefulPersistSoon = function () {
    if (!timer) timer = setTimeout(persist, 400);
  };
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") persist();
  });
  window.addEventListener("pagehide", persist);
})();

// The script driver, one line at a time, for tests and the console: answers joined by newlines.
window.piecefulScript = function (line) {
  return new Promise(function (resolve) {
    setTimeout(function () {
      // A game that never started (its code did not come) answers too, as the driver does.
      if (!Module.calledRun) return resolve("error 0: the game has not started");
      try {
        resolve(Module.ccall("pieceful_script", "string", ["string"], [String(line)]));
      } catch (e) {
        resolve("error 0: " + e);
      }
    }, 0);
  });
};

// ?script=URL: the driver's lines from that file, run once the game has started, their answers in
// the console (an error line stops the script).
(function () {
  var found = /[?&]script=([^&]*)/.exec(location.search);
  if (!found) return;
  var url = decodeURIComponent(found[1].replace(/\+/g, " "));
  function started() {
    return Module.calledRun && Module._pieceful_started && Module._pieceful_started();
  }
  function whenStarted(then) {
    if (started()) then();
    else setTimeout(function () { whenStarted(then); }, 50);
  }
  fetch(url)
    .then(function (r) {
      if (!r.ok) throw new Error("HTTP status " + r.status);
      return r.text();
    })
    .then(function (text) {
      whenStarted(async function () {
        for (var line of text.split("\n")) {
          var answer = await window.piecefulScript(line);
          if (answer) console.log(answer);
          if (answer.indexOf("error ") === 0) break;
        }
      });
    })
    .catch(function (e) {
      console.warn("pieceful: cannot read the script " + url + ": " + e.message);
    });
})();
// The tile shapes' sheets are not in the start-up download: a moment after Home is shown (when
// its own pictures have come) they are fetched, the smallest puzzles' first, into /resources,
// where a puzzle reads them as it opens (the difficulty dialog's start waits for its own). Each
// lands whole (written aside, then renamed); a failed fetch is tried again a second later.
(function () {
  var names = [];
  [4, 0, 1, 2, 3].forEach(function (i) {
    ["", "_overlay", "_shadows"].forEach(function (kind) { names.push("masks_" + i + kind + ".alpha"); });
  });
  function home() {
    if (!Module.calledRun) return false;
    var scene = Module.ccall("pieceful_script", "string", ["string"], ["dump scene"]);
    return scene === "scene Home" || scene === "scene Main";
  }
  function next() {
    var name = names[0];
    if (!name) return;
    fetch("resources/" + name)
      .then(function (r) {
        if (!r.ok) throw new Error("HTTP status " + r.status);
        return r.arrayBuffer();
      })
      .then(function (bytes) {
        FS.writeFile("/resources/." + name, new Uint8Array(bytes));
        FS.rename("/resources/." + name, "/resources/" + name);
        names.shift();
        next();
      })
      .catch(function (e) {
        console.warn("pieceful: cannot fetch the tile shapes " + name + ": " + e.message);
        setTimeout(next, 1000);
      });
  }
  function whenHome() {
    if (home()) setTimeout(next, 2000);
    else setTimeout(whenHome, 100);
  }
  whenHome();
})();
}
