// The turtle page's runner. Scripts run in a Web Worker, so that a long one leaves the page
// answering and "Stopp" ends it at once: the worker is ended and a fresh one started. The
// worker's code is made on the page from the module's own function and the runner's below, as
// a Blob, because a page opened from disk may not load a worker from a file. Where a browser
// gives no worker at all, scripts run on the page's own thread, as they always did.
"use strict";

var IgelRechner = (function () {
  // Runs scripts on a module made by laden (the module's factory). Uses nothing of the page:
  // its text is part of the worker's code.
  function rechenkern(laden) {
    var modul = null;
    var bereit = laden().then(function (m) { modul = m; });
    // The run's result: code 0 (every line ran), 1 (a line failed) or 2 (stopped after bis
    // commands, when bis > 0), the failed line, the printed lines, the picture's RGBA bytes
    // (none after a failure), the commands that ran, the last one's line and text, the pose.
    // With svg, the drawing as SVG too (after a run to the end: "" when it has too many lines).
    // The script comes as its bytes.
    function rechne(bytes, fortschritt, bis, svg) {
      var zeiger = modul._malloc(bytes.length + 1);
      if (!zeiger) throw new Error("kein Speicher");
      var code;
      try {
        modul.HEAPU8.set(bytes, zeiger);
        modul.igelFortschritt = fortschritt;
        code = bis > 0 ? modul._igel_bis(zeiger, bytes.length, bis) : modul._igel_arbeite(zeiger, bytes.length);
      } finally {
        modul.igelFortschritt = null;
        modul._free(zeiger);
      }
      var breite = modul._igel_breite(), hoehe = modul._igel_hoehe(), pixel = modul._igel_rgba();
      var pose = [];
      for (var i = 0; i < 6; i++) pose.push(modul._igel_pose(i));
      return {
        beschreibung: code === 0 ? modul.UTF8ToString(modul._igel_beschreibung()) : "",
        svg: svg && code === 0 ? modul.UTF8ToString(modul._igel_svg()) : null,
        schritte: modul._igel_schritte(), zeile: modul._igel_schrittzeile(),
        befehl: modul.UTF8ToString(modul._igel_befehl()), pose: pose,
        code: code, fehlerzeile: modul._igel_fehlerzeile(), breite: breite, hoehe: hoehe,
        ausgabe: modul.UTF8ToString(modul._igel_ausgabe()),
        rgba: modul.HEAPU8.slice(pixel, pixel + breite * hoehe * 4).buffer
      };
    }
    // The commands and keywords, a line each: "NAME\tARGUMENTS\thelp", from the command table.
    function befehle() {
      return modul.UTF8ToString(modul._igel_befehle());
    }
    return { bereit: bereit, rechne: rechne, befehle: befehle };
  }

  // The worker's side: "bereit" once the module is loaded; for each script its progress (at
  // most ten times a second) and its result, the picture's bytes handed over, not copied.
  function arbeiter(ziel, kern) {
    kern.bereit.then(function () { ziel.postMessage({ art: "bereit", befehle: kern.befehle() }); },
                     function (e) { ziel.postMessage({ art: "kaputt", text: String(e) }); });
    ziel.onmessage = function (e) {
      var auftrag = e.data;
      kern.bereit.then(function () {
        var zuletzt = 0, r;
        try {
          r = kern.rechne(auftrag.skript, auftrag.bis > 0 ? null : function (zeile, zeilen) {
            var jetzt = Date.now();
            if (jetzt - zuletzt < 100) return;
            zuletzt = jetzt;
            ziel.postMessage({ art: "fortschritt", nummer: auftrag.nummer, zeile: zeile, zeilen: zeilen });
          }, auftrag.bis, auftrag.svg);
        } catch (fehler) {
          ziel.postMessage({ art: "kaputt", nummer: auftrag.nummer, text: String(fehler) });
          return;
        }
        r.art = "fertig";
        r.nummer = auftrag.nummer;
        ziel.postMessage(r, [r.rgba]);
      });
    };
  }

  function quelltext(fabrik) {
    // The module's factory refers to its script's address, which a worker made from text has not.
    return "var _scriptDir;\nvar ZarnModul = " + fabrik.toString() + ";\n(" + arbeiter.toString() +
      ")(self, (" + rechenkern.toString() + ")(ZarnModul));\n";
  }

  // The page's side. art says where scripts run: "arbeiter" or "seite", and befehle holds the
  // command table's lines (both known once bereit is fulfilled). rechne(text, fortschritt, bis, svg) gives a promise of the result (bis: see
  // rechenkern); fortschritt(zeile, zeilen) is told while it runs. stopp() ends the script running; its promise then gives
  // { gestoppt: true }.
  function erstelle() {
    var adresse = {}, worker = null, seite = null, laufend = null, nummer = 0;
    var rechner = { art: null };

    function fertig(ergebnis) {
      var l = laufend;
      laufend = null;
      if (l) l.gut(ergebnis);
    }

    // The module may be in any state after it threw: a fresh worker, and the script running ends.
    function ausgefallen(w, text) {
      w.terminate();
      if (worker !== w) return;
      worker = null;
      rechner.bereit = starte();
      fertig({ kaputt: text });
    }

    function starte() {
      return Seite.arbeiter(adresse, quelltext, {
        bereit: function (w, d) {
          worker = w;
          rechner.befehle = d.befehle;
          rechner.art = "arbeiter";
        },
        ausgefallen: function (w, text, d) {
          // A script's own failure is its run's; an error of the worker is any run's.
          if (d && !(worker === w && laufend && d.nummer === laufend.nummer)) return;
          ausgefallen(w, text);
        },
        nachricht: function (w, d) {
          if (worker !== w || !laufend || d.nummer !== laufend.nummer) return;
          if (d.art === "fortschritt") laufend.fortschritt(d.zeile, d.zeilen);
          else fertig(d);
        }
      }).catch(function () {
        worker = null;
        rechner.art = "seite";
        if (!seite) seite = rechenkern(Seite.lade);
        return seite.bereit.then(function () { rechner.befehle = seite.befehle(); });
      });
    }

    rechner.bereit = starte();

    rechner.rechne = function (text, fortschritt, bis, svg) {
      // Lone surrogates as the bytes the tool refuses, as on the page's own thread (Seite.utf8).
      text = Seite.utf8(text);
      return rechner.bereit.then(function () {
        if (!worker) return seite.rechne(text, null, bis, svg);
        return new Promise(function (gut) {
          laufend = { nummer: ++nummer, gut: gut, fortschritt: fortschritt || function () {} };
          worker.postMessage({ nummer: laufend.nummer, skript: text, bis: bis || 0, svg: !!svg });
        });
      });
    };

    rechner.stopp = function () {
      if (!laufend || !worker) return false;
      worker.terminate();
      worker = null;
      rechner.bereit = starte();
      fertig({ gestoppt: true });
      return true;
    };

    return rechner;
  }

  return { erstelle: erstelle };
})();
