// The WebAssembly module of the web pages: the window's commands for the π page and the script
// runner for the turtle page, on the same Qt-free core as the desktop program and the tools.
// Plain C functions; texts go in as UTF-8 with their length in bytes (a NUL is a character like
// any other) and come out as UTF-8 that stays valid until the next call of the same function.

#include "igel/igel_u.h"
#include "kern/Eingabe.h"
#include "kern/Figur.h"
#include "kern/Sitzung.h"
#include "kern/Trennzeichen.h"
#include "skript/Befehle.h"
#include "skript/Skriptlauf.h"
#include "skript/Texte.h"
#include "skript/Zeichnung.h"

#include "Rgba.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The pages are German: the turtle's messages from the German catalogue compiled in.
void deutsch()
{
    static bool const genommen = igel::nimm_eingebauten_katalog("de");
    (void)genommen;
}

// The window's state and commands, the desktop window's own (zarn::Sitzung), and the picture
// as the canvas takes it.
std::unique_ptr<zarn::Sitzung> fenster;
std::vector<std::uint8_t> fenster_rgba;
std::string fenster_text;

// Hands the session's picture to the canvas; returns the command's radius check.
int zeige(int fehler)
{
    zarn::als_rgba(*fenster->turtle(), fenster_rgba.data());
    return fehler;
}

// The last turtle script's run.
struct Lauf {
    igel::tigel turtle;
    std::string ausgabe;
    std::int64_t fehlerzeile = 0;
    std::int32_t breite = 0;
    std::int32_t hoehe = 0;
    // Of a run watched step by step: the commands that ran, the last one's line and text.
    std::int64_t schritte = 0;
    std::int64_t schrittzeile = 0;
    std::string befehl;
    // What it drew and printed, for its description and its SVG.
    igel::Striche striche;
    igel::Gedrucktes gedruckt;
    std::string text;
};

std::unique_ptr<Lauf> lauf;

}

extern "C" {

// The π page. zarn_start (again after "Beenden") gives the start state: radius 120, the bare
// circle, empty panels. The commands take the field's text and return the radius check's code
// (0 accepted, 1 not a number, 2 out of range), as the window's handlers do.
EMSCRIPTEN_KEEPALIVE void zarn_start(char trennzeichen)
{
    fenster = std::make_unique<zarn::Sitzung>(trennzeichen);
    fenster_rgba.resize(std::size_t(zarn::bild_breite) * zarn::bild_hoehe * 4);
    zeige(0);
}

EMSCRIPTEN_KEEPALIVE int zarn_annaehern(char const* eingabe, std::size_t laenge)
{
    return zeige(fenster->annaehern({ eingabe, laenge }));
}

EMSCRIPTEN_KEEPALIVE int zarn_loeschen(char const* eingabe, std::size_t laenge)
{
    return zeige(fenster->loeschen({ eingabe, laenge }));
}

EMSCRIPTEN_KEEPALIVE int zarn_enter(char const* eingabe, std::size_t laenge)
{
    return zeige(fenster->enter({ eingabe, laenge }));
}

// The radius in force as the field shows it (Escape, the start).
EMSCRIPTEN_KEEPALIVE char const* zarn_radius_text()
{
    fenster_text = fenster->radius_text();
    return fenster_text.c_str();
}

// The decimal separator of a language as the tools take it from a locale's name: the browser's
// language tag ("de-DE", "sr-Latn-RS") is such a name.
EMSCRIPTEN_KEEPALIVE char zarn_trennzeichen_von(char const* sprache, std::size_t laenge)
{
    return zarn::dezimaltrenner_von({ sprache, laenge });
}

EMSCRIPTEN_KEEPALIVE char const* zarn_meldung(int code)
{
    static std::string text;
    text = zarn::eingabe_meldung(code);
    return text.c_str();
}

// Panel 0, 1, 2: corners, perimeter, approximation; empty while no polygon is shown.
EMSCRIPTEN_KEEPALIVE char const* zarn_panel(int nummer)
{
    zarn::Anzeige const& p = fenster->panels();
    return (nummer == 0 ? p.ecken : nummer == 1 ? p.umfang : p.naeherung).c_str();
}

EMSCRIPTEN_KEEPALIVE char const* zarn_beschreibung()
{
    fenster_text = fenster->beschreibung();
    return fenster_text.c_str();
}

EMSCRIPTEN_KEEPALIVE std::uint8_t const* zarn_rgba()
{
    return fenster_rgba.data();
}

// For the benchmark: draws the picture of this radius and corners `mal` times on a turtle of
// the window's picture's size and returns the milliseconds it took (the browser's clock is
// coarse: draw many).
EMSCRIPTEN_KEEPALIVE double zarn_zeit(double radius, int ecken, int mal)
{
    static std::unique_ptr<igel::tigel> const turtle = [] {
        auto t = std::make_unique<igel::tigel>();
        t->set_size(zarn::bild_breite, zarn::bild_hoehe);
        return t;
    }();
    double const start = emscripten_get_now();
    for (int i = 0; i < mal; ++i)
        zarn::zeichne_bild(*turtle, radius, ecken);
    return emscripten_get_now() - start;
}
EMSCRIPTEN_KEEPALIVE int zarn_breite()
{
    return zarn::bild_breite;
}
EMSCRIPTEN_KEEPALIVE int zarn_hoehe()
{
    return zarn::bild_hoehe;
}
}

