/*
 * Looks up the program's messages by their English text and fills their placeholders. text() first
 * runs the preparation set beforehand, then asks the catalogue given by nimm_katalog, or gettext
 * if none was given; without gettext the English comes back. A given catalogue is checked whole
 * when it is read, so lookups rely on its tables without checking again. The preparation, the flag
 * fest and the catalogue are shared by the whole process.
 */
#include "Texte.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#if !defined(__EMSCRIPTEN__)
#include <climits>
#include <filesystem>
#include <libintl.h>
#include <system_error>
#include <unistd.h>
#else
#include "Kataloge.h"
#endif

namespace igel {

namespace {

// A catalogue in the .mo format: a head of 32-bit words (magic, revision, count, where the
// original texts' table is, where the translations' table is), each table count pairs of
// (length, offset); the originals sorted by their bytes.
class Katalog {
public:
    static std::optional<Katalog> lies(std::string mo)
    {
        Katalog k;
        k.m_daten = std::move(mo);
        // The head is five words of 4 bytes; wort does not check its position, so a shorter input
        // has to be turned away before the first read.
        if (k.m_daten.size() < 20)
            return std::nullopt;
        std::uint32_t const kennung = k.wort(0);
        // The magic read in the machine's own byte order tells whether the file was written in the
        // other one; from here on wort swaps each word it reads, so this must come before the
        // reads below.
        if (kennung == 0xde120495u)
            k.m_vertauscht = true;
        else if (kennung != 0x950412deu)
            return std::nullopt;
        k.m_anzahl = k.wort(8);
        k.m_originale = k.wort(12);
        k.m_uebersetzungen = k.wort(16);
        // Every table and every text inside the bytes, each text ending in its NUL.
        for (std::uint32_t i = 0; i < k.m_anzahl; ++i)
            if (!k.text_bei(k.m_originale, i) || !k.text_bei(k.m_uebersetzungen, i))
                return std::nullopt;
        return k;
    }

    // Binary search, which relies on the originals being sorted by their bytes, as strcmp compares
    // them. The result points into m_daten or is englisch itself, so it must not outlive the
    // catalogue.
    char const* uebersetzung(char const* englisch) const
    {
        std::uint32_t unten = 0;
        std::uint32_t oben = m_anzahl;
        while (unten < oben) {
            std::uint32_t const mitte = unten + (oben - unten) / 2;
            int const vergleich = std::strcmp(englisch, *text_bei(m_originale, mitte));
            if (vergleich == 0) {
                char const* const uebersetzt = *text_bei(m_uebersetzungen, mitte);
                // An empty translation counts as missing.
                return *uebersetzt != '\0' ? uebersetzt : englisch;
            }
            if (vergleich < 0)
                oben = mitte;
            else
                unten = mitte + 1;
        }
        return englisch;
    }

private:
    // The caller makes sure that four bytes follow stelle. They are copied because a table may
    // start at an unaligned offset.
    std::uint32_t wort(std::size_t stelle) const
    {
        std::uint32_t w = 0;
        std::memcpy(&w, m_daten.data() + stelle, 4);
        return m_vertauscht ? __builtin_bswap32(w) : w;
    }

    std::optional<char const*> text_bei(std::uint32_t tabelle, std::uint32_t i) const
    {
        // In 64 bits, so that large 32-bit values from the file cannot wrap round and pass the
        // check.
        std::uint64_t const eintrag = std::uint64_t(tabelle) + std::uint64_t(i) * 8;
        if (eintrag + 8 > m_daten.size())
            return std::nullopt;
        std::uint64_t const laenge = wort(std::size_t(eintrag));
        std::uint64_t const stelle = wort(std::size_t(eintrag) + 4);
        // With >= there is room for the NUL: a text of length 3 at offset 28 needs byte 31, so at
        // least 32 bytes in all.
        if (stelle + laenge >= m_daten.size() || m_daten[std::size_t(stelle + laenge)] != '\0')
            return std::nullopt;
        return m_daten.data() + stelle;
    }

