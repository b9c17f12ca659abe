#pragma once

#include "igel_u.h"

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace igel {

struct Groesse {
    std::int32_t breite = 0;
    std::int32_t hoehe = 0;
    friend bool operator==(Groesse const&, Groesse const&) = default;
};

// Runs turtle commands, one a line: an operation's name and its arguments, separated by blanks.
//   "vw 100"  "li 90"  "aufxyz 0 0 50"  "farben #FF0000 #FFFFFF"  "sh"  "gibkurs a"
// Numbers are written with a decimal point; colours as #RRGGBB. gibkurs/aufkurs NAME copy the
// pose to / from a second turtle of that name, made on first use. gibpos, rad and deg print
// their results with 17 significant digits. Blank lines and lines starting with # do nothing.
class Skript {
public:
    Skript(tigel& igel, std::ostream& out);

    // Runs one line; returns what is wrong with it (nothing done then), or an empty string.
    std::string zeile(std::string_view line);

    // Every command: its name, its arguments and what it does, for a help text.
    static std::string befehle();

private:
    tigel& m_igel;
    std::ostream& m_out;
    std::map<std::string, std::unique_ptr<tigel>, std::less<>> m_andere;
};

// "200x150" -> 200 x 150; sides from 0 to 65536, anything else is refused.
std::optional<Groesse> lies_groesse(std::string_view text);

// A first line "# size 200x150" -> 200 x 150.
std::optional<Groesse> groesse_im_kopf(std::string_view first_line);

// "12.5" -> 12.5, "-1e3" -> -1000; not a finite number (nan, inf, 1e999, "12a") -> nothing.
std::optional<double> lies_zahl(std::string_view word);

// A word of a script or command line as a message quotes it: in quotes, at most 40 bytes and
// then "…", control characters and bytes that are not UTF-8 as '?'.
//   "vw" -> "'vw'",  "a\tb" -> "'a?b'",  60 x "x" -> "'" + 40 x "x" + "…'"
std::string zitat(std::string_view word);

// "#FF0000" -> 0x0000FF (red as the canvas takes it).
std::optional<platform::Color> lies_farbe(std::string_view word);

}
