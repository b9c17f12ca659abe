#pragma once

#include "Groesse.h"
#include "igel/igel_u.h"

#include <cstdint>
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

class Sprache;

// Runs a turtle script line by line: today's plain commands, one a line, and the language on
// top of them (loops, procedures, variables, expressions, conditions; the arithmetic's rule is in Ausdruck.h).
//   "vw 100"  "li 90"  "aufxyz 0 0 50"  "farben #FF0000 #FFFFFF"  "sh"  "gibkurs a"
//   "wh 4 [vw 50 li 90]"  "lerne quadrat :s" ... "ende"  "setze n :n + 1"
// Numbers are written with a decimal point; colours as #RRGGBB. gibkurs/aufkurs NAME copy the
// pose to / from a second turtle of that name, made on first use (only its pose is kept).
// gibpos, rad and deg print their results with 17 significant digits. Blank lines and lines
// starting with # do nothing. A command whose result would not be a finite number (a position,
// a direction, a printed value) is refused before anything of it is drawn; the pose stays as
// it was. A plain line is read and run at once; a bracket list that spans lines and a
// procedure's definition are kept until they are complete, then read and run.
class Skript {
public:
    Skript(tigel& turtle, Druckzeilen out);
    Skript(tigel& turtle, std::ostream& out)
        : Skript(turtle, in_strom(out))
    {
    }
    ~Skript();

    // What stopped the script: the line that failed (from 1) and what is wrong; abgebrochen
    // when the progress hook asked to stop during a long loop.
    struct Fehler {
        std::int64_t zeile = 0;
        std::string text;
        bool abgebrochen = false;
    };

    // Runs line nummer (from 1): all of it, or as much of a list or definition as is complete.
    [[nodiscard]] std::optional<Fehler> lies(std::string_view line, std::int64_t nummer);
    // The end of the script: a list or definition still open is an error (its first line).
    [[nodiscard]] std::optional<Fehler> schluss();
    // Runs one line, counted from 1 on; returns what is wrong with it (nothing done then), or nothing.
    [[nodiscard]] std::optional<std::string> fuehre_zeile_aus(std::string_view line);
    // Whether the last line filled the whole picture (clear, clearscreen).
    bool fuellte_bild() const { return m_fuellte_bild; }
    // Asked every Skriptlauf::melde_alle commands that a loop or procedure runs, and after each
    // that fills the picture; returns false to stop.
    void setze_fortschritt(std::function<bool()> weiter);
    // Told after every command that ran, in a loop or procedure too: its line and the command
    // as it ran, its arguments' values in place of the expressions ("vw 50"); returns false to
    // stop the script there (the command has run). For watching a script step by step.
    using Schritt = std::function<bool(std::int64_t zeile, std::string_view befehl)>;
    void setze_schritt(Schritt schritt) { m_schritt = std::move(schritt); }

    // Every command and keyword: its name, its arguments and what it does, for a help text.
    static std::string befehle();

    // The limits of what a script can keep (each refused with a message naming the line).
    static constexpr std::size_t hoechstens_turtles = 100'000; // named turtles
    static constexpr std::size_t hoechstens_variablen = 100'000;
    static constexpr std::size_t hoechstens_prozeduren = 10'000;
    static constexpr std::size_t hoechstens_namensbytes = std::size_t(16) << 20; // of all those names
    static constexpr std::size_t hoechstens_offen = std::size_t(4) << 20; // text of an open list or definition
    static constexpr std::size_t hoechstens_gehalten = std::size_t(64) << 20; // procedures and lists read
    static constexpr std::size_t hoechstens_aufrufe = 100'000; // procedure calls running at once
    static constexpr int hoechstens_tiefe = 32; // lists in lists, parentheses in parentheses

private:
    friend class Sprache;
    enum class Einfach { Gut, Fehler, Sprache };
    Einfach einfach(std::string_view line, std::string& fehler);

    tigel& m_turtle;
    Druckzeilen m_out;
    Schritt m_schritt;
    std::unique_ptr<Sprache> m_sprache;
    std::int64_t m_gezaehlt = 0;
    bool m_fuellte_bild = false;
    std::string m_befehl; // the plain command that ran last, for m_schritt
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

// "#FF0000" -> 0x0000FF (red as the canvas takes it).
std::optional<platform::Color> lies_farbe(std::string_view word);

}
