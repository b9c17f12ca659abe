#pragma once

// What the command-line tools share beyond the turtle, free of any GUI library: files that
// appear whole or not at all, a progress line on the terminal, an end by signal that leaves
// nothing behind, and checks of memory and standard output.

#include "Bedarfstext.h"
#include "skript/Skriptlauf.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace werkzeug {

// Not an errno: a symbolic link that points to nothing, which is not written through.
inline constexpr int haengender_link = -1;

// The system's text for an errno value; never "Unknown error" (then "error N").
// haengender_link -> "not writing through dangling symlink".
std::string fehlertext(int errnum);

// A file written whole or not at all: into a temporary file beside it, renamed over it when
// done, so the file at the path is a new one (a new inode: other hard links keep the old
// contents, access control lists are not carried over). A file that is replaced keeps its
// permission bits, and its owner and group as far as the process may set them; a new file
// gets 0666 less the umask.
// A symbolic link to a file stays, and the file it points to is replaced; a dangling link or
// a loop of links is refused. A fifo or a device is opened once and written directly; the
// file open as standard output is written through that descriptor, never opened again.
// Only one at a time: the handlers of fange_signale remove its temporary file.
class Zieldatei {
public:
    Zieldatei() = default;
    Zieldatei(Zieldatei const&) = delete;
    Zieldatei& operator=(Zieldatei const&) = delete;
    ~Zieldatei() { verwirf(); }

    // Asks whether path can be written, opening nothing and leaving nothing behind: 0, an
    // errno (EACCES for a file the user may not write, ENAMETOOLONG for a name the directory
    // does not take, EISDIR, ELOOP) or haengender_link.
    static int pruefe(std::string const& pfad);

    // Opens the temporary file (or the fifo, the device): 0 or as pruefe.
    int oeffne(std::string const& pfad);
    std::FILE* datei() const { return m_file; }
    // Flushes, syncs, closes and puts the file in place: 0 or the errno; the temporary file is
    // gone then and the previous file, if anything failed, as it was.
    int uebernimm();
    // Closes and removes the temporary file; the file at path stays as it was.
    void verwirf();

private:
    std::FILE* m_file = nullptr;
    std::string m_ziel;
    bool m_direkt = false;
};

// Every signal whose default action ends the program (unless ignored; the faults SIGSEGV,
// SIGBUS, SIGILL, SIGFPE, SIGTRAP and SIGSYS keep their default) erases the progress line,
// removes the temporary file of the open Zieldatei and ends the program by the same signal,
// so the caller sees it. The handlers are put in place once there is something to clean up (the
// first temporary file, the first progress line), so a short run makes no calls for them.
void fange_signale();

// Progress as one line on standard error when that is a terminal, shown once work has run
// for a second, updated in place a few times a second:
//   "igel: 1200 of 5000 script lines, about 3 s left"
// or, where the total is not known (total < 0):
//   "igel: 1200 script lines so far"
// An object of it is a Fortschritt (never stops the work). loesche() erases the line; call it
// before printing anything else.
class Fortschrittsanzeige {
public:
    // was: "script lines", "corners", ... (made when a line shows); programm: the tool's name.
    Fortschrittsanzeige(std::string programm, Bedarfstext was);
    // The line on terminal, as if it were one, at the times the clock (in seconds) says.
    Fortschrittsanzeige(std::string programm, Bedarfstext was, std::FILE* terminal, std::function<double()> uhr);
    bool operator()(std::int64_t erledigt, std::int64_t gesamt);
    void loesche();
    void setze_was(Bedarfstext was) { m_was = std::move(was); }

private:
    std::string m_programm;
    Bedarfstext m_was;
    std::FILE* m_terminal = nullptr; // nothing: not a terminal
    std::function<double()> m_uhr;
    double m_start = 0;
    double m_zuletzt = -1;
};

// MemAvailable of /proc/meminfo in bytes, what igel::speicher_fehlt weighs a picture against;
// nothing where it cannot be read.
std::optional<std::uint64_t> verfuegbarer_speicher();

// Writes a whole line (or lines) to standard output with one write where it can, so that a
// program ended by a signal leaves whole lines only: up to PIPE_BUF bytes are collected and
// written at once (a pipe takes such a write whole or not at all). 0 or the errno of a write
// that failed; zeilen_ende() writes what is collected.
class Zeilenausgabe {
public:
    ~Zeilenausgabe() { [[maybe_unused]] int const e = zeilen_ende(); }
    [[nodiscard]] int schreibe(std::string_view zeilen);
    [[nodiscard]] int zeilen_ende();

private:
    std::string m_puffer;
    int m_fehler = 0;
};

// Whether the file open as fd and the file at path are the same file.
bool dieselbe_datei(int fd, std::string const& pfad);

// Call first thing in main: standard input, output or error that the caller closed get a
// file that cannot be used that way, so that no file the program opens takes their place and
// writes to a closed standard output fail ("Bad file descriptor").
void sichere_standardkanaele();

// Flushes standard output: 0, or the errno of a write that failed (also an earlier one, whose
// errno the caller may pass as frueher).
int beende_stdout(int frueher = 0);

}
