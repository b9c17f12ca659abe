#pragma once

#include "Skript.h"
#include "igel/Fortschritt.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace igel {

// One run of a turtle script, as the igel tool makes it:
//   igel::Skriptlauf lauf(text, size_option);   // reads the head: byte-order mark, size line
//   igel::Skriptlauf lauf(file, size_option);   // the same, the script read as it runs
//   if (auto problem = lauf.bereite_vor(turtle, available_bytes))
//       return fail(*problem);                  // the size given cannot be drawn
//   if (lauf.fehlerzeile() == 0)                // the head is fine; lauf.groesse() is the size
//       lauf.fuehre_aus(turtle, std::cout, progress);
//   if (lauf.fehlerzeile() != 0)
//       std::cerr << lauf.meldung("name.igel") << '\n';   // "name.igel:3: unknown command 'x'"
// The head: a UTF-8 byte-order mark is skipped; a UTF-16 script is refused. A first line that
// is a size line ("# size WxH") sets the size unless one is given, and is refused at line 1 if
// its size is not valid, given one or not. Without either the size is 305 x 297.
// The run sizes the turtle, clears it (clearscreen) and runs the lines up to the first that
// fails; lines end at '\n', a '\r' before it is a blank. A line longer than laengste_zeile
// bytes is refused (so an endless stream without line breaks ends).
class Skriptlauf {
public:
    // A script in memory; the text must live as long as the run.
    Skriptlauf(std::string_view text, std::optional<Groesse> vorgabe = std::nullopt);
    // A script read from datei's descriptor, from where it stands, a block at a time while it
    // runs (lines from a pipe run as they arrive): the memory it takes does not grow with the
    // script's length. Nothing may have been read through datei before; it stays open.
    Skriptlauf(std::FILE* datei, std::optional<Groesse> vorgabe = std::nullopt);

    Skriptlauf(Skriptlauf const&) = delete;
    Skriptlauf& operator=(Skriptlauf const&) = delete;

    enum class Ende { Fertig, Fehler, Abgebrochen };

    // Progress is reported every this many lines and after every line that fills the picture.
    static constexpr std::int64_t melde_alle = 64;
    static constexpr std::size_t laengste_zeile = std::size_t(1) << 20;

    // Everything before the first line runs: the turtle sized for the script, or why not, in this
    // order: an empty size; a size no bitmap takes; more than `verfuegbar` bytes (nothing: not
    // known, not weighed); memory the process may not have. The message, or nothing: then the
    // turtle has the size, or the script's own size line (which a bitmap does not take) is its
    // line 1's fault (fehlerzeile() 1), or the head had already failed.
    //   --size 0x5       -> "a picture of 0x5 pixels would be empty; each side from 1 to 65536"
    //   --size 40000x40000 -> "a picture of 40000x40000 pixels is too large; ..."
    //   "# size 40000x40000" -> nothing, fehlerzeile() 1, fehler() "a picture of 40000x40000 pixels is too large; ..."
    // fuehre_aus calls it when the caller has not, and reports its message at line 1.
    std::optional<std::string> bereite_vor(tigel& turtle, std::optional<std::uint64_t> verfuegbar = std::nullopt);

    // Progress is told as (line, lines) for a script in memory, (bytes read, bytes) for a
    // regular file (see laenge()) and (line, -1) for any other stream.
    Ende fuehre_aus(tigel& turtle, Druckzeilen const& ausgabe, Fortschritt const& fortschritt = {});
    Ende fuehre_aus(tigel& turtle, std::ostream& strom, Fortschritt const& fortschritt = {})
    {
        return fuehre_aus(turtle, in_strom(strom), fortschritt);
    }

    // Told after every command that ran (see Skript::setze_schritt); returning false ends the
    // run there as stopped.
    void setze_schritt(Skript::Schritt schritt) { m_schritt = std::move(schritt); }

    Groesse groesse() const { return m_groesse; }
    // The number of lines of a script in memory; of a stream, the lines read so far.
    std::int64_t zeilen() const { return m_zeilen; }
    // The bytes of a script read from a regular file, counted from where it stood; else nothing.
    std::optional<std::int64_t> laenge() const { return m_laenge; }

    // The line that failed (from 1) and what is wrong with it; 0 while nothing failed.
    std::int64_t fehlerzeile() const { return m_fehlerzeile; }
    std::string const& fehler() const { return m_fehler; }
    // Whether it was the stream that failed (the errno), not a line.
    int lesefehler() const { return m_lesefehler; }
    // "NAME:LINE: what is wrong", the name shown as messages show text; "NAME: reason" when
    // the stream could not be read.
    std::string meldung(std::string_view name) const;

private:
    void lies_kopf(std::optional<Groesse> vorgabe);
    // The next line without its '\n'; nothing at the end, or when it cannot be had (then
    // m_fehler is set). Valid until the next call.
    std::optional<std::string_view> naechste_zeile();
    // Reads the next block of the stream behind m_rest: false at its end or on an error.
    bool lade_nach();
    // The lines, run by skript; melde tells the progress.
    Ende laufe(Skript& skript, std::function<bool()> const& melde, bool melden);

    std::FILE* m_datei = nullptr;
    std::unique_ptr<char[]> m_puffer;
    std::size_t m_platz = 0; // of m_puffer
    std::string_view m_rest; // what is not yet run: of the text, or of m_puffer
    bool m_alles_da = true;
    std::int64_t m_verbraucht = 0;
    std::optional<std::int64_t> m_laenge;
    int m_lesefehler = 0;

    Groesse m_groesse = standard_groesse;
    bool m_groesse_vorgegeben = false;
    tigel const* m_bereit = nullptr; // the turtle bereite_vor sized
    std::int64_t m_zeilen = 0;
    std::int64_t m_zeilen_gelesen = 0;
    std::int64_t m_fehlerzeile = 0;
    std::string m_fehler;
    Skript::Schritt m_schritt;
};

}
