/*
 * Reads and runs a turtle script line by line. Skript::lies first tries a line as one plain
 * command through einfach; what does not fit there, and every line while a list or definition is
 * open, goes to Sprache. Sprache gathers lines until brackets and lerne are closed, lets Leser
 * turn the tokens into lists of Anweisung, and only then runs them on a stack of Rahmen. Both ways
 * use the same command table, turtle, output and named poses. Lines must come in order, and
 * schluss after the last one tells of a piece left open.
 */
#include "Skript.h"

#include "Ausdruck.h"
#include "Befehle.h"
#include "Skriptlauf.h"
#include "Texte.h"
#include "Zeichen.h"

#include "platform/Charconv.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace igel {

namespace {

bool leerzeichen(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// The words of a line, split at blanks: the first few kept, all of them counted.
struct Woerter {
    // The longest plain command is linie with six numbers, seven words with its name, so eight
    // places hold any line einfach accepts. Longer lines are refused by anzahl alone.
    static constexpr int gehalten = 8;
    std::array<std::string_view, gehalten> w;
    int anzahl = 0;
};

// Most bytes of a word are above the blank: one comparison for them.
bool im_wort(char c)
{
    // The result equals !leerzeichen(c); the first test only saves time. The cast puts UTF-8 bytes
    // from 0x80 up above the blank, so they pass it too.
    return static_cast<unsigned char>(c) > ' ' || !leerzeichen(c);
}

void nimm(Woerter& woerter, char const* anfang, char const* ende)
{
    if (woerter.anzahl < Woerter::gehalten)
        woerter.w[std::size_t(woerter.anzahl)] = std::string_view(anfang, std::size_t(ende - anfang));
    ++woerter.anzahl;
}

void teile_einzeln(char const* p, char const* const ende, Woerter& woerter)
{
    for (;;) {
        while (p != ende && leerzeichen(*p))
            ++p;
        if (p == ende)
            return;
        char const* const anfang = p;
        while (p != ende && im_wort(*p))
            ++p;
        nimm(woerter, anfang, p);
    }
}

#if defined(__SSE2__)
// The bytes of 16 that are no blanks, one bit each.
unsigned wortbytes(char const* p)
{
    __m128i const v = _mm_loadu_si128(reinterpret_cast<__m128i const*>(p));
    __m128i const leer = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))),
        _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
    return ~unsigned(_mm_movemask_epi8(leer)) & 0xFFFFu;
}

// Sixteen bytes at a time: a word starts or ends where a byte differs from the one before in
// being a blank. The last, shorter piece is read as the line's last 16 bytes; lines shorter
// than that go byte by byte.
void teile(std::string_view zeile, Woerter& woerter)
{
    char const* const anfang = zeile.data();
    std::size_t const laenge = zeile.size();
    // A shorter line has no 16 bytes to load, and nothing past its end may be read; the load for
    // the last piece below relies on this too.
    if (laenge < 16) {
        teile_einzeln(anfang, anfang + laenge, woerter);
        return;
    }
    unsigned im_wort_davor = 0; // the byte before the piece
    char const* wortanfang = anfang;
    for (std::size_t basis = 0; basis < laenge; basis += 16) {
        std::size_t const n = std::min<std::size_t>(16, laenge - basis);
        // With a length of 20 the second piece has n = 4: the load takes bytes 4 to 19 and the
        // shift by 12 drops those already seen, so bit 0 is byte 16.
        unsigned const maske = n == 16 ? wortbytes(anfang + basis) : wortbytes(anfang + laenge - 16) >> (16 - n);
        // For a piece that begins "vw 50 ", maske has bits 0, 1, 3 and 4 set, and wechsel bits 0,
        // 2, 3 and 5: a word starts at 0 and ends at 2, the next starts at 3 and ends at 5. The
        // mask at the end drops what lies beyond the piece's n bytes.
        unsigned wechsel = (maske ^ ((maske << 1) | im_wort_davor)) & ((1u << n) - 1);
        while (wechsel != 0) {
            unsigned const i = unsigned(__builtin_ctz(wechsel));
            wechsel &= wechsel - 1;
            if ((maske >> i) & 1)
                wortanfang = anfang + basis + i;
            else
                nimm(woerter, wortanfang, anfang + basis + i);
        }
        // The next piece needs this to see whether its first byte goes on with a word; without it,
        // a word across a 16-byte border would start anew there and lose its front part.
        im_wort_davor = (maske >> (n - 1)) & 1;
    }
    // A word that reaches the line's end has no blank after it and so no change bit; it is taken
    // here.
    if (im_wort_davor)
        nimm(woerter, wortanfang, anfang + laenge);
}
#else
void teile(std::string_view zeile, Woerter& woerter)
{
    teile_einzeln(zeile.data(), zeile.data() + zeile.size(), woerter);
}
#endif

// Appends v with 17 significant digits, as printf's %.17g writes it.
void siebzehn_stellen(std::string& zeile, double v)
{
    // 17 digits, a sign, a point and an exponent such as e-308 make at most 24 characters, so 32
    // bytes are enough. 17 significant digits are what it takes to read the same double back.
    char puffer[32];
    int const n = std::snprintf(puffer, sizeof puffer, "%.17g", v);
    zeile.append(puffer, std::size_t(n));
}

enum class Art { Zahlen, Farben, Name, Keine };

// What a named turtle keeps: its pose, as gibkurs gives it.
tigel::Lage heimpose()
{
    static tigel const heim;
    return heim.lage();
}

// What a command gets: its numbers or colours, the turtle named, where to print.
struct Argumente {
    std::array<double, 6> z {};
    std::array<platform::Color, 2> f {};
    tigel::Lage* andere = nullptr;
    Druckzeilen const* ausgabe = nullptr;
};

// What a command can refuse after reading its arguments: nothing, or a result that would
// not be finite.
enum class Ergebnis { Gut, Position, Lage, Wert };

// A command as it ran, for the step hook: "vw 50", "farben #FF0000 #FFFFFF", "gibkurs a".
std::string als_text(std::string_view name, Art art, int anzahl, Argumente const& a, std::string_view wort)
{
    // Built from the values that ran, not from the script's text, so "vw 360/5" is told as "vw
    // 72". wort is used for Art::Name alone; for Art::Keine anzahl is 0 and the name stands by
    // itself.
    std::string text(name);
    char puffer[32];
    for (int i = 0; i < anzahl; ++i) {
        if (art == Art::Zahlen) {
            // 15 digits show 0.1 as 0.1, where 17 would show 0.10000000000000001.
            std::snprintf(puffer, sizeof puffer, " %.15g", a.z[std::size_t(i)]);
        } else if (art == Art::Farben) {
            platform::Color const c = a.f[std::size_t(i)];
            // A colour as the canvas takes it (0x00BBGGRR) back to #RRGGBB.
            std::snprintf(
                puffer, sizeof puffer, " #%02X%02X%02X", unsigned(c & 0xFF), unsigned((c >> 8) & 0xFF), unsigned((c >> 16) & 0xFF));
        } else {
            text += ' ';
            text += wort;
            continue;
        }
        text += puffer;
    }
    return text;
}

