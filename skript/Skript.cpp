#include "Skript.h"

#include "Befehle.h"
#include "Texte.h"

#include "platform/Charconv.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace igel {

namespace {

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// The words of a line, split at blanks: the first few kept, all of them counted.
struct Woerter {
    static constexpr int gehalten = 8;
    std::array<std::string_view, gehalten> w;
    int anzahl = 0;
};

// Most bytes of a word are above the blank: one comparison for them.
bool im_wort(char c)
{
    return static_cast<unsigned char>(c) > ' ' || !blank(c);
}

void nimm(Woerter& words, char const* start, char const* stop)
{
    if (words.anzahl < Woerter::gehalten)
        words.w[std::size_t(words.anzahl)] = std::string_view(start, std::size_t(stop - start));
    ++words.anzahl;
}

void teile_einzeln(char const* p, char const* const end, Woerter& words)
{
    for (;;) {
        while (p != end && blank(*p))
            ++p;
        if (p == end)
            return;
        char const* const start = p;
        while (p != end && im_wort(*p))
            ++p;
        nimm(words, start, p);
    }
}

#if defined(__SSE2__)
// The bytes of 16 that are no blanks, one bit each.
unsigned wortbytes(char const* p)
{
    __m128i const v = _mm_loadu_si128(reinterpret_cast<__m128i const*>(p));
    __m128i const blanks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))),
        _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
    return ~unsigned(_mm_movemask_epi8(blanks)) & 0xFFFFu;
}

// Sixteen bytes at a time: a word starts or ends where a byte differs from the one before in
// being a blank. The last, shorter piece is read as the line's last 16 bytes; lines shorter
// than that go byte by byte.
void teile(std::string_view line, Woerter& words)
{
    char const* const begin = line.data();
    std::size_t const size = line.size();
    if (size < 16) {
        teile_einzeln(begin, begin + size, words);
        return;
    }
    unsigned in_word = 0; // the byte before the piece
    char const* start = begin;
    for (std::size_t base = 0; base < size; base += 16) {
        std::size_t const n = std::min<std::size_t>(16, size - base);
        unsigned const mask = n == 16 ? wortbytes(begin + base) : wortbytes(begin + size - 16) >> (16 - n);
        unsigned change = (mask ^ ((mask << 1) | in_word)) & ((1u << n) - 1);
        while (change != 0) {
            unsigned const i = unsigned(__builtin_ctz(change));
            change &= change - 1;
            if ((mask >> i) & 1)
                start = begin + base + i;
            else
                nimm(words, start, begin + base + i);
        }
        in_word = (mask >> (n - 1)) & 1;
    }
    if (in_word)
        nimm(words, start, begin + size);
}
#else
void teile(std::string_view line, Woerter& words)
{
    teile_einzeln(line.data(), line.data() + line.size(), words);
}
#endif

// Appends v with 17 significant digits, as printf's %.17g writes it.
void seventeen_digits(std::string& line, double v)
{
    char buffer[32];
    int const n = std::snprintf(buffer, sizeof buffer, "%.17g", v);
    line.append(buffer, std::size_t(n));
}

