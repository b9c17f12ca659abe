// The page "Archimedes: π zwischen zwei Vielecken": the controls send their steps to the module,
// whose session holds N and the N visited; the page only shows what the module gives back. The
// module works in a Web Worker, so that a step at a million corners (whose picture takes long)
// leaves the page answering: the step's texts come at once, its picture when it is drawn. The
// worker's code is made on the page from the module's own function and the code below, as a
// Blob, because a page opened from disk may not load a worker from a file; where a browser gives
// no worker, the same code runs on the page's own thread.
"use strict";

(function () {
  // The session's side, on a module made by laden (the module's factory). Uses nothing of the
  // page: its text is part of the worker's code.
  function archimedesKern(laden) {
    var modul = null;
    var bereit = laden().then(function (m) { modul = m; });
    function text(zeiger) { return modul.UTF8ToString(zeiger); }

    // The decimal separator of a language tag, by the tools' table (the tag is ASCII).
    function trennzeichen(sprache) {
      var laenge = modul.lengthBytesUTF8(sprache), zeiger = modul._malloc(laenge + 1);
      if (!zeiger) throw new Error("kein Speicher");
      try {
        modul.stringToUTF8(sprache, zeiger, laenge + 1);
        return modul._zarn_trennzeichen_von(zeiger, laenge);
      } finally {
        modul._free(zeiger);
      }
    }

    var schritte = {
      setze: function (n) { return modul._archimedes_setze(n) === 1; },
      plus: function () { return modul._archimedes_plus_eins() === 1; },
      mal2: function () { return modul._archimedes_mal_zwei() === 1; },
      wie: function () { modul._archimedes_wie_archimedes(); return true; },
      vergiss: function () { modul._archimedes_vergiss(); return true; }
    };

    // A fresh session in the language's separator; with stand ({ besucht, ecken }) the N visited
    // and the N shown of an earlier one, restored without drawing.
    function start(sprache, stand) {
      modul._archimedes_start(trennzeichen(sprache));
      if (stand) {
        stand.besucht.forEach(function (n) { modul._archimedes_setze(n); });
        modul._archimedes_setze(stand.ecken);
      }
    }

    // Everything the page shows of the session but the picture.
    function werte() {
      var n = modul._archimedes_ecken();
      var zahl = modul._archimedes_besucht_zahl(), zeiger = modul._archimedes_besucht();
      return {
        ecken: n,
        unten: text(modul._archimedes_schranke(0)), gleichUnten: modul._archimedes_gleich(0),
        oben: text(modul._archimedes_schranke(1)), gleichOben: modul._archimedes_gleich(1),
        bruchSatz: n === 96 ? text(modul._archimedes_bruch_satz()) : "",
        beschreibung: text(modul._archimedes_beschreibung()),
        ansage: text(modul._archimedes_ansage()),
        tabelle: text(modul._archimedes_tabelle()),
        diagramm: text(modul._archimedes_diagramm()),
        besucht: Array.prototype.slice.call(new Int32Array(modul.HEAPU8.buffer, zeiger, zahl))
      };
    }

    // An order: { start: { sprache, stand }, schritte: [[name, argument], ...], csv: true }. Gives
    // whether each step changed anything, the values afterwards, the CSV when asked for, and
    // whether the N shown changed (so that its picture is to be drawn).
    function fuehre(auftrag) {
      // A session restored shows the picture the page has already.
      var vorher = !auftrag.start ? modul._archimedes_ecken() : auftrag.start.stand ? auftrag.start.stand.ecken : 0;
      if (auftrag.start) start(auftrag.start.sprache, auftrag.start.stand);
      var geaendert = (auftrag.schritte || []).map(function (s) { return schritte[s[0]](s[1]); });
      return {
        geaendert: geaendert, werte: werte(), csv: auftrag.csv ? text(modul._archimedes_csv()) : null,
        neuesBild: modul._archimedes_ecken() !== vorher
      };
    }

    // The picture of the N shown, drawn now: its size and RGBA bytes (a copy, to be handed over).
    function bild() {
      var zeiger = modul._archimedes_rgba(), breite = modul._archimedes_breite(), hoehe = modul._archimedes_hoehe();
      return { breite: breite, hoehe: hoehe, rgba: modul.HEAPU8.slice(zeiger, zeiger + breite * hoehe * 4).buffer };
    }

    return { bereit: bereit, fuehre: fuehre, bild: bild };
  }

  // The worker's side: "bereit" once the module is loaded; for each order its values at once,
  // then, when the N shown changed, its picture, the bytes handed over, not copied. What the
  // module throws is "kaputt": the page then starts a fresh worker.
  function archimedesArbeiter(ziel, kern) {
    kern.bereit.then(function () { ziel.postMessage({ art: "bereit" }); },
                     function (e) { ziel.postMessage({ art: "kaputt", text: String(e) }); });
    ziel.onmessage = function (e) {
      var auftrag = e.data;
      kern.bereit.then(function () {
        try {
          var antwort = kern.fuehre(auftrag);
          antwort.art = "werte";
          antwort.nummer = auftrag.nummer;
          ziel.postMessage(antwort);
          var bild = antwort.neuesBild ? kern.bild() : null;
          ziel.postMessage({ art: "bild", nummer: auftrag.nummer, bild: bild }, bild ? [bild.rgba] : []);
        } catch (fehler) {
          ziel.postMessage({ art: "kaputt", text: String(fehler) });
        }
      });
    };
  }

  // Where the orders run: erstelle(antwort, ausfall) gives { art ("arbeiter" or "seite", once
  // bereit is fulfilled), bereit, sende(auftrag), neu() }; antwort(d) gets each "werte" and "bild"
  // message. neu() ends the worker (and what it is doing) and starts a fresh one; its first order
  // must then start a session again. A worker that fails once loaded (an error, a message it
  // cannot read, the module throwing, or an order's values not come within wartezeit ms: the
  // values come at once, only the picture may take long) is replaced by a fresh one the same
  // way, and ausfall() is called to start its session.
  var wartezeit = 10000;
  function erstelle(antwort, ausfall) {
    var adresse = {}, worker = null, kern = null, wache = null;
    var rechner = { art: null };

    function ausgefallen(w) {
      if (worker !== w) return;
      clearTimeout(wache);
      wache = null;
      w.terminate();
      worker = null;
      rechner.bereit = starte();
      ausfall();
    }

    function quelltext(fabrik) {
      // The module's factory refers to its script's address, which a worker made from text has not.
      return "var _scriptDir;\nvar ZarnModul = " + fabrik.toString() + ";\n(" + archimedesArbeiter.toString() +
        ")(self, (" + archimedesKern.toString() + ")(ZarnModul));\n";
    }

    function starte() {
      return Seite.arbeiter(adresse, quelltext, {
        bereit: function (w) {
          worker = w;
          rechner.art = "arbeiter";
        },
        ausgefallen: function (w) { ausgefallen(w); },
        nachricht: function (w, d) {
          if (worker !== w) return;
          if (d.art === "werte") {
            clearTimeout(wache);
            wache = null;
          }
          antwort(d);
        }
      }).catch(function () {
        // No worker: the page's own thread, with the module loaded the page's way.
        worker = null;
        rechner.art = "seite";
        if (!kern) kern = archimedesKern(Seite.lade);
        return kern.bereit;
      });
    }

    rechner.bereit = starte();

    rechner.sende = function (auftrag) {
      rechner.bereit.then(function () {
        if (worker) {
          var w = worker;
          w.postMessage(auftrag);
          clearTimeout(wache);
          wache = setTimeout(function () { ausgefallen(w); }, wartezeit);
          return;
        }
        // On the page: the values first, the picture in a task of its own, so that the texts
        // are shown before the drawing holds the page.
        var d = kern.fuehre(auftrag);
        d.art = "werte";
        d.nummer = auftrag.nummer;
        antwort(d);
        setTimeout(function () {
          antwort({ art: "bild", nummer: auftrag.nummer, bild: d.neuesBild ? kern.bild() : null });
        }, 0);
      });
    };

    rechner.neu = function () {
      if (!worker) return false;
      clearTimeout(wache);
      wache = null;
      worker.terminate();
      worker = null;
      rechner.bereit = starte();
      return true;
    };

    return rechner;
  }

  var $ = function (id) { return document.getElementById(id); };
  var feld = $("ecken"), bild = $("bild"), spielen = $("spielen"), tempo = $("tempo");
  var bedienung = [feld, $("plus"), $("doppelt"), spielen, tempo, $("wie"), $("csv"), $("vergessen")];
  var sprache = (navigator.languages && navigator.languages[0]) || navigator.language || "en";

  // What is on its way: the order sent (its number, whether its values and its picture have
  // come), the steps asked for meanwhile (sent as one order when it is done), and the values shown.
  var nummer = 0, laufend = null, danach = [], csvDanach = false, gezeigt = null;
  var uhr = null, spielt = false, zeichnetSeit = 0, hinweisUhr = null;

  // A bound with the characters that agree with pi marked.
  function schranke(ziel, text, gleich) {
    ziel.textContent = "";
    var markierung = document.createElement("mark");
    markierung.textContent = text.substring(0, gleich);
    ziel.appendChild(markierung);
    ziel.appendChild(document.createTextNode(text.substring(gleich)));
  }

  function tabelle(text) {
    var koerper = $("zeilen");
    koerper.textContent = "";
    text.split("\n").forEach(function (zeile) {
      if (!zeile) return;
      var tr = document.createElement("tr");
      zeile.split("\t").forEach(function (feldtext, i) {
        var zelle = document.createElement(i === 0 ? "th" : "td");
        if (i === 0) zelle.scope = "row";
        zelle.textContent = feldtext;
        tr.appendChild(zelle);
      });
      koerper.appendChild(tr);
    });
  }

  // Everything the page shows but the picture; announced: the new bounds.
  function zeige(w, ansagen) {
    gezeigt = w;
    bild.setAttribute("aria-label", "Bild: " + w.beschreibung);
    schranke($("unten"), w.unten, w.gleichUnten);
    schranke($("oben"), w.oben, w.gleichOben);
    var archimedes = $("archimedes-satz");
    archimedes.hidden = w.ecken !== 96;
    if (w.ecken === 96) archimedes.textContent = w.bruchSatz;
    // The field shows N after every step but while one is typing in it.
    if (document.activeElement !== feld || ansagen) feld.value = String(w.ecken);
    tabelle(w.tabelle);
    $("diagramm").innerHTML = w.diagramm;
    if (ansagen) $("ansage").textContent = w.ansage;
  }

  // While a picture is drawn for longer than a moment, the page says so; the controls answer all
  // the while, and steps asked for meanwhile follow when it is done.
  function zeichnet(an, n) {
    clearTimeout(hinweisUhr);
    bild.setAttribute("aria-busy", an ? "true" : "false");
    if (!an) {
      $("fortschritt").hidden = true;
      return;
    }
    zeichnetSeit = performance.now();
    hinweisUhr = setTimeout(function () {
      $("fortschritt-text").textContent = "Das Bild des " + n + "-Ecks wird gezeichnet \u2026";
      $("fortschritt").hidden = false;
    }, 150);
  }

  function sende(auftrag) {
    window.archimedesRuhig = false;
    auftrag.nummer = ++nummer;
    laufend = { nummer: nummer, werte: false, spiel: !!auftrag.spiel, schritte: auftrag.schritte || [] };
    rechner.sende(auftrag);
  }

  // A step of a control: sent now, or after the order on its way.
  function schritt(name, argument) {
    $("ausfall").hidden = true;
    if (laufend) {
      window.archimedesRuhig = false;
      danach.push([name, argument]);
      return;
    }
    sende({ schritte: [[name, argument]] });
  }

  function antwort(d) {
    if (!laufend || d.nummer !== laufend.nummer) return;
    if (d.art === "werte") {
      laufend.werte = true;
      // Announced: the bounds after a step that changed N (not after "Tabelle leeren").
      var ansagen = d.geaendert.some(function (g, i) { return g && laufend.schritte[i][0] !== "vergiss"; });
      // A refused N from the field says so; the page stays as it was.
      laufend.schritte.forEach(function (s, i) {
        if (s[0] === "setze" && !d.geaendert[i]) abgewiesen();
      });
      if (laufend.spiel && !d.geaendert[0]) anhalten();
      zeige(d.werte, ansagen);
      if (d.csv !== null) csvSpeichern(d.csv);
      if (d.neuesBild) zeichnet(true, d.werte.ecken);
      return;
    }
    if (d.bild) {
      var b = d.bild;
      Seite.male(bild, { HEAPU8: new Uint8Array(b.rgba) }, 0, b.breite, b.hoehe);
    }
    zeichnet(false);
    laufend = null;
    if (danach.length || csvDanach) {
      var schritte = danach;
      danach = [];
      sende({ schritte: schritte, csv: csvDanach });
      csvDanach = false;
    } else if (spielt) {
      naechster();
    }
    ruhig();
  }

  // For the tests: the page loaded, and nothing on its way.
  function ruhig() {
    window.archimedesBereit = true;
    window.archimedesRuhig = !laufend && !danach.length;
  }

  // Playing: a step "+1" each tempo milliseconds, or as fast as the pictures are drawn.
  function naechster() {
    if (uhr !== null) clearTimeout(uhr);
    var warten = Math.max(0, Number(tempo.value) - (performance.now() - zeichnetSeit));
    uhr = setTimeout(function () {
      uhr = null;
      if (!spielt) return;
      if (laufend) return;
      sende({ schritte: [["plus"]], spiel: true });
    }, warten);
  }

  function anhalten() {
    spielt = false;
    if (uhr !== null) clearTimeout(uhr);
    uhr = null;
    spielen.textContent = "Abspielen";
    spielen.setAttribute("aria-pressed", "false");
    // A step of the play whose values have not come is not shown: the worker is ended and a fresh
    // one takes the session as the page shows it.
    if (laufend && laufend.spiel && !laufend.werte && rechner.neu()) {
      laufend = null;
      zeichnet(false);
      sende({ start: { sprache: sprache, stand: { besucht: gezeigt.besucht, ecken: gezeigt.ecken } }, schritte: danach });
      danach = [];
    }
  }

  function abspielen() {
    spielt = true;
    spielen.textContent = "Anhalten";
    spielen.setAttribute("aria-pressed", "true");
    zeichnetSeit = 0;
    // The first step now, or when the order on its way is done.
    if (!laufend) naechster();
  }

  function abgewiesen() {
    feld.setCustomValidity("Eine ganze Zahl von 3 bis 1.000.000");
    feld.reportValidity();
    $("ansage").textContent = "Eine ganze Zahl von 3 bis 1.000.000";
  }

  // The typed N, taken on Enter: a whole number from 3 to 1,000,000, else the field says so.
  function nimmFeld() {
    var text = feld.value.trim();
    var n = /^\d+$/.test(text) ? Number(text) : NaN;
    feld.setCustomValidity("");
    schritt("setze", n);
  }

  function csvSpeichern(text) {
    var a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob([text], { type: "text/csv;charset=utf-8" }));
    a.download = "archimedes.csv";
    document.body.appendChild(a);
    a.click();
    a.remove();
    window.archimedesCsv = text;
  }

  $("plus").addEventListener("click", function () { schritt("plus"); });
  $("doppelt").addEventListener("click", function () { schritt("mal2"); });
  $("wie").addEventListener("click", function () {
    anhalten();
    schritt("wie");
  });
  spielen.addEventListener("click", function () {
    if (spielt) anhalten();
    else abspielen();
  });
  tempo.addEventListener("change", function () {
    if (spielt && uhr !== null) {
      clearTimeout(uhr);
      naechster();
    }
  });
  $("csv").addEventListener("click", function () {
    window.archimedesCsv = null;
    if (laufend) csvDanach = true;
    else sende({ csv: true });
  });
  $("vergessen").addEventListener("click", function () { schritt("vergiss"); });
  feld.addEventListener("keydown", function (e) {
    if (e.key === "Enter" && !e.isComposing) {
      e.preventDefault();
      nimmFeld();
    }
  });
  feld.addEventListener("input", function () { feld.setCustomValidity(""); });

  // Alt and the letters of the table of keys, alike in every browser (seite.js).
  Seite.zugriffstasten({ n: feld, p: $("plus"), z: $("doppelt"), s: spielen, g: tempo, w: $("wie"), c: $("csv"), l: $("vergessen") },
    function () { return feld.disabled; });

  // The worker failed: a fresh one takes the session as the page shows it, and the steps asked
  // for meanwhile; the order on its way is lost, and the page says so.
  function ausgefallen() {
    var schritte = danach, csv = csvDanach;
    danach = [];
    csvDanach = false;
    laufend = null;
    zeichnet(false);
    if (spielt) anhalten();
    var text = "Die Rechnung ist ausgefallen und wurde neu gestartet; der letzte Schritt fehlt, die Tabelle ist erhalten.";
    $("ausfall").textContent = text;
    $("ausfall").hidden = false;
    $("ansage").textContent = text;
    var stand = gezeigt ? { besucht: gezeigt.besucht, ecken: gezeigt.ecken } : null;
    sende({ start: { sprache: sprache, stand: stand }, schritte: schritte, csv: csv });
  }

  var rechner = erstelle(antwort, ausgefallen);
  window.archimedesRechner = rechner;
  rechner.bereit.then(function () {
    $("laden").hidden = true;
    bedienung.forEach(function (k) { k.disabled = false; });
    sende({ start: { sprache: sprache } });
  }, function (e) {
    $("laden").textContent = "Das Programm konnte nicht geladen werden: " + e;
  });
})();
