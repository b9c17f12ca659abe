#pragma once

// The tools' command line: options with long names (--size) and one-letter names (-o), their
// values, the free arguments, and the help text. Arguments are bytes, as the system passes them;
// messages show them as sichtbar does.
//
// The forms taken, for an option "output, o" with a value and a flag "help, h":
//   --output FILE, --output=FILE, -o FILE, -o=FILE, -oFILE, -ho FILE (letters together, the
//   last one's value after it or in the next argument), -- (every argument after it is free),
//   - (a free argument: standard input). An option given twice counts with its last value; a
//   value is taken as it comes, even "--" or "-x". Options may follow free arguments.
// Refused, with the message after "NAME: ":
//   --x -> "Unknown option 'x'."   --x -y -> "Unknown options: x, y."
//   --output (last) -> "Missing value after '--output'."   --help=1 -> "Unexpected value after '--help'."
// A message longer than 200 characters is cut there and ends in "…".

#include "Bedarfstext.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace werkzeug {

struct Option {
    // The names without dashes, the long one first: { "output", "o" }.
    std::vector<std::string> namen;
    // The value's name in the help ("FILE"); empty for an option without a value.
    std::string wert;
    Bedarfstext hilfe;
};

// A free argument as the help lists it: name, description and its form in the usage line.
struct Argument {
    std::string name;
    Bedarfstext hilfe;
    std::string form;
};

class Befehlszeile {
public:
    // The options -h/--help, --help-all and --version come first, then these.
    Befehlszeile(Bedarfstext beschreibung, std::vector<Option> optionen, std::optional<Argument> argument = std::nullopt);

    // Reads the arguments (without the program's name): nothing, or why they are refused.
    std::optional<std::string> lies(std::vector<std::string> const& argumente);

    // Whether the option of this name (any of its names) was given.
    bool gesetzt(std::string_view name) const;
    // Its last value; empty when it was not given.
    std::string wert(std::string_view name) const;
    std::vector<std::string> const& freie() const { return m_freie; }

    // The help text, with the program's name as called in its first line:
    //   "Usage: build/tools/igel [options] [SCRIPT]\n..."
    std::string hilfetext(std::string_view aufruf) const;

private:
    std::optional<std::size_t> optionsnummer(std::string_view name) const;
    bool melde(std::string const& name);
    bool lies_wert(std::string const& name, std::string const& argument, std::size_t& i, std::vector<std::string> const& argumente);

    Bedarfstext m_beschreibung;
    std::vector<Option> m_optionen;
    std::optional<Argument> m_argument;
    std::vector<std::vector<std::string>> m_werte;
    std::vector<bool> m_gesetzt;
    std::vector<std::string> m_freie;
    std::vector<std::string> m_unbekannt;
    std::optional<std::string> m_fehler;
};

// A message cut after 200 characters, counted as the parser counts them (a character beyond
// U+FFFF as two, of which a cut keeps the first as '?'; a byte that is not UTF-8 as one), then "…".
std::string gekuerzt(std::string const& text);

// The program's name as the help's first line shows it: bytes that are not UTF-8 as U+FFFD.
std::string als_utf8(std::string_view text);

}
