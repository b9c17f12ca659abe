// The igel script runner on arbitrary bytes, checked against the turtle called directly.
// The input goes through the runner as the igel tool runs it (byte-order mark, size line,
// clearscreen, the lines up to the first error), on pictures up to 1024 x 1024, stopped by
// its progress hook after a bounded number of commands (loops and recursion may run for
// ever otherwise). Every run ends with a short message or none, and a finite pose. When every
// line is one plain command, the lines it accepted are read again here, independently, and
// called on a second turtle directly:
//  - both turtles end with the same picture and pose, so a line that failed drew nothing;
//  - every value the runner printed (gibpos, rad, deg) is the one the direct call gives,
//    with 17 digits, and gibpos prints the pose;
//  - a move with the pen up changes no pixel (checked up to 256 x 256);
//  - the pose stays finite.
// Every command must finish in time bounded by the bitmap's size: run with -timeout=2.
// The dictionary has the language's words (loops, procedures, conditions, expressions), so
// that nesting, recursion and arithmetic are reached too.

#include "Direkt.h"
#include "skript/Befehle.h"
#include "skript/Skriptlauf.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace fuzz;

std::vector<std::string> woerter(std::string_view eingabezeile)
{
    std::vector<std::string> liste;
    std::string wort;
    for (char c : eingabezeile) {
        if (c == ' ' || c == '\t' || c == '\r') {
            if (!wort.empty())
                liste.push_back(wort);
            wort.clear();
        } else
            wort += c;
    }
    if (!wort.empty())
        liste.push_back(wort);
    return liste;
}

bool endlich(igel::tigel const& t)
{
    for (igel::tvektor const* v : { &t.vor, &t.links, &t.oben, &t.pos })
        if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z))
            return false;
    return true;
}

bool gleiche_pixel(igel::tigel const& a, igel::tigel const& b)
{
    std::size_t const anzahl_bytes = std::size_t(a.width()) * std::size_t(a.height()) * 4;
    // An empty picture has no pixel memory to compare (memcmp must not see a null pointer).
    return a.width() == b.width() && a.height() == b.height() && (anzahl_bytes == 0 || std::memcmp(a.bits(), b.bits(), anzahl_bytes) == 0);
}

bool gleiche_pose(igel::tigel const& a, igel::tigel const& b)
{
    return a.vor == b.vor && a.links == b.links && a.oben == b.oben && a.pos == b.pos && a.stiftab == b.stiftab;
}

// Whether every line is one plain command with the arguments it takes (or blank, or a
// comment): then the runner read it as a plain line and direkt can check it.
bool nur_einfache_zeilen(std::string_view text)
{
    // The commands and their numbers of arguments, from the one table ("X Y Z": three).
    static std::map<std::string, std::size_t> const anzahl = [] {
        std::map<std::string, std::size_t> m;
        for (igel::Befehlseintrag const& b : igel::befehlsliste())
            if (!b.schluesselwort)
                m[std::string(b.name)] = woerter(b.argumente).size();
        return m;
    }();
    while (!text.empty()) {
        std::size_t const zeilenende = std::min(text.find('\n'), text.size());
        std::vector<std::string> const w = woerter(text.substr(0, zeilenende));
        text.remove_prefix(std::min(zeilenende + 1, text.size()));
        if (w.empty() || w[0][0] == '#')
            continue;
        auto const gefunden = anzahl.find(w[0]);
        if (gefunden == anzahl.end() || gefunden->second + 1 != w.size())
            return false;
        // Numbers as strtod reads them: "vw 1+2" or "vw (1)" is the language's, not a plain line.
        if (w[0] != "gibkurs" && w[0] != "aufkurs" && w[0] != "farben")
            for (std::size_t i = 1; i < w.size(); ++i) {
                char* zahlende = nullptr;
                std::strtod(w[i].c_str(), &zahlende);
                if (zahlende != w[i].c_str() + w[i].size())
                    return false;
            }
    }
    return true;
}

// Calls the accepted lines on the turtle directly; gedruckt is what the runner printed.
void direkt(std::string_view text, std::int64_t zeilen, igel::tigel& t, std::string const& gedruckt)
{
    std::map<std::string, std::unique_ptr<igel::tigel>> andere;
    std::size_t gelesen = 0;
    auto vergleiche = [&](std::string const& erwartet) {
        pruefe(gedruckt.compare(gelesen, erwartet.size(), erwartet) == 0);
        gelesen += erwartet.size();
    };
    for (std::int64_t n = 0; n < zeilen; ++n) {
        std::size_t const zeilenende = std::min(text.find('\n'), text.size());
        std::vector<std::string> const w = woerter(text.substr(0, zeilenende));
        text.remove_prefix(std::min(zeilenende + 1, text.size()));
        if (w.empty() || w[0][0] == '#')
            continue;
        auto const aufruf = direkte_befehle().find(w[0]);
        pruefe(aufruf != direkte_befehle().end()); // the runner took a line that is no command
        Direkt d { w, t, andere, vergleiche };
        aufruf->second(d);
        pruefe(endlich(t));
    }
    pruefe(gelesen == gedruckt.size());
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* daten, std::size_t groesse)
{
    // Every command of the table has its direct call.
    static bool const abgedeckt = [] {
        for (igel::Befehlseintrag const& b : igel::befehlsliste())
            pruefe(b.schluesselwort || direkte_befehle().count(b.name) == 1);
        return true;
    }();
    (void)abgedeckt;
    std::string_view text(reinterpret_cast<char const*>(daten), groesse);
    igel::Skriptlauf lauf(text);
    if (lauf.fehlerzeile() != 0) {
        // Refused at its head (a bad size line, UTF-16): nothing runs.
        pruefe(lauf.fehlerzeile() == 1 && lauf.fehler().size() < 400);
        return 0;
    }
    igel::Groesse const g = lauf.groesse();
    pruefe(g.breite >= 0 && g.hoehe >= 0 && g.breite <= platform::Bitmap::max_side && g.hoehe <= platform::Bitmap::max_side);
    if (std::int64_t(g.breite) * g.hoehe > 1024 * 1024)
        return 0;

    igel::tigel turtle;
    std::ostringstream ausgabe;
    // About 64 * 2000 commands at most; a plain script of more lines than that is cut too.
    int meldungen = 0;
    auto const ende = lauf.fuehre_aus(turtle, ausgabe, [&](std::int64_t, std::int64_t) { return ++meldungen < 2000; });
    // Messages quote a word at most in part, never a whole long line.
    pruefe(lauf.fehler().size() < 400);
    pruefe((ende == igel::Skriptlauf::Ende::Fehler) == (lauf.fehlerzeile() != 0));
    pruefe(endlich(turtle));
    if (ende == igel::Skriptlauf::Ende::Abgebrochen || !nur_einfache_zeilen(text))
        return 0;

    igel::tigel nachgezeichnet;
    pruefe(nachgezeichnet.set_size(g.breite, g.hoehe));
    nachgezeichnet.clearscreen();
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::int64_t const angenommen = ende == igel::Skriptlauf::Ende::Fertig ? lauf.zeilen() : lauf.fehlerzeile() - 1;
    direkt(text, angenommen, nachgezeichnet, ausgabe.str());
    pruefe(gleiche_pixel(turtle, nachgezeichnet));
    pruefe(gleiche_pose(turtle, nachgezeichnet));
    return 0;
}
