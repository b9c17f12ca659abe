/*
 * Turns one line of text into one call on a turtle. Skript::zeile splits the line into words,
 * looks up the first in befehle_tabelle, converts the rest as the entry's Art says into an
 * Argumente, and calls the entry's function last, so a refused line changes no turtle. The help
 * text is built from the same table, so lookup and help cannot drift apart. The readers of
 * numbers, colours and sizes return nothing on bad input, and zitat makes the offending word fit
 * to print in the message.
 */
#include "Skript.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace igel {

namespace {

// The words are views into line and valid only as long as its text. A '\r' counts as a blank, so
// lines ending in "\r\n" need no special care.
std::vector<std::string_view> words_of(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        std::size_t const start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        // After trailing blanks nothing is left and start equals i; without this test an empty
        // word would be added, and zeile relies on words having a first character.
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// 17 significant digits are enough to read back exactly the same double: 0.1 prints as
// 0.10000000000000001. The longest result, with sign, point and a three-digit exponent, has 24
// characters and fits the buffer.
std::string seventeen_digits(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

// The length of the well-formed UTF-8 sequence at text[i], or 0 if there is none.
std::size_t utf8_laenge(std::string_view text, std::size_t i)
{
    // Past the end it gives 0, which is no continuation byte, so a sequence cut off by the end of
    // the text is refused without reading beyond it.
    auto const byte = [&](std::size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
    unsigned const c = byte(i);
    if (c < 0x80)
        return 1;
    // The lead byte fixes the length. C0 and C1 could only start overlong forms and F5 to FF lie
    // beyond Unicode, so they get 0, as does a stray continuation byte.
    std::size_t const n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    // No overlong forms, no surrogates, nothing beyond U+10FFFF.
    unsigned const second = byte(i + 1);
    if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second >= 0xA0) || (c == 0xF0 && second < 0x90)
        || (c == 0xF4 && second >= 0x90))
        return 0;
    return n;
}

// How zeile converts the words after the command: as numbers, as colours, or as the name of
// another turtle; Keine is for commands without arguments.
enum class Art { Zahlen, Farben, Name, Keine };

// What a command gets: its numbers or colours, the turtle named, where to print.
struct Argumente {
    // The array sizes bound what a table entry may ask for: at most 6 numbers or 2 colours, since
    // zeile fills them by index without a further check.
    std::array<double, 6> z {};
    std::array<platform::Color, 2> f {};
    // Set only for entries of Art::Name; the function of any other entry must not follow it.
    tigel* andere = nullptr;
    std::ostream* out = nullptr;
};

void drucke(std::ostream& out, std::initializer_list<double> werte)
{
    char const* trenner = "";
    for (double v : werte) {
        out << trenner << seventeen_digits(v);
        trenner = " ";
    }
    out << '\n';
}

// One row of the command table. anzahl is the exact number of arguments, not a minimum. hilfe
// begins with the argument names and carries its own padding, because befehle() puts just one
// blank between it and the name.
struct Befehl {
    std::string_view name;
    Art art;
    int anzahl;
    std::string_view hilfe;
    void (*tue)(tigel&, Argumente const&);
};

// clang-format off
constexpr std::array befehle_tabelle {
    Befehl { "vw", Art::Zahlen, 1, "S          forward by S, drawing while the pen is down", [](tigel& t, Argumente const& a) { t.vw(a.z[0]); } },
    Befehl { "rw", Art::Zahlen, 1, "S          backward by S", [](tigel& t, Argumente const& a) { t.rw(a.z[0]); } },
    Befehl { "li", Art::Zahlen, 1, "W          turn left by W degrees", [](tigel& t, Argumente const& a) { t.li(a.z[0]); } },
    Befehl { "re", Art::Zahlen, 1, "W          turn right", [](tigel& t, Argumente const& a) { t.re(a.z[0]); } },
    Befehl { "kvo", Art::Zahlen, 1, "W         nose down", [](tigel& t, Argumente const& a) { t.kvo(a.z[0]); } },
    Befehl { "khi", Art::Zahlen, 1, "W         nose up", [](tigel& t, Argumente const& a) { t.khi(a.z[0]); } },
    Befehl { "nre", Art::Zahlen, 1, "W         roll right", [](tigel& t, Argumente const& a) { t.nre(a.z[0]); } },
    Befehl { "nli", Art::Zahlen, 1, "W         roll left", [](tigel& t, Argumente const& a) { t.nli(a.z[0]); } },
    Befehl { "xrotieren", Art::Zahlen, 1, "W   rotate the turtle about the world's x axis", [](tigel& t, Argumente const& a) { t.xrotieren(a.z[0]); } },
    Befehl { "yrotieren", Art::Zahlen, 1, "W   ... about the y axis", [](tigel& t, Argumente const& a) { t.yrotieren(a.z[0]); } },
    Befehl { "zrotieren", Art::Zahlen, 1, "W   ... about the z axis", [](tigel& t, Argumente const& a) { t.zrotieren(a.z[0]); } },
    Befehl { "sh", Art::Keine, 0, "            pen up", [](tigel& t, Argumente const&) { t.sh(); } },
    Befehl { "sa", Art::Keine, 0, "            pen down", [](tigel& t, Argumente const&) { t.sa(); } },
    Befehl { "aufpos", Art::Zahlen, 3, "X Y Z  move to (X, Y, Z) without drawing", [](tigel& t, Argumente const& a) { t.aufpos(a.z[0], a.z[1], a.z[2]); } },
    Befehl { "aufxyz", Art::Zahlen, 3, "X Y Z  home frame at (X, Y, Z), pen down", [](tigel& t, Argumente const& a) { t.aufxyz(a.z[0], a.z[1], a.z[2]); } },
    Befehl { "gibpos", Art::Keine, 0, "        print the position", [](tigel& t, Argumente const& a) { drucke(*a.out, { t.pos.x, t.pos.y, t.pos.z }); } },
    Befehl { "gibkurs", Art::Name, 1, "NAME   copy the pose to the turtle NAME", [](tigel& t, Argumente const& a) { t.gibkurs(*a.andere); } },
    Befehl { "aufkurs", Art::Name, 1, "NAME   take the pose of the turtle NAME", [](tigel& t, Argumente const& a) { t.aufkurs(*a.andere); } },
    Befehl { "farben", Art::Farben, 2, "#PEN #BRUSH  set the colours (#RRGGBB)", [](tigel& t, Argumente const& a) { t.farben(a.f[0], a.f[1]); } },
    Befehl { "clearscreen", Art::Keine, 0, "   fill with the brush colour, turtle home", [](tigel& t, Argumente const&) { t.clearscreen(); } },
    Befehl { "clear", Art::Keine, 0, "         fill with the brush colour, pose kept", [](tigel& t, Argumente const&) { t.clear(); } },
    Befehl { "linie", Art::Zahlen, 6, "X1 Y1 Z1 X2 Y2 Z2  line between two points", [](tigel& t, Argumente const& a) { t.linie(a.z[0], a.z[1], a.z[2], a.z[3], a.z[4], a.z[5]); } },
    Befehl { "rad", Art::Zahlen, 1, "W         print W degrees in radians", [](tigel& t, Argumente const& a) { drucke(*a.out, { t.rad(a.z[0]) }); } },
    Befehl { "deg", Art::Zahlen, 1, "W         print W radians in degrees", [](tigel& t, Argumente const& a) { drucke(*a.out, { t.deg(a.z[0]) }); } },
};
// clang-format on

}

std::string zitat(std::string_view word)
{
    constexpr std::size_t laengste = 40;
    // A word of exactly 40 bytes is still shown whole; from 41 on it is cut.
    bool const gekuerzt = word.size() > laengste;
    std::string text = "'";
    for (std::size_t i = 0; i < word.size();) {
        std::size_t const n = utf8_laenge(word, i);
        // A byte that starts no valid sequence is stepped over singly, so the loop moves on and
        // each such byte gives one '?'.
        std::size_t const genommen = std::max<std::size_t>(n, 1);
        // Stops before a character that would cross the limit instead of splitting it: after 39
        // ASCII bytes a two-byte character is left out and 39 bytes are shown.
        if (gekuerzt && i + genommen > laengste)
            break;
        unsigned char const c = static_cast<unsigned char>(word[i]);
        if (n == 0 || (n == 1 && (c < 0x20 || c == 0x7F)))
            text.push_back('?');
        else
            text.append(word.substr(i, n));
        i += genommen;
    }
    if (gekuerzt)
        text += "…";
    return text + "'";
}

std::optional<double> lies_zahl(std::string_view word)
{
    // std::from_chars takes a minus sign but no plus, so a leading '+' is removed here.
    if (!word.empty() && word.front() == '+')
        word.remove_prefix(1);
    if (word.empty() || word.front() == '+')
        return std::nullopt;
    double value = 0;
    auto const [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The end must be reached, or "12a" would pass as 12. std::from_chars also accepts "inf" and
    // "nan", which isfinite turns away.
    if (error != std::errc {} || end != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<platform::Color> lies_farbe(std::string_view word)
{
    if (word.size() != 7 || word.front() != '#')
        return std::nullopt;
    unsigned rgb = 0;
    auto const [end, error] = std::from_chars(word.data() + 1, word.data() + 7, rgb, 16);
    // With a non-hex digit the parse stops early: "#12G456" ends after two digits and is refused.
    if (error != std::errc {} || end != word.data() + 7)
        return std::nullopt;
    // Swaps red and blue, green stays: "#FF8000" is read as 0xFF8000 and becomes 0x0080FF.
    return platform::Color(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

std::optional<Groesse> lies_groesse(std::string_view text)
{
    auto const x = text.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    // The whole part must be digits, so "200x150x3" fails because its second part is "150x3". The
    // minus sign is refused by itself since "-0" would otherwise read as 0; a number too big for
    // 32 bits comes back as an error.
    auto side = [](std::string_view digits) -> std::optional<std::int32_t> {
        std::int32_t value = 0;
        auto const [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || digits.front() == '-' || error != std::errc {} || end != digits.data() + digits.size()
            || value > platform::Bitmap::max_side)
            return std::nullopt;
        return value;
    };
    auto const breite = side(text.substr(0, x));
    auto const hoehe = side(text.substr(x + 1));
    if (!breite || !hoehe)
        return std::nullopt;
    return Groesse { *breite, *hoehe };
}

std::optional<Groesse> groesse_im_kopf(std::string_view first_line)
{
    auto const words = words_of(first_line);
    // '#' and "size" must be separate words: "#size 200x150" has only two and gives nothing.
    if (words.size() != 3 || words[0] != "#" || words[1] != "size")
        return std::nullopt;
    return lies_groesse(words[2]);
}

Skript::Skript(tigel& igel, std::ostream& out)
    : m_igel(igel)
    , m_out(out)
{
}

std::string Skript::befehle()
{
    std::string text;
    for (auto const& b : befehle_tabelle)
        text += "  " + std::string(b.name) + " " + std::string(b.hilfe) + "\n";
    return text;
}

std::string Skript::zeile(std::string_view line)
{
    auto const words = words_of(line);
    // words_of returns no empty words, so front().front() exists once the list is not empty.
    if (words.empty() || words.front().front() == '#')
        return {};
    std::string_view const name = words.front();

    // The name must match exactly, upper and lower case included.
    auto const befehl = std::find_if(befehle_tabelle.begin(), befehle_tabelle.end(),
        [&](Befehl const& b) { return b.name == name; });
    if (befehl == befehle_tabelle.end())
        return "unknown command " + zitat(name);
    int const given = int(words.size()) - 1;
    if (given != befehl->anzahl)
        return std::string(name) + " takes " + std::to_string(befehl->anzahl) + " argument"
            + (befehl->anzahl == 1 ? "" : "s") + ", not " + std::to_string(given);

    Argumente argumente;
    argumente.out = &m_out;
    // For Art::Name the loop converts nothing; the name is used as it stands below.
    for (int i = 0; i < given; ++i) {
        std::string_view const word = words[std::size_t(i) + 1];
        if (befehl->art == Art::Zahlen) {
            auto const v = lies_zahl(word);
            if (!v)
                return zitat(word) + " is not a finite number";
            argumente.z[std::size_t(i)] = *v;
        } else if (befehl->art == Art::Farben) {
            auto const c = lies_farbe(word);
            if (!c)
                return zitat(word) + " is not a colour #RRGGBB";
            argumente.f[std::size_t(i)] = *c;
        }
    }
    if (befehl->art == Art::Name) {
        // The first mention of a name creates its turtle, even in aufkurs, which then takes the
        // pose of a new one. The map owns it for the life of the Skript, so later lines find it
        // with the pose it was left in.
        auto& andere = m_andere[std::string(words[1])];
        if (!andere)
            andere = std::make_unique<tigel>();
        argumente.andere = andere.get();
    }
    befehl->tue(m_igel, argumente);
    return {};
}

}
