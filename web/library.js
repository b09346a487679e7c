// JavaScript library functions that SDL 2.26's audio calls from its own inline JavaScript; this
// Emscripten (3.1.6) only links them in for its older SDL port.
mergeInto(LibraryManager.library, {
  pieceful_sdl_deps__deps: ["$autoResumeAudioContext", "$dynCall"],
  pieceful_sdl_deps: function () {},
});
