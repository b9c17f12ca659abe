// Runs first inside the module's factory (emcc --pre-js). The module's WebAssembly is carried in
// its script (a page opened from disk may not fetch a file of its own) deflated and in base64,
// which the server's gzip leaves as small as it is: plain WebAssembly in base64 came out a third
// larger than the deflated bytes. web/einbetten.cmake puts the bytes and their length in place of
// the two texts below; they are inflated here, before the module needs them, in every browser
// and in the turtle page's worker alike (its code is this factory's).
/* global Module */

if (!Module["wasmBinary"]) Module["wasmBinary"] = zarnEntpacke(atob("@ZARN_WASM@"), Number("@ZARN_WASM_LAENGE@"));

// Inflates raw deflate data (RFC 1951), given as a binary string, to laenge bytes.
function zarnEntpacke(ein, laenge) {
  var aus = new Uint8Array(laenge), o = 0, p = 0, vorrat = 0, n = 0, i;
  // The stream's bits, lowest first; past its end, zeros (a stream that ends early is caught below).
  function hole(k) {
    while (n < k) {
      vorrat |= (p < ein.length ? ein.charCodeAt(p) : 0) << n;
      p++;
      n += 8;
    }
  }
  function bits(k) {
    hole(k);
    var v = vorrat & ((1 << k) - 1);
    vorrat >>>= k;
    n -= k;
    return v;
  }
  // A prefix code from its code lengths, as a table indexed by the next max bits: each entry the
  // symbol (times 16) and its length.
  function tafel(laengen) {
    var max = 0, zahl = [], naechster = [], code = 0, s, j;
    for (s = 0; s < laengen.length; s++) max = Math.max(max, laengen[s]);
    for (j = 0; j <= max; j++) zahl[j] = 0;
    for (s = 0; s < laengen.length; s++) zahl[laengen[s]]++;
    zahl[0] = 0;
    for (j = 1; j <= max; j++) naechster[j] = code = (code + zahl[j - 1]) << 1;
    var t = new Int32Array(1 << max);
    for (s = 0; s < laengen.length; s++) {
      var l = laengen[s];
      if (!l) continue;
      var c = naechster[l]++, r = 0;
      for (j = 0; j < l; j++, c >>= 1) r = (r << 1) | (c & 1);
      for (j = r; j < t.length; j += 1 << l) t[j] = (s << 4) | l;
    }
    return { t: t, max: max };
  }
  function symbol(h) {
    hole(h.max);
    var e = h.t[vorrat & ((1 << h.max) - 1)];
    vorrat >>>= e & 15;
    n -= e & 15;
    return e >> 4;
  }
  // Lengths 3 to 258 and distances 1 to 32768: each code's extra bits and its first value.
  var lExtra = [], lBasis = [3], dExtra = [], dBasis = [1];
  for (i = 0; i < 29; i++) {
    lExtra[i] = i < 8 || i === 28 ? 0 : (i >> 2) - 1;
    if (i < 28) lBasis[i + 1] = lBasis[i] + (1 << lExtra[i]);
  }
  lBasis[28] = 258;
  for (i = 0; i < 30; i++) {
    dExtra[i] = i < 4 ? 0 : (i >> 1) - 1;
    dBasis[i + 1] = dBasis[i] + (1 << dExtra[i]);
  }
  var reihe = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];
  var letzter = 0;
  while (!letzter) {
    letzter = bits(1);
    var art = bits(2), lit, dist, s;
    if (art === 0) {
      // Stored: from the next whole byte, its length, its one's complement, the bytes.
      p -= n >> 3;
      vorrat = n = 0;
      var laenge0 = ein.charCodeAt(p) | (ein.charCodeAt(p + 1) << 8);
      for (p += 4, i = 0; i < laenge0; i++) aus[o++] = ein.charCodeAt(p++);
      continue;
    }
    if (art === 1) {
      var fest = [];
      for (i = 0; i < 288; i++) fest[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
      lit = tafel(fest);
      dist = tafel(new Array(30).fill(5));
    } else if (art === 2) {
      var hlit = bits(5) + 257, hdist = bits(5) + 1, hclen = bits(4) + 4, cl = new Array(19).fill(0), ll = [];
      for (i = 0; i < hclen; i++) cl[reihe[i]] = bits(3);
      var ct = tafel(cl);
      while (ll.length < hlit + hdist) {
        s = symbol(ct);
        if (s < 16) {
          ll.push(s);
        } else {
          var mal = s === 16 ? 3 + bits(2) : s === 17 ? 3 + bits(3) : 11 + bits(7);
          var wert = s === 16 ? ll[ll.length - 1] : 0;
          while (mal--) ll.push(wert);
        }
      }
      lit = tafel(ll.slice(0, hlit));
      dist = tafel(ll.slice(hlit));
    } else {
      throw new Error("das Modul ist besch\u00E4digt");
    }
    for (;;) {
      s = symbol(lit);
      if (s < 256) {
        aus[o++] = s;
      } else if (s === 256) {
        break;
      } else {
        s -= 257;
        var l = lBasis[s] + bits(lExtra[s]), d = symbol(dist), abstand = dBasis[d] + bits(dExtra[d]);
        for (; l > 0; l--, o++) aus[o] = aus[o - abstand];
      }
    }
  }
  if (o !== laenge || p > ein.length + 4) throw new Error("das Modul ist besch\u00E4digt");
  return aus;
}