// Told to the page's worker, which shows how far a run has come (a script in memory: its
// line, of its lines).
EM_JS(void, igel_melde_fortschritt, (double zeile, double zeilen), {
    if (Module["igelFortschritt"])
        Module["igelFortschritt"](zeile, zeilen);
});

namespace {

// Runs a script: 0 when every line ran, 1 when a line failed, 2 when it was stopped after
// `bis` commands (bis > 0), with the picture as it is then.
int zeichne(std::string_view skript, igel::Fortschritt const& fortschritt, std::int64_t bis = 0)
{
    // The last run's picture goes first: a new one of a gigabyte must not need two.
    lauf.reset();
    deutsch();
    lauf = std::make_unique<Lauf>();
    lauf->turtle.zeichne_auf(&lauf->striche);
    igel::Skriptlauf skriptlauf(skript);
    if (bis > 0)
        skriptlauf.setze_schritt([bis](std::int64_t zeile, std::string_view befehl) {
            lauf->schrittzeile = zeile;
            lauf->befehl = befehl;
            return ++lauf->schritte < bis;
        });
    igel::Skriptlauf::Ende ende = igel::Skriptlauf::Ende::Fehler;
    try {
        ende = skriptlauf.fuehre_aus(
            lauf->turtle,
            [](std::string_view zeile) {
                lauf->ausgabe += zeile;
                lauf->gedruckt.merke(zeile);
            },
            fortschritt);
    } catch (std::bad_alloc const&) {
        lauf = std::make_unique<Lauf>();
        lauf->fehlerzeile = 1;
        auto const g = skriptlauf.groesse();
        lauf->ausgabe = "1: "
            + igel::fuelle(igel::text("a picture of {}x{} pixels needs more memory than this browser gives the page"),
                { std::to_string(g.breite), std::to_string(g.hoehe) })
            + "\n";
        return 1;
    }
    bool const angehalten = ende == igel::Skriptlauf::Ende::Abgebrochen && bis > 0 && lauf->schritte >= bis;
    if (ende != igel::Skriptlauf::Ende::Fertig && !angehalten) {
        // As the tool writes no picture for a script that fails, the page shows none.
        lauf->fehlerzeile = skriptlauf.fehlerzeile();
        lauf->ausgabe += std::to_string(skriptlauf.fehlerzeile()) + ": " + skriptlauf.fehler() + "\n";
        return 1;
    }
    lauf->breite = lauf->turtle.width();
    lauf->hoehe = lauf->turtle.height();
    // The bitmap is not drawn on again: its words become the canvas's bytes in place.
    zarn::als_rgba(lauf->turtle, reinterpret_cast<std::uint8_t*>(lauf->turtle.bits()));
    return ende == igel::Skriptlauf::Ende::Fertig ? 0 : 2;
}

}

