// Chooses the module for this browser and starts loading it, as the first script of each page's
// head (the build puts this text into the page itself, so that the module is asked for as early
// as the page's own HTML could ask for it): zarn-modul.js, built for WebAssembly's vector unit,
// where the browser validates a function with one vector instruction (i8x16.splat), elsewhere
// (Safari before 16.4) zarn-modul-ohne-simd.js, the same module without it, which a browser
// with the unit never downloads. Added as a script element (a page opened from disk may load a
// script, not fetch a file). window.zarnModulFabrik is the promise of the module's factory (the
// global ZarnModul), or of the reason why not; Seite.lade and the pages' workers wait for it.
"use strict";

window.zarnModulFabrik = (function () {
  var vektorProbe = [0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 8, 1, 6, 0, 65, 0, 253, 15, 11];
  var fabrik = new Promise(function (gut, schlecht) {
    if (typeof WebAssembly !== "object" || !WebAssembly) {
      schlecht("Dieser Browser f\u00FChrt kein WebAssembly aus (es ist ausgeschaltet oder wird nicht unterst\u00FCtzt).");
      return;
    }
    var vektoren = false;
    try {
      vektoren = WebAssembly.validate(new Uint8Array(vektorProbe));
    } catch (e) {
      vektoren = false;
    }
    var datei = vektoren ? "zarn-modul.js" : "zarn-modul-ohne-simd.js", skript = document.createElement("script");
    skript.onload = function () {
      if (typeof ZarnModul === "function") gut(ZarnModul);
      else schlecht("ZarnModul fehlt in " + datei);
    };
    skript.onerror = function () { schlecht("ZarnModul: " + datei + " kam nicht an"); };
    skript.src = datei;
    document.head.appendChild(skript);
  });
  // Whoever waits for it hears the reason; unasked, a failure is no error of its own.
  fabrik.catch(function () {});
  return fabrik;
})();
