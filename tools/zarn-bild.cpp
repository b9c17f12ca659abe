// zarn-bild --radius TEXT --ecken N [--size WxH] [--output FILE]
// The window's picture and values without the window.

#include "app/BildQt.h"
#include "app/Figur.h"
#include "app/Zeichensatz.h"
#include "igel/Skript.h"
#include "platform/Numbers.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>

#include <charconv>
#include <cstdio>
#include <string>

namespace {

int fail(QString const& message)
{
    std::fprintf(stderr, "zarn-bild: %s\n", qPrintable(message));
    return 2;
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
        return 0;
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
    platform::CheckResult const radius = platform::check_real(radius_text, separator, 120, 10, 150);
    if (radius.code != 0) {
        std::fprintf(stderr, "%s\n", std::string(platform::check_message(radius.code)).c_str());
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
    // Asked now, so that a picture that cannot be written is not drawn first.
    if (parser.isSet(output_option)) {
        QString const problem = pruefe_ziel(parser.value(output_option));
        if (!problem.isEmpty())
            return fail(problem);
    }

    if (parser.isSet(output_option)) {
        igel::tigel turtle;
        if (!turtle.set_size(size.breite, size.hoehe))
            return fail(QStringLiteral("a picture of %1x%2 pixels is too large").arg(size.breite).arg(size.hoehe));
        zarn::zeichne_bild(turtle, radius.value, corners);
        QString const problem = speichere_bild(turtle, parser.value(output_option));
        if (!problem.isEmpty())
            return fail(problem);
    }

    if (corners >= 3) {
        zarn::Anzeige const texts = zarn::auswertung(radius.value, corners, separator);
        std::printf("%s\n%s\n%s\n", texts.ecken.c_str(), texts.umfang.c_str(), texts.naeherung.c_str());
    }
    return 0;
}
