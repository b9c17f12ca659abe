// The module's part for the page "Archimedes: π zwischen zwei Vielecken": the page's state is
// the core's zarn::Archimedes; these functions only hand its pictures and texts to the page.
// Strings come out as UTF-8 that stays valid until the next call of an archimedes_ function.
// The steps only change the session; the picture is drawn when archimedes_rgba asks for it, so
// that the texts of a step come at once and a session is restored N by N without drawing.

#include "kern/Archimedes.h"
#include "Rgba.h"
#include "kern/Figur.h"
#include "tabelle/Tabelle.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<zarn::Archimedes> sitzung;
std::vector<std::uint8_t> rgba;
std::string text;

void fuelle_rgba(platform::Bitmap const& bild)
{
    rgba.resize(std::size_t(bild.width()) * std::size_t(bild.height()) * 4);
    zarn::als_rgba(bild, rgba.data());
}

char const* gib(std::string wert)
{
    text = std::move(wert);
    return text.c_str();
}

}

extern "C" {

// The start: N = 6, the hexagon, visited alone.
EMSCRIPTEN_KEEPALIVE void archimedes_start(char trennzeichen)
{
    sitzung = std::make_unique<zarn::Archimedes>(trennzeichen);
}

// The steps: 1 when N changed, 0 when it would leave 3 to 1,000,000 (nothing changes then).
EMSCRIPTEN_KEEPALIVE int archimedes_setze(double ecken)
{
    if (!(ecken == ecken) || ecken < -1e12 || ecken > 1e12 || !sitzung->setze(std::int64_t(ecken)))
        return 0;
    return 1;
}
EMSCRIPTEN_KEEPALIVE int archimedes_plus_eins()
{
    return archimedes_setze(double(sitzung->ecken()) + 1);
}
EMSCRIPTEN_KEEPALIVE int archimedes_mal_zwei()
{
    return archimedes_setze(double(sitzung->ecken()) * 2);
}
EMSCRIPTEN_KEEPALIVE void archimedes_wie_archimedes()
{
    sitzung->wie_archimedes();
}
EMSCRIPTEN_KEEPALIVE void archimedes_vergiss()
{
    sitzung->vergiss();
}

EMSCRIPTEN_KEEPALIVE int archimedes_ecken()
{
    return sitzung->ecken();
}
EMSCRIPTEN_KEEPALIVE int archimedes_kleinstes()
{
    return zarn::archimedes_kleinstes;
}
EMSCRIPTEN_KEEPALIVE int archimedes_groesstes()
{
    return zarn::archimedes_groesstes;
}

// The picture of the N shown, drawn now if it is not yet.
EMSCRIPTEN_KEEPALIVE std::uint8_t const* archimedes_rgba()
{
    fuelle_rgba(sitzung->bild());
    return rgba.data();
}

// The N visited, ascending: their number, and where they lie (valid until the next step).
EMSCRIPTEN_KEEPALIVE int archimedes_besucht_zahl()
{
    return int(sitzung->besucht().size());
}
EMSCRIPTEN_KEEPALIVE std::int32_t const* archimedes_besucht()
{
    return sitzung->besucht().data();
}
EMSCRIPTEN_KEEPALIVE int archimedes_breite()
{
    return sitzung->bild().width();
}
EMSCRIPTEN_KEEPALIVE int archimedes_hoehe()
{
    return sitzung->bild().height();
}

EMSCRIPTEN_KEEPALIVE char const* archimedes_beschreibung()
{
    return gib(zarn::archimedes_beschreibung(zarn::archimedes_radius, sitzung->ecken(), sitzung->trennzeichen()));
}
EMSCRIPTEN_KEEPALIVE char const* archimedes_ansage()
{
    return gib(zarn::schranken_ansage(sitzung->ecken(), sitzung->trennzeichen()));
}
EMSCRIPTEN_KEEPALIVE char const* archimedes_bruch_satz()
{
    return gib(zarn::archimedes_bruch_satz(sitzung->trennzeichen()));
}

// The bounds of the sentence: 0 the lower, 1 the upper; and how many of their leading
// characters agree with pi's.
EMSCRIPTEN_KEEPALIVE char const* archimedes_schranke(int welche)
{
    auto const ecken = sitzung->ecken();
    return gib(welche == 0 ? zarn::untere_schranke(ecken, sitzung->trennzeichen()).text
                           : zarn::obere_schranke(ecken, sitzung->trennzeichen()).text);
}
EMSCRIPTEN_KEEPALIVE int archimedes_gleich(int welche)
{
    auto const ecken = sitzung->ecken();
    return welche == 0 ? zarn::untere_schranke(ecken, '.').gleich : zarn::obere_schranke(ecken, '.').gleich;
}

// The table of the N visited, one line per N, the fields separated by tabs: N, innen (rounded
// down), außen (rounded up), Abstand, Fehler innen.
EMSCRIPTEN_KEEPALIVE char const* archimedes_tabelle()
{
    return gib(sitzung->tabelle());
}

// The table as zarn-bild --radius 150 --ecken N,N,... --format csv writes it.
EMSCRIPTEN_KEEPALIVE char const* archimedes_csv()
{
    char const trenner = sitzung->trennzeichen();
    std::vector<std::int32_t> const& besucht = sitzung->besucht();
    tabelle::Schreiber const schreiber(tabelle::Format::Csv, trenner, besucht.empty() ? 3 : besucht.back());
    std::string csv = schreiber.kopf();
    for (std::int32_t const n : besucht)
        csv += schreiber.zeile(tabelle::zeilenwerte(zarn::archimedes_radius, n, trenner));
    return gib(csv);
}

// The diagram over the whole range with the N visited among its points, the N shown marked.
EMSCRIPTEN_KEEPALIVE char const* archimedes_diagramm()
{
    return gib(sitzung->diagramm());
}
}
