// What the pages share: the module, texts in and out of it, pictures drawn pixel for pixel,
// the decimal separator of the browser's language.
"use strict";

var Seite = (function () {
  // The decimal separator of the browser's language, by the same table as the tools take it
  // from a locale's name (the language tag is such a name), so that page and tools agree in
  // every language, whatever number data the browser has.
  function trennzeichen(modul) {
    var sprache = (navigator.languages && navigator.languages[0]) || navigator.language || "en";
    return String.fromCharCode(mitText(modul, sprache, modul._zarn_trennzeichen_von));
  }

  // A text lacking half of a surrogate pair (a string in JavaScript may, UTF-8 may not).
  var einzeln = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?:^|[^\uD800-\uDBFF])[\uDC00-\uDFFF]/;

  // The bytes of text in UTF-8, where a lone surrogate becomes its own three bytes (0xED 0xA0
  // to 0xBF, ...), which UTF-8 does not allow: the runner then refuses them at their line as the
  // tool refuses a file with those bytes, and a radius with them is not a number. Nothing is
  // merged with its neighbour or replaced by another character.
  function utf8MitEinzelnen(text) {
    var bytes = new Uint8Array(text.length * 3), n = 0;
    for (var i = 0; i < text.length; i++) {
      var c = text.charCodeAt(i);
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.length) {
        var d = text.charCodeAt(i + 1);
        if (d >= 0xDC00 && d <= 0xDFFF) {
          c = 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
          i++;
        }
      }
      if (c < 0x80) {
        bytes[n++] = c;
      } else if (c < 0x800) {
        bytes[n++] = 0xC0 | (c >> 6);
        bytes[n++] = 0x80 | (c & 0x3F);
      } else if (c < 0x10000) {
        bytes[n++] = 0xE0 | (c >> 12);
        bytes[n++] = 0x80 | ((c >> 6) & 0x3F);
        bytes[n++] = 0x80 | (c & 0x3F);
      } else {
        bytes[n++] = 0xF0 | (c >> 18);
        bytes[n++] = 0x80 | ((c >> 12) & 0x3F);
        bytes[n++] = 0x80 | ((c >> 6) & 0x3F);
        bytes[n++] = 0x80 | (c & 0x3F);
      }
    }
    return bytes.subarray(0, n);
  }

  // Calls f with the text's UTF-8 bytes in the module's memory and their number: every
  // character goes in, a NUL too (the module takes no C strings).
  function mitText(modul, text, f) {
    var bytes = einzeln.test(text) ? utf8MitEinzelnen(text) : null;
    var laenge = bytes ? bytes.length : modul.lengthBytesUTF8(text);
    var zeiger = modul._malloc(laenge + 1);
    if (!zeiger) throw new Error("kein Speicher");
    try {
      // The memory may have grown in malloc: its view is taken afterwards.
      var ziel = modul.HEAPU8.subarray(zeiger, zeiger + laenge);
      if (bytes) ziel.set(bytes);
      else new TextEncoder().encodeInto(text, ziel);
      return f(zeiger, laenge);
    } finally {
      modul._free(zeiger);
    }
  }

  function text(modul, zeiger) { return modul.UTF8ToString(zeiger); }

  // Says what (a text, or nodes for parts in another language) once through the live region
  // ansage: emptied first, so that the same words after the next command are said again. A
  // screen reader still drops a message that equals the one before it, so the same text a second
  // time in a row ends in a no-break space, which is not heard.
  var ansageZeit = 0, zuletzt = null;
  function sage(ansage, was) {
    clearTimeout(ansageZeit);
    ansage.textContent = "";
    if (!was) return;
    if (typeof was === "string") {
      was = was === zuletzt ? was + "\u00A0" : was;
      zuletzt = was;
    }
    ansageZeit = setTimeout(function () {
      if (typeof was === "string") ansage.textContent = was;
      else ansage.appendChild(was);
    }, 50);
  }

  // The largest whole factor not above the screen's pixel ratio: each picture pixel becomes a
  // sharp square of whole screen pixels, never smoothed.
  function skaliere(leinwand) {
    var verhaeltnis = window.devicePixelRatio || 1;
    var faktor = Math.max(1, Math.floor(verhaeltnis + 1e-9));
    leinwand.style.width = (leinwand.width * faktor) / verhaeltnis + "px";
    leinwand.style.height = (leinwand.height * faktor) / verhaeltnis + "px";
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
  function male(leinwand, modul, zeiger, breite, hoehe) {
    if (leinwaende.indexOf(leinwand) < 0) {
      if (leinwaende.length === 0) beobachteZoom();
      leinwaende.push(leinwand);
    }
    leinwand.width = breite;
    leinwand.height = hoehe;
    if (breite > 0 && hoehe > 0) {
      var pixel = new Uint8ClampedArray(modul.HEAPU8.buffer, zeiger, breite * hoehe * 4);
      leinwand.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(pixel), breite, hoehe), 0, 0);
    }
    skaliere(leinwand);
  }

  // The promise of the module's factory, the one chosen for this browser (web/modulwahl.js, the
  // first script of each page).
  function modulFabrik() {
    return window.zarnModulFabrik || Promise.reject("ZarnModul fehlt: die Seite w\u00E4hlt kein Modul");
  }

  // The module, or the reason why not (no WebAssembly: switched off, or an old browser; its
  // script not arrived; its loader failing, which may throw at once instead of rejecting).
  function lade() {
    return modulFabrik().then(function (f) { return f(); });
  }

  // The bytes mitText hands to the module, for a module elsewhere (the turtle page's worker).
  function utf8(text) {
    return einzeln.test(text) ? utf8MitEinzelnen(text) : new TextEncoder().encode(text);
  }

  // Alt and a letter for a page's controls, taken by the page itself so that they are the same
  // in every browser (the browsers' own access keys are not: Firefox's are Alt+Shift, and Chromium
  // and WebKit move the focus to a button before they press it). A button (or a summary) is
  // pressed and the focus stays where it is, as in the window; a field gets the focus with its
  // text selected, as after Tab, a list the focus. tasten: { letter: element }; ruhen(): true
  // while the keys do nothing (a message open, the page not ready); a disabled control takes none.
  // What types a character is left to the field: AltGr (Ctrl+Alt on some systems, AltGraph on
  // others), and in a text field an Alt+letter that gives another character (Option+L is @ on a
  // German Mac keyboard); outside text fields a layout without Latin letters still has the keys.
  function zugriffstasten(tasten, ruhen) {
    function schreibt(e) {
      var t = e.target, art = t && t.tagName === "INPUT" ? (t.type || "text") : "";
      return t && (t.tagName === "TEXTAREA" || t.isContentEditable || /^(text|search|url|email|tel|password)$/.test(art));
    }
    function taste(e) {
      if (e.key && e.key.length === 1 && /[a-z]/i.test(e.key)) return e.key.toLowerCase();
      if (schreibt(e)) return "";
      return /^Key[A-Z]$/.test(e.code || "") ? e.code.charAt(3).toLowerCase() : "";
    }
    document.addEventListener("keydown", function (e) {
      if (!e.altKey || e.ctrlKey || e.metaKey || e.shiftKey || e.isComposing) return;
      if (e.getModifierState && e.getModifierState("AltGraph")) return;
      var k = tasten[taste(e)];
      if (!k) return;
      e.preventDefault();
      if (ruhen() || k.disabled) return;
      if (k.tagName === "BUTTON" || k.tagName === "SUMMARY") {
        // Pressed for a moment, as the window's button looks pressed.
        k.classList.add("gedrueckt");
        setTimeout(function () { k.classList.remove("gedrueckt"); }, 100);
        k.click();
      } else {
        k.focus();
        if (k.select) k.select();
      }
    }, true);
  }

  // Starts a Web Worker from the text quelltext(fabrik) gives, as a Blob, so that a page opened
  // from disk has one too (adresse holds the Blob's address once made); fabrik is the module's
  // factory, the one chosen for this browser, loaded before any worker starts. The promise is
  // fulfilled with the worker once it says "bereit", after bei.bereit(w, d); before that, no
  // worker, no WebAssembly, no module, an error or a "kaputt" reject it. Once loaded, an error, a
  // message that cannot be read and a "kaputt" go to bei.ausgefallen(w, text, d), every other
  // message to bei.nachricht(w, d).
  function arbeiter(adresse, quelltext, bei) {
    return new Promise(function (gut, schlecht) {
      if (typeof Worker !== "function") {
        schlecht(new Error("kein Worker"));
        return;
      }
      // A page without WebAssembly (switched off) says so, as the page's own thread does.
      if (typeof WebAssembly !== "object" || !WebAssembly) {
        schlecht(new Error("kein WebAssembly"));
        return;
      }
      modulFabrik().then(function (fabrik) {
        var w;
        try {
          if (!adresse.url) adresse.url = URL.createObjectURL(new Blob([quelltext(fabrik)], { type: "text/javascript" }));
          w = new Worker(adresse.url);
        } catch (e) {
          schlecht(e);
          return;
        }
        var geladen = false;
        function kaputt(text, d) {
          if (geladen) {
            bei.ausgefallen(w, text, d);
            return;
          }
          w.terminate();
          schlecht(new Error(text));
        }
        w.onerror = function (e) {
          if (e.preventDefault) e.preventDefault();
          kaputt(String(e.message || e), null);
        };
        w.onmessageerror = function () { if (geladen) bei.ausgefallen(w, "messageerror", null); };
        w.onmessage = function (e) {
          var d = e.data;
          if (d.art === "bereit" && !geladen) {
            geladen = true;
            bei.bereit(w, d);
            gut(w);
          } else if (d.art === "kaputt") {
            kaputt(d.text, d);
          } else if (geladen) {
            bei.nachricht(w, d);
          }
        };
      }, schlecht);
    });
  }

  return { trennzeichen: trennzeichen, mitText: mitText, utf8: utf8, text: text, sage: sage, male: male, skaliere: skaliere,
           lade: lade, zugriffstasten: zugriffstasten, arbeiter: arbeiter };
})();
