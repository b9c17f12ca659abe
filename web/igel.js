// The turtle page: a script drawn by the same runner as the igel tool; its printed lines and
// any error as "LINE: what is wrong", the error's line marked beside the script.
"use strict";

(function () {
  var $ = function (id) { return document.getElementById(id); };
  var skript = $("skript"), bild = $("bild"), ausgabe = $("ausgabe"), zeilen = $("zeilen");
  var zeichnen = $("zeichnen"), herunterladen = $("herunterladen");
  var modul = null, bildKaputt = false;

  // The line numbers beside the script: only those of the lines in view, moved as the script
  // scrolls, so that a key typed in a script of a million lines costs what it costs in one of
  // ten. The marked line is the error's (0: none).
  var zeilenText = $("zeilen-text"), markiert = 0, gezeigt = "";

  // The distance from line to line as the browser lays the field out (a line height of 1.3 is
  // taken of the rounded font size there, which adds up over many lines): measured on a field
  // of the same style with 1,000 lines, anew when the font size changes.
  var abstand = { schrift: "", wert: 16 };
  function zeilenabstand() {
    var stil = getComputedStyle(skript), schrift = stil.fontSize + "/" + stil.lineHeight;
    if (schrift !== abstand.schrift) {
      var probe = document.createElement("textarea");
      probe.className = skript.className;
      probe.style.cssText = "position:absolute;visibility:hidden;height:1px;padding:0;border:0;overflow:hidden";
      probe.value = "0\n".repeat(999) + "0";
      document.body.appendChild(probe);
      abstand = { schrift: schrift, wert: probe.scrollHeight / 1000 || 16 };
      probe.remove();
    }
    return abstand.wert;
  }

  // The script's number of lines: a script taller than its field from the height the field
  // lays it out at anyway; one that fits by counting (it has no more lines than the field shows).
  function anzahlZeilen(hoehe, oben, unten) {
    if (skript.scrollHeight > skript.clientHeight + 1)
      return Math.max(1, Math.round((skript.scrollHeight - oben - unten) / hoehe));
    var text = skript.value, anzahl = 1;
    for (var p = text.indexOf("\n"); p >= 0; p = text.indexOf("\n", p + 1)) anzahl++;
    return anzahl;
  }

  function nummern() {
    var stil = getComputedStyle(skript);
    var oben = parseFloat(stil.paddingTop) || 0, unten = parseFloat(stil.paddingBottom) || 0;
    var hoehe = zeilenabstand();
    var anzahl = anzahlZeilen(hoehe, oben, unten);
    var erste = Math.max(0, Math.min(anzahl - 1, Math.floor(Math.max(0, skript.scrollTop - oben) / hoehe)));
    var letzte = Math.min(anzahl, erste + Math.ceil(skript.clientHeight / hoehe) + 1);
    var schluessel = erste + " " + letzte + " " + markiert;
    if (schluessel !== gezeigt) {
      gezeigt = schluessel;
      var z = [];
      for (var i = erste + 1; i <= letzte; i++) z.push(i);
      zeilenText.textContent = "";
      var m = markiert - erste - 1;
      if (m >= 0 && m < z.length) {
        if (m > 0) zeilenText.appendChild(document.createTextNode(z.slice(0, m).join("\n") + "\n"));
        var mark = document.createElement("mark");
        mark.textContent = String(markiert);
        zeilenText.appendChild(mark);
        if (m + 1 < z.length) zeilenText.appendChild(document.createTextNode("\n" + z.slice(m + 1).join("\n")));
      } else {
        zeilenText.textContent = z.join("\n");
      }
    }
    zeilen.style.width = String(anzahl).length + "ch";
    zeilenText.style.transform = "translateY(" + (oben + erste * hoehe - skript.scrollTop) + "px)";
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
    var zeile = zeilenabstand();
    skript.scrollTop = Math.max(0, (nummer - 1) * zeile - skript.clientHeight / 2);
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

  // What a run is said as: the error's line, or the picture with the first printed line.
  function ansage(ergebnis, ganz, text, breite, hoehe) {
    if (ergebnis !== 0) return text.replace(/\n$/, "").split("\n").pop();
    if (!ganz) return text.split("\n").pop();
    var satz = "Gezeichnet: ein Bild von " + breite + " \u00D7 " + hoehe + " Pixeln.";
    var gedruckt = text ? text.replace(/\n$/, "").split("\n") : [];
    if (gedruckt.length > 0) {
      satz += " Ausgabe: " + gedruckt[0];
      if (gedruckt.length === 2) satz += ", und eine weitere Zeile";
      else if (gedruckt.length > 2) satz += ", und " + (gedruckt.length - 1) + " weitere Zeilen";
    }
    return satz;
  }

  // Runs the script; sagen: what came of it is said (not for the page's first picture).
  function lauf(sagen) {
    var ergebnis = Seite.mitText(modul, skript.value, modul._igel_zeichne);
    var fehlerzeile = modul._igel_fehlerzeile();
    var breite = modul._igel_breite(), hoehe = modul._igel_hoehe();
    if (bildKaputt) {
      // A canvas that was once too large stays unusable: a fresh one takes its place.
      var neu = bild.cloneNode(false);
      bild.parentNode.replaceChild(neu, bild);
      bild = neu;
      bildKaputt = false;
    }
    try {
      Seite.male(bild, modul, modul._igel_rgba(), breite, hoehe);
    } catch (e) { /* checked below */ }
    var text = Seite.text(modul, modul._igel_ausgabe());
    var ganz = ergebnis !== 0 || gezeigtGanz(breite, hoehe);
    bildKaputt = !ganz;
    if (!ganz)
      text += (text ? "\n" : "") + "Ein Bild von " + breite + " \u00D7 " + hoehe +
        " Pixeln ist zu gro\u00DF f\u00FCr diesen Browser; das Programm igel zeichnet es.";
    if (ergebnis !== 0) {
      // The lines printed before the error, then the error, in the page's German like the rest.
      ausgabe.textContent = text.replace(/\n$/, "");
    } else {
      ausgabe.textContent = text;
    }
    if (sagen) Seite.sage($("ansage"), ansage(ergebnis, ganz, text, breite, hoehe));
    ausgabe.classList.toggle("fehler", ergebnis !== 0 || !ganz);
    herunterladen.disabled = ergebnis !== 0 || !ganz;
    bild.hidden = ergebnis !== 0 || !ganz;
    bild.setAttribute("aria-label", "Bild des Skripts, " + breite + " \u00D7 " + hoehe + " Pixel");
    markiert = ergebnis !== 0 ? fehlerzeile : 0;
    if (ergebnis !== 0) {
      skript.focus();
      markiere(fehlerzeile);
    }
    nummern();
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
      lauf(true);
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
  zeichnen.addEventListener("click", function () { lauf(true); });
  skript.addEventListener("input", function () {
    markiert = 0;
    nummern();
  });
  skript.addEventListener("scroll", nummern);
  window.addEventListener("resize", nummern);
  (window.ZARN_BEISPIELE || []).forEach(function (b) { beispiel(b[0], b[1]); });

  Seite.lade().then(function (m) {
    modul = m;
    window.zarnModul = m;
    $("laden").hidden = true;
    zeichnen.disabled = false;
    if (!skript.value) skript.value = "# size 200x150\nfarben #0000FF #FFFFFF\nvw 50\nli 90\nvw 50\ngibpos\n";
    lauf(false);
  }, function (e) {
    $("laden").textContent = "Das Programm konnte nicht geladen werden: " + e;
  });
})();
