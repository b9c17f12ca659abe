// zarn-bild --radius TEXT --ecken N[,N|A..B]... [--format csv|markdown] [--size WxH] [--output FILE]
// The window's pictures and values without the window.

#include "Ausgabe.h"
#include "Tabelle.h"
#include "app/Figur.h"
#include "app/Radius.h"
#include "app/Trennzeichen.h"
#include "app/Zeichensatz.h"
#include "skript/Skript.h"
#include "igel/Werkzeug.h"
#include "platform/Numbers.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

using ausgabe::scheitere;
using ausgabe::zitiert;

namespace {

// The name of the picture for N: every "{N}" replaced by N.
QString bildname(QString name, std::int32_t ecken)
{
    // The name comes in by value, so the caller's pattern keeps its {N} for the next call:
    // "bild-{N}.png" gives "bild-12.png" for 12. A name without {N} comes back as it is, which a
    // single picture may use.
    return name.replace(QStringLiteral("{N}"), QString::number(ecken));
}

// Rows between two looks at the clock and at standard output.
constexpr std::int64_t zeilen_je_blick = 1024;

// A series of more pictures than this has its first names and its last checked before the
// first picture is drawn, not every name.
constexpr std::int64_t namen_vorab = 100000;

}

// Works in two stages: first every option is checked and the run ends at the first fault, then one
// walk over the list of N draws, prints and puts pictures in place. Nothing is printed to standard
// output by the second stage until the canvas has its size.
int main(int argc, char* argv[])
{
    zarn::utf8_zeichensatz();
    // Comes before QCoreApplication, so that no descriptor opened from there on can land on a
    // standard channel the caller had closed.
    igel::sichere_standardkanaele();
    ausgabe::setze_programm("zarn-bild");
    QCoreApplication app(argc, argv);
    ausgabe::zahlen_mit_punkt();
    QCoreApplication::setApplicationName(QStringLiteral("zarn-bild"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The picture and the values of the window after N-2 approximation steps.\n"
                       "Prints corners, perimeter and approximation of pi (for N >= 3), one a line, with the\n"
                       "decimal separator of the regional settings; with --output it also draws the picture.\n"
                       "With a list or ranges of N (6,12,24 or 3..20), or with --format, it prints a table:\n"
                       "one row per N with the inscribed and the circumscribed polygon's perimeter and quotient."));
    parser.addHelpOption();
    parser.addOption(QCommandLineOption(QStringLiteral("version"), QStringLiteral("Print the version and exit.")));
    QCommandLineOption const radius_option(QStringList { QStringLiteral("radius") },
        QStringLiteral("The radius as typed into the window, %1 to %2.").arg(zarn::kleinster_radius).arg(zarn::groesster_radius),
        QStringLiteral("TEXT"));
    QCommandLineOption const ecken_option(QStringList { QStringLiteral("ecken") },
        QStringLiteral("The number of corners N, at least 2 (2: the circle alone); or a list of N and ranges A..B, "
                       "each at least 3, e.g. 6,12,24 or 3..20."),
        QStringLiteral("N"));
    QCommandLineOption const format_option(QStringList { QStringLiteral("format") },
        QStringLiteral("Print the table as csv (separator ';' where the decimal separator is a comma) or markdown "
                       "instead of aligned columns."),
        QStringLiteral("FORMAT"));
    QCommandLineOption const size_option(QStringList { QStringLiteral("size") }, ausgabe::groesse_hilfe(), QStringLiteral("WxH"));
    QCommandLineOption const output_option(QStringList { QStringLiteral("output"), QStringLiteral("o") },
        QStringLiteral("Write the picture to FILE (.png or .ppm); {N} in the name is replaced by N, one picture per N."),
        QStringLiteral("FILE"));
    parser.addOptions({ radius_option, ecken_option, format_option, size_option, output_option });
    // A result here is already the exit code and ends the run; only an empty one goes on to the
    // checks below.
    if (auto const done = ausgabe::lies_argumente(parser, ausgabe::argumente(argc, argv)))
        return *done;
    if (!parser.positionalArguments().isEmpty())
        return scheitere("unexpected argument " + zitiert(parser.positionalArguments().front()));
    if (!parser.isSet(radius_option) || !parser.isSet(ecken_option))
        return scheitere(QStringLiteral("--radius and --ecken are required (see --help)"));

    // Read once and used for the radius typed in as well as for the printed values, so input and
    // output follow the same separator.
    char const separator = dezimaltrenner();
    std::string const radius_text = ausgabe::bytes(parser.value(radius_option));
    zarn::Eingabepruefung const radius
        = zarn::pruefe_eingabe(radius_text, separator, zarn::start_radius, zarn::kleinster_radius, zarn::groesster_radius);
    if (radius.fehler != 0) {
        std::fprintf(stderr, "%s\n", std::string(zarn::eingabe_meldung(radius.fehler)).c_str());
        return 2;
    }

    std::string const ecken_meldung = "--ecken " + zitiert(parser.value(ecken_option)) + ": ";
    tabelle::Gelesen const gelesen = tabelle::lies_ecken(ausgabe::bytes(parser.value(ecken_option)));
    if (!gelesen.liste)
        return scheitere(ecken_meldung + gelesen.fehler);
    tabelle::Eckenliste const& liste = *gelesen.liste;

    // Stays empty only for a single N without --format; the values are then printed as plain lines
    // instead of a table.
    std::optional<tabelle::Format> format;
    if (parser.isSet(format_option)) {
        format = tabelle::lies_format(ausgabe::bytes(parser.value(format_option)));
        if (!format)
            return scheitere("--format " + zitiert(parser.value(format_option)) + ": expected csv or markdown");
    } else if (liste.reihe) {
        format = tabelle::Format::Spalten;
    }
    // A lone 2 is let through without --format, as the circle alone, but "--ecken 2 --format csv"
    // ends here.
    if (format && liste.groesstes() < 3)
        return scheitere(ecken_meldung + "a table needs at least 3 corners");

    igel::Groesse size { zarn::bild_breite, zarn::bild_hoehe };
    if (parser.isSet(size_option)) {
        ausgabe::Groessenangabe const given = ausgabe::lies_groessenoption(parser.value(size_option), true);
        if (!given.fehler.empty())
            return scheitere(given.fehler);
        size = *given.groesse;
    }
    QString const output = parser.value(output_option);
    // Asked separately from the value, because an absent option and --output "" both give an empty
    // string.
    bool const with_output = parser.isSet(output_option);
    // Asked now, so that a picture that cannot be written is not drawn first.
    if (with_output) {
        // Without {N} each picture of the series would get the same name and replace the one
        // before.
        if (liste.reihe && !output.contains(QStringLiteral("{N}")))
            return scheitere(ausgabe::gezeigt(output) + ": one picture per N needs {N} in the name, e.g. bild-{N}.png");
        // Every name before the first picture (of a very long series the first ones and the last).
        std::string problem;
        std::int64_t geprueft = 0;
        // Returning false ends the walk, at the first bad name or at the limit. For 3..200002 the
        // names for 3 to 100002 are checked here, and the one for 200002 just below.
        liste.fuer_jedes([&](std::int32_t ecken) {
            problem = ausgabe::pruefe_ziel(bildname(output, ecken));
            return problem.empty() && ++geprueft < namen_vorab;
        });
        if (problem.empty())
            problem = ausgabe::pruefe_ziel(bildname(output, liste.bereiche.back().bis));
        if (!problem.empty())
            return scheitere(problem);
        // Only asked with --output: a run that just prints values needs no canvas.
        if (std::string const memory = igel::speicher_fehlt(size); !memory.empty())
            return scheitere(memory);
    }

    igel::fange_signale();
    std::int64_t const anzahl = liste.anzahl();
    // Goes by the count of N, unlike liste.reihe above; it decides whether the progress line
    // counts within one picture or across the series.
    bool const reihe = anzahl > 1;
    igel::Fortschrittsanzeige anzeige("zarn-bild", reihe ? (with_output ? "pictures" : "rows") : "corners");
    // Rows on the terminal that shows the progress line too: the line is erased first.
    bool const stdout_terminal = ::isatty(STDOUT_FILENO) == 1;
    igel::tigel turtle;
    // Sized before the table's head is written, so a failure here leaves no output behind.
    if (with_output && !turtle.set_size(size.breite, size.hoehe))
        return scheitere(igel::zu_gross(size));
    // Whole rows: a table stopped by a signal ends on a whole row. Rows go out at once where
    // they are watched, and before the picture they belong to is put in place.
    igel::Zeilenausgabe zeilen;
    // Keeps the first errno: once it is set, gib_aus writes nothing more and the later checks
    // report that first failure.
    int schreibfehler = 0;
    auto const gib_aus = [&](std::string const& text) {
        if (schreibfehler == 0)
            schreibfehler = zeilen.schreibe(text);
        if (schreibfehler == 0 && (stdout_terminal || with_output))
            schreibfehler = zeilen.zeilen_ende();
    };
    // Pushes out what is still collected before judging, so an empty result also covers rows that
    // gib_aus had only buffered.
    auto const stdout_fehler = [&] {
        if (schreibfehler == 0)
            schreibfehler = zeilen.zeilen_ende();
        return schreibfehler != 0 ? "standard output: " + igel::fehlertext(schreibfehler) : ausgabe::pruefe_stdout();
    };
    std::optional<tabelle::Schreiber> schreiber;
    if (format) {
        schreiber.emplace(*format, separator, liste.groesstes());
        gib_aus(schreiber->kopf());
    }

    // Set inside the walk and reported after it: a step that fails stores its text here and
    // returns false to stop.
    std::string problem;
    std::int64_t fertig = 0;
    liste.fuer_jedes([&](std::int32_t ecken) {
        QString const name = bildname(output, ecken);
        // Made anew for each N, so leaving the callback early destroys it and removes the
        // unfinished temporary file, while pictures already put in place stay.
        igel::Zieldatei ziel;
        if (with_output) {
            // The first name was checked before the walk. Later ones are asked again, since
            // drawing takes time in which the target may change, and names in the middle of a very
            // long series have not been checked yet.
            if (fertig > 0 && !(problem = ausgabe::pruefe_ziel(name)).empty())
                return false;
            // std::ref hands over this very object; a copy would keep its own state, and setze_was
            // and loesche below would not reach it.
            if (!reihe)
                zarn::zeichne_bild(turtle, radius.wert, ecken, std::ref(anzeige));
            else
                zarn::zeichne_bild(turtle, radius.wert, ecken);
            if (!reihe)
                anzeige.setze_was("rows written");
            // Fills only the temporary file of ziel. In a series the empty Fortschritt keeps the
            // rows of one picture out of a line that counts pictures.
            problem = ausgabe::schreibe(turtle, name, ziel, reihe ? igel::Fortschritt {} : std::ref(anzeige));
            if (!reihe)
                anzeige.loesche();
            if (!problem.empty())
                return false;
        }
        // The values go out before the picture is put in place: if they cannot be written,
        // there is no picture either.
        if (stdout_terminal)
            anzeige.loesche();
        if (schreiber) {
            gib_aus(schreiber->zeile(tabelle::zeile(radius.wert, ecken, separator)));
        } else if (ecken >= 3) {
            // Not reached for N = 2, the circle alone: without a table such a run prints no
            // values.
            zarn::Anzeige const texts = zarn::auswertung(radius.wert, ecken, separator);
            gib_aus(texts.ecken + "\n" + texts.umfang + "\n" + texts.naeherung + "\n");
        }
        ++fertig;
        if (with_output) {
            // The order of the two calls matters: uebernimm runs only if standard output took the
            // values, otherwise ziel is dropped with its temporary file.
            if (!(problem = stdout_fehler()).empty() || !(problem = ausgabe::uebernimm(name, ziel)).empty())
                return false;
        } else if (fertig % zeilen_je_blick == 0 && schreibfehler != 0) {
            // Leaves problem empty on purpose of the check after the walk: stdout_fehler there
            // turns the stored errno into the message.
            return false;
        }
        // Without pictures the line is offered an update only every 1024 rows: for 5000 rows at
        // 1024, 2048, 3072 and 4096.
        if (reihe && (with_output || fertig % zeilen_je_blick == 0))
            anzeige(fertig, anzahl);
        return true;
    });
    // Erased on success and failure alike, before a message could land on the same terminal line.
    anzeige.loesche();
    if (!problem.empty())
        return scheitere(problem);
    // Rows sent to a pipe or file without --output may still be waiting in zeilen. Its destructor
    // would write them too, but drop the errno, and the run would end with 0.
    if (std::string const stdout_problem = stdout_fehler(); !stdout_problem.empty())
        return scheitere(stdout_problem);
    return 0;
}
