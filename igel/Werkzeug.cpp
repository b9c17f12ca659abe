/*
 * Handles a command-line tool's dealings with the system: its output file, signals, progress line,
 * memory check and standard channels. Zieldatei writes a regular file under a temporary name
 * beside the target; uebernimm then renames it into place, while verwirf deletes it. The temporary
 * name and its flag are globals shared with the signal handler, so only one such file may be open
 * at a time, and pruefe, which uses them too, belongs before the real oeffne.
 */
#include "Werkzeug.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace igel {

namespace {

// For the signal handlers: the temporary file to remove, whether a progress line shows.
char g_temp[PATH_MAX + 16];
volatile std::sig_atomic_t g_temp_da = 0;
volatile std::sig_atomic_t g_zeile_zeigt = 0;

// Back to the start of the line, then erase to its end.
constexpr char loesch_folge[] = "\r\033[K";

// Restricted to calls allowed in a signal handler, hence write instead of stdio. Raising the
// signal again with its default action lets the parent process see what ended the tool.
extern "C" void beende_durch_signal(int signal_number)
{
    if (g_zeile_zeigt) {
        [[maybe_unused]] auto const n = ::write(STDERR_FILENO, loesch_folge, sizeof loesch_folge - 1);
    }
    if (g_temp_da)
        ::unlink(g_temp);
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

// Only differences mean anything; setting the system's clock does not disturb them.
double sekunden()
{
    timespec t {};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The file a path names after following symbolic links, or the path itself if it does not exist.
std::string aufgeloest(std::string const& path)
{
    // Without this, the rename in uebernimm would replace a symbolic link instead of the file it
    // points to.
    char* const real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string result(real);
    std::free(real);
    return result;
}

// False for a path that does not exist, which is then created as a regular file.
bool ist_andere_art(std::string const& path)
{
    struct stat s { };
    return ::stat(path.c_str(), &s) == 0 && !S_ISREG(s.st_mode);
}

}

std::string fehlertext(int errnum)
{
    char const* const text = std::strerror(errnum);
    if (!text || std::strncmp(text, "Unknown error", 13) == 0)
        return "error " + std::to_string(errnum);
    return text;
}

int Zieldatei::pruefe(std::string const& path)
{
    // Goes through a real opening; an existing regular file keeps its content, as only a temporary
    // one is made.
    Zieldatei probe;
    int const error = probe.oeffne(path);
    probe.verwirf();
    return error;
}

int Zieldatei::oeffne(std::string const& path)
{
    verwirf();
    m_ziel = aufgeloest(path);
    if (ist_andere_art(m_ziel)) {
        struct stat s { };
        ::stat(m_ziel.c_str(), &s);
        if (S_ISDIR(s.st_mode))
            return EISDIR;
        // Devices and pipes such as /dev/null are written in place; a rename would put a regular
        // file there.
        m_direkt = true;
        m_file = std::fopen(m_ziel.c_str(), "wb");
        return m_file ? 0 : errno;
    }
    m_direkt = false;
    // In the target's directory, because rename cannot cross file systems.
    std::string const name = m_ziel + ".XXXXXX";
    if (name.size() >= sizeof g_temp)
        return ENAMETOOLONG;
    std::memcpy(g_temp, name.c_str(), name.size() + 1);
    // Set before the file exists, so a signal just after its creation still removes it; a signal
    // earlier finds nothing to unlink.
    g_temp_da = 1;
    int const fd = ::mkstemp(g_temp);
    if (fd < 0) {
        int const error = errno;
        g_temp_da = 0;
        return error;
    }
    // mkstemp creates the file with mode 0600. The mask can be read only by setting it; with 022
    // the file gets 0644.
    mode_t const mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        // Kept now, since close and unlink may overwrite errno.
        int const error = errno;
        ::close(fd);
        ::unlink(g_temp);
        g_temp_da = 0;
        return error;
    }
    return 0;
}

int Zieldatei::uebernimm()
{
    if (!m_file)
        return EBADF;
    errno = 0;
    int error = 0;
    if (std::fflush(m_file) != 0 || std::ferror(m_file))
        error = errno ? errno : EIO;
    // Data goes to disk before the rename, or a crash could leave the new name on an incomplete
    // file. EINVAL means the file cannot be synced and is let pass.
    if (!error && !m_direkt && ::fsync(::fileno(m_file)) != 0 && errno != EINVAL)
        error = errno;
    // Closed even after an error; the first error is the one reported.
    if (std::fclose(m_file) != 0 && !error)
        error = errno ? errno : EIO;
    m_file = nullptr;
    if (!error && !m_direkt && ::rename(g_temp, m_ziel.c_str()) != 0)
        error = errno;
    if (error && !m_direkt)
        ::unlink(g_temp);
    g_temp_da = 0;
    return error;
}

void Zieldatei::verwirf()
{
    // After uebernimm there is no open file, so a later call deletes nothing.
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
        if (!m_direkt)
            ::unlink(g_temp);
    }
    if (!m_direkt)
        g_temp_da = 0;
}

