#pragma once

// What the command-line tools share beyond the turtle, free of any GUI library: files that
// appear whole or not at all, a progress line on the terminal, an end by signal that leaves
// nothing behind, and checks of memory and standard output.

#include "Lauf.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace igel {

// The system's text for an errno value; never "Unknown error" (then "error N").
std::string fehlertext(int errnum);

// A file written whole or not at all: into a temporary file beside it, renamed over it when
// done. A device, a pipe or another file that is not a regular file is written directly.
// A symbolic link is followed, so the file it points to is replaced, not the link.
// Only one at a time: the handlers of fange_signale remove its temporary file.
class Zieldatei {
public:
    Zieldatei() = default;
    Zieldatei(Zieldatei const&) = delete;
    Zieldatei& operator=(Zieldatei const&) = delete;
    ~Zieldatei() { verwirf(); }

    // Asks whether path can be written, leaving nothing behind: 0 or the errno.
    static int pruefe(std::string const& path);

    // Opens the temporary file: 0 or the errno.
    int oeffne(std::string const& path);
    std::FILE* datei() const { return m_file; }
    // Flushes, closes and puts the file in place: 0 or the errno; the temporary file is gone then.
    int uebernimm();
    // Closes and removes the temporary file; the file at path stays as it was.
    void verwirf();

private:
    std::FILE* m_file = nullptr;
    std::string m_ziel;
    bool m_direkt = false;
};

// SIGINT, SIGHUP and SIGTERM (unless ignored) erase the progress line, remove the temporary
// file of the open Zieldatei and end the program by the same signal, so the caller sees it.
void fange_signale();

// Progress as one line on standard error when that is a terminal, shown once work has run
// for a second, updated in place a few times a second:
//   "igel: 1200 of 5000 script lines, about 3 s left"
// An object of it is a Fortschritt (never stops the work). loesche() erases the line; call it
// before printing anything else.
class Fortschrittsanzeige {
public:
    // was: "script lines", "corners", ...; programm: the tool's name.
    Fortschrittsanzeige(std::string programm, std::string was);
    bool operator()(std::int64_t done, std::int64_t total);
    void loesche();
    void setze_was(std::string was) { m_was = std::move(was); }

private:
    std::string m_programm;
    std::string m_was;
    bool m_terminal = false;
    double m_start = 0;
    double m_zuletzt = -1;
};

// MemAvailable of /proc/meminfo in bytes; nothing where it cannot be read.
std::optional<std::uint64_t> verfuegbarer_speicher();

// Why a bitmap of this size cannot be made here (more memory than is available), or empty.
std::string speicher_fehlt(Groesse groesse);

// Whether the file open as fd and the file at path are the same file.
bool dieselbe_datei(int fd, std::string const& path);

// Call first thing in main: standard input, output or error that the caller closed get a
// file that cannot be used that way, so that no file the program opens takes their place and
// writes to a closed standard output fail ("Bad file descriptor").
void sichere_standardkanaele();

// Flushes standard output: 0, or the errno of a write that failed (also an earlier one, whose
// errno the caller may pass as frueher).
int beende_stdout(int frueher = 0);

}