// Code points that show as nothing or as a blank that is not a space, or that reorder text.
bool unsichtbar(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || c == 0x34F || c == 0x61C || c == 0x115F || c == 0x1160 || c == 0x17B4
        || c == 0x17B5 || (c >= 0x180B && c <= 0x180F) || (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F)
        || (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0
        || (c >= 0xFFF0 && c <= 0xFFFB) || (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

// Appends text[i...] as sichtbar shows it; returns the number of bytes taken (at least 1).
std::size_t haenge_an(std::string& out, std::string_view text, std::size_t i)
{
    char buffer[16];
    Zeichen const z = utf8_zeichen(text, i);
    if (z.laenge == 0 || (z.laenge == 1 && unsichtbar(z.code))) {
        std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned char>(text[i]));
        out += buffer;
        return 1;
    }
    if (unsichtbar(z.code)) {
        std::snprintf(buffer, sizeof buffer, "\\u{%04X}", unsigned(z.code));
        out += buffer;
    } else
        out.append(text.substr(i, z.laenge));
    return z.laenge;
}

enum class Art { Zahlen, Farben, Name, Keine };

// What a command gets: its numbers or colours, the turtle named, where to print.
struct Argumente {
    std::array<double, 6> z {};
    std::array<platform::Color, 2> f {};
    tigel* andere = nullptr;
    Druckzeilen const* out = nullptr;
};

// What a command can refuse after reading its arguments: nothing, or a result that would
// not be finite.
enum class Ergebnis { Gut, Position, Lage, Wert };

bool endlich(tvektor const& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool endlich(tigel const& t)
{
    return endlich(t.vor) && endlich(t.links) && endlich(t.oben) && endlich(t.pos);
}

// A move by s along the heading, refused before it draws if the new position would not be finite.
// The position is computed as tigel::vw computes it.
Ergebnis schritt(tigel& t, double s)
{
    tvektor weg;
    skaliere(t.vor, s, weg);
    tvektor ziel;
    addiere(t.pos, weg, ziel);
    if (!endlich(ziel))
        return Ergebnis::Position;
    t.vw(s);
    return Ergebnis::Gut;
}

// A change of the pose that draws nothing: made, and taken back if the pose is not finite then.
template <typename Aenderung>
Ergebnis drehung(tigel& t, Aenderung aenderung)
{
    tvektor const vor = t.vor, links = t.links, oben = t.oben, pos = t.pos;
    aenderung();
    if (endlich(t))
        return Ergebnis::Gut;
    t.vor = vor;
    t.links = links;
    t.oben = oben;
    t.pos = pos;
    return Ergebnis::Lage;
}

Ergebnis drucke(Druckzeilen const& out, double x, double y, double z)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return Ergebnis::Wert;
    std::string line;
    seventeen_digits(line, x);
    line.push_back(' ');
    seventeen_digits(line, y);
    line.push_back(' ');
    seventeen_digits(line, z);
    line.push_back('\n');
    out(line);
    return Ergebnis::Gut;
}

Ergebnis drucke(Druckzeilen const& out, double v)
{
    if (!std::isfinite(v))
        return Ergebnis::Wert;
    std::string line;
    seventeen_digits(line, v);
    line.push_back('\n');
    out(line);
    return Ergebnis::Gut;
}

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
    Befehl { "gibpos", Art::Keine, 0, "", "print the position", [](tigel& t, Argumente const& a) { double x, y, z; t.gibpos(x, y, z); return drucke(*a.out, x, y, z); } },
    Befehl { "gibkurs", Art::Name, 1, "NAME", "copy the pose to the turtle NAME", [](tigel& t, Argumente const& a) { t.gibkurs(*a.andere); return Ergebnis::Gut; } },
    Befehl { "aufkurs", Art::Name, 1, "NAME", "take the pose of the turtle NAME", [](tigel& t, Argumente const& a) { t.aufkurs(*a.andere); return Ergebnis::Gut; } },
    Befehl { "farben", Art::Farben, 2, "#PEN #BRUSH", "set the colours (#RRGGBB)", [](tigel& t, Argumente const& a) { t.farben(a.f[0], a.f[1]); return Ergebnis::Gut; } },
    Befehl { "clearscreen", Art::Keine, 0, "", "fill with the brush colour, turtle home", [](tigel& t, Argumente const&) { t.clearscreen(); return Ergebnis::Gut; }, true },
    Befehl { "clear", Art::Keine, 0, "", "fill with the brush colour, pose kept", [](tigel& t, Argumente const&) { t.clear(); return Ergebnis::Gut; }, true },
    Befehl { "linie", Art::Zahlen, 6, "X1 Y1 Z1 X2 Y2 Z2", "line between two points", [](tigel& t, Argumente const& a) { t.linie(a.z[0], a.z[1], a.z[2], a.z[3], a.z[4], a.z[5]); return Ergebnis::Gut; } },
    Befehl { "rad", Art::Zahlen, 1, "W", "print W degrees in radians", [](tigel& t, Argumente const& a) { return drucke(*a.out, t.rad(a.z[0])); } },
    Befehl { "deg", Art::Zahlen, 1, "W", "print W radians in degrees", [](tigel& t, Argumente const& a) { return drucke(*a.out, t.deg(a.z[0])); } },
};
// clang-format on

// The commands by their first letter: for each letter 'a'..'z' the table's entries, -1 after the last.
// Every line of a script, which may have millions, looks its command up: comparing only the
// names that share its first letter, at most four (the static_assert below), keeps that short.
constexpr int je_buchstabe = 4;
constexpr auto nach_buchstaben = [] {
    std::array<std::array<signed char, je_buchstabe + 1>, 26> index {};
    for (auto& row : index)
        row.fill(-1);
    for (std::size_t i = 0; i < befehle_tabelle.size(); ++i) {
        auto& row = index[std::size_t(befehle_tabelle[i].name.front() - 'a')];
        std::size_t k = 0;
        while (row[k] >= 0)
            ++k;
        row[k] = static_cast<signed char>(i);
    }
    return index;
}();
static_assert([] {
    for (auto const& row : nach_buchstaben)
        if (row[je_buchstabe] != -1)
            return false;
    return true;
}());

Befehl const* finde(std::string_view name)
{
    unsigned const first = static_cast<unsigned char>(name.front()) - 'a';
    if (first >= 26)
        return nullptr;
    for (signed char const i : nach_buchstaben[first]) {
        if (i < 0)
            return nullptr;
        Befehl const& b = befehle_tabelle[std::size_t(i)];
        if (b.name.size() == name.size() && std::memcmp(b.name.data(), name.data(), name.size()) == 0)
            return &b;
    }
    return nullptr;
}

enum class Lesung { Gut, KeineZahl, Bereich };

// Powers of ten that a double holds exactly.
constexpr double zehn_hoch[]
    = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };

