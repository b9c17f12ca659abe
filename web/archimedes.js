// The page "Archimedes: π zwischen zwei Vielecken": the controls call the module, whose
// session holds N and the N visited; the page only shows what the module gives back.
"use strict";

(function () {
  var $ = function (id) { return document.getElementById(id); };
  var feld = $("ecken"), bild = $("bild"), spielen = $("spielen"), tempo = $("tempo");
  var bedienung = [feld, $("plus"), $("doppelt"), spielen, tempo, $("wie"), $("csv"), $("vergessen")];
  var modul = null, trenner = ".", uhr = null;

  // A bound with the characters that agree with pi marked.
  function schranke(ziel, welche) {
    var text = Seite.text(modul, modul._archimedes_schranke(welche));
    var gleich = modul._archimedes_gleich(welche);
    ziel.textContent = "";
    var markierung = document.createElement("mark");
    markierung.textContent = text.substring(0, gleich);
    ziel.appendChild(markierung);
    ziel.appendChild(document.createTextNode(text.substring(gleich)));
  }

  function tabelle() {
    var zeilen = Seite.text(modul, modul._archimedes_tabelle()).split("\n");
    var koerper = $("zeilen");
    koerper.textContent = "";
    zeilen.forEach(function (zeile) {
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

  // Everything the page shows, from the module; announced: the new bounds.
  function zeige(ansagen) {
    Seite.male(bild, modul, modul._archimedes_rgba(), modul._archimedes_breite(), modul._archimedes_hoehe());
    bild.setAttribute("aria-label", "Bild: " + Seite.text(modul, modul._archimedes_beschreibung()));
    schranke($("unten"), 0);
    schranke($("oben"), 1);
    var n = modul._archimedes_ecken();
    var archimedes = $("archimedes-satz");
    archimedes.hidden = n !== 96;
    if (n === 96) archimedes.textContent = Seite.text(modul, modul._archimedes_bruch_satz());
    // The field shows N after every step but while one is typing in it.
    if (document.activeElement !== feld || ansagen) feld.value = String(n);
    tabelle();
    $("diagramm").innerHTML = Seite.text(modul, modul._archimedes_diagramm());
    if (ansagen) $("ansage").textContent = Seite.text(modul, modul._archimedes_ansage());
  }

  function schritt(f) {
    var geaendert = f();
    if (geaendert) zeige(true);
    return geaendert;
  }

  function anhalten() {
    if (uhr !== null) clearInterval(uhr);
    uhr = null;
    spielen.textContent = "Abspielen";
    spielen.setAttribute("aria-pressed", "false");
  }

  function abspielen() {
    anhalten();
    spielen.textContent = "Anhalten";
    spielen.setAttribute("aria-pressed", "true");
    uhr = setInterval(function () {
      if (!schritt(modul._archimedes_plus_eins)) anhalten();
    }, Number(tempo.value));
  }

  // The typed N, taken on Enter: a whole number from 3 to 1,000,000, else the field says so.
  function nimmFeld() {
    var text = feld.value.trim();
    var n = /^\d+$/.test(text) ? Number(text) : NaN;
    if (!schritt(function () { return modul._archimedes_setze(n); })) {
      feld.setCustomValidity("Eine ganze Zahl von 3 bis 1.000.000");
      feld.reportValidity();
      $("ansage").textContent = "Eine ganze Zahl von 3 bis 1.000.000";
      return;
    }
    feld.setCustomValidity("");
  }

  function csvSpeichern() {
    var text = Seite.text(modul, modul._archimedes_csv());
    var a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob([text], { type: "text/csv;charset=utf-8" }));
    a.download = "archimedes.csv";
    document.body.appendChild(a);
    a.click();
    a.remove();
    window.archimedesCsv = text;
  }

  $("plus").addEventListener("click", function () { schritt(modul._archimedes_plus_eins); });
  $("doppelt").addEventListener("click", function () { schritt(modul._archimedes_mal_zwei); });
  $("wie").addEventListener("click", function () {
    anhalten();
    modul._archimedes_wie_archimedes();
    zeige(true);
  });
  spielen.addEventListener("click", function () {
    if (uhr === null) abspielen();
    else anhalten();
  });
  tempo.addEventListener("change", function () { if (uhr !== null) abspielen(); });
  $("csv").addEventListener("click", csvSpeichern);
  $("vergessen").addEventListener("click", function () {
    modul._archimedes_vergiss();
    zeige(false);
  });
  feld.addEventListener("keydown", function (e) {
    if (e.key === "Enter" && !e.isComposing) {
      e.preventDefault();
      nimmFeld();
    }
  });
  feld.addEventListener("input", function () { feld.setCustomValidity(""); });

  Seite.lade().then(function (m) {
    modul = m;
    window.zarnModul = m;
    trenner = Seite.trennzeichen(m);
    modul._archimedes_start(trenner.charCodeAt(0));
    $("laden").hidden = true;
    bedienung.forEach(function (k) { k.disabled = false; });
    zeige(false);
    window.archimedesBereit = true;
  }, function (e) {
    $("laden").textContent = "Das Programm konnte nicht geladen werden: " + e;
  });
})();
