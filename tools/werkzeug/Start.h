#pragma once

// How both tools begin and what they say: the character set, the standard channels, the
// locale, the command line with its help and version, the option --size, and messages.

#include "Befehlszeile.h"
#include "skript/Groesse.h"

#include <optional>
#include <string>

namespace werkzeug {

// Everything before the tool's own work: standard channels that the caller closed made safe,
// the tool's name for messages, the environment's character set (UTF-8 for the console,
// igel::utf8_zeichensatz) and language of messages, read before the first message is made
// (igel::bereite_texte_vor), numbers with the point (as scripts write them and as they are
// printed), then the command line read and -h/--help, --help-all and --version answered.
// The exit status when the program is done then (refused command line: 2), else nothing.
// The part before the command line, for a program whose help texts need the language first;
// starte begins with it too (done once, whoever calls it first).
void beginne(char const* programm);
std::optional<int> starte(char const* programm, int argc, char* argv[], Befehlszeile& befehlszeile);

// Prints "NAME: message" on standard error and gives the exit status 2 of refused input.
int scheitere(std::string const& meldung);

// The option --size WxH, if given: the size in groesse, or why not:
//   "--size 'text': expected WIDTHxHEIGHT, each side from 1 to 65536"
// With ohne_leere, a side of 0 is refused as well (the size a script's own line cannot change).
std::optional<std::string> lies_groessenoption(Befehlszeile const& befehlszeile, bool ohne_leere, std::optional<igel::Groesse>& groesse);

// The help text of --size: "Size of the picture (default 305x297)."
std::string groesse_hilfe();

// After everything else went to standard output: nothing, or why it could not be written.
std::optional<std::string> pruefe_stdout(int frueher = 0);

}
