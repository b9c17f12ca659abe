#pragma once

#include "Groesse.h"
#include "igel/igel_u.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace igel {

// Where a script's printed lines go (gibpos, rad, deg): one call a line, with its '\n'.
using Druckzeilen = std::function<void(std::string_view)>;

// The lines written to a stream.
inline Druckzeilen in_strom(std::ostream& out)
{
    return [&out](std::string_view line) { out.write(line.data(), std::streamsize(line.size())); };
}

// Runs turtle commands, one a line: an operation's name and its arguments, separated by blanks.
//   "vw 100"  "li 90"  "aufxyz 0 0 50"  "farben #FF0000 #FFFFFF"  "sh"  "gibkurs a"
// Numbers are written with a decimal point; colours as #RRGGBB. gibkurs/aufkurs NAME copy the
// pose to / from a second turtle of that name, made on first use. gibpos, rad and deg print
// their results with 17 significant digits. Blank lines and lines starting with # do nothing.
// A line whose result would not be a finite number (a position, a direction, a printed value)
// is refused before anything of it is drawn; the pose stays as it was.
class Skript {
public:
    Skript(tigel& turtle, Druckzeilen out);
    Skript(tigel& turtle, std::ostream& out)
        : Skript(turtle, in_strom(out))
    {
    }

    // Runs one line; returns what is wrong with it (nothing done then), or nothing.
    [[nodiscard]] std::optional<std::string> zeile(std::string_view line);
    // Whether the last line filled the whole picture (clear, clearscreen).
    bool fuellte_bild() const { return m_fuellte_bild; }

    // Every command: its name, its arguments and what it does, for a help text.
    static std::string befehle();

private:
    tigel& m_turtle;
    Druckzeilen m_out;
    std::map<std::string, std::unique_ptr<tigel>, std::less<>> m_andere;
    bool m_fuellte_bild = false;
};

// Whether a script's first line is a size line: after blanks, '#', blanks and "size".
//   "# size 200x150", "#size 1x1", "# size", "# sizes" -> yes;  "# Size", "# a comment" -> no
bool ist_groessenzeile(std::string_view first_line);

// A size line "# size 200x150" (blanks and a carriage return at the end allowed) -> 200 x 150;
// any other line, or a size line with a bad size (a side of 0 or above 65536), -> nothing.
std::optional<Groesse> groesse_im_kopf(std::string_view first_line);

// "12.5" -> 12.5, "-1e3" -> -1000, "+5" -> 5; not a finite number ("nan", "inf", "12a", "+-1",
// or too large or too small for a double, "1e999") -> nothing.
std::optional<double> lies_zahl(std::string_view word);

// Text as messages show it: every character a reader cannot see is escaped, control
// characters and bytes that are not UTF-8 as \xHH, invisible code points (byte-order mark,
// zero-width and bidirectional controls, unusual spaces) as \u{HHHH}; letters such as
// umlauts stay.   "a\x1Bb" -> "a\x1Bb" (as four visible characters),  "\u200B" -> "\u{200B}"
std::string sichtbar(std::string_view text);

// The code point of the well-formed UTF-8 sequence at text[i] and its length; length 0 where
// the bytes there are not UTF-8 (overlong forms, surrogates, beyond U+10FFFF).
//   "\xC3\xA4", 0 -> U+00E4, 2;  "\xC0\x80", 0 -> 0, 0
struct Zeichen {
    char32_t code = 0;
    std::size_t laenge = 0;
};
Zeichen utf8_zeichen(std::string_view text, std::size_t i);

// A word of a script or command line as a message quotes it: in quotes, at most 40 bytes of it
// and then "…", shown as sichtbar shows it.
//   "vw" -> "'vw'",  "a\tb" -> "'a\x09b'",  60 x "x" -> "'" + 40 x "x" + "…'"
std::string zitat(std::string_view word);

// "#FF0000" -> 0x0000FF (red as the canvas takes it).
std::optional<platform::Color> lies_farbe(std::string_view word);

}
