// The turtle page's drawing move by move. Each picture shown is the one the runner makes after
// that many commands (the worker runs the script again up to there, so every picture is exact),
// and the last, once every line ran, is the tool's. The turtle is a marker on a canvas of its
// own over the picture, never drawn into it.
"use strict";

var IgelAblauf = (function () {
  // The speeds: moves a second, and at once (the whole script in one run, with progress).
  var tempi = [["1", "1 Zug je Sekunde"], ["2", "2 Z\u00FCge je Sekunde"], ["5", "5 Z\u00FCge je Sekunde"],
               ["10", "10 Z\u00FCge je Sekunde"], ["50", "50 Z\u00FCge je Sekunde"], ["200", "200 Z\u00FCge je Sekunde"],
               ["1000", "1000 Z\u00FCge je Sekunde"], ["sofort", "sofort"]];

  function zahl(x) {
    var t = (Math.round(x * 100) / 100).toFixed(2).replace(/\.?0+$/, "");
    return t === "-0" ? "0" : t;
  }

  // Where the turtle looks, in words where it looks along an axis.
  function blick(x, y, z) {
    var achsen = [[1, 0, 0, "nach rechts"], [-1, 0, 0, "nach links"], [0, 1, 0, "nach oben"], [0, -1, 0, "nach unten"],
                  [0, 0, 1, "zum Betrachter"], [0, 0, -1, "vom Betrachter weg"]];
    for (var i = 0; i < achsen.length; i++) {
      var a = achsen[i];
      if (Math.abs(x - a[0]) < 1e-9 && Math.abs(y - a[1]) < 1e-9 && Math.abs(z - a[2]) < 1e-9) return "Blick " + a[3];
    }
    return "Blick nach (" + zahl(x) + ", " + zahl(y) + ", " + zahl(z) + ")";
  }

  // "Schritt 12: vw 50, Igel bei (50, 0, 0), Blick nach oben"
  function schrittText(r) {
    var p = r.pose;
    return "Schritt " + r.schritte + ": " + r.befehl + ", Igel bei (" + zahl(p[0]) + ", " + zahl(p[1]) + ", " +
      zahl(p[2]) + "), " + blick(p[3], p[4], p[5]);
  }

  // The marker: a small triangle at the turtle's pixel, pointing where it looks, drawn by the
  // picture's projection (x right, y up, z down-left at half length).
  function marke(leinwand, bild, r) {
    var b = r.breite, h = r.hoehe;
    leinwand.hidden = !(b > 0 && h > 0 && b * h <= 16777216);
    if (leinwand.hidden) return;
    leinwand.width = b;
    leinwand.height = h;
    leinwand.style.width = bild.style.width;
    leinwand.style.height = bild.style.height;
    var k = Math.SQRT1_2 / 2, p = r.pose;
    var x = Math.floor(b / 2) + p[0] - k * p[2], y = Math.floor(h / 2) - (p[1] - k * p[2]);
    var dx = p[3] - k * p[5], dy = -(p[4] - k * p[5]), n = Math.sqrt(dx * dx + dy * dy);
    if (n < 1e-9) { dx = 0; dy = -1; } else { dx /= n; dy /= n; }
    var g = Math.max(4, Math.min(12, Math.min(b, h) / 20));
    var c = leinwand.getContext("2d");
    c.clearRect(0, 0, b, h);
    c.beginPath();
    c.moveTo(x + dx * g, y + dy * g);
    c.lineTo(x - dx * g * 0.6 - dy * g * 0.6, y - dy * g * 0.6 + dx * g * 0.6);
    c.lineTo(x - dx * g * 0.6 + dy * g * 0.6, y - dy * g * 0.6 - dx * g * 0.6);
    c.closePath();
    c.fillStyle = "rgba(0, 160, 0, 0.6)";
    c.strokeStyle = "#004000";
    c.fill();
    c.stroke();
  }

  // A run watched move by move. rueckruf.zwischen(r, angesagt) shows a picture on the way
  // (angesagt: the step is to be announced), rueckruf.ende(r) the end (the last picture, a failure, or
  // { gestoppt: true }).
  var jederZug = 60;

  function erstelle(rechner, rueckruf) {
    var a = { aktiv: false, angehalten: false };
    var text = "", tempo = 10, k = 0, wartet = false, nummer = 0, beginn = 0, beginnK = 0, uhr = null;

    function jetzt() { return Date.now(); }

    function ende(r) {
      a.aktiv = false;
      wartet = false;
      clearTimeout(uhr);
      ++nummer;
      rueckruf.ende(r);
    }

    function anfrage(soll, angesagt) {
      wartet = true;
      var n = nummer;
      rechner.rechne(text, null, soll).then(function (r) {
        if (n !== nummer) return;
        wartet = false;
        if (r.gestoppt || r.kaputt || r.code !== 2) {
          ende(r);
          return;
        }
        k = r.schritte;
        rueckruf.zwischen(r, angesagt || a.angehalten);
        if (!a.angehalten) weiter();
      });
    }

    // The next picture, once its move is due: move k + 1 is due (k - beginnK) / tempo seconds
    // after beginn. Up to jederZug moves a second every move is a picture (the page falls behind
    // rather than skip one); faster, the picture of the move due now.
    function weiter() {
      clearTimeout(uhr);
      if (!a.aktiv || a.angehalten || wartet) return;
      var vergangen = jetzt() - beginn, faellig = (k - beginnK) * 1000 / tempo;
      if (vergangen < faellig) {
        uhr = setTimeout(weiter, Math.max(1, faellig - vergangen));
        return;
      }
      anfrage(tempo <= jederZug ? k + 1 : beginnK + Math.floor(vergangen * tempo / 1000) + 1, false);
    }

    a.starte = function (skript, t, angehalten) {
      text = skript;
      tempo = t;
      k = 0;
      ++nummer;
      a.aktiv = true;
      a.angehalten = !!angehalten;
      beginn = jetzt();
      beginnK = 0;
      if (a.angehalten) anfrage(1, true);
      else anfrage(1, false);
    };
    a.tempo = function (t) {
      tempo = t;
      beginn = jetzt();
      beginnK = k;
    };
    a.anhalten = function () {
      a.angehalten = true;
      clearTimeout(uhr);
    };
    a.weiter = function () {
      a.angehalten = false;
      beginn = jetzt();
      beginnK = k;
      weiter();
    };
    a.schritt = function () {
      a.angehalten = true;
      clearTimeout(uhr);
      if (!wartet) anfrage(k + 1, true);
    };
    a.stopp = function () {
      if (!a.aktiv) return;
      if (wartet) rechner.stopp();
      ende({ gestoppt: true });
    };
    return a;
  }

  return { tempi: tempi, erstelle: erstelle, marke: marke, schrittText: schrittText };
})();
