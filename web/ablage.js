// Where the turtle page keeps scripts without a file system or an account: in the browser's
// storage across reloads, in files the student opens and saves, and in a link that carries the
// script in its fragment (never sent to any server), compressed where the browser can.
"use strict";

var IgelAblage = (function () {
  var schluessel = "igel.skript";

  function base64url(bytes) {
    var s = "";
    for (var i = 0; i < bytes.length; i += 32768) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
    return btoa(s).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  }

  function ausBase64url(text) {
    var s = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
    var bytes = new Uint8Array(s.length);
    for (var i = 0; i < s.length; i++) bytes[i] = s.charCodeAt(i);
    return bytes;
  }

  function durch(strom, bytes) {
    var w = strom.writable.getWriter();
    w.write(bytes);
    w.close();
    return new Response(strom.readable).arrayBuffer().then(function (b) { return new Uint8Array(b); });
  }

  // The fragment's value for a script: "k" and the deflated UTF-8 in base64url where that is
  // shorter and the browser can deflate, else "t" and the text percent-encoded.
  function kodiere(text) {
    var schlicht = "t" + encodeURIComponent(text);
    var strom;
    try {
      strom = new window.CompressionStream("deflate-raw");
    } catch (e) {
      return Promise.resolve(schlicht);
    }
    return durch(strom, new TextEncoder().encode(text)).then(function (bytes) {
      var dicht = "k" + base64url(bytes);
      return dicht.length < schlicht.length ? dicht : schlicht;
    }, function () { return schlicht; });
  }

  // The script of a fragment's value; refused with a German message the page shows.
  function dekodiere(wert) {
    if (wert.charAt(0) === "t") {
      try {
        return Promise.resolve(decodeURIComponent(wert.substring(1)));
      } catch (e) {
        return Promise.reject(new Error("Der Link ist besch\u00E4digt: das Skript darin ist kein Text."));
      }
    }
    if (wert.charAt(0) !== "k") return Promise.reject(new Error("Der Link ist besch\u00E4digt: er tr\u00E4gt kein Skript."));
    var strom, bytes;
    try {
      bytes = ausBase64url(wert.substring(1));
    } catch (e) {
      return Promise.reject(new Error("Der Link ist besch\u00E4digt: das Skript darin ist unvollst\u00E4ndig."));
    }
    try {
      strom = new window.DecompressionStream("deflate-raw");
    } catch (e) {
      return Promise.reject(new Error("Dieser Browser kann gepackte Links nicht lesen; ein anderer Browser \u00F6ffnet ihn."));
    }
    return durch(strom, bytes).then(function (b) {
      return new TextDecoder("utf-8", { fatal: true }).decode(b);
    }).catch(function () {
      throw new Error("Der Link ist besch\u00E4digt: das Skript darin ist unvollst\u00E4ndig.");
    });
  }

  // The page's address with the script (and the speed) in its fragment.
  function link(text, tempo) {
    return kodiere(text).then(function (wert) {
      return location.href.replace(/#.*$/, "") + "#tempo=" + encodeURIComponent(tempo) + "&skript=" + wert;
    });
  }

  // The script in the fragment of this address, or null when it carries none.
  function imLink() {
    var teile = location.hash.replace(/^#/, "").split("&");
    for (var i = 0; i < teile.length; i++)
      if (teile[i].indexOf("skript=") === 0) return teile[i].substring(7);
    return null;
  }

  // Keeps the script in the browser; false when the browser refuses (no storage, or full).
  function behalte(text) {
    try {
      localStorage.setItem(schluessel, text);
      return true;
    } catch (e) {
      return false;
    }
  }

  function behalten() {
    try {
      return localStorage.getItem(schluessel);
    } catch (e) {
      return null;
    }
  }

  // Whether the browser keeps anything (not in a private window of some browsers, nor where
  // the user refused storage).
  function kannBehalten() {
    try {
      localStorage.setItem("igel.probe", "1");
      localStorage.removeItem("igel.probe");
      return true;
    } catch (e) {
      return false;
    }
  }

  // Hands a file to the browser to save, under this name; false where the browser saves no
  // file a page makes (no download attribute).
  function speichere(inhalt, name) {
    if (!("download" in HTMLAnchorElement.prototype)) return false;
    var a = document.createElement("a");
    a.href = URL.createObjectURL(inhalt);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    setTimeout(function () { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
    return true;
  }

  return { kodiere: kodiere, dekodiere: dekodiere, link: link, imLink: imLink, behalte: behalte,
           behalten: behalten, kannBehalten: kannBehalten, speichere: speichere };
})();
