// The turtle page: a script drawn by the same runner as the igel tool; its printed lines and
// any error as "LINE: what is wrong", the error's line marked beside the script.
"use strict";

(function () {
  var $ = function (id) { return document.getElementById(id); };
  var skript = $("skript"), bild = $("bild"), ausgabe = $("ausgabe"), zeilen = $("zeilen");
  var zeichnen = $("zeichnen"), herunterladen = $("herunterladen");
  var modul = null;

  function nummern(fehlerzeile) {
    var anzahl = skript.value.split("\n").length;
    zeilen.textContent = "";
    for (var i = 1; i <= anzahl; i++) {
      var zeile = document.createTextNode(i + (i < anzahl ? "\n" : ""));
      if (i === fehlerzeile) {
        var mark = document.createElement("mark");
        mark.appendChild(document.createTextNode(String(i)));
        zeilen.appendChild(mark);
        if (i < anzahl) zeilen.appendChild(document.createTextNode("\n"));
      } else {
        zeilen.appendChild(zeile);
      }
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
  }

  function lauf() {
    var ergebnis = Seite.mitText(modul, skript.value, modul._igel_zeichne);
    var fehlerzeile = modul._igel_fehlerzeile();
    Seite.male(bild, modul, modul._igel_rgba(), modul._igel_breite(), modul._igel_hoehe());
    ausgabe.textContent = Seite.text(modul, modul._igel_ausgabe());
    ausgabe.classList.toggle("fehler", ergebnis !== 0);
    herunterladen.disabled = ergebnis !== 0;
    bild.hidden = ergebnis !== 0;
    nummern(ergebnis !== 0 ? fehlerzeile : 0);
    if (ergebnis !== 0) {
      skript.focus();
      markiere(fehlerzeile);
    }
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
      var a = document.createElement("a");
      a.href = URL.createObjectURL(blob);
      a.download = "igel.png";
      document.body.appendChild(a);
      a.click();
      setTimeout(function () { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
    }, "image/png");
  });
  zeichnen.addEventListener("click", lauf);
  skript.addEventListener("input", function () { nummern(0); });
  skript.addEventListener("scroll", function () { zeilen.scrollTop = skript.scrollTop; });
  (window.ZARN_BEISPIELE || []).forEach(function (b) { beispiel(b[0], b[1]); });

  Seite.lade().then(function (m) {
    modul = m;
    window.zarnModul = m;
    $("laden").hidden = true;
    zeichnen.disabled = false;
    if (!skript.value) skript.value = "# size 200x150\nfarben #0000FF #FFFFFF\nvw 50\nli 90\nvw 50\ngibpos\n";
    lauf();
  }, function (e) {
    $("laden").textContent = "Das Programm konnte nicht geladen werden: " + e;
  });
})();
