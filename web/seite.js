// What the pages share: the module, strings in and out of it, pictures drawn pixel for pixel,
// the browser's decimal separator.
"use strict";

var Seite = (function () {
  // The decimal separator of the browser's language, as the desktop program takes the one of
  // the regional settings: the language's own when it is one ASCII character, else the point.
  function trennzeichen() {
    var sprache = (navigator.languages && navigator.languages[0]) || navigator.language || "en";
    try {
      var teile = new Intl.NumberFormat(sprache).formatToParts(1.5);
      for (var i = 0; i < teile.length; i++) {
        var t = teile[i];
        if (t.type === "decimal" && t.value.length === 1 && t.value.charCodeAt(0) < 0x80) return t.value;
      }
    } catch (e) { /* an unknown language tag: the point */ }
    return ".";
  }

  // Calls f with a UTF-8 copy of text in the module's memory.
  function mitText(modul, text, f) {
    var laenge = modul.lengthBytesUTF8(text) + 1;
    var zeiger = modul._malloc(laenge);
    if (!zeiger) throw new Error("kein Speicher");
    try {
      modul.stringToUTF8(text, zeiger, laenge);
      return f(zeiger);
    } finally {
      modul._free(zeiger);
    }
  }

  function text(modul, zeiger) { return modul.UTF8ToString(zeiger); }

  // The largest whole factor not above the screen's pixel ratio: each picture pixel becomes a
  // sharp square of whole screen pixels, never smoothed.
  function skaliere(canvas) {
    var verhaeltnis = window.devicePixelRatio || 1;
    var faktor = Math.max(1, Math.floor(verhaeltnis + 1e-9));
    canvas.style.width = (canvas.width * faktor) / verhaeltnis + "px";
    canvas.style.height = (canvas.height * faktor) / verhaeltnis + "px";
  }

  var leinwaende = [];
  function beobachteZoom() {
    var verhaeltnis = window.devicePixelRatio || 1;
    var abfrage = window.matchMedia("(resolution: " + verhaeltnis + "dppx)");
    var neu = function () {
      leinwaende.forEach(skaliere);
      beobachteZoom();
    };
    if (abfrage.addEventListener) abfrage.addEventListener("change", neu, { once: true });
  }

  // Puts the RGBA pixels at zeiger (breite x hoehe) on the canvas at their own size.
  function male(canvas, modul, zeiger, breite, hoehe) {
    if (leinwaende.indexOf(canvas) < 0) {
      if (leinwaende.length === 0) beobachteZoom();
      leinwaende.push(canvas);
    }
    canvas.width = breite;
    canvas.height = hoehe;
    if (breite > 0 && hoehe > 0) {
      var pixel = new Uint8ClampedArray(modul.HEAPU8.buffer, zeiger, breite * hoehe * 4);
      canvas.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(pixel), breite, hoehe), 0, 0);
    }
    skaliere(canvas);
  }

  function lade() {
    return ZarnModul();
  }

  return { trennzeichen: trennzeichen, mitText: mitText, text: text, male: male, skaliere: skaliere, lade: lade };
})();
