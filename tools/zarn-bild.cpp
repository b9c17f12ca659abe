// zarn-bild --radius TEXT --ecken N [--size WxH] [--output FILE]
// The window's picture and values without the window.

#include "Ausgabe.h"
#include "app/Figur.h"
#include "app/Radius.h"
#include "app/Zeichensatz.h"
#include "igel/Skript.h"
#include "igel/Werkzeug.h"
#include "platform/Numbers.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>

#include <charconv>
#include <cstdio>
#include <functional>
#include <string>

namespace {

int fail(std::string const& message)
{
    std::fprintf(stderr, "zarn-bild: %s\n", message.c_str());
    return 2;
}

int fail(QString const& message)
{
    return fail(igel::sichtbar(message.toStdString()));
}

// A value from the command line as messages quote it: shortened, in quotes.
QString zitiert(QString const& value)
{
    return QString::fromStdString(igel::zitat(value.toStdString()));
}

// The decimal separator of the user's regional settings.
char decimal_separator()
{
    QString const point = QLocale::system().decimalPoint();
    return point == QLatin1String(",") ? ',' : '.';
}

}

int main(int argc, char* argv[])
{
    zarn::utf8_zeichensatz();
    igel::sichere_standardkanaele();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zarn-bild"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The picture and the values of the window after N-2 approximation steps.\n"
        "Prints corners, perimeter and approximation of pi (for N >= 3), one a line, with the\n"
        "decimal separator of the regional settings; with --output it also draws the picture."));
    parser.addHelpOption();
    parser.addOption(QCommandLineOption(QStringLiteral("version"), QStringLiteral("Print the version and exit.")));
    QCommandLineOption const radius_option(QStringList { QStringLiteral("radius") },
        QStringLiteral("The radius as typed into the window, 10 to 150."), QStringLiteral("TEXT"));
    QCommandLineOption const corners_option(QStringList { QStringLiteral("ecken") },
        QStringLiteral("The number of corners N, at least 2 (2: the circle alone)."), QStringLiteral("N"));
    QCommandLineOption const size_option(QStringList { QStringLiteral("size") },
        QStringLiteral("Size of the picture (default 305x297)."), QStringLiteral("WxH"));
    QCommandLineOption const output_option(QStringList { QStringLiteral("output"), QStringLiteral("o") },
        QStringLiteral("Write the picture to FILE (.png or .ppm)."), QStringLiteral("FILE"));
    parser.addOptions({ radius_option, corners_option, size_option, output_option });
    if (!parser.parse(app.arguments()))
        return fail(parser.errorText().size() > 200 ? parser.errorText().left(200) + QStringLiteral("…") : parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        std::string const problem = ausgabe::pruefe_stdout();
        return problem.empty() ? 0 : fail(problem);
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()), ZARN_VERSION);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : fail(QStringLiteral("cannot write the version"));
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument %1").arg(zitiert(parser.positionalArguments().front())));
    if (!parser.isSet(radius_option) || !parser.isSet(corners_option))
        return fail(QStringLiteral("--radius and --ecken are required (see --help)"));

    char const separator = decimal_separator();
    std::string const radius_text = parser.value(radius_option).toStdString();
    zarn::CheckResult const radius = zarn::check_real(radius_text, separator, 120, 10, 150);
    if (radius.code != 0) {
        std::fprintf(stderr, "%s\n", std::string(zarn::check_message(radius.code)).c_str());
        return 2;
    }

    std::string const corners_text = parser.value(corners_option).toStdString();
    std::int32_t corners = 0;
    auto const [end, error] = std::from_chars(corners_text.data(), corners_text.data() + corners_text.size(), corners);
    if (corners_text.empty() || error != std::errc {} || end != corners_text.data() + corners_text.size() || corners < 2)
        return fail(QStringLiteral("--ecken %1: expected a whole number from 2 to 2147483647").arg(zitiert(parser.value(corners_option))));

    igel::Groesse size { 305, 297 };
    if (parser.isSet(size_option)) {
        auto const given = igel::lies_groesse(parser.value(size_option).toStdString());
        if (!given)
            return fail(QStringLiteral("--size %1: expected WIDTHxHEIGHT, each from 1 to 65536").arg(zitiert(parser.value(size_option))));
        size = *given;
        if (size.breite == 0 || size.hoehe == 0)
            return fail(QStringLiteral("a picture of %1x%2 pixels would be empty; each side from 1 to 65536").arg(size.breite).arg(size.hoehe));
    }
    QString const output = parser.value(output_option);
    bool const with_output = parser.isSet(output_option);
    // Asked now, so that a picture that cannot be written is not drawn first.
    if (with_output) {
        std::string const problem = ausgabe::pruefe_ziel(output);
        if (!problem.empty())
            return fail(problem);
        if (std::string const memory = igel::speicher_fehlt(size); !memory.empty())
            return fail(memory);
    }

    igel::fange_signale();
    igel::Fortschrittsanzeige anzeige("zarn-bild", "corners");
    igel::Zieldatei ziel;
    if (with_output) {
        igel::tigel turtle;
        if (!turtle.set_size(size.breite, size.hoehe))
            return fail(QStringLiteral("a picture of %1x%2 pixels is too large").arg(size.breite).arg(size.hoehe));
        zarn::zeichne_bild(turtle, radius.value, corners, std::ref(anzeige));
        anzeige.setze_was("rows written");
        std::string const problem = ausgabe::schreibe(turtle, output, ziel, std::ref(anzeige));
        anzeige.loesche();
        if (!problem.empty())
            return fail(problem);
    }

    // The values go out before the picture is put in place: if they cannot be written, there
    // is no picture either.
    if (corners >= 3) {
        zarn::Anzeige const texts = zarn::auswertung(radius.value, corners, separator);
        std::printf("%s\n%s\n%s\n", texts.ecken.c_str(), texts.umfang.c_str(), texts.naeherung.c_str());
    }
    if (std::string const problem = ausgabe::pruefe_stdout(); !problem.empty())
        return fail(problem);
    if (with_output) {
        if (std::string const problem = ausgabe::uebernimm(output, ziel); !problem.empty())
            return fail(problem);
    }
    return 0;
}
