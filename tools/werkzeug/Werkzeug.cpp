#include "Werkzeug.h"

#include "skript/Texte.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <vector>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace werkzeug {

namespace {

// The process's file creation mask. Built for node, the C library keeps a mask of its own that
// starts at 0777 and never learns node's: the mask is node's.
mode_t dateimaske()
{
#ifdef __EMSCRIPTEN__
    return mode_t(EM_ASM_INT({ return typeof process == "object" && process.umask ? process.umask() : 0o022; }));
#else
    mode_t const maske = ::umask(0);
    ::umask(maske);
    return maske;
#endif
}

// For the signal handlers: the temporary file to remove, whether a progress line shows.
char g_temp[PATH_MAX + 16];
volatile std::sig_atomic_t g_temp_da = 0;
volatile std::sig_atomic_t g_zeile_zeigt = 0;

constexpr char loesch_folge[] = "\r\033[K";

// A C function, of this file alone.
extern "C" {
static void beende_durch_signal(int signalnummer)
{
    if (g_zeile_zeigt) {
        [[maybe_unused]] auto const n = ::write(STDERR_FILENO, loesch_folge, sizeof loesch_folge - 1);
    }
    if (g_temp_da)
        ::unlink(g_temp);
    ::signal(signalnummer, SIG_DFL);
    ::raise(signalnummer);
}
}

// Whether fange_signale was called, and whether its handlers are in place. They are put in
// place when there is something to clean up (a temporary file, a progress line), not at the
// start: a run that ends before has nothing to remove, and the default action of each of these
// signals ends it as the handler would.
bool g_signale_gewuenscht = false;
bool g_signale_da = false;

void richte_signale_ein()
{
    if (g_signale_da)
        return;
    g_signale_da = true;
    std::vector<int> signale { SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ,
        SIGVTALRM, SIGPROF, SIGIO, SIGPWR };
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
        signale.push_back(s);
    // One call a signal: the handler set and the old action read at once. A signal the caller
    // ignored gets that back, and while the signals are blocked, none can reach the handler in
    // between (one that came meanwhile is discarded when it is ignored again).
    sigset_t alle, vorher;
    sigfillset(&alle);
    ::sigprocmask(SIG_BLOCK, &alle, &vorher);
    struct sigaction aktion { };
    aktion.sa_handler = beende_durch_signal;
    sigemptyset(&aktion.sa_mask);
    for (int const s : signale) {
        struct sigaction alt { };
        if (::sigaction(s, &aktion, &alt) == 0 && alt.sa_handler == SIG_IGN)
            ::sigaction(s, &alt, nullptr);
    }
    ::sigprocmask(SIG_SETMASK, &vorher, nullptr);
}

// Before a temporary file is made or a progress line shown.
void signale_bei_bedarf()
{
    if (g_signale_gewuenscht)
        richte_signale_ein();
}

double sekunden()
{
    timespec t {};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The directory and the last part of a path: "a/b.png" -> "a", "b.png"; "b.png" -> ".", "b.png".
std::pair<std::string, std::string> teile(std::string const& pfad)
{
    std::size_t const slash = pfad.rfind('/');
    if (slash == std::string::npos)
        return { ".", pfad };
    return { slash == 0 ? "/" : pfad.substr(0, slash), pfad.substr(slash + 1) };
}

// Where the picture goes for path: the file itself, or the file a symbolic link points to.
struct Ziel {
    int fehler = 0;
    std::string pfad; // after following links
    bool da = false; // exists
    struct stat info { };
};

Ziel ziel_von(std::string const& pfad)
{
    Ziel ziel;
    ziel.pfad = pfad;
    struct stat verweis { };
    if (::lstat(pfad.c_str(), &verweis) != 0) {
        if (errno != ENOENT)
            ziel.fehler = errno;
        return ziel;
    }
    if (S_ISLNK(verweis.st_mode)) {
        // The system follows the link first, with its own rules for links (a loop; a link in a
        // sticky folder that the system does not follow for this user); what is not a regular
        // file, such as a pipe behind /dev/stdout, is written through the link itself.
        if (::stat(pfad.c_str(), &ziel.info) != 0) {
            ziel.fehler = errno == ENOENT ? haengender_link : errno;
            return ziel;
        }
        if (!S_ISREG(ziel.info.st_mode)) {
            ziel.da = true;
            return ziel;
        }
        // A file is replaced beside itself, in the folder the link leads to.
        char* const real = ::realpath(pfad.c_str(), nullptr);
        if (!real) {
            ziel.fehler = errno == ENOENT ? haengender_link : errno;
            return ziel;
        }
        ziel.pfad = real;
        std::free(real);
    }
    if (::stat(ziel.pfad.c_str(), &ziel.info) != 0) {
        ziel.fehler = errno;
        return ziel;
    }
    ziel.da = true;
    return ziel;
}

// Whether the file is the one open as standard output.
bool ist_stdout(struct stat const& info)
{
    struct stat ausgabe { };
    return ::fstat(STDOUT_FILENO, &ausgabe) == 0 && ausgabe.st_dev == info.st_dev && ausgabe.st_ino == info.st_ino;
}

// A file written where it is, without a temporary file.
bool direkt(struct stat const& info)
{
    return !S_ISREG(info.st_mode) || ist_stdout(info);
}

// Whether a new file of that name may be made in its directory: 0 or the errno.
int neu_moeglich(std::string const& pfad)
{
    auto const [ordner, name] = teile(pfad);
    if (name.empty())
        return EISDIR;
    long const laengster = ::pathconf(ordner.c_str(), _PC_NAME_MAX);
    if (laengster < 0)
        return errno;
    if (name.size() > std::size_t(laengster))
        return ENAMETOOLONG;
    if (::access(ordner.c_str(), W_OK | X_OK) != 0)
        return errno;
    return 0;
}

// The template of the temporary file beside path: its name, shortened so that the six
// characters mkstemp adds keep it within NAME_MAX.
std::string vorlage(std::string const& pfad)
{
    auto [ordner, name] = teile(pfad);
    constexpr std::size_t anhang = 7; // ".XXXXXX"
    if (name.size() + anhang > NAME_MAX)
        name.resize(NAME_MAX - anhang);
    return (pfad.find('/') == std::string::npos ? std::string() : (ordner == "/" ? ordner : ordner + "/")) + name + ".XXXXXX";
}

// Zieldatei::pruefe for what ziel_von found.
int pruefe_ziel(Ziel const& ziel)
{
    if (ziel.fehler)
        return ziel.fehler;
    if (!ziel.da)
        return neu_moeglich(ziel.pfad);
    if (S_ISDIR(ziel.info.st_mode))
        return EISDIR;
    if (::access(ziel.pfad.c_str(), W_OK) != 0)
        return errno;
    if (direkt(ziel.info))
        return 0;
    // Replaced through a temporary file in its directory.
    auto const [ordner, name] = teile(ziel.pfad);
    return ::access(ordner.c_str(), W_OK | X_OK) != 0 ? errno : 0;
}

}

std::string fehlertext(int errnum)
{
    if (errnum == haengender_link)
        return igel::text("not writing through dangling symlink");
    igel::bereite_texte_vor();
    char const* const text = std::strerror(errnum);
    if (!text || std::strncmp(text, "Unknown error", 13) == 0)
        return igel::fuelle(igel::text("error {}"), { std::to_string(errnum) });
    return text;
}

int Zieldatei::pruefe(std::string const& pfad)
{
    return pruefe_ziel(ziel_von(pfad));
}

int Zieldatei::oeffne(std::string const& pfad)
{
    verwirf();
    Ziel const ziel = ziel_von(pfad);
    if (int const fehler = pruefe_ziel(ziel))
        return fehler;
    m_ziel = ziel.pfad;
    if (ziel.da && direkt(ziel.info)) {
        m_direkt = true;
        int const fd = ist_stdout(ziel.info) ? ::dup(STDOUT_FILENO) : ::open(m_ziel.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return errno;
        m_file = ::fdopen(fd, "wb");
        if (!m_file) {
            int const fehler = errno;
            ::close(fd);
            return fehler;
        }
        return 0;
    }
    m_direkt = false;
    std::string const name = vorlage(m_ziel);
    if (name.size() >= sizeof g_temp)
        return ENAMETOOLONG;
    signale_bei_bedarf();
    std::memcpy(g_temp, name.c_str(), name.size() + 1);
    g_temp_da = 1;
    int const fd = ::mkostemp(g_temp, O_CLOEXEC);
    if (fd < 0) {
        int const fehler = errno;
        g_temp_da = 0;
        return fehler;
    }
    if (ziel.da) {
        // What the user set stays: the owner and group where this process may set them (the
        // group alone where only that), then the permission bits, which a change of owner clears.
        if (::fchown(fd, ziel.info.st_uid, ziel.info.st_gid) != 0) {
            // Only root gives a file away; a member of the group may still keep the group.
            [[maybe_unused]] int const gruppe = ::fchown(fd, uid_t(-1), ziel.info.st_gid);
        }
        ::fchmod(fd, ziel.info.st_mode & 07777);
    } else {
        ::fchmod(fd, 0666 & ~dateimaske());
    }
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        int const fehler = errno;
        ::close(fd);
        ::unlink(g_temp);
        g_temp_da = 0;
        return fehler;
    }
    return 0;
}

int Zieldatei::uebernimm()
{
    if (!m_file)
        return EBADF;
    errno = 0;
    int fehler = 0;
    if (std::fflush(m_file) != 0 || std::ferror(m_file))
        fehler = errno ? errno : EIO;
    if (!fehler && !m_direkt && ::fsync(::fileno(m_file)) != 0 && errno != EINVAL)
        fehler = errno;
    if (std::fclose(m_file) != 0 && !fehler)
        fehler = errno ? errno : EIO;
    m_file = nullptr;
    if (!fehler && !m_direkt && ::rename(g_temp, m_ziel.c_str()) != 0)
        fehler = errno;
    if (fehler && !m_direkt)
        ::unlink(g_temp);
    g_temp_da = 0;
    return fehler;
}

void Zieldatei::verwirf()
{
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
    g_signale_gewuenscht = true;
    if (g_temp_da || g_zeile_zeigt)
        richte_signale_ein();
}

Fortschrittsanzeige::Fortschrittsanzeige(std::string programm, Bedarfstext was)
    : Fortschrittsanzeige(std::move(programm), std::move(was), ::isatty(STDERR_FILENO) == 1 ? stderr : nullptr, sekunden)
{
}

Fortschrittsanzeige::Fortschrittsanzeige(std::string programm, Bedarfstext was, std::FILE* terminal, std::function<double()> uhr)
    : m_programm(std::move(programm))
    , m_was(std::move(was))
    , m_terminal(terminal)
    , m_uhr(std::move(uhr))
    , m_start(m_uhr())
{
}

bool Fortschrittsanzeige::operator()(std::int64_t erledigt, std::int64_t gesamt)
{
    if (!m_terminal)
        return true;
    double const now = m_uhr();
    double const vergangen = now - m_start;
    if (vergangen < 1 || now - m_zuletzt < 0.25)
        return true;
    m_zuletzt = now;
    if (gesamt < 0) {
        std::string const zeile = igel::fuelle(igel::text("{} so far"), { std::to_string(erledigt) + " " + m_was.text() });
        signale_bei_bedarf();
        std::fprintf(m_terminal, "\r%s: %s\033[K", m_programm.c_str(), zeile.c_str());
        std::fflush(m_terminal);
        g_zeile_zeigt = 1;
        return true;
    }
    std::string restzeit;
    // All of it done and the work still going (a long loop on the script's last line): no
    // estimate, as there is none to make.
    if (erledigt > 0 && gesamt > erledigt) {
        double const rest = vergangen * double(gesamt - erledigt) / double(erledigt);
        char zahl[32];
        if (rest < 120) {
            std::snprintf(zahl, sizeof zahl, "%.0f", rest);
            restzeit = igel::fuelle(igel::text(", about {} s left"), { zahl });
        } else if (rest < 7200) {
            std::snprintf(zahl, sizeof zahl, "%.0f", rest / 60);
            restzeit = igel::fuelle(igel::text(", about {} min left"), { zahl });
        } else {
            std::snprintf(zahl, sizeof zahl, "%.1f", rest / 3600);
            restzeit = igel::fuelle(igel::text(", about {} h left"), { zahl });
        }
    }
    std::string const zeile
        = igel::fuelle(igel::text("{} of {} {}"), { std::to_string(erledigt), std::to_string(gesamt), m_was.text() }) + restzeit;
    signale_bei_bedarf();
    std::fprintf(m_terminal, "\r%s: %s\033[K", m_programm.c_str(), zeile.c_str());
    std::fflush(m_terminal);
    g_zeile_zeigt = 1;
    return true;
}

void Fortschrittsanzeige::loesche()
{
    if (!g_zeile_zeigt)
        return;
    g_zeile_zeigt = 0;
    if (m_terminal) {
        std::fputs(loesch_folge, m_terminal);
        std::fflush(m_terminal);
    }
}

std::optional<std::uint64_t> verfuegbarer_speicher()
{
    // Read whole with the C library's calls: a C++ stream would set up its locale first, which
    // costs a short run more than the file. The file is some 1.5 KB, a line "Key: value kB"
    // each, the value in KiB.
    std::FILE* const datei = std::fopen("/proc/meminfo", "re");
    if (!datei)
        return std::nullopt;
    char puffer[16384];
    std::size_t const n = std::fread(puffer, 1, sizeof puffer, datei);
    std::fclose(datei);
    std::string_view const inhalt(puffer, n);
    constexpr std::string_view schluessel = "MemAvailable:";
    for (std::size_t zeile = 0; zeile < inhalt.size();) {
        std::size_t const ende = std::min(inhalt.find('\n', zeile), inhalt.size());
        if (inhalt.substr(zeile, schluessel.size()) == schluessel) {
            std::size_t k = zeile + schluessel.size();
            while (k < ende && inhalt[k] == ' ')
                ++k;
            std::uint64_t wert = 0;
            auto const [bis, fehler] = std::from_chars(inhalt.data() + k, inhalt.data() + ende, wert);
            if (fehler != std::errc() || bis == inhalt.data() + k)
                return std::nullopt;
            return wert * 1024;
        }
        zeile = ende + 1;
    }
    return std::nullopt;
}

int Zeilenausgabe::schreibe(std::string_view zeilen)
{
    if (m_puffer.size() + zeilen.size() > PIPE_BUF)
        if (int const fehler = zeilen_ende())
            return fehler;
    m_puffer.append(zeilen);
    return m_fehler;
}

int Zeilenausgabe::zeilen_ende()
{
    if (m_fehler != 0 || m_puffer.empty())
        return m_fehler;
    // What went out through stdio before goes first.
    if (std::fflush(stdout) != 0) {
        m_fehler = errno != 0 ? errno : EIO;
        return m_fehler;
    }
    char const* p = m_puffer.data();
    std::size_t rest = m_puffer.size();
    while (rest > 0) {
        ssize_t const n = ::write(STDOUT_FILENO, p, rest);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_fehler = n < 0 ? errno : EIO;
            break;
        }
        p += n;
        rest -= std::size_t(n);
    }
    m_puffer.clear();
    return m_fehler;
}

bool dieselbe_datei(int fd, std::string const& pfad)
{
    struct stat a {
    }, b {};
    return ::fstat(fd, &a) == 0 && ::stat(pfad.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void sichere_standardkanaele()
{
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
