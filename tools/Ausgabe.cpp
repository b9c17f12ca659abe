#include "Ausgabe.h"

#include "app/Figur.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <clocale>
#include <cstdio>

namespace ausgabe {

namespace {

char const* g_programm = "";

}

void setze_programm(char const* name)
{
    g_programm = name;
}

void zahlen_mit_punkt()
{
    std::setlocale(LC_NUMERIC, "C");
}

int scheitere(std::string const& message)
{
    std::fprintf(stderr, "%s: %s\n", g_programm, message.c_str());
    return 2;
}

int scheitere(QString const& message)
{
    return scheitere(igel::sichtbar(message.toStdString()));
}

std::string zitiert(QString const& value)
{
    return igel::zitat(value.toStdString());
}

std::optional<int> lies_argumente(QCommandLineParser& parser, QStringList const& arguments)
{
    if (!parser.parse(arguments))
        return scheitere(parser.errorText().size() > 200 ? parser.errorText().left(200) + QStringLiteral("…") : parser.errorText());
    // addHelpOption() lists --help-all too; the tools have no options from Qt to add to it.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        std::string const problem = pruefe_stdout();
        return problem.empty() ? 0 : scheitere(problem);
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()), ZARN_VERSION);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : scheitere(QStringLiteral("cannot write the version"));
    }
    return std::nullopt;
}

Groessenangabe lies_groessenoption(QString const& value, bool ohne_leere)
{
    Groessenangabe angabe;
    angabe.groesse = igel::lies_groesse(value.toStdString());
    if (!angabe.groesse)
        angabe.fehler = "--size " + zitiert(value) + ": expected WIDTHxHEIGHT, each from 1 to 65536";
    else if (ohne_leere)
        angabe.fehler = leer(*angabe.groesse);
    return angabe;
}

std::string leer(igel::Groesse groesse)
{
    if (groesse.breite != 0 && groesse.hoehe != 0)
        return {};
    return "a picture of " + std::to_string(groesse.breite) + "x" + std::to_string(groesse.hoehe)
        + " pixels would be empty; each side from 1 to 65536";
}

QString groesse_hilfe()
{
    return QStringLiteral("Size of the picture (default %1x%2).").arg(zarn::bild_breite).arg(zarn::bild_hoehe);
}

Format format_of(QString const& path)
{
    QString const suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return Format::Png;
    if (suffix == QLatin1String("ppm"))
        return Format::Ppm;
    return Format::Unbekannt;
}

std::string bytes(QString const& path)
{
    return QFile::encodeName(path).toStdString();
}

std::string gezeigt(QString const& path)
{
    return igel::sichtbar(bytes(path));
}

std::string pruefe_ziel(QString const& path)
{
    if (format_of(path) == Format::Unbekannt)
        return gezeigt(path) + ": unknown picture format (use .png or .ppm)";
    if (int const error = igel::Zieldatei::pruefe(bytes(path)))
        return gezeigt(path) + ": " + igel::fehlertext(error);
    return {};
}

std::string schreibe(platform::Bitmap const& bitmap, QString const& path, igel::Zieldatei& ziel, igel::Fortschritt const& fortschritt)
{
    if (bitmap.width() == 0 || bitmap.height() == 0)
        return gezeigt(path) + ": an empty picture cannot be written";
    int error = ziel.oeffne(bytes(path));
    if (!error)
        error = format_of(path) == Format::Png ? schreibe_png(bitmap, ziel.datei()) : igel::schreibe_ppm(bitmap, ziel.datei(), fortschritt);
    if (error) {
        ziel.verwirf();
        return gezeigt(path) + ": " + igel::fehlertext(error);
    }
    return {};
}

std::string uebernimm(QString const& path, igel::Zieldatei& ziel)
{
    if (int const error = ziel.uebernimm())
        return gezeigt(path) + ": " + igel::fehlertext(error);
    return {};
}

std::string pruefe_stdout(int frueher)
{
    if (int const error = igel::beende_stdout(frueher))
        return "standard output: " + igel::fehlertext(error);
    return {};
}

}
