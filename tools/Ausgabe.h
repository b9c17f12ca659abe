#pragma once

// What both tools share: the standard options, messages and quoting, the size option, and
// writing the picture (the format from the file's suffix, all or nothing).

#include "app/BildQt.h"
#include "igel/Ppm.h"
#include "skript/Skript.h"
#include "igel/Werkzeug.h"

#include <QCommandLineParser>
#include <QString>

#include <optional>
#include <string>

namespace ausgabe {

// The tool's name for messages; set once in main before anything else.
void setze_programm(char const* name);

// Call after making the application object, which sets the C library's locale from the
// environment: numbers keep the point, as scripts write them and as they are printed.
void zahlen_mit_punkt();

// Prints "NAME: message" on standard error and gives the exit status 2 of refused input.
int scheitere(std::string const& message);
int scheitere(QString const& message);

// A value from the command line as messages quote it: shortened, in quotes.
std::string zitiert(QString const& value);

// The command line as the parser takes it, each byte kept: text that is UTF-8 as its
// characters, every other byte b as the lone surrogate U+DC00 + b, which bytes() turns back:
//   "a\xE4.png" -> u"a\uDCE4.png" -> "a\xE4.png"
QStringList argumente(int argc, char* argv[]);

// The parser's options --help and --version, added by the caller with addHelpOption() and
// the "version" option. Parses the arguments and answers these two: the exit status if the
// program is done then (an unknown option, help or version printed), else nothing.
std::optional<int> lies_argumente(QCommandLineParser& parser, QStringList const& arguments);

// The option --size WxH: "--size 'text': expected WIDTHxHEIGHT, each side from 1 to 65536" if not.
// With ohne_leere, a side of 0 is refused as well (the size a script's own line cannot change).
struct Groessenangabe {
    std::optional<igel::Groesse> groesse;
    std::string fehler;
};
Groessenangabe lies_groessenoption(QString const& value, bool ohne_leere);

// The help text of --size: "Size of the picture (default 305x297)."
QString groesse_hilfe();

enum class Format { Unbekannt, Png, Ppm };
Format format_of(QString const& path);

// A value of the command line (see argumente) as the bytes it was: a file name as the system
// takes it, a number as it is read.
std::string bytes(QString const& value);

// The path as messages show it: bytes that are not UTF-8 as \xHH.
std::string gezeigt(QString const& path);

// Whether a picture can be written to path, asked before drawing it: a known format and a
// file that can be made or replaced there. Empty if so, else why not; nothing is opened,
// nothing is left behind.
std::string pruefe_ziel(QString const& path);

// Writes the bitmap into the opened ziel (not yet in place): empty, or why not (ziel discarded then).
std::string schreibe(platform::Bitmap const& bitmap, QString const& path, igel::Zieldatei& ziel, igel::Fortschritt const& fortschritt = {});

// Puts the written file in place: empty, or why not.
std::string uebernimm(QString const& path, igel::Zieldatei& ziel);

// After everything else went to standard output: empty, or why it could not be written.
std::string pruefe_stdout(int frueher = 0);

}
