/*
 * Carries command line text into Qt and back to bytes, answers the standard options and brings a
 * picture to its file. Arguments enter through argumente(), and bytes() restores the original
 * bytes wherever a path, size or message leaves Qt. Checks and writes report failure as text,
 * empty for success, which scheitere() can print and turn into exit status 2. For a picture the
 * order is pruefe_ziel(), schreibe(), then uebernimm() with the same Zieldatei.
 */
#include "Ausgabe.h"

#include "app/Figur.h"

#include <QCoreApplication>

#include <cctype>
#include <clocale>
#include <string_view>
#include <utility>
#include <cstdio>

namespace ausgabe {

namespace {

// Keeps the caller's pointer, not a copy, so the name must outlive the last message.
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
    return scheitere(igel::sichtbar(bytes(message)));
}

std::string zitiert(QString const& value)
{
    return igel::zitat(bytes(value));
}

QStringList argumente(int argc, char* argv[])
{
    QStringList list;
    for (int i = 0; i < argc; ++i) {
        std::string_view const arg(argv[i]);
        QString text;
        for (std::size_t k = 0; k < arg.size();) {
            auto const [code, laenge] = igel::utf8_zeichen(arg, k);
            // Length 0 means no valid character starts at k. Only this one byte is escaped, so
            // decoding resumes at the very next one.
            if (laenge == 0) {
                // Without the cast, a signed char 0xE4 would count as -28 and give 0xDBE4, a high
                // surrogate that bytes() would not turn back.
                text += QChar(char16_t(0xDC00 + static_cast<unsigned char>(arg[k])));
                ++k;
            } else {
                text += QString::fromUcs4(&code, 1);
                k += laenge;
            }
        }
        list << text;
    }
    return list;
}

std::optional<int> lies_argumente(QCommandLineParser& parser, QStringList const& arguments)
{
    // parse() only reports an error, where process() would end the program itself; the status can
    // so be returned to the caller.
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
        // printf may only fill the buffer, so a failed write can first show at the flush.
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : scheitere(QStringLiteral("cannot write the version"));
    }
    return std::nullopt;
}

Groessenangabe lies_groessenoption(QString const& value, bool ohne_leere)
{
    // Callers must test fehler, not groesse: a size refused by ohne_leere leaves groesse set.
    Groessenangabe angabe;
    angabe.groesse = igel::lies_groesse(bytes(value));
    if (!angabe.groesse)
        angabe.fehler = "--size " + zitiert(value) + ": expected WIDTHxHEIGHT, " + igel::erlaubte_seiten();
    else if (ohne_leere)
        angabe.fehler = igel::leer(*angabe.groesse);
    return angabe;
}

QString groesse_hilfe()
{
    return QStringLiteral("Size of the picture (default %1x%2).").arg(zarn::bild_breite).arg(zarn::bild_hoehe);
}

Format format_of(QString const& path)
{
    std::string const name = bytes(path);
    // Without a slash, npos + 1 wraps to 0 and the whole path is kept. Cutting the directories
    // first keeps "a.png/b" from counting as PNG.
    std::string const last = name.substr(name.rfind('/') + 1);
    std::size_t const dot = last.rfind('.');
    if (dot == std::string::npos)
        return Format::Unbekannt;
    std::string suffix = last.substr(dot + 1);
    for (char& c : suffix)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (suffix == "png")
        return Format::Png;
    if (suffix == "ppm")
        return Format::Ppm;
    return Format::Unbekannt;
}

std::string bytes(QString const& value)
{
    std::string result;
    result.reserve(std::size_t(value.size()));
    for (qsizetype i = 0; i < value.size(); ++i) {
        char16_t const unit = value[i].unicode();
        // Starts at 0xDC80 because bytes below 0x80 are valid UTF-8 and are never escaped. A real
        // pair such as D83D DC80 (U+1F480) is not mistaken for an escape, since ++i below consumes
        // its second half.
        if (unit >= 0xDC80 && unit <= 0xDCFF) {
            result += char(unit - 0xDC00);
            continue;
        }
        char32_t code = unit;
        if (QChar::isHighSurrogate(unit) && i + 1 < value.size() && value[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(unit, value[++i].unicode());
        result += QString::fromUcs4(&code, 1).toStdString();
    }
    return result;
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
    // Any format but Png is written as PPM, so the path must have passed pruefe_ziel() before.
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
    // Unlike schreibe(), a failure here does not call verwirf().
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
