#include "Skript.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace igel {

namespace {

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
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::string seventeen_digits(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

enum class Art { Zahlen, Farben, Name, Keine };

struct Befehl {
    std::string_view name;
    Art art;
    int anzahl;
    std::string_view hilfe;
};

constexpr std::array befehle_tabelle {
    Befehl { "vw", Art::Zahlen, 1, "S          forward by S, drawing while the pen is down" },
    Befehl { "rw", Art::Zahlen, 1, "S          backward by S" },
    Befehl { "li", Art::Zahlen, 1, "W          turn left by W degrees" },
    Befehl { "re", Art::Zahlen, 1, "W          turn right" },
    Befehl { "kvo", Art::Zahlen, 1, "W         nose down" },
    Befehl { "khi", Art::Zahlen, 1, "W         nose up" },
    Befehl { "nre", Art::Zahlen, 1, "W         roll right" },
    Befehl { "nli", Art::Zahlen, 1, "W         roll left" },
    Befehl { "xrotieren", Art::Zahlen, 1, "W   rotate the turtle about the world's x axis" },
    Befehl { "yrotieren", Art::Zahlen, 1, "W   ... about the y axis" },
    Befehl { "zrotieren", Art::Zahlen, 1, "W   ... about the z axis" },
    Befehl { "sh", Art::Keine, 0, "            pen up" },
    Befehl { "sa", Art::Keine, 0, "            pen down" },
    Befehl { "aufpos", Art::Zahlen, 3, "X Y Z  move to (X, Y, Z) without drawing" },
    Befehl { "aufxyz", Art::Zahlen, 3, "X Y Z  home frame at (X, Y, Z), pen down" },
    Befehl { "gibpos", Art::Keine, 0, "        print the position" },
    Befehl { "gibkurs", Art::Name, 1, "NAME   copy the pose to the turtle NAME" },
    Befehl { "aufkurs", Art::Name, 1, "NAME   take the pose of the turtle NAME" },
    Befehl { "farben", Art::Farben, 2, "#PEN #BRUSH  set the colours (#RRGGBB)" },
    Befehl { "clearscreen", Art::Keine, 0, "   fill with the brush colour, turtle home" },
    Befehl { "clear", Art::Keine, 0, "         fill with the brush colour, pose kept" },
    Befehl { "linie", Art::Zahlen, 6, "X1 Y1 Z1 X2 Y2 Z2  line between two points" },
    Befehl { "rad", Art::Zahlen, 1, "W         print W degrees in radians" },
    Befehl { "deg", Art::Zahlen, 1, "W         print W radians in degrees" },
};

}

std::optional<double> lies_zahl(std::string_view word)
{
    if (!word.empty() && word.front() == '+')
        word.remove_prefix(1);
    if (word.empty() || word.front() == '+')
        return std::nullopt;
    double value = 0;
    auto const [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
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
    if (error != std::errc {} || end != word.data() + 7)
        return std::nullopt;
    return platform::Color(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

std::optional<Groesse> lies_groesse(std::string_view text)
{
    auto const x = text.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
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
    if (words.empty() || words.front().front() == '#')
        return {};
    std::string_view const name = words.front();

    Befehl const* befehl = nullptr;
    for (auto const& b : befehle_tabelle)
        if (b.name == name)
            befehl = &b;
    if (!befehl)
        return "unknown command '" + std::string(name) + "'";
    int const given = int(words.size()) - 1;
    if (given != befehl->anzahl)
        return std::string(name) + " takes " + std::to_string(befehl->anzahl) + " argument"
            + (befehl->anzahl == 1 ? "" : "s") + ", not " + std::to_string(given);

    std::array<double, 6> z {};
    std::array<platform::Color, 2> f {};
    for (int i = 0; i < given; ++i) {
        std::string_view const word = words[std::size_t(i) + 1];
        if (befehl->art == Art::Zahlen) {
            auto const v = lies_zahl(word);
            if (!v)
                return "'" + std::string(word) + "' is not a finite number";
            z[std::size_t(i)] = *v;
        } else if (befehl->art == Art::Farben) {
            auto const c = lies_farbe(word);
            if (!c)
                return "'" + std::string(word) + "' is not a colour #RRGGBB";
            f[std::size_t(i)] = *c;
        }
    }

    tigel& t = m_igel;
    auto andere = [&]() -> tigel& {
        auto& slot = m_andere[std::string(words[1])];
        if (!slot) {
            slot = std::make_unique<tigel>();
        }
        return *slot;
    };

    if (name == "vw") t.vw(z[0]);
    else if (name == "rw") t.rw(z[0]);
    else if (name == "li") t.li(z[0]);
    else if (name == "re") t.re(z[0]);
    else if (name == "kvo") t.kvo(z[0]);
    else if (name == "khi") t.khi(z[0]);
    else if (name == "nre") t.nre(z[0]);
    else if (name == "nli") t.nli(z[0]);
    else if (name == "xrotieren") t.xrotieren(z[0]);
    else if (name == "yrotieren") t.yrotieren(z[0]);
    else if (name == "zrotieren") t.zrotieren(z[0]);
    else if (name == "sh") t.sh();
    else if (name == "sa") t.sa();
    else if (name == "aufpos") t.aufpos(z[0], z[1], z[2]);
    else if (name == "aufxyz") t.aufxyz(z[0], z[1], z[2]);
    else if (name == "gibkurs") t.gibkurs(andere());
    else if (name == "aufkurs") t.aufkurs(andere());
    else if (name == "farben") t.farben(f[0], f[1]);
    else if (name == "clearscreen") t.clearscreen();
    else if (name == "clear") t.clear();
    else if (name == "linie") t.linie(z[0], z[1], z[2], z[3], z[4], z[5]);
    else if (name == "gibpos") {
        double x, y, zz;
        t.gibpos(x, y, zz);
        m_out << seventeen_digits(x) << ' ' << seventeen_digits(y) << ' ' << seventeen_digits(zz) << '\n';
    } else if (name == "rad") m_out << seventeen_digits(t.rad(z[0])) << '\n';
    else if (name == "deg") m_out << seventeen_digits(t.deg(z[0])) << '\n';
    return {};
}

}
