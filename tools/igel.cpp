// igel [--size WxH] [--output FILE] [SCRIPT]: draws a turtle script and writes the picture.

#include "app/BildQt.h"
#include "app/Zeichensatz.h"
#include "igel/Skript.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Gives back exit status 2, so that main can leave with a single return, and writes to standard
// error to keep the message out of what the script prints.
int fail(QString const& message)
{
    std::fprintf(stderr, "igel: %s\n", qPrintable(message));
    return 2;
}

// A value from the command line as messages quote it: shortened, in quotes.
QString zitiert(QString const& value)
{
    return QString::fromStdString(igel::zitat(value.toStdString()));
}

// Scripts are short; anything longer than this is not one (and /dev/zero never ends).
constexpr qint64 laengstes_skript = qint64(8) << 20;

}

int main(int argc, char* argv[])
{
    zarn::utf8_zeichensatz();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("igel"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromStdString(
        "Draws a turtle script with the 3D turtle and writes the picture.\n\n"
        "The turtle starts at the picture's centre heading right, pen down, on a white bitmap.\n"
        "One command a line; blank lines and lines starting with # are ignored. A first line\n"
        "\"# size WxH\" sets the size when --size is not given. Numbers use a decimal point,\n"
        "angles are degrees, colours #RRGGBB. Commands:\n"
        + igel::Skript::befehle()));
    parser.addHelpOption();
    parser.addOption(QCommandLineOption(QStringLiteral("version"), QStringLiteral("Print the version and exit.")));
    QCommandLineOption const size_option(QStringList { QStringLiteral("size") },
        QStringLiteral("Size of the picture (default 305x297)."), QStringLiteral("WxH"));
    QCommandLineOption const output_option(QStringList { QStringLiteral("output"), QStringLiteral("o") },
        QStringLiteral("Write the picture to FILE (.png or .ppm)."), QStringLiteral("FILE"));
    parser.addOption(size_option);
    parser.addOption(output_option);
    parser.addPositionalArgument(QStringLiteral("SCRIPT"), QStringLiteral("The script; standard input when absent or -."));
    // parse() only reports a problem, whereas process() would print it and end the program itself.
    // So help and version are answered by hand below, ahead of the checks on the other options.
    if (!parser.parse(app.arguments()))
        return fail(parser.errorText().size() > 200 ? parser.errorText().left(200) + QStringLiteral("…") : parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()), ZARN_VERSION);
        // printf may only fill a buffer, so a full disk can show up as late as the flush.
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : fail(QStringLiteral("cannot write the version"));
    }
    QStringList const positional = parser.positionalArguments();
    if (positional.size() > 1)
        return fail(QStringLiteral("only one script at a time"));

    // Stays empty until a source supplies a size: the option first, then the script's first line,
    // then 305x297.
    std::optional<igel::Groesse> size;
    if (parser.isSet(size_option)) {
        size = igel::lies_groesse(parser.value(size_option).toStdString());
        if (!size)
            return fail(QStringLiteral("--size %1: expected WIDTHxHEIGHT, each from 1 to 65536").arg(zitiert(parser.value(size_option))));
    }
    // Asked now, so that a picture that cannot be written is not drawn first.
    if (parser.isSet(output_option)) {
        QString const problem = pruefe_ziel(parser.value(output_option));
        if (!problem.isEmpty())
            return fail(problem);
    }

    // A missing argument becomes -, so the code below tests for just one spelling of standard
    // input.
    QString const script = positional.isEmpty() ? QStringLiteral("-") : positional.front();
    QString const shown_name = script == QLatin1String("-") ? QStringLiteral("<stdin>") : script;
    QFile file;
    bool opened = false;
    if (script == QLatin1String("-"))
        opened = file.open(stdin, QIODevice::ReadOnly);
    else {
        file.setFileName(script);
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened)
        return fail(QStringLiteral("%1: %2").arg(shown_name, file.errorString()));
    QByteArray text;
    for (;;) {
        // read() returns an empty array at the end and on failure alike, which is why error() is
        // asked after the loop. Pieces of 1 MiB let the length test stop an endless input early:
        // at most 9 MiB are held, and a script of exactly 8 MiB still passes.
        QByteArray const part = file.read(qint64(1) << 20);
        if (part.isEmpty())
            break;
        text += part;
        if (text.size() > laengstes_skript)
            return fail(QStringLiteral("%1: longer than %2 MiB, not a turtle script").arg(shown_name).arg(laengstes_skript >> 20));
    }
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("%1: %2").arg(shown_name, file.errorString()));

    // A final newline leaves one empty last line, and an empty script is one empty line. The views
    // made below point into these arrays, so the list must stay unchanged while they are used.
    QList<QByteArray> lines = text.split('\n');
    if (!size && !lines.isEmpty())
        size = igel::groesse_im_kopf(std::string_view(lines.front().constData(), std::size_t(lines.front().size())));
    if (!size)
        size = igel::Groesse { 305, 297 };
    // Tested whatever the source of the size, before the turtle gets it.
    if (size->breite == 0 || size->hoehe == 0)
        return fail(QStringLiteral("a picture of %1x%2 pixels would be empty; each side from 1 to 65536").arg(size->breite).arg(size->hoehe));

    igel::tigel turtle;
    if (!turtle.set_size(size->breite, size->hoehe))
        return fail(QStringLiteral("a picture of %1x%2 pixels is too large").arg(size->breite).arg(size->hoehe));
    turtle.clearscreen();

    igel::Skript skript(turtle, std::cout);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        std::string const error = skript.zeile(std::string_view(lines[i].constData(), std::size_t(lines[i].size())));
        if (!error.empty()) {
            std::cout.flush();
            std::fprintf(stderr, "%s:%lld: %s\n", qPrintable(shown_name), static_cast<long long>(i + 1), error.c_str());
            return 2;
        }
    }
    std::cout.flush();

    // Reached only when every line has succeeded, so a script that fails halfway leaves no
    // picture. Without --output the script has still run, for its printed text and its errors.
    if (parser.isSet(output_option)) {
        QString const error = speichere_bild(turtle, parser.value(output_option));
        if (!error.isEmpty())
            return fail(error);
    }
    return 0;
}
