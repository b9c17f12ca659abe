// zarn-bild --radius TEXT --ecken N[,N|A..B]... [--format csv|markdown] [--size WxH] [--output FILE]
//           [--aussen] [--diagramm FILE.svg]
// The window's pictures and values without the window.

#include "bilddatei/Bilddatei.h"
#include "kern/Diagramm.h"
#include "kern/Eingabe.h"
#include "kern/Figur.h"
#include "kern/Trennzeichen.h"
#include "platform/Bitmap.h"
#include "skript/Skript.h"
#include "skript/Texte.h"
#include "skript/Zeichen.h"
#include "tabelle/Tabelle.h"
#include "werkzeug/Start.h"
#include "werkzeug/Werkzeug.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

using werkzeug::scheitere;

namespace {

// The name of the picture for N: every "{N}" replaced by N.
std::string bildname(std::string name, std::int32_t ecken)
{
    std::string const zahl = std::to_string(ecken);
    for (std::size_t stelle = name.find("{N}"); stelle != std::string::npos; stelle = name.find("{N}", stelle + zahl.size()))
        name.replace(stelle, 3, zahl);
    return name;
}

// A number as short as it can be written: 10 -> "10", 12.5 -> "12.5".
std::string kurz(double zahl)
{
    char text[32];
    auto const ende = std::to_chars(text, text + sizeof text, zahl).ptr;
    return std::string(text, ende);
}

// Writes text to path whole, or not at all: nothing, or why not.
std::optional<std::string> schreibe_datei(std::string const& pfad, std::string const& text)
{
    werkzeug::Zieldatei ziel;
    int fehler = ziel.oeffne(pfad);
    if (!fehler && std::fwrite(text.data(), 1, text.size(), ziel.datei()) != text.size())
        fehler = errno != 0 ? errno : EIO;
    if (!fehler)
        fehler = ziel.uebernimm();
    if (!fehler)
        return std::nullopt;
    ziel.verwirf();
    return igel::sichtbar(pfad) + ": " + werkzeug::fehlertext(fehler);
}

// The diagram's points: a long series is thinned to this many N, evenly spread in lg N.
constexpr std::size_t diagramm_punkte = 2000;

// Rows between two looks at the clock and at standard output.
constexpr std::int64_t zeilen_je_blick = 1024;

// A series of more pictures than this has its first names and its last checked before the
// first picture is drawn, not every name.
constexpr std::int64_t namen_vorab = 100000;

}

