// The π page: the window's controls and commands on the module's state, as in the desktop
// program. Refused radii show their message in a modal dialog; the field keeps its text. What a
// command changed is said in one sentence through one live region.
"use strict";

(function () {
  var $ = function (id) { return document.getElementById(id); };
  var feld = $("radius"), grafik = $("grafik"), dialog = $("meldung");
  var knoepfe = [$("annaehern"), $("kopieren"), $("loeschen"), $("beenden")];
  var anzeigen = [$("ecken"), $("umfang"), $("naeherung")];
  var beschriftungen = ["Ecken: ", "Umfang: ", "N\u00E4herungswert: "];
  var modul = null, trenner = ".", auswaehlen = false;
  var erlaubt = "Erlaubt ist ein Radius von 10 bis 150 Pixel.";

  function beschreibung() { return Seite.text(modul, modul._zarn_beschreibung()); }

  // The picture and the panels as the module has them; returns the panels' sentence ("Ecken: 3,
  // Umfang: 623,5, Näherungswert: 2,598076"), empty while no polygon is shown.
  function zeige() {
    Seite.male(grafik, modul, modul._zarn_rgba(), modul._zarn_breite(), modul._zarn_hoehe());
    grafik.setAttribute("aria-label", "Grafik: " + beschreibung());
    var satz = [];
    for (var i = 0; i < 3; i++) {
      var wert = Seite.text(modul, modul._zarn_panel(i));
      anzeigen[i].textContent = wert;
      if (wert) satz.push(beschriftungen[i] + wert);
    }
    return satz.join(", ");
  }

  function sage(text) { Seite.sage($("ansage"), text); }

  // Alt and a button's letter press it as in the window: the focus stays where it is, in the
  // field, so that what one types next goes there; Alt+R puts the focus in the field. While a
  // message is open they do nothing, as the window takes none behind its message.
  Seite.zugriffstasten({ a: $("annaehern"), k: $("kopieren"), l: $("loeschen"), b: $("beenden"), r: feld },
    function () { return dialog.open || feld.disabled; });

  // A modal message; afterwards danach runs, or the focus goes back where it was.
  function melde(titel, text, info, danach) {
    var vorher = document.activeElement;
    $("meldung-titel").textContent = titel;
    $("meldung-text").textContent = text;
    $("meldung-info").textContent = info;
    $("meldung-info").hidden = !info;
    // Cleared when the message has closed and its follow-up has run.
    dialog.onclose = function () {
      if (danach) danach();
      else if (vorher && vorher.focus && document.contains(vorher)) vorher.focus();
      dialog.onclose = null;
    };
    sage("");
    dialog.showModal();
    $("meldung-ok").focus();
  }

  // A command with the field's text: a refused radius shows its message, then the focus is in
  // the field; its text is selected when the focus came from elsewhere (a button). Otherwise
  // the new values are said, or, without a polygon, what the picture shows.
  function befehl(f) {
    var vomFeld = document.activeElement === feld;
    var code = Seite.mitText(modul, feld.value, f);
    var satz = zeige();
    if (code === 0) {
      sage(satz || beschreibung());
      return;
    }
    auswaehlen = !vomFeld;
    melde("Fehlermeldung", Seite.text(modul, modul._zarn_meldung(code)), erlaubt, function () {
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
        "Das Bild konnte nicht in die Zwischenablage kopiert werden. Mit der rechten Maustaste auf das Bild klicken und \u201EBild kopieren\u201C w\u00E4hlen.", "");
    };
    // Browsers give the clipboard to pages from https and localhost only.
    if (!window.isSecureContext || !navigator.clipboard || !navigator.clipboard.write || typeof ClipboardItem === "undefined") {
      fehler();
      return;
    }
    var bild = new Promise(function (fertig) { grafik.toBlob(fertig, "image/png"); });
    try {
      // Said as the window says it, so that a screen reader hears that it worked.
      navigator.clipboard.write([new ClipboardItem({ "image/png": bild })]).then(function () {
        sage("Bild in die Zwischenablage kopiert.");
      }, fehler);
    } catch (e) {
      fehler();
    }
  }

  function beenden() {
    bereit(false);
    modul._zarn_start(trenner.charCodeAt(0));
    feld.value = "";
    for (var i = 0; i < 3; i++) anzeigen[i].textContent = "";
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
    trenner = Seite.trennzeichen(m);
    $("laden").hidden = true;
    start();
    window.zarnErstesBild = performance.now();
  }, function (e) {
    $("laden").textContent = "Das Programm konnte nicht geladen werden: " + e;
  });
})();