bool endlich(tvektor const& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool endlich(tigel const& t)
{
    return endlich(t.vor) && endlich(t.links) && endlich(t.oben) && endlich(t.pos);
}

// A move by s along the heading, refused before it draws if the new position would not be finite.
Ergebnis schritt(tigel& t, double s)
{
    return t.vw_endlich(s) ? Ergebnis::Gut : Ergebnis::Position;
}

// A change of the pose that draws nothing: made, and taken back if the pose is not finite then.
template <typename Aenderung>
Ergebnis drehung(tigel& t, Aenderung aenderung)
{
    // The whole pose is kept first because the change works on the turtle in place, and a finite
    // angle does not promise a finite result. Taking it back also matters to Skript::lies, which
    // may hand the refused line to Sprache, where the command runs once more.
    tigel::Lage const vorher = t.lage();
    aenderung();
    if (endlich(t))
        return Ergebnis::Gut;
    t.setze_lage(vorher);
    return Ergebnis::Lage;
}

Ergebnis drucke(Druckzeilen const& ausgabe, double x, double y, double z)
{
    // Tested before anything is written, so a refused value leaves no half line in the output. The
    // line then goes out in one call, its '\n' included.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return Ergebnis::Wert;
    std::string zeile;
    siebzehn_stellen(zeile, x);
    zeile.push_back(' ');
    siebzehn_stellen(zeile, y);
    zeile.push_back(' ');
    siebzehn_stellen(zeile, z);
    zeile.push_back('\n');
    ausgabe(zeile);
    return Ergebnis::Gut;
}

Ergebnis drucke(Druckzeilen const& ausgabe, double v)
{
    if (!std::isfinite(v))
        return Ergebnis::Wert;
    std::string zeile;
    siebzehn_stellen(zeile, v);
    zeile.push_back('\n');
    ausgabe(zeile);
    return Ergebnis::Gut;
}

// One entry of the table that both einfach and fuehre_aus work from. tue is a plain function
// pointer, so its lambda can capture nothing; what it needs comes through Argumente, where the
// caller fills z, f or andere according to art. anzahl must fit there: six numbers or two colours.
struct Befehl {
    std::string_view name;
    Art art;
    int anzahl;
    std::string_view argumente; // as the help shows them: "X Y Z"
    std::string_view hilfe;
    Ergebnis (*tue)(tigel&, Argumente const&);
    // Whether it fills the whole picture: the runner reports progress after such a line.
    bool fuellt_bild = false;
};

// clang-format off
constexpr std::array befehle_tabelle {
    Befehl { "vw", Art::Zahlen, 1, "S", "forward by S, drawing while the pen is down", [](tigel& t, Argumente const& a) { return schritt(t, a.z[0]); } },
    Befehl { "rw", Art::Zahlen, 1, "S", "backward by S", [](tigel& t, Argumente const& a) { return schritt(t, -a.z[0]); } },
    Befehl { "li", Art::Zahlen, 1, "W", "turn left by W degrees", [](tigel& t, Argumente const& a) { return drehung(t, [&] { t.li(a.z[0]); }); } },
    Befehl { "re", Art::Zahlen, 1, "W", "turn right", [](tigel& t, Argumente const& a) { return drehung(t, [&] { t.re(a.z[0]); }); } },
    Befehl { "kvo", Art::Zahlen, 1, "W", "nose down", [](tigel& t, Argumente const& a) { return drehung(t, [&] { t.kvo(a.z[0]); }); } },
    Befehl { "khi", Art::Zahlen, 1, "W", "nose up", [](tigel& t, Argumente const& a) { return drehung(t, [&] { t.khi(a.z[0]); }); } },
    Befehl { "nre", Art::Zahlen, 1, "W", "roll right", [](tigel& t, Argumente const& a) { return drehung(t, [&] { t.nre(a.z[0]); }); } },
    Befehl { "nli", Art::Zahlen, 1, "W", "roll left", [](tigel& t, Argumente const& a) { return drehung(t, [&] { t.nli(a.z[0]); }); } },
    Befehl { "xrotieren", Art::Zahlen, 1, "W", "rotate the turtle about the world's x axis", [](tigel& t, Argumente const& a) { return drehung(t, [&] { t.xrotieren(a.z[0]); }); } },
    Befehl { "yrotieren", Art::Zahlen, 1, "W", "... about the y axis", [](tigel& t, Argumente const& a) { return drehung(t, [&] { t.yrotieren(a.z[0]); }); } },
    Befehl { "zrotieren", Art::Zahlen, 1, "W", "... about the z axis", [](tigel& t, Argumente const& a) { return drehung(t, [&] { t.zrotieren(a.z[0]); }); } },
    Befehl { "sh", Art::Keine, 0, "", "pen up", [](tigel& t, Argumente const&) { t.sh(); return Ergebnis::Gut; } },
    Befehl { "sa", Art::Keine, 0, "", "pen down", [](tigel& t, Argumente const&) { t.sa(); return Ergebnis::Gut; } },
    Befehl { "aufpos", Art::Zahlen, 3, "X Y Z", "move to (X, Y, Z) without drawing", [](tigel& t, Argumente const& a) { t.aufpos(a.z[0], a.z[1], a.z[2]); return Ergebnis::Gut; } },
    Befehl { "aufxyz", Art::Zahlen, 3, "X Y Z", "home frame at (X, Y, Z), pen down", [](tigel& t, Argumente const& a) { t.aufxyz(a.z[0], a.z[1], a.z[2]); return Ergebnis::Gut; } },
    Befehl { "gibpos", Art::Keine, 0, "", "print the position", [](tigel& t, Argumente const& a) { double x, y, z; t.gibpos(x, y, z); return drucke(*a.ausgabe, x, y, z); } },
    Befehl { "gibkurs", Art::Name, 1, "NAME", "copy the pose to the turtle NAME", [](tigel& t, Argumente const& a) { *a.andere = t.lage(); return Ergebnis::Gut; } },
    Befehl { "aufkurs", Art::Name, 1, "NAME", "take the pose of the turtle NAME", [](tigel& t, Argumente const& a) { t.setze_lage(*a.andere); return Ergebnis::Gut; } },
    Befehl { "farben", Art::Farben, 2, "#PEN #BRUSH", "set the colours (#RRGGBB)", [](tigel& t, Argumente const& a) { t.farben(a.f[0], a.f[1]); return Ergebnis::Gut; } },
    Befehl { "clearscreen", Art::Keine, 0, "", "fill with the brush colour, turtle home", [](tigel& t, Argumente const&) { t.clearscreen(); return Ergebnis::Gut; }, true },
    Befehl { "clear", Art::Keine, 0, "", "fill with the brush colour, pose kept", [](tigel& t, Argumente const&) { t.clear(); return Ergebnis::Gut; }, true },
    Befehl { "linie", Art::Zahlen, 6, "X1 Y1 Z1 X2 Y2 Z2", "line between two points", [](tigel& t, Argumente const& a) { t.linie(a.z[0], a.z[1], a.z[2], a.z[3], a.z[4], a.z[5]); return Ergebnis::Gut; } },
    Befehl { "rad", Art::Zahlen, 1, "W", "print W degrees in radians", [](tigel& t, Argumente const& a) { return drucke(*a.ausgabe, t.rad(a.z[0])); } },
    Befehl { "deg", Art::Zahlen, 1, "W", "print W radians in degrees", [](tigel& t, Argumente const& a) { return drucke(*a.ausgabe, t.deg(a.z[0])); } },
};
// clang-format on

// The commands by their first letter: for each letter 'a'..'z' the table's entries, -1 after the last.
// Every line of a script, which may have millions, looks its command up: comparing only the
// names that share its first letter, at most four (the static_assert below), keeps that short.
constexpr int je_buchstabe = 4;
// Filled at compile time. A command's name must start with a letter from 'a' to 'z', and its table
// index must fit a signed char. Example: rw, re and rad share the row for 'r', which holds their
// three indices and then -1, -1.
constexpr auto nach_buchstaben = [] {
    std::array<std::array<signed char, je_buchstabe + 1>, 26> tabelle {};
    for (auto& reihe : tabelle)
        reihe.fill(-1);
    for (std::size_t i = 0; i < befehle_tabelle.size(); ++i) {
        auto& reihe = tabelle[std::size_t(befehle_tabelle[i].name.front() - 'a')];
        std::size_t k = 0;
        while (reihe[k] >= 0)
            ++k;
        reihe[k] = static_cast<signed char>(i);
    }
    return tabelle;
}();
// The last place of each row must stay -1, as the end mark for the search in befehl_namens. A
// fifth name with the same first letter would fill it and stop the build here.
static_assert([] {
    for (auto const& reihe : nach_buchstaben)
        if (reihe[je_buchstabe] != -1)
            return false;
    return true;
}());

// name must not be empty, since its first byte is read at once. Case counts: "VW" is no command.
Befehl const* befehl_namens(std::string_view name)
{
    // Unsigned, so a byte before 'a' wraps round: 'A' gives -32, which becomes a huge number. One
    // comparison then covers both ends of the range.
    unsigned const erster = static_cast<unsigned char>(name.front()) - 'a';
    if (erster >= 26)
        return nullptr;
    for (signed char const i : nach_buchstaben[erster]) {
        if (i < 0)
            return nullptr;
        Befehl const& b = befehle_tabelle[std::size_t(i)];
        // The lengths must agree first: clear and clearscreen share a row, and comparing only the
        // shorter length would take one for the other.
        if (b.name.size() == name.size() && std::memcmp(b.name.data(), name.data(), name.size()) == 0)
            return &b;
    }
    return nullptr;
}

// Gut promises a finite number in wert. Bereich is a well-formed number that a double cannot hold,
// told apart so that the message can say "out of range" instead of "not a finite number".
enum class Lesung { Gut, KeineZahl, Bereich };

// Powers of ten that a double holds exactly.
constexpr double zehn_hoch[]
    = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };

// The common case of a script, "-123.456": an optional '-', digits, an optional point and
// digits, at most 15 digits in all. Such a number is an integer below 2^53 divided by an exact
// power of ten, and one division rounds that correctly, as from_chars does. False for
// anything else (exponents, long numbers), which from_chars then reads.
bool lies_kurz(char const* p, char const* ende, double& wert)
{
    // Worked through for "-123.456": mantisse becomes 123456, nachkomma 3, and 123456 / 1000 gives
    // 123.456, negated at the end. The sign is kept apart, so "-0" still gives a negative zero.
    bool const negativ = p != ende && *p == '-';
    p += negativ;
    std::uint64_t mantisse = 0;
    int ziffern = 0;
    int nachkomma = 0;
    bool punkt = false;
    for (; p != ende; ++p) {
        // Bytes below '0' wrap to large values, so d < 10 is the whole test for a digit.
        unsigned const d = static_cast<unsigned char>(*p) - '0';
        if (d < 10) {
            mantisse = mantisse * 10 + d;
            ++ziffern;
            nachkomma += punkt;
        } else if (*p == '.' && !punkt)
            punkt = true;
        else
            return false;
    }
    // Must come before the division: with at most 15 digits nachkomma is at most 15 and stays
    // inside zehn_hoch. It also refuses a mantisse that wrapped on a long run of digits. Leading
    // zeros count too, which only sends the word on to the slower way. "-" and "." have no digit
    // and are refused, while ".5" and "5." pass.
    if (ziffern == 0 || ziffern > 15)
        return false;
    double const v = double(mantisse) / zehn_hoch[nachkomma];
    wert = negativ ? -v : v;
    return true;
}

Lesung lies(std::string_view wort, double& wert)
{
    char const* p = wort.data();
    char const* const ende = p + wort.size();
    if (p != ende && *p == '+')
        ++p;
    // from_chars takes a '-' of its own, but after a '+' a second sign is refused.
    if (p == ende || *p == '+' || (p != wort.data() && *p == '-'))
        return Lesung::KeineZahl;
    if (lies_kurz(p, ende, wert))
        return Lesung::Gut;
    auto const [halt, fehler] = platform::read_double(p, ende, wert);
    if (halt != ende)
        return Lesung::KeineZahl;
    if (fehler == std::errc::result_out_of_range)
        return Lesung::Bereich;
    // Keeps infinities and NaN out, so that Gut means a finite number on this way as well.
    if (fehler != std::errc {} || !std::isfinite(wert))
        return Lesung::KeineZahl;
    return Lesung::Gut;
}

}

std::optional<double> lies_zahl(std::string_view wort)
{
    double wert = 0;
    if (lies(wort, wert) != Lesung::Gut)
        return std::nullopt;
    return wert;
}

