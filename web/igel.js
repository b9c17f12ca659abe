// The turtle page: a script drawn by the same runner as the igel tool, in a worker (arbeiter.js)
// so that the page keeps answering and "Stopp" ends a run; its printed lines and any error as
// "LINE: what is wrong", the error's line marked beside the script.
"use strict";

(function () {
  var $ = function (id) { return document.getElementById(id); };
  var skript = $("skript"), bild = $("bild"), ausgabe = $("ausgabe"), zeilen = $("zeilen");
  var zeichnen = $("zeichnen"), herunterladen = $("herunterladen"), stopp = $("stopp");
  var fortschritt = $("fortschritt");
  var anhalten = $("anhalten"), schritt = $("schritt"), tempoWahl = $("tempo"), marke = $("marke");
  var schrittText = $("schritt-text"), beschreibung = $("beschreibung"), svgKnopf = $("svg"), gezeichnet = "";
  var rechner = IgelRechner.erstelle(), bildKaputt = false, laeufe = 0, laeuft = false, angesagt = 0;
  var ablauf = IgelAblauf.erstelle(rechner, {
    zwischen: zwischen,
    ende: function (r) { laufend(false); zeige(r); }
  });

  // The line numbers beside the script, made anew only when the number of lines or the marked
  // line changes (a script may have hundreds of thousands of lines).
  var gezeigt = { anzahl: -1, fehler: -1 };
  function nummern(fehlerzeile) {
    var text = skript.value, anzahl = 1;
    for (var p = text.indexOf("\n"); p >= 0; p = text.indexOf("\n", p + 1)) anzahl++;
    if (anzahl === gezeigt.anzahl && fehlerzeile === gezeigt.fehler) return;
    gezeigt = { anzahl: anzahl, fehler: fehlerzeile };
    var liste = function (von, bis) {
      var z = [];
      for (var i = von; i <= bis; i++) z.push(i);
      return z.join("\n");
    };
    zeilen.textContent = "";
    if (fehlerzeile > 0 && fehlerzeile <= anzahl) {
      if (fehlerzeile > 1) zeilen.appendChild(document.createTextNode(liste(1, fehlerzeile - 1) + "\n"));
      var mark = document.createElement("mark");
      mark.textContent = String(fehlerzeile);
      zeilen.appendChild(mark);
      if (fehlerzeile < anzahl) zeilen.appendChild(document.createTextNode("\n" + liste(fehlerzeile + 1, anzahl)));
    } else {
      zeilen.textContent = liste(1, anzahl);
    }
    zeilen.scrollTop = skript.scrollTop;
  }

  // Selects line nummer (from 1) of the script, so that the error is where the caret is.
  function markiere(nummer) {
    var text = skript.value, anfang = 0;
    for (var i = 1; i < nummer; i++) {
      var n = text.indexOf("\n", anfang);
      if (n < 0) break;
      anfang = n + 1;
    }
    var ende = text.indexOf("\n", anfang);
    skript.setSelectionRange(anfang, ende < 0 ? text.length : ende);
    // The marked line in view, in the middle of the field where it can be.
    var zeile = parseFloat(getComputedStyle(skript).lineHeight) || 16;
    skript.scrollTop = Math.max(0, (nummer - 1) * zeile - skript.clientHeight / 2);
    zeilen.scrollTop = skript.scrollTop;
  }

  // Whether the canvas holds the picture: a browser makes no canvas beyond its own limits
  // (about 32,767 pixels a side, 268 million in all) and leaves it empty without a word.
  function gezeigtGanz(breite, hoehe) {
    if (breite === 0 || hoehe === 0) return true;
    if (bild.width !== breite || bild.height !== hoehe) return false;
    try {
      return bild.getContext("2d").getImageData(breite - 1, hoehe - 1, 1, 1).data[3] === 255;
    } catch (e) {
      return false;
    }
  }

  // While a script runs: "Stopp" instead of "Zeichnen", the output busy, how far it has come.
  function laufend(ja) {
    laeuft = ja;
    zeichnen.disabled = ja;
    stopp.disabled = !ja;
    anhalten.disabled = !(ja && ablauf.aktiv);
    anhalten.textContent = ja && ablauf.angehalten ? "Weiter" : "Anhalten";
    schritt.disabled = ja && !ablauf.aktiv;
    ausgabe.setAttribute("aria-busy", ja ? "true" : "false");
    if (ja) {
      if (document.activeElement === zeichnen) stopp.focus();
    } else {
      fortschritt.textContent = "";
      if (document.activeElement === stopp) zeichnen.focus();
    }
  }

  // The speed chosen: moves a second, or null for at once.
  function tempo() {
    return tempoWahl.value === "sofort" ? null : Number(tempoWahl.value);
  }

  function beende() {
    if (ablauf.aktiv) ablauf.stopp();
    else if (laeuft) rechner.stopp();
  }

  function lauf() {
    beende();
    gezeichnet = skript.value;
    var dieser = ++laeufe, beginn = Date.now();
    if (tempo() !== null) {
      ablauf.start(skript.value, tempo(), false);
      laufend(true);
      return;
    }
    laufend(true);
    fortschritt.textContent = "Das Skript l\u00E4uft \u2026";
    var wie_weit = function (zeile, zeilen) {
      if (dieser !== laeufe) return;
      fortschritt.textContent = "Das Skript l\u00E4uft: Zeile " + zeile + " von " + zeilen + ", seit " +
        Math.floor((Date.now() - beginn) / 1000) + " s";
    };
    rechner.rechne(skript.value, wie_weit).then(function (r) {
      if (dieser !== laeufe) return;
      laufend(false);
      zeige(r);
    });
  }

  // A picture on the way, the turtle over it, its command's line marked; the step said in
  // words when it is to be announced (a step, a pause), else at most once a second.
  function zwischen(r, ansagen) {
    Seite.male(bild, { HEAPU8: new Uint8Array(r.rgba) }, 0, r.breite, r.hoehe);
    bild.hidden = false;
    IgelAblauf.marke(marke, bild, r);
    ausgabe.textContent = r.ausgabe;
    ausgabe.classList.remove("fehler");
    nummern(r.zeile);
    var m = zeilen.querySelector("mark");
    if (m) m.classList.add("schritt");
    if (ansagen || Date.now() - angesagt >= 1000) {
      schrittText.textContent = IgelAblauf.schrittText(r);
      angesagt = Date.now();
    }
    if (ansagen) markiere(r.zeile);
  }

  // A run's end: stopped, broken off by the module, or its picture and printed lines.
  function zeige(r) {
    schrittText.textContent = "";
    beschreibung.textContent = r.beschreibung || "";
    svgKnopf.disabled = true;
    marke.hidden = true;
    var m = zeilen.querySelector("mark");
    if (m) m.classList.remove("schritt");
    if (r.gestoppt || r.kaputt) {
      ausgabe.textContent = r.gestoppt ? "Gestoppt: das Skript lief nicht zu Ende."
        : "Das Programm ist abgebrochen: " + r.kaputt;
      ausgabe.classList.toggle("fehler", !r.gestoppt);
      herunterladen.disabled = true;
      bild.hidden = true;
      nummern(0);
      return;
    }
    var ergebnis = r.code, fehlerzeile = r.fehlerzeile;
    var breite = r.breite, hoehe = r.hoehe;
    if (bildKaputt) {
      // A canvas that was once too large stays unusable: a fresh one takes its place.
      var neu = bild.cloneNode(false);
      bild.parentNode.replaceChild(neu, bild);
      bild = neu;
      bildKaputt = false;
    }
    try {
      Seite.male(bild, { HEAPU8: new Uint8Array(r.rgba) }, 0, breite, hoehe);
    } catch (e) { /* checked below */ }
    var text = r.ausgabe;
    var ganz = ergebnis !== 0 || gezeigtGanz(breite, hoehe);
    bildKaputt = !ganz;
    if (!ganz)
      text += (text ? "\n" : "") + "Ein Bild von " + breite + " \u00D7 " + hoehe +
        " Pixeln ist zu gro\u00DF f\u00FCr diesen Browser; das Programm igel zeichnet es.";
    ausgabe.textContent = text;
    ausgabe.classList.toggle("fehler", ergebnis !== 0 || !ganz);
    herunterladen.disabled = ergebnis !== 0 || !ganz;
    svgKnopf.disabled = ergebnis !== 0;
    bild.hidden = ergebnis !== 0 || !ganz;
    bild.setAttribute("aria-label", "Bild des Skripts, " + breite + " \u00D7 " + hoehe + " Pixel");
    nummern(ergebnis !== 0 ? fehlerzeile : 0);
    m = zeilen.querySelector("mark");
    if (m) m.classList.remove("schritt");
    if (ergebnis === 0 && ganz) IgelAblauf.marke(marke, bild, r);
    if (ergebnis !== 0) {
      skript.focus();
      markiere(fehlerzeile);
    }
    ausgabe.scrollIntoView({ block: "nearest" });
  }

  function beispiel(name, hex) {
    var bytes = new Uint8Array(hex.length / 2);
    for (var i = 0; i < bytes.length; i++) bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
    var knopf = document.createElement("button");
    knopf.type = "button";
    knopf.textContent = name;
    knopf.addEventListener("click", function () {
      skript.value = new TextDecoder("utf-8").decode(bytes);
      lauf();
    });
    $("beispiele").appendChild(knopf);
  }

  herunterladen.addEventListener("click", function () {
    bild.toBlob(function (blob) {
      if (!blob) {
        ausgabe.textContent += "\nDas Bild konnte nicht als PNG gespeichert werden.";
        return;
      }
      var a = document.createElement("a");
      a.href = URL.createObjectURL(blob);
      a.download = "igel.png";
      document.body.appendChild(a);
      a.click();
      setTimeout(function () { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
    }, "image/png");
  });
  zeichnen.addEventListener("click", lauf);
  stopp.addEventListener("click", beende);
  anhalten.addEventListener("click", function () {
    if (!ablauf.aktiv) return;
    if (ablauf.angehalten) {
      ablauf.weiter();
    } else {
      ablauf.anhalten();
      angesagt = 0;
    }
    anhalten.textContent = ablauf.angehalten ? "Weiter" : "Anhalten";
  });
  schritt.addEventListener("click", function () {
    if (ablauf.aktiv) {
      ablauf.schritt();
    } else {
      beende();
      ++laeufe;
      gezeichnet = skript.value;
      ablauf.start(skript.value, tempo() || 10, true);
      laufend(true);
    }
    anhalten.textContent = "Weiter";
  });

  // The speed: from the link (#tempo=10), else as last chosen, else at once.
  IgelAblauf.tempi.forEach(function (t) {
    var o = document.createElement("option");
    o.value = t[0];
    o.textContent = t[1];
    tempoWahl.appendChild(o);
  });
  var gewaehlt = null;
  try { gewaehlt = localStorage.getItem("igel.tempo"); } catch (e) { /* no storage: not kept */ }
  var imLink = new URLSearchParams(location.hash.replace(/^#/, "")).get("tempo");
  tempoWahl.value = "sofort";
  [gewaehlt, imLink].forEach(function (w) {
    if (w !== null && IgelAblauf.tempi.some(function (t) { return t[0] === w; })) tempoWahl.value = w;
  });
  tempoWahl.addEventListener("change", function () {
    try { localStorage.setItem("igel.tempo", tempoWahl.value); } catch (e) { /* not kept */ }
    if (ablauf.aktiv) ablauf.tempo(tempo() === null ? 1e12 : tempo());
  });
  skript.addEventListener("input", function () { nummern(0); });
  skript.addEventListener("scroll", function () { zeilen.scrollTop = skript.scrollTop; });
  (window.ZARN_BEISPIELE || []).forEach(function (b) { beispiel(b[0], b[1]); });

  // The script kept in the browser as it is typed; opened, saved, shared by a link.
  var ablageMeldung = $("ablage-meldung"), linkZeile = $("link-zeile"), linkFeld = $("link"), datei = $("datei");
  var ungesichert = false, behaltUhr = null;
  function behalte() {
    clearTimeout(behaltUhr);
    behaltUhr = null;
    if (!IgelAblage.behalte(skript.value))
      ablageMeldung.textContent = "Dieser Browser beh\u00E4lt das Skript nicht; \u201ESkript speichern\u201C sichert es als Datei.";
  }
  function setzeSkript(text) {
    beende();
    skript.value = text;
    nummern(0);
    linkZeile.hidden = true;
    ungesichert = false;
  }
  skript.addEventListener("input", function () {
    ungesichert = true;
    if (behaltUhr === null) behaltUhr = setTimeout(behalte, 300);
  });
  window.addEventListener("pagehide", function () { if (behaltUhr !== null) behalte(); });
  $("neu").addEventListener("click", function () {
    if (ungesichert && skript.value &&
        !window.confirm("Das Skript ist nicht gespeichert. Trotzdem ein neues, leeres Skript beginnen?")) return;
    setzeSkript("");
    behalte();
    ausgabe.textContent = "";
    ablageMeldung.textContent = "Ein neues, leeres Skript.";
    skript.focus();
  });
  $("oeffnen").addEventListener("click", function () { datei.click(); });
  datei.addEventListener("change", function () {
    var f = datei.files[0];
    if (!f) return;
    f.text().then(function (text) {
      setzeSkript(text);
      behalte();
      ablageMeldung.textContent = "\u201E" + f.name + "\u201C ge\u00F6ffnet.";
      datei.value = "";
      skript.focus();
    }, function () {
      ablageMeldung.textContent = "\u201E" + f.name + "\u201C lie\u00DF sich nicht lesen.";
    });
  });
  // The SVG of the script last drawn, made by running it once more.
  svgKnopf.addEventListener("click", function () {
    if (laeuft) return;
    ablageMeldung.textContent = "Das SVG wird erstellt \u2026";
    rechner.rechne(gezeichnet, null, 0, true).then(function (r) {
      if (r.svg) {
        IgelAblage.speichere(new Blob([r.svg], { type: "image/svg+xml" }), "igel.svg");
        ablageMeldung.textContent = "Das Bild wird als igel.svg gespeichert.";
      } else {
        ablageMeldung.textContent = "Das Bild hat zu viele Linien f\u00FCr ein SVG; \u201EBild als PNG speichern\u201C sichert es.";
      }
    });
  });
  $("speichern").addEventListener("click", function () {
    IgelAblage.speichere(new Blob([skript.value], { type: "text/plain;charset=utf-8" }), "skript.igel");
    ungesichert = false;
    ablageMeldung.textContent = "Das Skript wird als skript.igel gespeichert.";
  });
  $("teilen").addEventListener("click", function () {
    IgelAblage.link(skript.value, tempoWahl.value).then(function (adresse) {
      linkFeld.value = adresse;
      linkZeile.hidden = false;
      linkFeld.focus();
      linkFeld.select();
      var kopiert = navigator.clipboard && navigator.clipboard.writeText ? navigator.clipboard.writeText(adresse)
        : Promise.reject(new Error("keine Zwischenablage"));
      return kopiert.then(function () {
        ablageMeldung.textContent = "Der Link ist in der Zwischenablage und steht im Feld.";
      }, function () {
        ablageMeldung.textContent = "Dieser Browser l\u00E4sst die Seite nicht in die Zwischenablage schreiben: " +
          "der Link steht markiert im Feld, zum Kopieren mit Strg+C.";
      });
    });
  });

  // A script from a link is shown, never run by itself; it is kept once it is changed.
  function ausDemLink() {
    var wert = IgelAblage.imLink();
    if (wert === null) return Promise.resolve(false);
    return IgelAblage.dekodiere(wert).then(function (text) {
      setzeSkript(text);
      ablageMeldung.textContent = "Das Skript aus dem Link; \u201EZeichnen\u201C zeichnet es.";
      return true;
    }, function (e) {
      ablageMeldung.textContent = e.message;
      return true;
    });
  }
  window.addEventListener("hashchange", function () {
    if (IgelAblage.imLink() === null) return;
    if (ungesichert && skript.value &&
        !window.confirm("Das Skript ist nicht gespeichert. Trotzdem das Skript aus dem Link zeigen?")) return;
    ausDemLink();
  });

  window.igelRechner = rechner;
  rechner.bereit.then(ausDemLink).then(function (ausLink) {
    $("laden").hidden = true;
    zeichnen.disabled = false;
    if (ausLink) return;
    var behalten = IgelAblage.behalten();
    if (behalten !== null) {
      skript.value = behalten;
      nummern(0);
      return;
    }
    if (!skript.value) skript.value = "# size 200x150\nfarben #0000FF #FFFFFF\nvw 50\nli 90\nvw 50\ngibpos\n";
    lauf();
  }, function (e) {
    $("laden").textContent = "Das Programm konnte nicht geladen werden: " + e;
  });
})();