    // The tables are kept as offsets into these bytes, not as pointers, so a Katalog can be moved.
    std::string m_daten;
    bool m_vertauscht = false;
    std::uint32_t m_anzahl = 0;
    std::uint32_t m_originale = 0;
    std::uint32_t m_uebersetzungen = 0;
};

// The catalogue given by nimm_katalog, once given.
std::optional<Katalog>& fester_katalog()
{
    static std::optional<Katalog> katalog;
    return katalog;
}

// Set by the first nimm_katalog and never cleared: even after rejected bytes text() gives English
// instead of going back to gettext.
bool fest = false;

void (*g_vorbereitung)() = nullptr;

#if !defined(__EMSCRIPTEN__)
constexpr char const* domaene = "zarn";

// share/locale beside the program's bin/ (installed under any prefix, or the build tree's),
// else where the package installs it.
std::string katalogordner()
{
    char pfad[PATH_MAX];
    // readlink writes no NUL, so the string below is built from the length n.
    ssize_t const n = ::readlink("/proc/self/exe", pfad, sizeof pfad - 1);
    if (n > 0) {
        std::error_code fehler;
        // Two steps up from the executable: /opt/x/bin/prog gives /opt/x/share/locale.
        auto const ordner = std::filesystem::path(std::string(pfad, std::size_t(n))).parent_path().parent_path() / "share" / "locale";
        // The overload with an error code does not throw; a folder that cannot be examined counts
        // as absent.
        if (std::filesystem::is_directory(ordner, fehler))
            return ordner.string();
    }
    return ZARN_LOCALEDIR;
}

void binde()
{
    // The initialiser of a static local runs once, at the first call. The codeset makes gettext
    // return UTF-8 whatever the locale's own encoding.
    static bool const gebunden = [] {
        ::bindtextdomain(domaene, katalogordner().c_str());
        ::bind_textdomain_codeset(domaene, "UTF-8");
        return true;
    }();
    (void)gebunden;
}
#endif

}

void setze_textvorbereitung(void (*vorbereitung)())
{
    g_vorbereitung = vorbereitung;
}

void bereite_texte_vor()
{
    // The pointer is cleared before the call, so a preparation that itself calls text() does not
    // start again.
    if (auto* const vorbereitung = std::exchange(g_vorbereitung, nullptr))
        vorbereitung();
}

char const* text(char const* englisch)
{
    // The empty text is the catalogue's head, not a message.
    if (*englisch == '\0')
        return englisch;
    // Must come before the gettext lookup, which depends on the locale that the preparation may
    // set.
    bereite_texte_vor();
    if (fest)
        return fester_katalog() ? fester_katalog()->uebersetzung(englisch) : englisch;
#if !defined(__EMSCRIPTEN__)
    binde();
    return ::dgettext(domaene, englisch);
#else
    return englisch;
#endif
}

// Replacing the catalogue ends the life of the pointers text() returned from the previous one.
bool nimm_katalog(std::string mo)
{
    fest = true;
    // Noted before mo is moved from, since its content cannot be relied on afterwards.
    bool const englisch = mo.empty();
    fester_katalog() = englisch ? std::nullopt : Katalog::lies(std::move(mo));
    return englisch || fester_katalog().has_value();
}

bool nimm_eingebauten_katalog(std::string_view sprache)
{
#if defined(__EMSCRIPTEN__)
    // The bytes are passed with their length because a .mo file contains NULs.
    for (Eingebauter_katalog const& k : eingebaute_kataloge())
        if (k.sprache == sprache)
            return nimm_katalog(std::string(k.daten, k.laenge));
#else
    (void)sprache;
#endif
    return false;
}

std::string fuelle(std::string_view muster, std::initializer_list<std::string_view> werte)
{
    std::string ergebnis;
    auto wert = werte.begin();
    for (std::size_t i = 0; i < muster.size(); ++i) {
        // Only the pattern is scanned, so a {} inside a value stays as it is. "{}{}" with the
        // single value "a" gives "a{}"; surplus values are ignored.
        if (muster[i] == '{' && i + 1 < muster.size() && muster[i + 1] == '}' && wert != werte.end()) {
            ergebnis += *wert++;
            ++i;
        } else
            ergebnis += muster[i];
    }
    return ergebnis;
}

}