std::optional<platform::Color> lies_farbe(std::string_view wort)
{
    if (wort.size() != 7 || wort.front() != '#')
        return std::nullopt;
    unsigned rgb = 0;
    auto const [ende, fehler] = std::from_chars(wort.data() + 1, wort.data() + 7, rgb, 16);
    if (fehler != std::errc {} || ende != wort.data() + 7)
        return std::nullopt;
    // Red and blue change places and green stays: #FF8000 becomes 0x0080FF. als_text turns it back
    // the same way.
    return platform::Color(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

namespace {

// The rest of a line after blanks, '#', blanks and "size"; nothing if it is not a size line.
std::optional<std::string_view> nach_groessenwort(std::string_view zeile)
{
    auto ueberspringe_leere = [&] {
        while (!zeile.empty() && leerzeichen(zeile.front()))
            zeile.remove_prefix(1);
    };
    ueberspringe_leere();
    if (zeile.empty() || zeile.front() != '#')
        return std::nullopt;
    zeile.remove_prefix(1);
    ueberspringe_leere();
    if (zeile.substr(0, 4) != "size")
        return std::nullopt;
    return zeile.substr(4);
}

}

bool ist_groessenzeile(std::string_view erste_zeile)
{
    // Says only that the line is meant as a size line: "# size 0x5" is one, though groesse_im_kopf
    // gives nothing for it, so a caller can tell a bad size from none at all.
    return nach_groessenwort(erste_zeile).has_value();
}

std::optional<Groesse> groesse_im_kopf(std::string_view erste_zeile)
{
    auto const rest = nach_groessenwort(erste_zeile);
    if (!rest || rest->empty() || !leerzeichen(rest->front()))
        return std::nullopt;
    Woerter woerter;
    teile(*rest, woerter);
    if (woerter.anzahl != 1)
        return std::nullopt;
    // A script's picture has pixels: each side from 1.
    auto const groesse = lies_groesse(woerter.w[0]);
    if (!groesse || groesse->breite == 0 || groesse->hoehe == 0)
        return std::nullopt;
    return groesse;
}

namespace {

// The words of the language, with their help lines (the catalogue's keys).
// clang-format off
constexpr std::array schluesselwoerter {
    Befehlseintrag { "wiederhole", "N [ ... ]", "run the commands in brackets N times (N a whole number from 0)", false, true },
    Befehlseintrag { "wh", "N [ ... ]", "short for wiederhole", false, true },
    Befehlseintrag { "lerne", "NAME :P1 :P2 ...", "define the procedure NAME with parameters, up to ende", false, true },
    Befehlseintrag { "ende", "", "end of the procedure's definition", false, true },
    Befehlseintrag { "rückkehr", "", "leave the procedure at once (also rueckkehr)", false, true },
    Befehlseintrag { "rueckkehr", "", "the same as rückkehr", false, true },
    Befehlseintrag { "setze", "NAME A", "give the variable NAME the value A; :NAME reads it", false, true },
    Befehlseintrag { "wenn", "B [ ... ]", "run the commands when the comparison B holds (= <> < > <= >=)", false, true },
    Befehlseintrag { "wennsonst", "B [ ... ] [ ... ]", "the first list when B holds, else the second", false, true },
    Befehlseintrag { "sin", "W", "in an expression: sine of W degrees (also cos, tan)", false, true },
    Befehlseintrag { "cos", "W", "in an expression: cosine of W degrees", false, true },
    Befehlseintrag { "tan", "W", "in an expression: tangent of W degrees", false, true },
    Befehlseintrag { "wurzel", "X", "in an expression: square root of X", false, true },
    Befehlseintrag { "abs", "X", "in an expression: X without its sign", false, true },
};
// clang-format on

enum class Wort { Keins, Wiederhole, Lerne, Ende, Rueckkehr, Setze, Wenn, Wennsonst, Funktion };

// This function decides what is a keyword; the table above only feeds the help and the
// suggestions, so a new word has to be entered in both. The functions have a kind of their own so
// that lerne refuses their names and a statement starting with one gets its own message.
Wort schluesselwort(std::string_view w)
{
    if (w == "wiederhole" || w == "wh")
        return Wort::Wiederhole;
    if (w == "lerne")
        return Wort::Lerne;
    if (w == "ende")
        return Wort::Ende;
    if (w == "rückkehr" || w == "rueckkehr")
        return Wort::Rueckkehr;
    if (w == "setze")
        return Wort::Setze;
    if (w == "wenn")
        return Wort::Wenn;
    if (w == "wennsonst")
        return Wort::Wennsonst;
    if (w == "sin" || w == "cos" || w == "tan" || w == "wurzel" || w == "abs")
        return Wort::Funktion;
    return Wort::Keins;
}

// Letters of names: ASCII, Latin with its accents and umlauts (ß too), Greek, Cyrillic.
bool buchstabe(char32_t c)
{
    // 0xD7 and 0xF7 are the signs × and ÷ in the middle of the Latin letters, so they are left
    // out.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7)
        || (c >= 0x370 && c <= 0x3FF) || (c >= 0x400 && c <= 0x4FF) || (c >= 0x1E00 && c <= 0x1EFF);
}

// The length of the name at text[i]: letters, digits and '_', starting with a letter; 0 if none.
std::size_t namenslaenge(std::string_view text, std::size_t i)
{
    std::size_t n = i;
    while (n < text.size()) {
        // A digit or '_' is taken only after the first character (n > i), so ":1" holds no name. A
        // length of 0 from utf8_zeichen ends the name, which also keeps the loop from standing
        // still. i may equal the text's size, as after a lone ':', and the result is then 0.
        Zeichen const z = utf8_zeichen(text, n);
        bool const ok = z.laenge > 0 && (buchstabe(z.code) || (n > i && ((z.code >= '0' && z.code <= '9') || z.code == '_')));
        if (!ok)
            break;
        n += z.laenge;
    }
    return n - i;
}

bool ist_name(std::string_view w)
{
    return !w.empty() && namenslaenge(w, 0) == w.size();
}

// Edits from a to b (insert, delete, replace, swap two neighbours), by bytes.
std::size_t abstand(std::string_view a, std::string_view b)
{
    // The table grows with the product of both sizes, and an unknown word may be very long; 64
    // bytes bound it to 65 x 65 fields. 1000 is above the limits for a suggestion, so such a word
    // gets none.
    if (a.size() > 64 || b.size() > 64)
        return 1000;
    std::vector<std::size_t> d((a.size() + 1) * (b.size() + 1));
    auto feld = [&](std::size_t i, std::size_t j) -> std::size_t& { return d[i * (b.size() + 1) + j]; };
    for (std::size_t i = 0; i <= a.size(); ++i)
        feld(i, 0) = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        feld(0, j) = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            feld(i, j) = std::min({ feld(i - 1, j) + 1, feld(i, j - 1) + 1, feld(i - 1, j - 1) + (a[i - 1] != b[j - 1]) });
            // Two neighbours swapped cost 1 instead of 2: for "wv" against "vw" the field before
            // both letters holds 0, and 1 is added.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                feld(i, j) = std::min(feld(i, j), feld(i - 2, j - 2) + 1);
        }
    return feld(a.size(), b.size());
}

std::string argumente_text(std::string_view name, std::size_t soll, std::size_t ist)
{
    return fuelle(soll == 1 ? text("{} takes {} argument, not {}") : text("{} takes {} arguments, not {}"),
        { name, std::to_string(soll), std::to_string(ist) });
}

enum class Zeichenart : std::uint8_t { Wort, Auf, Zu, KlAuf, KlZu };

// text is a view into the line it was cut from and is good only as long as that; fuehre_zeile_aus
// points the tokens of an open piece at a kept copy. zeile goes along for the messages and for
// words that must stand on their command's line.
struct Token {
    std::string_view text;
    std::int64_t zeile;
    Zeichenart art;
    bool nach_klammer = false; // a word right after a ')', no blank between: "(1)-3"
};

// A line's tokens: words between blanks, and each of [ ] ( ) on its own.
void zerlege(std::string_view zeile, std::int64_t nummer, std::vector<Token>& tokens)
{
    // Appends to tokens without clearing, so the lines of an open piece gather in one vector. "wh
    // 4[vw 10]" gives wh, 4, [, vw, 10, ]: brackets need no blanks around them, while operators
    // stay inside their word for Leser::atom to split.
    std::size_t i = 0;
    while (i < zeile.size()) {
        char const c = zeile[i];
        if (leerzeichen(c)) {
            ++i;
            continue;
        }
        if (c == '[' || c == ']' || c == '(' || c == ')') {
            Zeichenart const art = c == '[' ? Zeichenart::Auf : c == ']' ? Zeichenart::Zu : c == '(' ? Zeichenart::KlAuf : Zeichenart::KlZu;
            tokens.push_back({ zeile.substr(i, 1), nummer, art });
            ++i;
            continue;
        }
        std::size_t const anfang = i;
        while (i < zeile.size() && !leerzeichen(zeile[i]) && zeile[i] != '[' && zeile[i] != ']' && zeile[i] != '(' && zeile[i] != ')')
            ++i;
        // Only a ')' directly before counts. In "(1)-3" the word "-3" must act as minus 3; in "(1)
        // -3" it is a number of its own.
        bool const nach_klammer = anfang > 0 && zeile[anfang - 1] == ')';
        tokens.push_back({ zeile.substr(anfang, i - anfang), nummer, Zeichenart::Wort, nach_klammer });
    }
}

bool ist_kommentar(std::string_view zeile)
{
    // Only the first character that is no blank matters: a '#' further on begins a colour, as in
    // "farben #FF0000 #FFFFFF". A line of blanks counts as a comment too.
    for (char c : zeile) {
        if (!leerzeichen(c))
            return c == '#';
    }
    return true;
}

enum class Form : std::uint8_t { Befehl, Aufruf, Wiederhole, Wenn, Wennsonst, Setze, Rueckkehr };
enum class Vergleich : std::uint8_t { Gleich, Ungleich, Kleiner, Groesser, KleinerGleich, GroesserGleich };

// One statement as read; form says which fields count. Befehl uses befehl with werte, farben or
// name; Aufruf index and werte; Setze index, parameter and one value; Wiederhole one value and one
// list; Wenn and Wennsonst two values, vergleich and one or two lists. It holds no view into the
// script's text, and befehl points into the fixed table, so a procedure can keep it after the
// lines are gone.
struct Anweisung {
    Form form = Form::Befehl;
    Vergleich vergleich = Vergleich::Gleich;
    bool parameter = false; // setze: of a parameter of the procedure
    std::uint32_t index = 0; // the procedure called, the variable set
    std::int64_t zeile = 0;
    Befehl const* befehl = nullptr;
    std::vector<Ausdruck> werte; // arguments; the count; the comparison's sides; the value
    std::array<platform::Color, 2> farben {};
    std::string name; // of the turtle (gibkurs, aufkurs)
    std::vector<std::vector<Anweisung>> listen;
};
using Liste = std::vector<Anweisung>;

// A parameter's position in parameter is its offset in m_werte from the call's basis, so the order
// must stay as it was when the body was read.
struct Prozedur {
    std::string name;
    std::vector<std::string> parameter;
    Liste rumpf;
};

// Where the parser stands: a token and, within a word, a byte (expressions may be written
// without blanks: "360/:n").
struct Stelle {
    std::size_t token = 0;
    // Not 0 only in the middle of a word: after a word's last byte the place is written as the
    // next token with byte 0. wortende and the test for a command's name depend on this.
    std::size_t byte = 0;
};

enum class Atomart { Ende, Zahl, Variable, Operator, Name, KlAuf, KlZu, Fremd, Bereich };

struct Atom {
    Atomart art = Atomart::Ende;
    std::string_view text;
    double zahl = 0;
    Stelle danach;
};

struct Lesefehler {
    std::int64_t zeile;
    std::string text;
};

}

// The language: keeps what is open (the text of lists and definitions not yet complete), the
// procedures, the variables and the named turtles; reads a complete piece and runs it with a
// stack of its own (no recursion of the C++ stack, whatever the script's depth).
class Sprache {
public:
    explicit Sprache(Skript& skript)
        : m_skript(skript)
    {
    }

    bool offen() const { return !m_offen_texte.empty(); }
    std::optional<Skript::Fehler> fuehre_zeile_aus(std::string_view zeile, std::int64_t nummer);
    std::optional<Skript::Fehler> schluss();
    // The pose kept for the turtle of that name, made at home on first use; nothing (and why)
    // beyond the limits.
    tigel::Lage* turtle(std::string_view name, std::string& fehler);
    std::function<bool()> m_weiter;

    // A map, whose nodes stay where they are, so the pointer that turtle returns is not spoiled by
    // later names. less<> allows the search with a string_view without making a string.
    std::map<std::string, tigel::Lage, std::less<>> m_turtles;
    // One sum for the names of turtles, variables, procedures and parameters; it only grows, since
    // none of them is removed.
    std::size_t m_namensbytes = 0;

    // Reads a complete piece (a line, or the lines of a list or definition) and runs it.
    std::optional<Skript::Fehler> stueck(std::vector<Token> const& tokens);
    std::optional<Skript::Fehler> fuehre_aus(Liste const& liste);

    // The parser.
    struct Leser;
    // The index of the global variable name, made on first use.
    std::optional<Lesefehler> variable(std::string_view name, std::uint32_t& index, std::int64_t zeile);

    Skript& m_skript;
    // An open piece: its lines' texts (kept whole), its tokens, the brackets open, a lerne open.
    std::deque<std::string> m_offen_texte;
    // Their views point into m_offen_texte. That is a deque because adding at its end moves no
    // string; in a vector a short string, whose bytes can lie in the object itself, would move and
    // leave its tokens pointing at freed memory.
    std::vector<Token> m_offen_tokens;
    std::size_t m_offen_bytes = 0;
    std::vector<std::int64_t> m_klammern; // the lines of the [ open
    std::int64_t m_lerne_zeile = 0; // of the lerne open, or 0

    // Behind pointers, so that a Prozedur stays in place while the vector grows: the reader and
    // the frames of m_stapel hold addresses into it.
    std::vector<std::unique_ptr<Prozedur>> m_prozeduren;
    std::map<std::string, std::uint32_t, std::less<>> m_prozedur_index;
    std::map<std::string, std::uint32_t, std::less<>> m_variablen_index;
    std::vector<std::string> m_variablen_namen;
    // NaN marks a variable that has been named but not set; setze stores finite numbers alone, so
    // no set value looks like it.
    std::vector<double> m_globale;
    std::size_t m_gehalten = 0; // bytes of what was read

    // Running.
    struct Rahmen {
        Liste const* liste;
        std::size_t naechste;
        std::int64_t rest; // runs of the list still to come, this one included
        std::size_t basis; // where the procedure's parameters start in m_werte
        bool prozedur;
    };
    std::vector<Rahmen> m_stapel;
    // The parameters of all open calls one after another; each call's start at its frame's basis
    // and are cut off when it ends.
    std::vector<double> m_werte;
    std::size_t m_aufrufe = 0;
    Rechner m_rechner;
    std::int64_t m_seit_meldung = 0;
};

tigel::Lage* Sprache::turtle(std::string_view name, std::string& fehler)
{
    auto const gefunden = m_turtles.find(name);
    if (gefunden != m_turtles.end())
        return &gefunden->second;
    // The two limits are tested only for a new name, so known turtles go on working once a limit
    // is reached. Nothing has changed when nullptr comes back.
    if (m_turtles.size() >= Skript::hoechstens_turtles) {
        fehler = fuelle(text("too many named turtles; a script may name at most {}"), { std::to_string(Skript::hoechstens_turtles) });
        return nullptr;
    }
    if (m_namensbytes + name.size() > Skript::hoechstens_namensbytes) {
        fehler = fuelle(text("the names of turtles, variables and procedures take more than {} MiB"),
            { std::to_string(Skript::hoechstens_namensbytes >> 20) });
        return nullptr;
    }
    m_namensbytes += name.size();
    return &m_turtles.emplace(std::string(name), heimpose()).first->second;
}

// Reads one complete piece by recursive descent: anweisung takes a statement and comes back
// through liste for those in brackets; in expressions summe asks produkt and produkt asks operand,
// each appending its step behind its operands. "1+2*3" becomes 1, 2, 3, Mal, Plus. p stands at the
// next thing to read.
struct Sprache::Leser {
    Leser(Sprache& sprache, std::vector<Token> const& tokens)
        : s(sprache)
        , t(tokens)
    {
    }

    Sprache& s;
    std::vector<Token> const& t;
    Stelle p;
    Prozedur const* prozedur = nullptr; // whose body is read
    int tiefe = 0; // of lists
    int rechentiefe = 0; // of operands in operands
    std::size_t gelesen = 0; // bytes of what was read
    // The last command or call read, taking numbers (valid until the next statement is read).
    Anweisung const* zuletzt = nullptr;
    std::string_view zuletzt_name;

    using Ergebnis = std::optional<Lesefehler>;

    std::int64_t zeile() const { return p.token < t.size() ? t[p.token].zeile : (t.empty() ? 0 : t.back().zeile); }
    Lesefehler fehler(std::string text) const { return { zeile(), std::move(text) }; }

    bool am_wortanfang() const { return p.byte == 0; }
    Token const* token() const { return p.token < t.size() ? &t[p.token] : nullptr; }

    // The atom at q, not taken.
    Atom atom(Stelle q) const
    {
        Atom a;
        a.danach = q;
        if (q.token >= t.size())
            return a;
        Token const& tok = t[q.token];
        a.danach = { q.token + 1, 0 };
        switch (tok.art) {
        case Zeichenart::Auf:
        case Zeichenart::Zu:
            a.danach = q;
            return a;
        case Zeichenart::KlAuf:
            a.art = Atomart::KlAuf;
            return a;
        case Zeichenart::KlZu:
            a.art = Atomart::KlZu;
            return a;
        case Zeichenart::Wort:
            break;
        }
        std::string_view const w = tok.text;
        // A signed number is a word on its own only after a blank: "(1)-3" is a difference.
        if (q.byte == 0 && !tok.nach_klammer) {
            double v = 0;
            // Three spellings differ: "10-3" is no number as a word and is split below into 10, -
            // and 3; in "10 - 3" the lone - becomes an operator; "10 -3" is two numbers, and so
            // one argument too many for vw.
            Lesung const l = lies(w, v);
            if (l != Lesung::KeineZahl) {
                a.art = l == Lesung::Gut ? Atomart::Zahl : Atomart::Bereich;
                a.text = w;
                a.zahl = v;
                return a;
            }
        }
        std::size_t const i = q.byte;
        char const c = w[i];
        auto bis = [&](std::size_t n, Atomart art) {
            a.art = art;
            a.text = w.substr(i, n);
            a.danach = i + n < w.size() ? Stelle { q.token, i + n } : Stelle { q.token + 1, 0 };
            return a;
        };
        if (c == ':') {
            std::size_t const n = namenslaenge(w, i + 1);
            if (n == 0)
                return bis(w.size() - i, Atomart::Fremd);
            bis(n + 1, Atomart::Variable);
            a.text = w.substr(i + 1, n);
            return a;
        }
        if ((c >= '0' && c <= '9') || c == '.') {
            std::size_t n = i;
            // Takes points freely: "1.2.3" is cut out whole and then refused by lies, instead of
            // being read as 1.2 and .3.
            while (n < w.size() && ((w[n] >= '0' && w[n] <= '9') || w[n] == '.'))
                ++n;
            if (n < w.size() && (w[n] == 'e' || w[n] == 'E')) {
                // An exponent belongs to the number only with a digit after it: "2e3*:n" starts
                // with 2000, whereas in "2e*:n" the number is 2 and the e is left over as a name.
                std::size_t m = n + 1;
                if (m < w.size() && (w[m] == '+' || w[m] == '-'))
                    ++m;
                std::size_t const ziffern = m;
                while (m < w.size() && w[m] >= '0' && w[m] <= '9')
                    ++m;
                if (m > ziffern)
                    n = m;
            }
            double v = 0;
            Lesung const l = lies(w.substr(i, n - i), v);
            if (l == Lesung::KeineZahl)
                return bis(w.size() - i, Atomart::Fremd);
            bis(n - i, l == Lesung::Gut ? Atomart::Zahl : Atomart::Bereich);
            a.zahl = v;
            return a;
        }
        // Two-character comparisons before the single ones, or "<=" would be read as < and a stray
        // =.
        if (c == '<' && i + 1 < w.size() && (w[i + 1] == '=' || w[i + 1] == '>'))
            return bis(2, Atomart::Operator);
        if (c == '>' && i + 1 < w.size() && w[i + 1] == '=')
            return bis(2, Atomart::Operator);
        if (c == '+' || c == '-' || c == '*' || c == '/' || c == '=' || c == '<' || c == '>')
            return bis(1, Atomart::Operator);
        if (std::size_t const n = namenslaenge(w, i))
            return bis(n, Atomart::Name);
        return bis(w.size() - i, Atomart::Fremd);
    }

    // The word the parser stands in, for a message.
    std::string wort_hier() const
    {
        Token const* tok = token();
        return tok ? zitat(tok->text) : "''";
    }

    void gib(Ausdruck& a, Schritt schritt)
    {
        a.code.push_back(schritt);
        gelesen += sizeof(Schritt);
    }

    // An operand: a number, a variable, a parenthesis, a function of an operand, a sign and an
    // operand. nothing when there is none here (at a command's name, at a bracket, at the end).
    Ergebnis operand(Ausdruck& a, bool& keiner)
    {
        keiner = false;
        Atom const atom_hier = atom(p);
        // Signs, functions and parentheses call operand again; the limit keeps a script with
        // thousands of '(' from using up the C++ stack. On refusal the count is taken back by
        // hand, because the guard that does so for the later returns is not yet made.
        if (++rechentiefe > Skript::hoechstens_tiefe) {
            --rechentiefe;
            return fehler(fuelle(text("the expression is nested more than {} deep"), { std::to_string(Skript::hoechstens_tiefe) }));
        }
        struct Zurueck {
            int& tiefe;
            ~Zurueck() { --tiefe; }
        } zurueck { rechentiefe };
        switch (atom_hier.art) {
        case Atomart::Zahl:
            p = atom_hier.danach;
            gib(a, { Rechenschritt::Zahl, 0, atom_hier.zahl });
            return {};
        case Atomart::Bereich:
            return fehler(fuelle(text("{} is out of range"), { zitat(atom_hier.text) }));
        case Atomart::Variable: {
            p = atom_hier.danach;
            // A parameter hides a global variable of the same name. It is stored by position: with
            // the parameters a and b, :b becomes offset 1.
            if (prozedur) {
                auto const& namen = prozedur->parameter;
                auto const gefunden = std::find(namen.begin(), namen.end(), atom_hier.text);
                if (gefunden != namen.end()) {
                    gib(a, { Rechenschritt::Parameter, std::uint32_t(gefunden - namen.begin()), 0 });
                    return {};
                }
            }
            // A global variable gets its index when the text first names it, even before any
            // setze; a missing value is reported only when the expression runs. So a procedure may
            // use a variable that is set later.
            std::uint32_t index = 0;
            if (auto problem = s.variable(atom_hier.text, index, zeile()))
                return problem;
            gib(a, { Rechenschritt::Global, index, 0 });
            return {};
        }
        case Atomart::Operator:
            // Two signs in a row are no number, as the plain commands read it: "--10", "+-1".
            if ((atom_hier.text == "-" || atom_hier.text == "+") && atom_hier.danach.byte != 0
                && (t[p.token].text[atom_hier.danach.byte] == '-' || t[p.token].text[atom_hier.danach.byte] == '+'))
                return fehler(fuelle(text("{} is not a finite number"), { wort_hier() }));
            if (atom_hier.text == "-" || atom_hier.text == "+") {
                p = atom_hier.danach;
                bool leer = false;
                if (auto problem = operand(a, leer))
                    return problem;
                if (leer)
                    return fehler(fuelle(text("'{}' needs a number after it"), { atom_hier.text }));
                // Added behind the operand alone, so the sign binds tighter than * and /: "-:n*3"
                // gives :n, Neg, 3, Mal. A '+' needs no step.
                if (atom_hier.text == "-")
                    gib(a, { Rechenschritt::Neg, 0, 0 });
                return {};
            }
            return fehler(fuelle(text("{} is not a finite number"), { wort_hier() }));
        case Atomart::KlAuf: {
            std::int64_t const auf = zeile();
            p = atom_hier.danach;
            if (auto problem = summe(a))
                return problem;
            Atom const zu = atom(p);
            if (zu.art != Atomart::KlZu)
                return Lesefehler { auf, text("'(' without its ')'") };
            p = zu.danach;
            return {};
        }
        case Atomart::Name: {
            Rechenschritt const f = atom_hier.text == "sin" ? Rechenschritt::Sin
                : atom_hier.text == "cos"                   ? Rechenschritt::Cos
                : atom_hier.text == "tan"                   ? Rechenschritt::Tan
                : atom_hier.text == "wurzel"                ? Rechenschritt::Wurzel
                : atom_hier.text == "abs"                   ? Rechenschritt::Abs
                                                            : Rechenschritt::Zahl;
            if (f == Rechenschritt::Zahl) {
                bool const bekannt = befehl_namens(atom_hier.text) || schluesselwort(atom_hier.text) != Wort::Keins
                    || s.m_prozedur_index.count(atom_hier.text);
                // A known word standing alone ends the expression, so "vw li 90" is told as a
                // missing argument of vw, whereas "vw abc" is told as a bad number.
                if (p.byte == 0 && atom_hier.danach.byte == 0 && bekannt) {
                    keiner = true;
                    return {};
                }
                return fehler(fuelle(text("{} is not a finite number"), { wort_hier() }));
            }
            p = atom_hier.danach;
            bool leer = false;
            // A function takes one operand, not a sum: "sin 30+1" is the sine of 30, plus 1, and
            // "sin(30+1)" the sine of 31.
            if (auto problem = operand(a, leer))
                return problem;
            if (leer)
                return fehler(fuelle(text("'{}' needs a number after it"), { atom_hier.text }));
            gib(a, { f, 0, 0 });
            return {};
        }
        case Atomart::Fremd:
            return fehler(fuelle(text("{} is not a finite number"), { wort_hier() }));
        case Atomart::Ende:
        case Atomart::KlZu:
            keiner = true;
            return {};
        }
        return {};
    }

    // One level of operators that bind left to right: operands of the next level (naechste)
    // joined by erster (step s1) or zweiter (step s2); keiner when there is no operand at all.
    template <Ergebnis (Leser::*naechste)(Ausdruck&, bool&)>
    Ergebnis stufe(Ausdruck& a, bool& keiner, std::string_view erster, Rechenschritt s1, std::string_view zweiter, Rechenschritt s2)
    {
        if (auto problem = (this->*naechste)(a, keiner); problem || keiner)
            return problem;
        for (;;) {
            Atom const op = atom(p);
            // An operator of another level is left where it is: produkt stops at +, and summe,
            // which called it, goes on there. A comparison ends both.
            if (op.art != Atomart::Operator || (op.text != erster && op.text != zweiter))
                return {};
            p = op.danach;
            bool leer = false;
            if (auto problem = (this->*naechste)(a, leer))
                return problem;
            if (leer)
                return fehler(fuelle(text("'{}' needs a number after it"), { op.text }));
            // Added once the right operand is complete, which gives left to right: "8-3-2" becomes
            // 8, 3, Minus, 2, Minus, that is 3.
            gib(a, { op.text == erster ? s1 : s2, 0, 0 });
        }
    }

    Ergebnis produkt(Ausdruck& a, bool& keiner)
    {
        return stufe<&Leser::operand>(a, keiner, "*", Rechenschritt::Mal, "/", Rechenschritt::Durch);
    }

    // A sum; keiner when there is no operand at all.
    Ergebnis summe(Ausdruck& a, bool& keiner)
    {
        return stufe<&Leser::produkt>(a, keiner, "+", Rechenschritt::Plus, "-", Rechenschritt::Minus);
    }

    Ergebnis summe(Ausdruck& a)
    {
        bool keiner = false;
        if (auto problem = summe(a, keiner))
            return problem;
        if (keiner)
            return fehler(text("a number is missing"));
        return {};
    }

    // An expression ends at a word's end: "vw 10li 90" is no pair of commands.
    Ergebnis wortende()
    {
        if (p.byte != 0)
            return fehler(fuelle(text("{} is not a finite number"), { wort_hier() }));
        return {};
    }

    // A command's arguments: count expressions; missing ones are "NAME takes N arguments, not M".
    Ergebnis argumente(std::string_view name, std::size_t anzahl, std::vector<Ausdruck>& werte)
    {
        werte.resize(anzahl);
        for (std::size_t i = 0; i < anzahl; ++i) {
            bool keiner = false;
            if (auto problem = summe(werte[i], keiner))
                return problem;
            // i operands were found before this one, which is the count the message gives: for
            // "aufpos 1 2" it says 3 arguments, not 2.
            if (keiner)
                return fehler(argumente_text(name, anzahl, i));
            if (auto problem = wortende())
                return problem;
            gelesen += sizeof(Ausdruck);
        }
        return {};
    }

    Ergebnis bedingung(Anweisung& a)
    {
        a.werte.resize(2);
        if (auto problem = summe(a.werte[0]))
            return problem;
        // summe stops at a comparison by itself, since its levels take only + - * /. A condition
        // holds exactly one: in "1 < 2 < 3" the second < is met by liste, which wants a '['.
        Atom const op = atom(p);
        static constexpr std::array<std::pair<std::string_view, Vergleich>, 6> vergleiche { { { "=", Vergleich::Gleich },
            { "<>", Vergleich::Ungleich }, { "<", Vergleich::Kleiner }, { ">", Vergleich::Groesser }, { "<=", Vergleich::KleinerGleich },
            { ">=", Vergleich::GroesserGleich } } };
        auto const gefunden = std::find_if(
            vergleiche.begin(), vergleiche.end(), [&](auto const& v) { return op.art == Atomart::Operator && v.first == op.text; });
        if (gefunden == vergleiche.end())
            return fehler(text("a comparison (= <> < > <= >=) is missing"));
        a.vergleich = gefunden->second;
        p = op.danach;
        if (auto problem = summe(a.werte[1]))
            return problem;
        return wortende();
    }

    // A list in brackets, its commands into liste.
    Ergebnis liste(std::string_view wer, Liste& ziel)
    {
        Token const* tok = token();
        if (!tok || tok->art != Zeichenart::Auf)
            return fehler(fuelle(text("{} needs a list of commands in brackets [ ]"), { wer }));
        // anweisung and liste call each other, so this bounds the C++ stack as well as the depth
        // of the lists.
        if (tiefe >= Skript::hoechstens_tiefe)
            return fehler(fuelle(text("lists are nested more than {} deep"), { std::to_string(Skript::hoechstens_tiefe) }));
        std::int64_t const auf = tok->zeile;
        ++p.token;
        ++tiefe;
        for (;;) {
            Token const* naechstes = token();
            if (!naechstes) {
                --tiefe;
                return Lesefehler { auf, text("'[' is not closed") };
            }
            if (naechstes->art == Zeichenart::Zu) {
                ++p.token;
                --tiefe;
                zuletzt = nullptr; // it was in the list
                return {};
            }
            if (auto problem = anweisung(ziel))
                return problem;
        }
    }

    Ergebnis anweisung(Liste& ziel);
    Ergebnis lerne();
};

std::optional<Lesefehler> Sprache::Leser::lerne()
{
    std::int64_t const anfang = zeile();
    ++p.token;
    Token const* tok = token();
    // The name must follow on the same line, like the parameters after it; otherwise the first
    // command of the body could be taken for the name.
    if (!tok || tok->art != Zeichenart::Wort || tok->zeile != anfang)
        return Lesefehler { anfang, text("lerne needs the procedure's name") };
    std::string_view const name = tok->text;
    if (!ist_name(name))
        return fehler(fuelle(text("{} is not a name: letters, digits and _, starting with a letter"), { zitat(name) }));
    if (befehl_namens(name) || schluesselwort(name) != Wort::Keins)
        return fehler(fuelle(text("{} is a command's name; a procedure needs another"), { zitat(name) }));
    if (s.m_prozedur_index.count(name))
        return fehler(fuelle(text("the procedure {} is already defined"), { zitat(name) }));
    if (s.m_prozeduren.size() >= Skript::hoechstens_prozeduren)
        return fehler(
            fuelle(text("too many procedures; a script may define at most {}"), { std::to_string(Skript::hoechstens_prozeduren) }));
    if (s.m_namensbytes + name.size() > Skript::hoechstens_namensbytes)
        return fehler(fuelle(text("the names of turtles, variables and procedures take more than {} MiB"),
            { std::to_string(Skript::hoechstens_namensbytes >> 20) }));
    auto neu = std::make_unique<Prozedur>();
    neu->name = name;
    ++p.token;
    // The parameters: ":NAME" words on the same line.
    while ((tok = token()) && tok->art == Zeichenart::Wort && tok->zeile == anfang && tok->text.front() == ':') {
        std::string_view const parameter = tok->text.substr(1);
        if (!ist_name(parameter))
            return fehler(fuelle(text("{} is not a name: letters, digits and _, starting with a letter"), { zitat(tok->text) }));
        if (std::find(neu->parameter.begin(), neu->parameter.end(), parameter) != neu->parameter.end())
            return fehler(fuelle(text("the parameter {} is named twice"), { zitat(tok->text) }));
        if (neu->parameter.size() >= 64)
            return fehler(text("a procedure takes at most 64 parameters"));
        neu->parameter.emplace_back(parameter);
        s.m_namensbytes += parameter.size();
        ++p.token;
    }
    s.m_namensbytes += name.size();
    // neu is moved into the list next, so the plain pointer is taken first; it stays good because
    // the object itself does not move.
    Prozedur* const eigene = neu.get();
    s.m_prozedur_index.emplace(std::string(name), std::uint32_t(s.m_prozeduren.size()));
    s.m_prozeduren.push_back(std::move(neu));
    // Its body, up to ende; calls of itself are known already.
    Prozedur const* const aussen = prozedur;
    prozedur = eigene;
    std::size_t const vorher = gelesen;
    for (;;) {
        tok = token();
        if (!tok)
            return Lesefehler { anfang, fuelle(text("lerne {} has no ende"), { zitat(name) }) };
        // ende is caught before anweisung sees it, which would report it as lacking a lerne.
        if (tok->art == Zeichenart::Wort && tok->text == "ende") {
            ++p.token;
            break;
        }
        if (tok->art == Zeichenart::Zu)
            return fehler(text("']' without its '['"));
        if (auto problem = anweisung(eigene->rumpf))
            return problem;
    }
    prozedur = aussen;
    zuletzt = nullptr;
    // The body stays as long as Sprache does, so its share is added to the lasting count; gelesen
    // itself goes with this reader.
    s.m_gehalten += gelesen - vorher;
    return {};
}

std::optional<Lesefehler> Sprache::Leser::anweisung(Liste& ziel)
{
    // Callers make sure that a token is left and that p is at a word's start. Commands are tried
    // first, then the language's words, then procedures; what is left is an error. A statement
    // that was read goes to the end of ziel, except lerne, which only registers its procedure and
    // leaves nothing to run.
    Token const& tok = t[p.token];
    // The statement before this one is needed to recognise surplus arguments; it is looked at only
    // before anything is added to ziel, which could move it.
    Anweisung const* const vorher = zuletzt;
    zuletzt = nullptr;
    if (tok.art != Zeichenart::Wort) {
        if (tok.art == Zeichenart::Zu)
            return fehler(text("']' without its '['"));
        if (tok.art == Zeichenart::Auf)
            return fehler(text("a list [ ] where a command should be"));
        return fehler(fuelle(text("unknown command {}"), { zitat(tok.text) }));
    }
    std::string_view const name = tok.text;
    Anweisung a;
    a.zeile = tok.zeile;
    gelesen += sizeof(Anweisung);
    if (gelesen + s.m_gehalten > Skript::hoechstens_gehalten)
        return fehler(
            fuelle(text("the script's lists and procedures take more than {} MiB"), { std::to_string(Skript::hoechstens_gehalten >> 20) }));
    if (Befehl const* const b = befehl_namens(name)) {
        ++p.token;
        a.befehl = b;
        if (b->art == Art::Zahlen) {
            if (auto problem = argumente(name, std::size_t(b->anzahl), a.werte))
                return problem;
            ziel.push_back(std::move(a));
            zuletzt = &ziel.back();
            zuletzt_name = name;
            return {};
        } else if (b->art == Art::Farben || b->art == Art::Name) {
            for (int i = 0; i < b->anzahl; ++i) {
                Token const* w = token();
                // Colours and names must be on the command's own line; in a list over several
                // lines a gibkurs without a name would otherwise swallow the next command.
                if (!w || w->art != Zeichenart::Wort || w->zeile != a.zeile)
                    return fehler(argumente_text(name, std::size_t(b->anzahl), std::size_t(i)));
                if (b->art == Art::Farben) {
                    auto const c = lies_farbe(w->text);
                    if (!c)
                        return fehler(fuelle(text("{} is not a colour #RRGGBB"), { zitat(w->text) }));
                    a.farben[std::size_t(i)] = *c;
                } else {
                    a.name = w->text;
                    gelesen += a.name.size();
                }
                ++p.token;
            }
        }
        ziel.push_back(std::move(a));
        return {};
    }
    switch (schluesselwort(name)) {
    case Wort::Wiederhole:
        ++p.token;
        a.form = Form::Wiederhole;
        a.werte.resize(1);
        if (auto problem = summe(a.werte[0]))
            return problem;
        if (auto problem = wortende())
            return problem;
        a.listen.resize(1);
        if (auto problem = liste(name, a.listen[0]))
            return problem;
        ziel.push_back(std::move(a));
        return {};
    case Wort::Wenn:
    case Wort::Wennsonst: {
        bool const sonst = schluesselwort(name) == Wort::Wennsonst;
        ++p.token;
        a.form = sonst ? Form::Wennsonst : Form::Wenn;
        if (auto problem = bedingung(a))
            return problem;
        a.listen.resize(sonst ? 2 : 1);
        for (auto& l : a.listen)
            if (auto problem = liste(name, l))
                return problem;
        ziel.push_back(std::move(a));
        return {};
    }
    case Wort::Setze: {
        ++p.token;
        a.form = Form::Setze;
        Token const* w = token();
        if (!w || w->art != Zeichenart::Wort || w->zeile != a.zeile)
            return fehler(text("setze needs a variable's name and a value"));
        std::string_view const variable = w->text.substr(w->text.front() == ':' ? 1 : 0);
        if (!ist_name(variable))
            return fehler(fuelle(text("{} is not a name: letters, digits and _, starting with a letter"), { zitat(w->text) }));
        ++p.token;
        // Looked up as in operand, parameters first, so setze and :NAME mean the same place.
        // Outside a procedure stelle is not used.
        std::size_t stelle = prozedur
            ? std::size_t(std::find(prozedur->parameter.begin(), prozedur->parameter.end(), variable) - prozedur->parameter.begin())
            : 0;
        if (prozedur && stelle < prozedur->parameter.size()) {
            a.parameter = true;
            a.index = std::uint32_t(stelle);
        } else if (auto problem = s.variable(variable, a.index, a.zeile))
            return problem;
        a.werte.resize(1);
        if (auto problem = summe(a.werte[0]))
            return problem;
        if (auto problem = wortende())
            return problem;
        ziel.push_back(std::move(a));
        return {};
    }
    case Wort::Rueckkehr:
        // fuehre_aus relies on this: it drops frames until it finds a procedure's, which must
        // therefore exist.
        if (!prozedur)
            return fehler(fuelle(text("{} outside a procedure"), { name }));
        ++p.token;
        a.form = Form::Rueckkehr;
        ziel.push_back(std::move(a));
        return {};
    case Wort::Lerne:
        // Definitions stand only at the top of a piece, so one prozedur at a time is enough, and
        // no loop can define again what is already defined.
        if (prozedur || tiefe > 0)
            return fehler(text("lerne inside a list or a procedure; define procedures on their own"));
        return lerne();
    case Wort::Ende:
        return fehler(text("ende without lerne"));
    case Wort::Funktion:
        return fehler(fuelle(text("{} belongs in an expression, not at a command's place"), { zitat(name) }));
    case Wort::Keins:
        break;
    }
    if (auto const gefunden = s.m_prozedur_index.find(name); gefunden != s.m_prozedur_index.end()) {
        ++p.token;
        a.form = Form::Aufruf;
        a.index = gefunden->second;
        if (auto problem = argumente(name, s.m_prozeduren[gefunden->second]->parameter.size(), a.werte))
            return problem;
        ziel.push_back(std::move(a));
        zuletzt = &ziel.back();
        zuletzt_name = name;
        return {};
    }
    double zahl = 0;
    if (name.front() == ':' || lies(name, zahl) != Lesung::KeineZahl || atom({ p.token, 0 }).art == Atomart::Operator) {
        // Values after a command's arguments on its line: "vw 10 20" is one argument too many.
        if (vorher && vorher->zeile == tok.zeile) {
            // "vw 10 20 30" has one value read and two words left, and is told as 3 arguments. In
            // "vw 10 20 li 90" the count stops at li and gives 2.
            std::size_t mehr = 0;
            for (std::size_t i = p.token; i < t.size() && t[i].zeile == tok.zeile && t[i].art == Zeichenart::Wort; ++i) {
                std::string_view const w = t[i].text;
                if (befehl_namens(w) || schluesselwort(w) != Wort::Keins || s.m_prozedur_index.count(w))
                    break;
                ++mehr;
            }
            return fehler(argumente_text(zuletzt_name, vorher->werte.size(), vorher->werte.size() + mehr));
        }
        return fehler(fuelle(text("unknown command {}"), { zitat(name) }));
    }
    // The closest known name, if one is close.
    std::string_view naechster;
    std::size_t bester = 1000;
    auto vergleiche = [&](std::string_view kandidat) {
        std::size_t const d = abstand(name, kandidat);
        if (d < bester) {
            bester = d;
            naechster = kandidat;
        }
    };
    for (Befehl const& b : befehle_tabelle)
        vergleiche(b.name);
    for (Befehlseintrag const& k : schluesselwoerter)
        if (schluesselwort(k.name) != Wort::Funktion)
            vergleiche(k.name);
    for (auto const& [prozedur_name, index] : s.m_prozedur_index)
        vergleiche(prozedur_name);
    // A short name allows one edit, a longer one two: "clera" is one swap from clear. The test
    // against name.size() refuses a match of which nothing was typed, as one edit can turn a
    // single letter into any other.
    std::size_t const erlaubt = name.size() <= 3 ? 1 : 2;
    if (bester <= erlaubt && bester < name.size())
        return fehler(fuelle(text("unknown command {} - did you mean {}?"), { zitat(name), zitat(naechster) }));
    return fehler(fuelle(text("unknown command {}"), { zitat(name) }));
}

std::optional<Lesefehler> Sprache::variable(std::string_view name, std::uint32_t& index, std::int64_t zeile)
{
    if (auto const gefunden = m_variablen_index.find(name); gefunden != m_variablen_index.end()) {
        index = gefunden->second;
        return {};
    }
    if (m_globale.size() >= Skript::hoechstens_variablen)
        return Lesefehler { zeile,
            fuelle(text("too many variables; a script may have at most {}"), { std::to_string(Skript::hoechstens_variablen) }) };
    if (m_namensbytes + name.size() > Skript::hoechstens_namensbytes)
        return Lesefehler { zeile,
            fuelle(text("the names of turtles, variables and procedures take more than {} MiB"),
                { std::to_string(Skript::hoechstens_namensbytes >> 20) }) };
    m_namensbytes += name.size();
    index = std::uint32_t(m_globale.size());
    m_variablen_index.emplace(std::string(name), index);
    m_variablen_namen.emplace_back(name);
    m_globale.push_back(std::numeric_limits<double>::quiet_NaN());
    return {};
}

std::optional<Skript::Fehler> Sprache::fuehre_zeile_aus(std::string_view zeile, std::int64_t nummer)
{
    // Blank and comment lines are dropped even within an open piece, so they do not count towards
    // its size.
    if (ist_kommentar(zeile))
        return {};
    // A piece of a single line stays in the local vector and runs from the caller's text without a
    // copy; only a piece that stays open moves to the members.
    bool const neu = !offen();
    std::vector<Token> eigene;
    std::vector<Token>& tokens = neu ? eigene : m_offen_tokens;
    std::size_t const vorher = tokens.size();
    zerlege(zeile, nummer, tokens);
    bool fertig = false;
    // Only the new tokens are counted; m_klammern and m_lerne_zeile carry the state of the lines
    // before. After "wh 4 [" one entry stays in m_klammern, and the line with the ']' takes it out
    // and completes the piece.
    for (std::size_t i = vorher; i < tokens.size() && !fertig; ++i) {
        Token const& tok = tokens[i];
        if (tok.art == Zeichenart::Auf) {
            // Deeper than the reader takes: refused now, before more of it is kept.
            if (m_klammern.size() >= std::size_t(Skript::hoechstens_tiefe)) {
                std::int64_t const klammer_zeile = tok.zeile;
                m_offen_tokens.clear();
                m_offen_texte.clear();
                m_klammern.clear();
                m_lerne_zeile = 0;
                return Skript::Fehler { klammer_zeile,
                    fuelle(text("lists are nested more than {} deep"), { std::to_string(Skript::hoechstens_tiefe) }) };
            }
            m_klammern.push_back(tok.zeile);
        } else if (tok.art == Zeichenart::Zu) {
            if (m_klammern.empty())
                fertig = true; // a ']' too many: the reader says so
            else
                m_klammern.pop_back();
        } else if (tok.art == Zeichenart::Wort && m_klammern.empty()) {
            // Counted outside brackets alone, as a list may not hold a definition. A second lerne
            // before ende does not change the state; the reader refuses it when the piece is
            // complete.
            if (tok.text == "lerne" && m_lerne_zeile == 0)
                m_lerne_zeile = tok.zeile;
            else if (tok.text == "ende" && m_lerne_zeile != 0)
                m_lerne_zeile = 0;
        }
    }
    if (fertig || (m_klammern.empty() && m_lerne_zeile == 0)) {
        m_klammern.clear();
        m_lerne_zeile = 0;
        // The tokens' texts are still needed here: those of earlier lines lie in m_offen_texte,
        // those of the last line in zeile itself. So the members are cleared only afterwards. What
        // lasts, such as names and procedure bodies, has been copied by the reader.
        auto ergebnis = stueck(tokens);
        m_offen_tokens.clear();
        m_offen_tokens.shrink_to_fit();
        m_offen_texte.clear();
        m_offen_bytes = 0;
        return ergebnis;
    }
    // Open: the line is kept (the tokens point into the copy), up to a limit.
    m_offen_bytes += zeile.size() + 1;
    if (m_offen_bytes > Skript::hoechstens_offen) {
        std::int64_t const erste = m_lerne_zeile != 0 ? m_lerne_zeile : m_klammern.front();
        return Skript::Fehler { erste,
            fuelle(m_lerne_zeile != 0 ? text("the procedure defined here is longer than {} MiB; not kept")
                                      : text("the list that starts here is longer than {} MiB; not kept"),
                { std::to_string(Skript::hoechstens_offen >> 20) }) };
    }
    m_offen_texte.emplace_back(zeile);
    std::string_view const kopie = m_offen_texte.back();
    if (neu)
        m_offen_tokens = std::move(eigene);
    // A token's offset in zeile is its offset in the copy, so the view moves over and keeps its
    // length. Tokens before vorher point into older copies and are left alone. Without this step
    // the new ones would depend on the caller's line after this call.
    for (std::size_t i = vorher; i < m_offen_tokens.size(); ++i)
        m_offen_tokens[i].text = kopie.substr(std::size_t(m_offen_tokens[i].text.data() - zeile.data()), m_offen_tokens[i].text.size());
    return {};
}

std::optional<Skript::Fehler> Sprache::schluss()
{
    if (!offen())
        return {};
    // An open '[' is told before an open lerne, and of several brackets the innermost.
    if (!m_klammern.empty())
        return Skript::Fehler { m_klammern.back(), text("'[' is not closed") };
    std::string_view name;
    for (std::size_t i = 0; i + 1 < m_offen_tokens.size(); ++i)
        if (m_offen_tokens[i].zeile == m_lerne_zeile && m_offen_tokens[i].text == "lerne") {
            name = m_offen_tokens[i + 1].zeile == m_lerne_zeile ? m_offen_tokens[i + 1].text : "";
            break;
        }
    return Skript::Fehler { m_lerne_zeile, fuelle(text("lerne {} has no ende"), { zitat(name) }) };
}

std::optional<Skript::Fehler> Sprache::stueck(std::vector<Token> const& tokens)
{
    // The piece is read to its end before anything runs, so a mistake in its last line means that
    // none of its commands has run.
    Liste liste;
    Leser leser(*this, tokens);
    while (leser.p.token < tokens.size())
        if (auto problem = leser.anweisung(liste))
            return Skript::Fehler { problem->zeile, std::move(problem->text) };
    // What the piece's own lists took is free afterwards; the procedures' bodies stay counted.
    return fuehre_aus(liste);
}

namespace {

// Compared as worked out, without the rounding to double that a stored value gets.
bool gilt(Vergleich v, platform::extended const& a, platform::extended const& b)
{
    switch (v) {
    case Vergleich::Gleich:
        return a == b;
    case Vergleich::Ungleich:
        return a != b;
    case Vergleich::Kleiner:
        return a < b;
    case Vergleich::Groesser:
        return a > b;
    case Vergleich::KleinerGleich:
        return a <= b;
    case Vergleich::GroesserGleich:
        return a >= b;
    }
    return false;
}

}

std::optional<Skript::Fehler> Sprache::fuehre_aus(Liste const& liste)
{
    // The loop below looks at the top frame and either runs its next statement or ends the frame;
    // a call, a loop or a branch just pushes another. Stack and values are cleared first because a
    // run ended by an error returns with both still filled. m_seit_meldung is not cleared, so many
    // short pieces together still reach a report.
    m_stapel.clear();
    m_werte.clear();
    m_aufrufe = 0;
    if (liste.empty())
        return {};
    m_stapel.push_back({ &liste, 0, 1, 0, false });
    platform::extended wert {};
    // One value of an expression: extended, finite; rounded to a finite double where stored.
    auto rechne
        = [&](Anweisung const& a, Ausdruck const& ausdruck, std::size_t basis, std::string_view wer) -> std::optional<Skript::Fehler> {
        // The parameters are passed as an address from basis on, so they are those of the call in
        // which the statement stands, even several lists deep.
        Rechenergebnis const r = m_rechner.rechne(ausdruck, m_globale, m_werte.data() + basis, wert);
        switch (r.fehler) {
        case Rechenfehler::Keiner:
            return {};
        case Rechenfehler::DurchNull:
            return Skript::Fehler { a.zeile, fuelle(text("{}: division by zero"), { wer }) };
        case Rechenfehler::NegativeWurzel:
            return Skript::Fehler { a.zeile, fuelle(text("{}: the square root of a negative number"), { wer }) };
        case Rechenfehler::OhneWert:
            return Skript::Fehler { a.zeile,
                fuelle(text("the variable {} has no value yet"), { zitat(m_variablen_namen[ausdruck.code[r.schritt].index]) }) };
        case Rechenfehler::NichtEndlich:
            break;
        }
        return Skript::Fehler { a.zeile, fuelle(text("{}: the value is not a finite number"), { wer }) };
    };
    auto gespeichert = [&](Anweisung const& a, std::string_view wer, double& ziel) -> std::optional<Skript::Fehler> {
        // ziel is written even when the value is refused, so a caller whose target must not be
        // spoiled gives a local variable, as setze does.
        ziel = platform::to_double(wert);
        if (!std::isfinite(ziel))
            return Skript::Fehler { a.zeile, fuelle(text("{}: the value is not a finite number"), { wer }) };
        return {};
    };
    std::vector<double> neue_werte;
    while (!m_stapel.empty()) {
        Rahmen& r = m_stapel.back();
        if (r.naechste == r.liste->size()) {
            // rest counts the run now ending: with "wh 3" it goes from 3 to 2 and to 1, starting
            // over each time, and the frame ends at 0.
            if (--r.rest > 0) {
                r.naechste = 0;
                continue;
            }
            if (r.prozedur) {
                m_werte.resize(r.basis);
                --m_aufrufe;
            }
            m_stapel.pop_back();
            continue;
        }
        // The index moves on before the statement runs, so a frame pushed by it returns to the one
        // after.
        Anweisung const& a = (*r.liste)[r.naechste++];
        // Copied, because a push onto m_stapel may move the frames and leave r dangling; r is not
        // used from here on.
        std::size_t const basis = r.basis;
        // Counted for every statement, calls and tests included, so a script that draws nothing
        // still reports and can be broken off. An empty text with the last field true means that
        // it was broken off, not that it failed.
        if (++m_seit_meldung >= Skriptlauf::melde_alle) {
            m_seit_meldung = 0;
            if (m_weiter && !m_weiter())
                return Skript::Fehler { a.zeile, {}, true };
        }
        switch (a.form) {
        case Form::Befehl: {
            Befehl const& b = *a.befehl;
            Argumente argumente;
            argumente.ausgabe = &m_skript.m_ausgabe;
            // All arguments are worked out before the command runs, so an error in the third
            // leaves the turtle as it was.
            for (std::size_t i = 0; i < a.werte.size(); ++i) {
                if (auto problem = rechne(a, a.werte[i], basis, b.name))
                    return problem;
                if (auto problem = gespeichert(a, b.name, argumente.z[i]))
                    return problem;
            }
            argumente.f = a.farben;
            if (b.art == Art::Name) {
                std::string problem;
                argumente.andere = turtle(a.name, problem);
                if (!argumente.andere)
                    return Skript::Fehler { a.zeile, problem };
            }
            switch (b.tue(m_skript.m_turtle, argumente)) {
            case Ergebnis::Gut:
                break;
            case Ergebnis::Position:
                return Skript::Fehler { a.zeile, fuelle(text("{}: the turtle's position would not be a finite number"), { b.name }) };
            case Ergebnis::Lage:
                return Skript::Fehler { a.zeile, fuelle(text("{}: the turtle's pose would not be a finite number"), { b.name }) };
            case Ergebnis::Wert:
                return Skript::Fehler { a.zeile, fuelle(text("{}: the result is not a finite number"), { b.name }) };
            }
            if (b.fuellt_bild && m_weiter) {
                m_seit_meldung = 0;
                if (!m_weiter())
                    return Skript::Fehler { a.zeile, {}, true };
            }
            // Called after the command has run; false breaks the run off before the next one.
            if (m_skript.m_schritt && !m_skript.m_schritt(a.zeile, als_text(b.name, b.art, b.anzahl, argumente, a.name)))
                return Skript::Fehler { a.zeile, {}, true };
            break;
        }
        case Form::Aufruf: {
            Prozedur const& prozedur = *m_prozeduren[a.index];
            // Worked out into a vector of their own first: the expressions read the caller's
            // parameters through an address into m_werte, which could move if it grew in between.
            neue_werte.resize(a.werte.size());
            for (std::size_t i = 0; i < a.werte.size(); ++i) {
                if (auto problem = rechne(a, a.werte[i], basis, prozedur.name))
                    return problem;
                if (auto problem = gespeichert(a, prozedur.name, neue_werte[i]))
                    return problem;
            }
            // Two limits, one for calls and one for all frames, since lists take frames as well: a
            // procedure that calls itself within a wenn needs two for each call.
            if (m_aufrufe >= Skript::hoechstens_aufrufe || m_stapel.size() >= 10 * Skript::hoechstens_aufrufe)
                return Skript::Fehler { a.zeile,
                    fuelle(text("recursion too deep: more than {} calls at once"), { std::to_string(Skript::hoechstens_aufrufe) }) };
            if (prozedur.rumpf.empty())
                break;
            std::size_t const neue_basis = m_werte.size();
            m_werte.insert(m_werte.end(), neue_werte.begin(), neue_werte.end());
            ++m_aufrufe;
            m_stapel.push_back({ &prozedur.rumpf, 0, 1, neue_basis, true });
            break;
        }
        case Form::Wiederhole: {
            if (auto problem = rechne(a, a.werte[0], basis, "wiederhole"))
                return problem;
            double n = 0;
            if (auto problem = gespeichert(a, "wiederhole", n))
                return problem;
            // 9e15 lies just below 2^53, up to which a double holds every whole number, and far
            // inside std::int64_t, to which n is converted. -1 and 2.5 are refused.
            if (n < 0 || n != std::floor(n) || n > 9e15) {
                std::string zahl;
                siebzehn_stellen(zahl, n);
                return Skript::Fehler { a.zeile, fuelle(text("wiederhole needs a whole number from 0 on, not {}"), { zahl }) };
            }
            // An empty list must not be pushed: its frame would count down n without running a
            // statement, and so without asking m_weiter, for up to 9e15 rounds. A count of 0 does
            // nothing.
            if (n >= 1 && !a.listen[0].empty()) {
                if (m_stapel.size() >= 10 * Skript::hoechstens_aufrufe)
                    return Skript::Fehler { a.zeile,
                        fuelle(text("recursion too deep: more than {} calls at once"), { std::to_string(Skript::hoechstens_aufrufe) }) };
                m_stapel.push_back({ &a.listen[0], 0, std::int64_t(n), basis, false });
            }
            break;
        }
        case Form::Wenn:
        case Form::Wennsonst: {
            std::string_view const wer = a.form == Form::Wenn ? "wenn" : "wennsonst";
            if (auto problem = rechne(a, a.werte[0], basis, wer))
                return problem;
            // rechne writes each result to the same wert, so the left side is copied before the
            // right one is worked out.
            platform::extended const links = wert;
            if (auto problem = rechne(a, a.werte[1], basis, wer))
                return problem;
            bool const ja = gilt(a.vergleich, links, wert);
            Liste const* l = ja ? &a.listen[0] : a.listen.size() > 1 ? &a.listen[1] : nullptr;
            if (l && !l->empty()) {
                if (m_stapel.size() >= 10 * Skript::hoechstens_aufrufe)
                    return Skript::Fehler { a.zeile,
                        fuelle(text("recursion too deep: more than {} calls at once"), { std::to_string(Skript::hoechstens_aufrufe) }) };
                // The list runs with the basis of the procedure it stands in, so it sees the same
                // parameters; prozedur is false, so its end leaves m_werte alone.
                m_stapel.push_back({ l, 0, 1, basis, false });
            }
            break;
        }
        case Form::Setze: {
            if (auto problem = rechne(a, a.werte[0], basis, "setze"))
                return problem;
            double& ziel = a.parameter ? m_werte[basis + a.index] : m_globale[a.index];
            double v = 0;
            if (auto problem = gespeichert(a, "setze", v))
                return problem;
            ziel = v;
            break;
        }
        case Form::Rueckkehr:
            for (;;) {
                // A copy, since pop_back ends the frame. Loops and branches between here and the
                // procedure go too, whatever runs they had left, and only the procedure's own
                // frame gives back its parameters.
                Rahmen const oben = m_stapel.back();
                m_stapel.pop_back();
                if (oben.prozedur) {
                    m_werte.resize(oben.basis);
                    --m_aufrufe;
                    break;
                }
            }
            break;
        }
    }
    return {};
}

// Sprache keeps a reference to this Skript and uses its members while running, so the object must
// stay at its address.
Skript::Skript(tigel& turtle, Druckzeilen ausgabe)
    : m_turtle(turtle)
    , m_ausgabe(std::move(ausgabe))
    , m_sprache(std::make_unique<Sprache>(*this))
{
}

Skript::~Skript() = default;

void Skript::setze_fortschritt(std::function<bool()> weiter)
{
    m_sprache->m_weiter = std::move(weiter);
}

std::span<Befehlseintrag const> befehlsliste()
{
    static auto const liste = [] {
        std::array<Befehlseintrag, befehle_tabelle.size() + schluesselwoerter.size()> eintraege {};
        for (std::size_t i = 0; i < befehle_tabelle.size(); ++i) {
            Befehl const& b = befehle_tabelle[i];
            // hilfe becomes a char const* here, which works because the table's texts are literals
            // and end in a zero byte; a string_view cut from a longer text would not do.
            eintraege[i] = { b.name, b.argumente, b.hilfe.data(), b.fuellt_bild, false };
        }
        std::copy(schluesselwoerter.begin(), schluesselwoerter.end(), eintraege.begin() + befehle_tabelle.size());
        return eintraege;
    }();
    return liste;
}

std::string Skript::befehle()
{
    // "  NAME ARGUMENTS", then the descriptions in one column two blanks after the longest
    // (counted in characters: "rückkehr" is eight wide).
    auto const aufruf
        = [](Befehlseintrag const& b) { return std::string(b.name) + (b.argumente.empty() ? "" : " ") + std::string(b.argumente); };
    auto const breite_von = [](std::string const& text) {
        // Leaves out the bytes of the form 10xxxxxx, which continue a UTF-8 character: ü has two
        // bytes and counts once.
        return std::size_t(std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    };
    std::size_t breite = 0;
    for (auto const& b : befehlsliste())
        breite = std::max(breite, breite_von(aufruf(b)));
    std::string text;
    for (auto const& b : befehlsliste()) {
        std::string const links = aufruf(b);
        // Two blanks follow even the longest entry. The local text hides the function of that
        // name, hence igel::text.
        text += "  " + links + std::string(breite + 2 - breite_von(links), ' ') + igel::text(b.hilfe) + "\n";
    }
    return text;
}

Skript::Einfach Skript::einfach(std::string_view zeile, std::string& fehler)
{
    // The quick way for a plain command, without tokens or statements. Sprache as the result means
    // that the line does not start with a command. Fehler is not final either: "vw 360/5" and "vw
    // 10 li 90" fail here and are then run by the language.
    m_fuellte_bild = false;
    Woerter woerter;
    teile(zeile, woerter);
    if (woerter.anzahl == 0 || woerter.w[0].front() == '#')
        return Einfach::Gut;
    std::string_view const name = woerter.w[0];

    Befehl const* const befehl = befehl_namens(name);
    if (!befehl)
        return Einfach::Sprache;
    int const gegeben = woerter.anzahl - 1;
    if (gegeben != befehl->anzahl) {
        fehler = argumente_text(name, std::size_t(befehl->anzahl), std::size_t(gegeben));
        return Einfach::Fehler;
    }

    Argumente argumente;
    argumente.ausgabe = &m_ausgabe;
    for (int i = 0; i < gegeben; ++i) {
        std::string_view const wort = woerter.w[std::size_t(i) + 1];
        if (befehl->art == Art::Zahlen) {
            switch (igel::lies(wort, argumente.z[std::size_t(i)])) {
            case Lesung::Gut:
                break;
            case Lesung::KeineZahl:
                fehler = fuelle(text("{} is not a finite number"), { zitat(wort) });
                return Einfach::Fehler;
            case Lesung::Bereich:
                fehler = fuelle(text("{} is out of range"), { zitat(wort) });
                return Einfach::Fehler;
            }
        } else if (befehl->art == Art::Farben) {
            auto const c = lies_farbe(wort);
            if (!c) {
                fehler = fuelle(text("{} is not a colour #RRGGBB"), { zitat(wort) });
                return Einfach::Fehler;
            }
            argumente.f[std::size_t(i)] = *c;
        }
    }
    if (befehl->art == Art::Name) {
        argumente.andere = m_sprache->turtle(woerter.w[1], fehler);
        if (!argumente.andere)
            return Einfach::Fehler;
    }
    switch (befehl->tue(m_turtle, argumente)) {
    case Ergebnis::Gut:
        m_fuellte_bild = befehl->fuellt_bild;
        // The text is made only when a step hook is set; an empty m_befehl afterwards tells lies
        // to call none.
        if (m_schritt)
            m_befehl = als_text(name, befehl->art, befehl->anzahl, argumente, befehl->art == Art::Name ? woerter.w[1] : "");
        return Einfach::Gut;
    case Ergebnis::Position:
        fehler = fuelle(text("{}: the turtle's position would not be a finite number"), { name });
        return Einfach::Fehler;
    case Ergebnis::Lage:
        fehler = fuelle(text("{}: the turtle's pose would not be a finite number"), { name });
        return Einfach::Fehler;
    case Ergebnis::Wert:
        fehler = fuelle(text("{}: the result is not a finite number"), { name });
        return Einfach::Fehler;
    }
    return Einfach::Gut;
}

namespace {

// Whether a line uses the language: brackets, parentheses, variables, operators on their own,
// the language's words or a procedure. A line without any is a plain command, and what is
// wrong with it is said as for a plain command.
bool sprachlich(std::string_view zeile, std::map<std::string, std::uint32_t, std::less<>> const& prozeduren)
{
    // Found without cutting the line into tokens. An operator inside a word does not count, so "vw
    // 1+" keeps the plain message that it is not a finite number.
    if (zeile.find_first_of("[]():") != std::string_view::npos)
        return true;
    std::vector<Token> tokens;
    zerlege(zeile, 0, tokens);
    for (Token const& tok : tokens) {
        std::string_view const w = tok.text;
        if (w == "+" || w == "-" || w == "*" || w == "/" || w == "=" || w == "<" || w == ">" || w == "<=" || w == ">=" || w == "<>"
            || schluesselwort(w) != Wort::Keins || prozeduren.count(w))
            return true;
    }
    return false;
}

}

std::optional<Skript::Fehler> Skript::lies(std::string_view zeile, std::int64_t nummer)
{
    // Memory that runs out while a line is read or run becomes an error of that line; other
    // exceptions go through to the caller.
    try {
        std::string fehler;
        // While a list or definition is open, the line belongs to it, and "vw 10" there must be
        // kept, not run at once.
        if (!m_sprache->offen()) {
            m_befehl.clear();
            switch (einfach(zeile, fehler)) {
            case Einfach::Gut:
                // m_befehl is filled only when m_schritt is set, so the hook exists here; blank
                // lines and comments leave it empty and give no step.
                if (!m_befehl.empty() && !m_schritt(nummer, m_befehl))
                    return Fehler { nummer, {}, true };
                return {};
            // fehler is kept and the line is still tried by the language. A command that refused
            // may so run a second time, which works because a refusing command leaves the turtle
            // as it was and prints nothing; a new command must keep to this.
            case Einfach::Fehler:
                break;
            case Einfach::Sprache:
                fehler.clear();
                break;
            }
        }
        // Reset here as well, since einfach is skipped for an open piece and a fill from an
        // earlier line must not be told again.
        m_fuellte_bild = false;
        bool const allein = !m_sprache->offen();
        // "vw 10 x" shows why two messages exist: the language runs nothing and finds an unknown
        // command x, while einfach had said that vw takes 1 argument, not 2. The second is the one
        // returned.
        auto ergebnis = m_sprache->fuehre_zeile_aus(zeile, nummer);
        // A plain command's mistake is told as always, not as the language reads the line.
        if (ergebnis && !ergebnis->abgebrochen && allein && !fehler.empty() && !sprachlich(zeile, m_sprache->m_prozedur_index))
            ergebnis->text = std::move(fehler);
        return ergebnis;
    } catch (std::bad_alloc const&) {
        return Fehler { nummer, text("out of memory") };
    }
}

// To be called after the last line; without it an unclosed list or definition would be dropped in
// silence, as such a piece runs only when complete.
std::optional<Skript::Fehler> Skript::schluss()
{
    return m_sprache->schluss();
}

std::optional<std::string> Skript::fuehre_zeile_aus(std::string_view zeile)
{
    // Lines are counted here, and only the text is handed on. A run broken off by a hook comes
    // back as an empty string, not as nothing, so a caller can tell it from success.
    auto ergebnis = lies(zeile, ++m_gezaehlt);
    if (!ergebnis)
        return {};
    return std::move(ergebnis->text);
}

}