extern "C" {

// The turtle page: runs a script as the igel tool does. Returns 0 when every line ran, with the
// picture and the printed lines; 1 when a line failed: the lines printed before it, then
// "LINE: what is wrong", and no picture (0 x 0).
EMSCRIPTEN_KEEPALIVE int igel_zeichne(char const* skript, std::size_t laenge)
{
    return zeichne({ skript, laenge }, {});
}

// The same for the page's worker: the script's bytes with their length, and how far the run has
// come told every Skriptlauf::melde_alle commands (the page ends a run by ending the worker).
EMSCRIPTEN_KEEPALIVE int igel_arbeite(char const* skript, std::size_t laenge)
{
    return zeichne({ skript, laenge }, [](std::int64_t zeile, std::int64_t zeilen) {
        igel_melde_fortschritt(double(zeile), double(zeilen));
        return true;
    });
}

// The same, stopped after `bis` commands when it has that many: what the page shows while the
// turtle draws move by move (each picture is the one after that many commands; the last, once
// every line ran, the tool's). Returns 2 when stopped there.
EMSCRIPTEN_KEEPALIVE int igel_bis(char const* skript, std::size_t laenge, double bis)
{
    return zeichne({ skript, laenge }, {}, std::int64_t(bis));
}

// The commands that ran in the last run watched step by step; the last one's line and text.
EMSCRIPTEN_KEEPALIVE double igel_schritte()
{
    return double(lauf->schritte);
}
EMSCRIPTEN_KEEPALIVE double igel_schrittzeile()
{
    return double(lauf->schrittzeile);
}
EMSCRIPTEN_KEEPALIVE char const* igel_befehl()
{
    return lauf->befehl.c_str();
}
// The turtle's pose after the last run: 0, 1, 2 its position, 3, 4, 5 where it looks.
EMSCRIPTEN_KEEPALIVE double igel_pose(int i)
{
    igel::tigel const& t = lauf->turtle;
    igel::tvektor const& v = i < 3 ? t.pos : t.vor;
    int const j = i % 3;
    return j == 0 ? v.x : j == 1 ? v.y : v.z;
}

// What the last run drew, in words (as igel --beschreibung says it), and as SVG (as igel
// --output x.svg writes it; empty when it has too many lines for one).
EMSCRIPTEN_KEEPALIVE char const* igel_beschreibung()
{
    lauf->text = igel::zeichnung_beschreibung(lauf->striche, { lauf->turtle.width(), lauf->turtle.height() }, lauf->gedruckt);
    return lauf->text.c_str();
}
EMSCRIPTEN_KEEPALIVE char const* igel_svg()
{
    auto const groesse = igel::Groesse { lauf->turtle.width(), lauf->turtle.height() };
    lauf->text = lauf->striche.voll
        ? std::string()
        : igel::zeichnung_svg(lauf->striche, groesse, igel::zeichnung_beschreibung(lauf->striche, groesse, lauf->gedruckt));
    return lauf->text.c_str();
}

// The command table for the page's help, in the page's language: a line a command,
// "NAME<tab>ARGUMENTS<tab>what it does", e.g. "vw\tS\tum S vorwärts, zeichnet, …".
EMSCRIPTEN_KEEPALIVE char const* igel_befehle()
{
    static std::string const text = [] {
        deutsch();
        std::string zeilen;
        for (igel::Befehlseintrag const& b : igel::befehlsliste())
            zeilen += std::string(b.name) + "\t" + std::string(b.argumente) + "\t" + igel::text(b.hilfe) + "\n";
        return zeilen;
    }();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE char const* igel_ausgabe()
{
    return lauf->ausgabe.c_str();
}
EMSCRIPTEN_KEEPALIVE int igel_fehlerzeile()
{
    return int(lauf->fehlerzeile);
}
EMSCRIPTEN_KEEPALIVE int igel_breite()
{
    return lauf->breite;
}
EMSCRIPTEN_KEEPALIVE int igel_hoehe()
{
    return lauf->hoehe;
}
EMSCRIPTEN_KEEPALIVE std::uint8_t const* igel_rgba()
{
    return reinterpret_cast<std::uint8_t const*>(lauf->turtle.bits());
}
}