// The common case of a script, "-123.456": an optional '-', digits, an optional point and
// digits, at most 15 digits in all. Such a number is an integer below 2^53 divided by an exact
// power of ten, and one division rounds that correctly, as from_chars does. False for
// anything else (exponents, long numbers), which from_chars then reads.
bool lies_kurz(char const* p, char const* end, double& value)
{
    bool const negative = p != end && *p == '-';
    p += negative;
    std::uint64_t mantisse = 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    for (; p != end; ++p) {
        unsigned const d = static_cast<unsigned char>(*p) - '0';
        if (d < 10) {
            mantisse = mantisse * 10 + d;
            ++digits;
            decimals += point;
        } else if (*p == '.' && !point)
            point = true;
        else
            return false;
    }
    if (digits == 0 || digits > 15)
        return false;
    double const v = double(mantisse) / zehn_hoch[decimals];
    value = negative ? -v : v;
    return true;
}

Lesung lies(std::string_view word, double& value)
{
    char const* p = word.data();
    char const* const end = p + word.size();
    if (p != end && *p == '+')
        ++p;
    // from_chars takes a '-' of its own, but after a '+' a second sign is refused.
    if (p == end || *p == '+' || (p != word.data() && *p == '-'))
        return Lesung::KeineZahl;
    if (lies_kurz(p, end, value))
        return Lesung::Gut;
    auto const [stop, error] = platform::read_double(p, end, value);
    if (stop != end)
        return Lesung::KeineZahl;
    if (error == std::errc::result_out_of_range)
        return Lesung::Bereich;
    if (error != std::errc {} || !std::isfinite(value))
        return Lesung::KeineZahl;
    return Lesung::Gut;
}

}

Zeichen utf8_zeichen(std::string_view text, std::size_t i)
{
    auto const byte = [&](std::size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
    unsigned const c = byte(i);
    if (c < 0x80)
        return { c, 1 };
    std::size_t const n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0)
        return {};
    char32_t code = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return {};
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // No overlong forms, no surrogates, nothing beyond U+10FFFF.
    unsigned const second = byte(i + 1);
    if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second >= 0xA0) || (c == 0xF0 && second < 0x90) || (c == 0xF4 && second >= 0x90))
        return {};
    return { code, n };
}

std::string sichtbar(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        i += haenge_an(shown, text, i);
    return shown;
}

std::string zitat(std::string_view word)
{
    constexpr std::size_t laengste = 40;
    bool const gekuerzt = word.size() > laengste;
    std::string text = "'";
    for (std::size_t i = 0; i < word.size();) {
        std::size_t const n = std::max<std::size_t>(utf8_zeichen(word, i).laenge, 1);
        if (gekuerzt && i + n > laengste)
            break;
        i += haenge_an(text, word, i);
    }
    if (gekuerzt)
        text += "…";
    return text + "'";
}

std::optional<double> lies_zahl(std::string_view word)
{
    double value = 0;
    if (lies(word, value) != Lesung::Gut)
        return std::nullopt;
    return value;
}

