#pragma once

// The script's commands called on a turtle directly, by name, for the script fuzz target to
// check the runner against; every command of the command table (skript/Befehle.h) has its
// call here, which the test BefehleTest checks.

#include "skript/Skriptlauf.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

inline void pruefe(bool bedingung)
{
    if (!bedingung)
        __builtin_trap();
}

// One accepted line: its words, the turtle, the other turtles by name, and the check of what
// the runner printed.
struct Direkt {
    std::vector<std::string> const& w;
    igel::tigel& t;
    std::map<std::string, std::unique_ptr<igel::tigel>>& andere;
    std::function<void(std::string const&)> vergleiche;

    double a(std::size_t i) const
    {
        std::string const& wort = w.at(i);
        char* ende = nullptr;
        double const v = std::strtod(wort.c_str(), &ende);
        pruefe(ende == wort.c_str() + wort.size() && std::isfinite(v));
        return v;
    }

    platform::Color farbe(std::size_t i) const
    {
        unsigned long const rgb = std::strtoul(w.at(i).c_str() + 1, nullptr, 16);
        return platform::Color(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
    }

    igel::tigel& andere_igel() const
    {
        auto& anderer = andere[w.at(1)];
        if (!anderer)
            anderer = std::make_unique<igel::tigel>();
        return *anderer;
    }
};

inline std::string zeile(std::initializer_list<double> werte)
{
    std::string text;
    char puffer[40];
    for (double v : werte) {
        std::snprintf(puffer, sizeof puffer, "%.17g", v);
        text += (text.empty() ? "" : " ") + std::string(puffer);
    }
    return text + "\n";
}

// A move, with the pen up checked to change no pixel (on pictures up to 256 x 256, where a copy
// costs little).
inline void schritt(Direkt& d, bool rueckwaerts)
{
    static std::vector<std::uint32_t> vorher;
    igel::tigel& t = d.t;
    bool const oben = !t.stiftab && std::int64_t(t.width()) * t.height() <= 65536;
    if (oben)
        vorher.assign(t.bits(), t.bits() + std::size_t(t.width()) * std::size_t(t.height()));
    rueckwaerts ? t.rw(d.a(1)) : t.vw(d.a(1));
    if (oben)
        pruefe(std::memcmp(vorher.data(), t.bits(), vorher.size() * 4) == 0);
}

using Aufruf = void (*)(Direkt&);

inline std::map<std::string_view, Aufruf> const& direkte_befehle()
{
    static std::map<std::string_view, Aufruf> const befehle {
        { "vw", [](Direkt& d) { schritt(d, false); } },
        { "rw", [](Direkt& d) { schritt(d, true); } },
        { "li", [](Direkt& d) { d.t.li(d.a(1)); } },
        { "re", [](Direkt& d) { d.t.re(d.a(1)); } },
        { "kvo", [](Direkt& d) { d.t.kvo(d.a(1)); } },
        { "khi", [](Direkt& d) { d.t.khi(d.a(1)); } },
        { "nre", [](Direkt& d) { d.t.nre(d.a(1)); } },
        { "nli", [](Direkt& d) { d.t.nli(d.a(1)); } },
        { "xrotieren", [](Direkt& d) { d.t.xrotieren(d.a(1)); } },
        { "yrotieren", [](Direkt& d) { d.t.yrotieren(d.a(1)); } },
        { "zrotieren", [](Direkt& d) { d.t.zrotieren(d.a(1)); } },
        { "sh", [](Direkt& d) { d.t.sh(); } },
        { "sa", [](Direkt& d) { d.t.sa(); } },
        { "aufpos", [](Direkt& d) { d.t.aufpos(d.a(1), d.a(2), d.a(3)); } },
        { "aufxyz", [](Direkt& d) { d.t.aufxyz(d.a(1), d.a(2), d.a(3)); } },
        { "gibpos",
            [](Direkt& d) {
                double x = 0, y = 0, z = 0;
                d.t.gibpos(x, y, z);
                d.vergleiche(zeile({ x, y, z }));
            } },
        { "gibkurs", [](Direkt& d) { d.t.gibkurs(d.andere_igel()); } },
        { "aufkurs", [](Direkt& d) { d.t.aufkurs(d.andere_igel()); } },
        { "farben", [](Direkt& d) { d.t.farben(d.farbe(1), d.farbe(2)); } },
        { "clearscreen", [](Direkt& d) { d.t.clearscreen(); } },
        { "clear", [](Direkt& d) { d.t.clear(); } },
        { "linie", [](Direkt& d) { d.t.linie(d.a(1), d.a(2), d.a(3), d.a(4), d.a(5), d.a(6)); } },
        { "rad", [](Direkt& d) { d.vergleiche(zeile({ d.t.rad(d.a(1)) })); } },
        { "deg", [](Direkt& d) { d.vergleiche(zeile({ d.t.deg(d.a(1)) })); } },
    };
    return befehle;
}

}
