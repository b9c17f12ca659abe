#pragma once

#include "Fortschritt.h"
#include "Skript.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace igel {

// The picture size when neither --size nor a size line gives one.
inline constexpr Groesse standard_groesse { 305, 297 };

// One run of a turtle script, as the igel tool makes it:
//   igel::Skriptlauf lauf(text, size_option);   // reads the head: byte-order mark, size line
//   if (lauf.fehlerzeile() == 0)                // the head is fine; lauf.groesse() is the size
//       lauf.fuehre_aus(turtle, std::cout, progress);
//   if (lauf.fehlerzeile() != 0)
//       std::cerr << lauf.meldung("name.igel") << '\n';   // "name.igel:3: unknown command 'x'"
// The head: a UTF-8 byte-order mark is skipped; a UTF-16 script is refused. A first line that
// is a size line ("# size WxH") sets the size unless one is given, and is refused at line 1 if
// its size is not valid, given one or not. Without either the size is 305 x 297.
// The run sizes the turtle, clears it (clearscreen) and runs the lines up to the first that
// fails; lines end at '\n', a '\r' before it is a blank.
class Skriptlauf {
public:
    Skriptlauf(std::string_view text, std::optional<Groesse> vorgabe = std::nullopt);

    enum class Ende { Fertig, Fehler, Abgebrochen };

    // Progress is reported every this many lines and after every line that fills the picture.
    static constexpr std::int64_t melde_alle = 64;

    Ende fuehre_aus(tigel& turtle, std::ostream& out, Fortschritt const& fortschritt = {});

    Groesse groesse() const { return m_groesse; }
    // The number of lines, for progress.
    std::int64_t zeilen() const { return m_zeilen; }

    // The line that failed (from 1) and what is wrong with it; 0 while nothing failed.
    std::int64_t fehlerzeile() const { return m_fehlerzeile; }
    std::string const& fehler() const { return m_fehler; }
    // "NAME:LINE: what is wrong", the name shown as messages show text.
    std::string meldung(std::string_view name) const;

private:
    std::string_view m_text;
    Groesse m_groesse = standard_groesse;
    std::int64_t m_zeilen = 0;
    std::int64_t m_fehlerzeile = 0;
    std::string m_fehler;
};

}
