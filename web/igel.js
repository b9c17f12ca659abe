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
  var rechner = IgelRechner.erstelle(), bildKaputt = false, laeufe = 0, laeuft = false, angesagt = 0, ablaufSagt = true;
  var ablauf = IgelAblauf.erstelle(rechner, {
    zwischen: zwischen,
    ende: function (r) { laufend(false); zeige(r, ablaufSagt); }
  });

  // The line numbers beside the script: only those of the lines in view, moved as the script
  // scrolls, so that a key typed in a script of a million lines costs what it costs in one of
  // ten. The marked line is the error's (0: none).
  // markArt: "" for an error's line, "schritt" for the line of the step shown.
  var zeilenText = $("zeilen-text"), markiert = 0, markArt = "", gezeigt = "";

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
    var schluessel = erste + " " + letzte + " " + markiert + markArt;
    if (schluessel !== gezeigt) {
      gezeigt = schluessel;
      var z = [];
      for (var i = erste + 1; i <= letzte; i++) z.push(i);
      zeilenText.textContent = "";
      var m = markiert - erste - 1;
      if (m >= 0 && m < z.length) {
        if (m > 0) zeilenText.appendChild(document.createTextNode(z.slice(0, m).join("\n") + "\n"));
        var markierung = document.createElement("mark");
        markierung.className = markArt;
        markierung.textContent = String(markiert);
        zeilenText.appendChild(markierung);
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

  // Runs the script; sagen: what came of it is said (not for the page's first picture).
  function lauf(sagen) {
    beende();
    gezeichnet = skript.value;
    var dieser = ++laeufe, beginn = Date.now();
    if (tempo() !== null) {
      ablaufSagt = sagen;
      ablauf.starte(skript.value, tempo(), false);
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
      zeige(r, sagen);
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
    markiert = r.zeile;
    markArt = "schritt";
    nummern();
    if (ansagen || Date.now() - angesagt >= 1000) {
      schrittText.textContent = IgelAblauf.schrittText(r);
      angesagt = Date.now();
    }
    if (ansagen) markiere(r.zeile);
  }

  // A run's end: stopped, broken off by the module, or its picture and printed lines.
  function zeige(r, sagen) {
    schrittText.textContent = "";
    beschreibung.textContent = r.beschreibung || "";
    svgKnopf.disabled = true;
    marke.hidden = true;
    markArt = "";
    if (r.gestoppt || r.kaputt) {
      ausgabe.textContent = r.gestoppt ? "Gestoppt: das Skript lief nicht zu Ende."
        : "Das Programm ist abgebrochen: " + r.kaputt;
      ausgabe.classList.toggle("fehler", !r.gestoppt);
      herunterladen.disabled = true;
      bild.hidden = true;
      markiert = 0;
      nummern();
      if (sagen) Seite.sage($("ansage"), ausgabe.textContent);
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
    if (ergebnis !== 0) {
      // The lines printed before the error, then the error, in the page's German like the rest.
      ausgabe.textContent = text.replace(/\n$/, "");
    } else {
      ausgabe.textContent = text;
    }
    if (sagen) Seite.sage($("ansage"), ansage(ergebnis, ganz, text, breite, hoehe));
    ausgabe.classList.toggle("fehler", ergebnis !== 0 || !ganz);
    herunterladen.disabled = ergebnis !== 0 || !ganz;
    svgKnopf.disabled = ergebnis !== 0;
    bild.hidden = ergebnis !== 0 || !ganz;
    bild.setAttribute("aria-label", "Bild des Skripts, " + breite + " \u00D7 " + hoehe + " Pixel");
    markiert = ergebnis !== 0 ? fehlerzeile : 0;
    // The error is said once, by the live region; the field says only that it holds one.
    skript.setAttribute("aria-invalid", ergebnis !== 0 ? "true" : "false");
    if (ergebnis === 0 && ganz) IgelAblauf.marke(marke, bild, r);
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

  // Each example an access key of its own: the first letter of its name no control has yet,
  // else one of the spare letters. Never d, e or f, which the browsers keep for themselves
  // (Alt+D the address, Alt+E and Alt+F their menu), nor a digit (Alt+1 to 8 choose a tab).
  // All of them are Alt and the letter, pressed by seite.js as on the other pages: the focus
  // stays in the script, so that one types on after Alt+Z.
  function zugriffstasten() {
    var tasten = {}, ohne = [];
    function belege(knopf, t) {
      tasten[t] = knopf;
      knopf.setAttribute("aria-keyshortcuts", "Alt+" + t.toUpperCase());
    }
    document.querySelectorAll("[aria-keyshortcuts]").forEach(function (e) {
      tasten[e.getAttribute("aria-keyshortcuts").slice(4).toLowerCase()] = e;
    });
    var belegt = function (t) { return "def".indexOf(t) >= 0 || t in tasten; };
    $("beispiele").querySelectorAll("button").forEach(function (knopf) {
      var name = knopf.textContent.toLowerCase().replace(/\.igel$/, "");
      for (var i = 0; i < name.length; i++) {
        if (/[a-z]/.test(name[i]) && !belegt(name[i])) {
          belege(knopf, name[i]);
          return;
        }
      }
      ohne.push(knopf);
    });
    var frei = "abcdefghijklmnopqrstuvwxyz".split("").filter(function (t) { return !belegt(t); });
    ohne.forEach(function (knopf, i) { if (i < frei.length) belege(knopf, frei[i]); });
    // Behind the modal dialog they do nothing, as a window takes no keys behind its message.
    Seite.zugriffstasten(tasten, function () { return $("frage").open; });
  }

  // Where the browser saves no file a page makes, what to do instead.
  var keineDateien = "Dieser Browser speichert keine Dateien, die eine Seite erstellt: ";
  herunterladen.addEventListener("click", function () {
    bild.toBlob(function (inhalt) {
      if (!inhalt) {
        ausgabe.textContent += "\nDas Bild konnte nicht als PNG gespeichert werden.";
        return;
      }
      if (IgelAblage.speichere(inhalt, "igel.png"))
        ablageMeldung.textContent = "Das Bild wird als igel.png gespeichert.";
      else
        ablageMeldung.textContent = keineDateien + "das Bild l\u00E4sst sich \u00FCber sein Kontextmen\u00FC sichern.";
    }, "image/png");
  });
  zeichnen.addEventListener("click", function () { lauf(true); });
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
      ablauf.starte(skript.value, tempo() || 10, true);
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
  skript.addEventListener("input", function () {
    markiert = 0;
    skript.removeAttribute("aria-invalid");
    nummern();
  });
  skript.addEventListener("scroll", nummern);
  window.addEventListener("resize", nummern);
  (window.ZARN_BEISPIELE || []).forEach(function (b) { beispiel(b[0], b[1]); });
  zugriffstasten();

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
    markiert = 0;
    nummern();
    linkZeile.hidden = true;
    ungesichert = false;
  }
  skript.addEventListener("input", function () {
    ungesichert = true;
    if (behaltUhr === null) behaltUhr = setTimeout(behalte, 300);
  });
  window.addEventListener("pagehide", function () { if (behaltUhr !== null) behalte(); });
  // Asks before unsaved work is replaced, in the page's own German dialog (the browser's
  // confirm speaks its own language); ja runs when the student agrees, else the focus goes back.
  var frage = $("frage");
  function erstFragen(text, jaText, ja) {
    if (!ungesichert || !skript.value) {
      ja();
      return;
    }
    if (typeof frage.showModal !== "function") {
      if (window.confirm($("frage-titel").textContent + ". " + text)) ja();
      return;
    }
    var vorher = document.activeElement;
    $("frage-text").textContent = text;
    $("frage-ja").textContent = jaText;
    frage.returnValue = "";
    frage.onclose = function () {
      frage.onclose = null;
      if (frage.returnValue === "ja") {
        ja();
      } else if (vorher && vorher.focus && document.contains(vorher)) {
        // Once the page behind is no longer inert, so that a screen reader says where it is.
        if (document.activeElement === vorher) vorher.blur();
        setTimeout(function () { vorher.focus(); }, 0);
      }
    };
    // The last message is not said again when the page behind comes back.
    Seite.sage($("ansage"), "");
    frage.showModal();
    $("frage-nein").focus();
  }
  $("neu").addEventListener("click", function () {
    erstFragen("Trotzdem ein neues, leeres Skript beginnen?", "Neues Skript", function () {
      setzeSkript("");
      behalte();
      ausgabe.textContent = "";
      ablageMeldung.textContent = "Ein neues, leeres Skript.";
      skript.focus();
    });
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
        if (IgelAblage.speichere(new Blob([r.svg], { type: "image/svg+xml" }), "igel.svg"))
          ablageMeldung.textContent = "Das Bild wird als igel.svg gespeichert.";
        else
          ablageMeldung.textContent = keineDateien + "das Bild l\u00E4sst sich \u00FCber sein Kontextmen\u00FC als PNG sichern.";
      } else {
        ablageMeldung.textContent = "Das Bild hat zu viele Linien f\u00FCr ein SVG; \u201EBild als PNG speichern\u201C sichert es.";
      }
    });
  });
  $("speichern").addEventListener("click", function () {
    if (!IgelAblage.speichere(new Blob([skript.value], { type: "text/plain;charset=utf-8" }), "skript.igel")) {
      ablageMeldung.textContent = keineDateien + "das Skript l\u00E4sst sich im Feld markieren und mit Strg+C kopieren, " +
        "oder \u201ELink teilen\u201C tr\u00E4gt es.";
      return;
    }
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
    erstFragen("Trotzdem das Skript aus dem Link zeigen?", "Skript aus dem Link", ausDemLink);
  });

  // The help: every command and keyword with its arguments and what it does, from the command
  // table the tool's --help is made from, in German.
  function befehlsliste() {
    var koerper = $("befehle").tBodies[0];
    (rechner.befehle || "").split("\n").forEach(function (zeile) {
      if (!zeile) return;
      var teile = zeile.split("\t"), reihe = koerper.insertRow();
      var aufruf = document.createElement("code");
      aufruf.textContent = teile[1] ? teile[0] + " " + teile[1] : teile[0];
      reihe.insertCell().appendChild(aufruf);
      reihe.insertCell().textContent = teile[2];
    });
  }

  // What this browser lacks that the page would use, said once it is known.
  function fehlt() {
    var saetze = [];
    if (rechner.art === "seite")
      saetze.push("Dieser Browser f\u00FChrt Skripte nicht neben der Seite aus: solange ein Skript l\u00E4uft, " +
        "wartet die Seite, und \u201EStopp\u201C wirkt erst an seinem Ende.");
    if (!IgelAblage.kannBehalten())
      saetze.push("Dieser Browser beh\u00E4lt das Skript nicht (etwa in einem privaten Fenster): " +
        "nach dem Neuladen ist es fort; \u201ESkript speichern\u201C sichert es als Datei.");
    $("fehlt").textContent = saetze.join(" ");
    $("fehlt").hidden = saetze.length === 0;
  }

  window.igelRechner = rechner;
  rechner.bereit.then(befehlsliste).then(fehlt).then(ausDemLink).then(function (ausLink) {
    $("laden").hidden = true;
    zeichnen.disabled = false;
    // A learner starts in the script, not on the first control that happens to take the focus.
    if (!document.activeElement || document.activeElement === document.body) skript.focus({ preventScroll: true });
    if (ausLink) return;
    var behalten = IgelAblage.behalten();
    if (behalten !== null) {
      skript.value = behalten;
      nummern();
      return;
    }
    if (!skript.value) skript.value = "# size 200x150\nfarben #0000FF #FFFFFF\nvw 50\nli 90\nvw 50\ngibpos\n";
    lauf(false);
  }, function (e) {
    $("laden").textContent = "Das Programm konnte nicht geladen werden: " + e;
  });
})();