std::optional<platform::Color> lies_farbe(std::string_view word)
{
    if (word.size() != 7 || word.front() != '#')
        return std::nullopt;
    unsigned rgb = 0;
    auto const [end, error] = std::from_chars(word.data() + 1, word.data() + 7, rgb, 16);
    if (error != std::errc {} || end != word.data() + 7)
        return std::nullopt;
    return platform::Color(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

namespace {

// The rest of a line after blanks, '#', blanks and "size"; nothing if it is not a size line.
std::optional<std::string_view> nach_size(std::string_view line)
{
    auto skip_blanks = [&] {
        while (!line.empty() && blank(line.front()))
            line.remove_prefix(1);
    };
    skip_blanks();
    if (line.empty() || line.front() != '#')
        return std::nullopt;
    line.remove_prefix(1);
    skip_blanks();
    if (line.substr(0, 4) != "size")
        return std::nullopt;
    return line.substr(4);
}

}

bool ist_groessenzeile(std::string_view first_line)
{
    return nach_size(first_line).has_value();
}

std::optional<Groesse> groesse_im_kopf(std::string_view first_line)
{
    auto const rest = nach_size(first_line);
    if (!rest || rest->empty() || !blank(rest->front()))
        return std::nullopt;
    Woerter words;
    teile(*rest, words);
    if (words.anzahl != 1)
        return std::nullopt;
    // A script's picture has pixels: each side from 1.
    auto const size = lies_groesse(words.w[0]);
    if (!size || size->breite == 0 || size->hoehe == 0)
        return std::nullopt;
    return size;
}

Skript::Skript(tigel& turtle, Druckzeilen out)
    : m_turtle(turtle)
    , m_out(std::move(out))
{
}

std::span<Befehlseintrag const> befehlsliste()
{
    static auto const liste = [] {
        std::array<Befehlseintrag, befehle_tabelle.size()> eintraege {};
        for (std::size_t i = 0; i < befehle_tabelle.size(); ++i) {
            Befehl const& b = befehle_tabelle[i];
            eintraege[i] = { b.name, b.argumente, b.hilfe.data(), b.fuellt_bild, false };
        }
        return eintraege;
    }();
    return liste;
}

std::string Skript::befehle()
{
    // "  NAME ARGUMENTS", then the descriptions in one column two blanks after the longest.
    auto const aufruf = [](Befehl const& b) { return std::string(b.name) + (b.argumente.empty() ? "" : " ") + std::string(b.argumente); };
    std::size_t breite = 0;
    for (auto const& b : befehle_tabelle)
        breite = std::max(breite, aufruf(b).size());
    std::string text;
    for (auto const& b : befehle_tabelle) {
        std::string const links = aufruf(b);
        text += "  " + links + std::string(breite + 2 - links.size(), ' ') + igel::text(b.hilfe.data()) + "\n";
    }
    return text;
}

std::optional<std::string> Skript::zeile(std::string_view line)
{
    m_fuellte_bild = false;
    Woerter words;
    teile(line, words);
    if (words.anzahl == 0 || words.w[0].front() == '#')
        return {};
    std::string_view const name = words.w[0];

    Befehl const* const befehl = finde(name);
    if (!befehl)
        return "unknown command " + zitat(name);
    int const given = words.anzahl - 1;
    if (given != befehl->anzahl)
        return std::string(name) + " takes " + std::to_string(befehl->anzahl) + " argument" + (befehl->anzahl == 1 ? "" : "s") + ", not "
            + std::to_string(given);

    Argumente argumente;
    argumente.out = &m_out;
    for (int i = 0; i < given; ++i) {
        std::string_view const word = words.w[std::size_t(i) + 1];
        if (befehl->art == Art::Zahlen) {
            switch (lies(word, argumente.z[std::size_t(i)])) {
            case Lesung::Gut:
                break;
            case Lesung::KeineZahl:
                return zitat(word) + " is not a finite number";
            case Lesung::Bereich:
                return zitat(word) + " is out of range";
            }
        } else if (befehl->art == Art::Farben) {
            auto const c = lies_farbe(word);
            if (!c)
                return zitat(word) + " is not a colour #RRGGBB";
            argumente.f[std::size_t(i)] = *c;
        }
    }
    if (befehl->art == Art::Name) {
        auto& andere = m_andere[std::string(words.w[1])];
        if (!andere)
            andere = std::make_unique<tigel>();
        argumente.andere = andere.get();
    }
    switch (befehl->tue(m_turtle, argumente)) {
    case Ergebnis::Gut:
        m_fuellte_bild = befehl->fuellt_bild;
        return {};
    case Ergebnis::Position:
        return std::string(name) + ": the turtle's position would not be a finite number";
    case Ergebnis::Lage:
        return std::string(name) + ": the turtle's pose would not be a finite number";
    case Ergebnis::Wert:
        return std::string(name) + ": the result is not a finite number";
    }
    return {};
}

}
