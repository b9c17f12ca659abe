// The π page: the window's controls and commands on the module's state, as in the desktop
// program. Refused radii show their message in a modal dialog; the field keeps its text.
"use strict";

(function () {
  var $ = function (id) { return document.getElementById(id); };
  var feld = $("radius"), grafik = $("grafik"), dialog = $("meldung");
  var knoepfe = [$("annaehern"), $("kopieren"), $("loeschen"), $("beenden")];
  var panels = [$("ecken"), $("umfang"), $("naeherung")];
  var modul = null, trenner = ".", auswaehlen = false;

  function zeige() {
    Seite.male(grafik, modul, modul._zarn_rgba(), modul._zarn_breite(), modul._zarn_hoehe());
    grafik.setAttribute("aria-label", "Grafik: " + Seite.text(modul, modul._zarn_beschreibung()));
    for (var i = 0; i < 3; i++) panels[i].textContent = Seite.text(modul, modul._zarn_panel(i));
  }

  function melde(titel, text, danach) {
    $("meldung-titel").textContent = titel;
    $("meldung-text").textContent = text;
    // Cleared when the message has closed and its follow-up has run.
    dialog.onclose = function () {
      dialog.onclose = null;
      if (danach) danach();
    };
    dialog.showModal();
    $("meldung-ok").focus();
  }

  // A command with the field's text: a refused radius shows its message, then the focus is in
  // the field; its text is selected when the focus came from elsewhere (a button).
  function befehl(f) {
    var vomFeld = document.activeElement === feld;
    var code = Seite.mitText(modul, feld.value, f);
    zeige();
    if (code === 0) return;
    auswaehlen = !vomFeld;
    melde("Fehlermeldung", Seite.text(modul, modul._zarn_meldung(code)), function () {
      feld.focus();
      if (auswaehlen) feld.select();
    });
  }

  function radiusInsFeld() {
    feld.value = Seite.text(modul, modul._zarn_radius_text());
  }

  function bereit(an) {
    feld.disabled = !an;
    knoepfe.forEach(function (k) { k.disabled = !an; });
  }

  function start() {
    modul._zarn_start(trenner.charCodeAt(0));
    radiusInsFeld();
    zeige();
    bereit(true);
    $("beendet").hidden = true;
    feld.focus();
    feld.select();
  }

  function kopieren() {
    var fehler = function () {
      melde("Pi-Bestimmung mit der N-Eck-Methode",
        "Das Bild konnte nicht in die Zwischenablage kopiert werden. Mit der rechten Maustaste auf das Bild klicken und \u201EBild kopieren\u201C w\u00E4hlen.");
    };
    // Browsers give the clipboard to pages from https and localhost only.
    if (!window.isSecureContext || !navigator.clipboard || !navigator.clipboard.write || typeof ClipboardItem === "undefined") {
      fehler();
      return;
    }
    var bild = new Promise(function (fertig) { grafik.toBlob(fertig, "image/png"); });
    try {
      navigator.clipboard.write([new ClipboardItem({ "image/png": bild })]).catch(fehler);
    } catch (e) {
      fehler();
    }
  }

  function beenden() {
    bereit(false);
    modul._zarn_start(trenner.charCodeAt(0));
    feld.value = "";
    for (var i = 0; i < 3; i++) panels[i].textContent = "";
    grafik.getContext("2d").clearRect(0, 0, grafik.width, grafik.height);
    grafik.setAttribute("aria-label", "Grafik");
    $("beendet").hidden = false;
    $("neustart").focus();
  }

  $("annaehern").addEventListener("click", function () { befehl(modul._zarn_annaehern); });
  $("loeschen").addEventListener("click", function () { befehl(modul._zarn_loeschen); });
  $("kopieren").addEventListener("click", kopieren);
  $("beenden").addEventListener("click", beenden);
  $("neustart").addEventListener("click", start);
  feld.addEventListener("keydown", function (e) {
    if (e.isComposing) return;
    if (e.key === "Enter" && !e.ctrlKey && !e.altKey && !e.metaKey) {
      e.preventDefault();
      befehl(modul._zarn_enter);
    } else if (e.key === "Escape") {
      e.preventDefault();
      radiusInsFeld();
      feld.setSelectionRange(feld.value.length, feld.value.length);
    }
  });
  // The field's text is selected when the keyboard brings the focus into it.
  feld.addEventListener("keyup", function (e) {
    if (e.key === "Tab") feld.select();
  });

  Seite.lade().then(function (m) {
    modul = m;
    window.zarnModul = m;
    trenner = Seite.trennzeichen();
    $("laden").hidden = true;
    start();
    window.zarnErstesBild = performance.now();
  }, function (e) {
    $("laden").textContent = "Das Programm konnte nicht geladen werden: " + e;
  });
})();