void fange_signale()
{
    for (int const s : { SIGINT, SIGHUP, SIGTERM }) {
        struct sigaction old { };
        ::sigaction(s, nullptr, &old);
        // An ignored signal stays ignored, as SIGHUP is under nohup.
        if (old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action { };
        action.sa_handler = beende_durch_signal;
        sigemptyset(&action.sa_mask);
        ::sigaction(s, &action, nullptr);
    }
}

Fortschrittsanzeige::Fortschrittsanzeige(std::string programm, std::string was)
    : m_programm(std::move(programm))
    , m_was(std::move(was))
    , m_terminal(::isatty(STDERR_FILENO) == 1)
    , m_start(sekunden())
{
}

bool Fortschrittsanzeige::operator()(std::int64_t done, std::int64_t total)
{
    if (!m_terminal)
        return true;
    double const now = sekunden();
    double const elapsed = now - m_start;
    // Silent for the first second, then at most four updates a second.
    if (elapsed < 1 || now - m_zuletzt < 0.25)
        return true;
    m_zuletzt = now;
    char left[64] = "";
    if (done > 0 && total >= done) {
        // Assumes a steady pace: 25 of 100 steps in 10 s leave 10 * 75 / 25 = 30 s.
        double const rest = elapsed * double(total - done) / double(done);
        if (rest < 120)
            std::snprintf(left, sizeof left, ", about %.0f s left", rest);
        else if (rest < 7200)
            std::snprintf(left, sizeof left, ", about %.0f min left", rest / 60);
        else
            std::snprintf(left, sizeof left, ", about %.1f h left", rest / 3600);
    }
    std::fprintf(stderr, "\r%s: %lld of %lld %s%s\033[K", m_programm.c_str(), static_cast<long long>(done), static_cast<long long>(total),
        m_was.c_str(), left);
    std::fflush(stderr);
    g_zeile_zeigt = 1;
    return true;
}

void Fortschrittsanzeige::loesche()
{
    if (!g_zeile_zeigt)
        return;
    g_zeile_zeigt = 0;
    std::fputs(loesch_folge, stderr);
    std::fflush(stderr);
}

std::optional<std::uint64_t> verfuegbarer_speicher()
{
    std::ifstream in("/proc/meminfo");
    std::string key;
    std::uint64_t value = 0;
    std::string unit;
    while (in >> key >> value) {
        // Takes the rest of the line, so the next read starts at a key.
        std::getline(in, unit);
        if (key == "MemAvailable:")
            return value * 1024;
    }
    return std::nullopt;
}

std::string speicher_fehlt(Groesse groesse)
{
    // In 64 bits, as 65536x65536 needs 2^34 bytes, or 16384 MiB.
    std::uint64_t const bytes = std::uint64_t(groesse.breite) * std::uint64_t(groesse.hoehe) * 4;
    auto const available = verfuegbarer_speicher();
    // If the available memory is unknown, no objection is made.
    if (!available || bytes <= *available)
        return {};
    std::ostringstream text;
    text << "a picture of " << groesse.breite << "x" << groesse.hoehe << " pixels needs " << (bytes >> 20) << " MiB of memory, but only "
         << (*available >> 20) << " MiB are available";
    return text.str();
}

bool dieselbe_datei(int fd, std::string const& path)
{
    struct stat a {
    }, b {};
    // Device and inode together identify a file, whatever path leads to it.
    return ::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void sichere_standardkanaele()
{
    // A closed channel's number would go to the next file opened, and output meant for the channel
    // would land in it.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0)
            continue;
        // Opened the other way round: reading standard input, writing the others fails.
        int const opened = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

int beende_stdout(int frueher)
{
    errno = 0;
    if (std::fflush(stdout) != 0)
        return errno ? errno : EIO;
    // The flush can succeed although an earlier write failed; the stream's error flag still tells.
    if (!std::ferror(stdout))
        return 0;
    // An earlier write failed; its reason is gone unless the caller kept it.
    if (frueher != 0)
        return frueher;
    if (::fcntl(STDOUT_FILENO, F_GETFD) < 0)
        return EBADF;
    return EIO;
}

}