int main(int argc, char* argv[])
{
    werkzeug::beginne("zarn-bild");
    // The help's texts are made when the help is shown.
    werkzeug::Befehlszeile befehlszeile(
        [] {
            return std::string(igel::text("The picture and the values of the window after N-2 approximation steps.\n"
                                          "Prints corners, perimeter and approximation of pi (for N >= 3), one a line, with the\n"
                                          "decimal separator of the regional settings; with --output it also draws the picture.\n"
                                          "With a list or ranges of N (6,12,24 or 3..20), or with --format, it prints a table:\n"
                                          "one row per N with the inscribed and the circumscribed polygon's perimeter and quotient,\n"
                                          "their mean and the inner bound's error."));
        },
        {
            { { "radius" }, "TEXT",
                [] {
                    return igel::fuelle(igel::text("The radius as typed into the window, {} to {}."),
                        { kurz(zarn::kleinster_radius), kurz(zarn::groesster_radius) });
                } },
            { { "ecken" }, "N",
                [] {
                    return std::string(
                        igel::text("The number of corners N, at least 2 (2: the circle alone); or a list of N and ranges A..B, "
                                   "each at least 3, e.g. 6,12,24 or 3..20."));
                } },
            { { "format" }, "FORMAT",
                [] {
                    return std::string(
                        igel::text("Print the table as csv (separator ';' where the decimal separator is a comma) or markdown "
                                   "instead of aligned columns."));
                } },
            { { "size" }, "WxH", [] { return werkzeug::groesse_hilfe(); } },
            { { "output", "o" }, "FILE",
                [] {
                    return std::string(
                        igel::text("Write the picture to FILE (.png or .ppm); {N} in the name is replaced by N, one picture per N."));
                } },
            { { "aussen" }, "",
                [] {
                    return igel::fuelle(
                        igel::text("Draw the circumscribed polygon too, in orange, on a picture of {}x{} unless --size says "
                                   "otherwise (needs --output)."),
                        { std::to_string(zarn::aussen_breite), std::to_string(zarn::aussen_hoehe) });
                } },
            { { "diagramm" }, "FILE",
                [] {
                    return std::string(
                        igel::text("Write the convergence picture of the N of --ecken (3 to 1000000) to FILE as SVG: the errors of the "
                                   "inner and the outer bound and of their mean against N, both axes logarithmic."));
                } },
        });
    if (auto const erledigt = werkzeug::starte("zarn-bild", argc, argv, befehlszeile))
        return *erledigt;
    if (!befehlszeile.freie().empty())
        return scheitere(igel::text("unexpected argument ") + igel::zitat(befehlszeile.freie().front()));
    if (!befehlszeile.gesetzt("radius") || !befehlszeile.gesetzt("ecken"))
        return scheitere(igel::text("--radius and --ecken are required (see --help)"));

    char const trenner = zarn::dezimaltrenner();
    zarn::Eingabepruefung const radius
        = zarn::pruefe_eingabe(befehlszeile.wert("radius"), trenner, zarn::start_radius, zarn::kleinster_radius, zarn::groesster_radius);
    if (radius.fehler != 0) {
        std::fprintf(stderr, "%s\n", std::string(zarn::eingabe_meldung(radius.fehler)).c_str());
        return 2;
    }

    std::string const ecken_meldung = "--ecken " + igel::zitat(befehlszeile.wert("ecken")) + ": ";
    tabelle::Gelesen const gelesen = tabelle::lies_ecken(befehlszeile.wert("ecken"));
    if (!gelesen.liste)
        return scheitere(ecken_meldung + gelesen.fehler);
    tabelle::Eckenliste const& liste = *gelesen.liste;

    std::optional<tabelle::Format> format;
    if (befehlszeile.gesetzt("format")) {
        format = tabelle::lies_format(befehlszeile.wert("format"));
        if (!format)
            return scheitere("--format " + igel::zitat(befehlszeile.wert("format")) + ": " + igel::text("expected csv or markdown"));
    } else if (liste.reihe) {
        format = tabelle::Format::Spalten;
    }
    if (format && liste.groesstes() < 3)
        return scheitere(ecken_meldung + igel::text("a table needs at least 3 corners"));

    std::optional<igel::Groesse> vorgegeben;
    if (auto const problem = werkzeug::lies_groessenoption(befehlszeile, true, vorgegeben))
        return scheitere(*problem);
    bool const aussen = befehlszeile.gesetzt("aussen");
    igel::Groesse const groesse = vorgegeben.value_or(
        aussen ? igel::Groesse { zarn::aussen_breite, zarn::aussen_hoehe } : igel::Groesse { zarn::bild_breite, zarn::bild_hoehe });
    std::string const ausgabe = befehlszeile.wert("output");
    bool const mit_ausgabe = befehlszeile.gesetzt("output");
    // A size no bitmap takes is refused for its size alone, before memory is asked about.
    if (mit_ausgabe && !platform::Bitmap::fits(groesse.breite, groesse.hoehe))
        return scheitere(igel::zu_gross(groesse));
    if (aussen && !mit_ausgabe)
        return scheitere(igel::text("--aussen draws the picture: it needs --output FILE"));
    std::string const diagramm = befehlszeile.wert("diagramm");
    bool const mit_diagramm = befehlszeile.gesetzt("diagramm");
    std::vector<std::int32_t> diagramm_ecken;
    if (mit_diagramm) {
        if (liste.groesstes() > zarn::diagramm::groesstes || liste.bereiche.front().von < 3)
            return scheitere(ecken_meldung + igel::text("the diagram shows N from 3 to 1000000"));
        if (int const fehler = werkzeug::Zieldatei::pruefe(diagramm))
            return scheitere(igel::sichtbar(diagramm) + ": " + werkzeug::fehlertext(fehler));
        liste.fuer_jedes([&](std::int32_t ecken) {
            diagramm_ecken.push_back(ecken);
            return true;
        });
        diagramm_ecken = zarn::diagramm::ausduennen(std::move(diagramm_ecken), diagramm_punkte);
    }
    // Asked now, so that a picture that cannot be written is not drawn first.
    if (mit_ausgabe) {
        if (liste.reihe && ausgabe.find("{N}") == std::string::npos)
            return scheitere(igel::sichtbar(ausgabe) + ": " + igel::text("one picture per N needs {N} in the name, e.g. bild-{N}.png"));
        // Every name before the first picture (of a very long series the first ones and the last).
        std::optional<std::string> problem;
        std::int64_t geprueft = 0;
        liste.fuer_jedes([&](std::int32_t ecken) {
            problem = werkzeug::Bilddatei(bildname(ausgabe, ecken)).pruefe();
            return !problem && ++geprueft < namen_vorab;
        });
        if (!problem && geprueft < liste.anzahl())
            problem = werkzeug::Bilddatei(bildname(ausgabe, liste.bereiche.back().bis)).pruefe();
        if (!problem)
            problem = igel::speicher_fehlt(groesse, werkzeug::verfuegbarer_speicher());
        if (problem)
            return scheitere(*problem);
    }

    werkzeug::fange_signale();
    std::int64_t const anzahl = liste.anzahl();
    bool const reihe = anzahl > 1;
    werkzeug::Fortschrittsanzeige anzeige("zarn-bild", [reihe, mit_ausgabe] {
        return std::string(reihe ? (mit_ausgabe ? igel::text("pictures") : igel::text("rows")) : igel::text("corners"));
    });
    // Rows on the terminal that shows the progress line too: the line is erased first.
    bool const stdout_terminal = ::isatty(STDOUT_FILENO) == 1;
    igel::tigel turtle;
    // Each picture begins with clearscreen, which finds the first in its colour already.
    if (mit_ausgabe && !turtle.neue_groesse(groesse.breite, groesse.hoehe))
        return scheitere(igel::kein_speicher(groesse));
    // Whole rows: a table stopped by a signal ends on a whole row. Rows go out at once where
    // they are watched, and before the picture they belong to is put in place.
    werkzeug::Zeilenausgabe zeilen;
    int schreibfehler = 0;
    auto const gib_aus = [&](std::string const& text) {
        if (schreibfehler == 0)
            schreibfehler = zeilen.schreibe(text);
        if (schreibfehler == 0 && (stdout_terminal || mit_ausgabe))
            schreibfehler = zeilen.zeilen_ende();
    };
    auto const stdout_fehler = [&]() -> std::optional<std::string> {
        if (schreibfehler == 0)
            schreibfehler = zeilen.zeilen_ende();
        return schreibfehler != 0 ? igel::text("standard output: ") + werkzeug::fehlertext(schreibfehler) : werkzeug::pruefe_stdout();
    };
    std::optional<tabelle::Schreiber> schreiber;
    if (format) {
        schreiber.emplace(*format, trenner, liste.groesstes());
        gib_aus(schreiber->kopf());
    }
    // The picture for N: a single one shows its own progress, corners drawn and then rows
    // written; in a series the progress line counts the pictures.
    auto const zeichne = aussen ? zarn::zeichne_bild_aussen : zarn::zeichne_bild;
    auto const male = reihe ? std::function([&](std::int32_t ecken, werkzeug::Bilddatei& datei) {
        zeichne(turtle, radius.wert, ecken, {});
        return datei.schreibe(turtle);
    })
                            : std::function([&](std::int32_t ecken, werkzeug::Bilddatei& datei) {
                                  zeichne(turtle, radius.wert, ecken, std::ref(anzeige));
                                  anzeige.setze_was([] { return std::string(igel::text("rows written")); });
                                  auto problem = datei.schreibe(turtle, std::ref(anzeige));
                                  anzeige.loesche();
                                  return problem;
                              });

    std::optional<std::string> problem;
    std::int64_t fertig = 0;
    liste.fuer_jedes([&](std::int32_t ecken) {
        werkzeug::Bilddatei datei(bildname(ausgabe, ecken));
        if (mit_ausgabe && ((fertig > 0 && (problem = datei.pruefe())) || (problem = male(ecken, datei))))
            return false;
        // The values go out before the picture is put in place: if they cannot be written,
        // there is no picture either.
        if (stdout_terminal)
            anzeige.loesche();
        if (schreiber) {
            gib_aus(schreiber->zeile(tabelle::zeilenwerte(radius.wert, ecken, trenner)));
        } else if (ecken >= 3) {
            zarn::Anzeige const texte = zarn::auswertung(radius.wert, ecken, trenner);
            gib_aus(texte.ecken + "\n" + texte.umfang + "\n" + texte.naeherung + "\n");
        }
        ++fertig;
        if (mit_ausgabe) {
            if ((problem = stdout_fehler()) || (problem = datei.uebernimm()))
                return false;
        } else if (fertig % zeilen_je_blick == 0 && schreibfehler != 0) {
            return false;
        }
        if (reihe && (mit_ausgabe || fertig % zeilen_je_blick == 0))
            anzeige(fertig, anzahl);
        return true;
    });
    anzeige.loesche();
    if (problem)
        return scheitere(*problem);
    if (auto const stdout_problem = stdout_fehler())
        return scheitere(*stdout_problem);
    if (mit_diagramm) {
        std::optional<std::int32_t> const markiert = reihe ? std::nullopt : std::optional(liste.bereiche.front().von);
        if (auto const diagramm_problem = schreibe_datei(diagramm, zarn::diagramm::svg(diagramm_ecken, markiert, trenner)))
            return scheitere(*diagramm_problem);
    }
    return 0;
}
