#include "Skriptlauf.h"

#include "Texte.h"
#include "Zeichen.h"
#include "platform/Bitmap.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace igel {

namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

// Bytes read from a stream at a time.
constexpr std::size_t block = std::size_t(1) << 16;

// A byte-order mark of UTF-16, or text that starts with an ASCII character and a NUL byte
// (or the other way round), as UTF-16 without a mark does.
bool sieht_nach_utf16_aus(std::string_view text)
{
    if (text.size() < 2)
        return false;
    auto const a = static_cast<unsigned char>(text[0]);
    auto const b = static_cast<unsigned char>(text[1]);
    return (a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF) || (a == 0 && b != 0 && b < 0x80) || (b == 0 && a != 0 && a < 0x80);
}

char const* zeilenende(std::string_view text)
{
    return text.empty() ? nullptr : static_cast<char const*>(std::memchr(text.data(), '\n', text.size()));
}

std::string zu_lange_zeile()
{
    return fuelle(text("the line is longer than {} MiB; not a turtle script"), { std::to_string(Skriptlauf::laengste_zeile >> 20) });
}

}

Skriptlauf::Skriptlauf(std::string_view text, std::optional<Groesse> vorgabe)
    : m_rest(text)
{
    m_zeilen = 1;
    std::string_view rest = text.substr(text.substr(0, utf8_bom.size()) == utf8_bom ? utf8_bom.size() : 0);
    for (char const *p = rest.data(), *ende = p + rest.size();
         (p = static_cast<char const*>(std::memchr(p, '\n', std::size_t(ende - p)))) != nullptr; ++p)
        ++m_zeilen;
    if (!rest.empty() && rest.back() == '\n')
        --m_zeilen;
    lies_kopf(vorgabe);
}

Skriptlauf::Skriptlauf(std::FILE* datei, std::optional<Groesse> vorgabe)
    : m_datei(datei)
    , m_alles_da(false)
{
    struct stat info { };
    if (::fstat(::fileno(datei), &info) == 0 && S_ISREG(info.st_mode)) {
        off_t const stelle = ::lseek(::fileno(datei), 0, SEEK_CUR);
        m_laenge = std::int64_t(info.st_size) - std::max<std::int64_t>(stelle, 0);
    }
    // The head: the first line, or as much of it as a line may have.
    while (!m_alles_da && !m_lesefehler && !zeilenende(m_rest) && m_rest.size() <= laengste_zeile)
        lade_nach();
    if (m_lesefehler) {
        m_fehlerzeile = 1;
        return;
    }
    lies_kopf(vorgabe);
}

void Skriptlauf::lies_kopf(std::optional<Groesse> vorgabe)
{
    m_groesse_vorgegeben = vorgabe.has_value();
    if (sieht_nach_utf16_aus(m_rest)) {
        m_fehlerzeile = 1;
        m_fehler = text("the script is UTF-16 text; save it as UTF-8");
        return;
    }
    if (m_rest.substr(0, utf8_bom.size()) == utf8_bom) {
        m_rest.remove_prefix(utf8_bom.size());
        m_verbraucht += std::int64_t(utf8_bom.size());
    }
    std::string_view const erste = m_rest.substr(0, std::min(m_rest.find('\n'), laengste_zeile + 1));
    if (ist_groessenzeile(erste)) {
        auto const kopfgroesse = groesse_im_kopf(erste);
        if (!kopfgroesse) {
            m_fehlerzeile = 1;
            m_fehler = fuelle(text("the size line is not '# size WxH' with {}: {}"), { erlaubte_seiten(), zitat(erste) });
            return;
        }
        if (!vorgabe)
            vorgabe = kopfgroesse;
    }
    if (vorgabe)
        m_groesse = *vorgabe;
}

std::optional<std::string> Skriptlauf::bereite_vor(tigel& turtle, std::optional<std::uint64_t> verfuegbar)
{
    if (m_fehlerzeile != 0)
        return std::nullopt;
    if (auto problem = leer(m_groesse))
        return problem;
    // A size no bitmap takes is refused for its size alone, before memory is weighed: a size
    // line's at line 1, as the script's own fault.
    if (!platform::Bitmap::fits(m_groesse.breite, m_groesse.hoehe)) {
        if (m_groesse_vorgegeben)
            return zu_gross(m_groesse);
        m_fehlerzeile = 1;
        m_fehler = zu_gross(m_groesse);
        return std::nullopt;
    }
    if (auto problem = speicher_fehlt(m_groesse, verfuegbar))
        return problem;
    // Memory the process may not have (a limit of its own) is the picture's size, not a line's.
    // The run begins with clearscreen, which finds the new picture in its colour already.
    if (!turtle.neue_groesse(m_groesse.breite, m_groesse.hoehe))
        return kein_speicher(m_groesse);
    m_bereit = &turtle;
    return std::nullopt;
}

bool Skriptlauf::lade_nach()
{
    if (m_alles_da || m_lesefehler)
        return false;
    // What is left moves to the front; the block is read behind it. The buffer grows as a
    // string would, twice as large at least, but is not cleared first: a short script touches
    // a page of it, not the block's sixteen.
    std::size_t const bleibt = m_rest.size();
    if (m_platz < bleibt + block) {
        std::size_t const platz = std::max(bleibt + block, 2 * m_platz);
        std::unique_ptr<char[]> groesser(new char[platz]);
        if (bleibt > 0)
            std::memcpy(groesser.get(), m_rest.data(), bleibt);
        m_puffer = std::move(groesser);
        m_platz = platz;
    } else if (bleibt > 0) {
        std::memmove(m_puffer.get(), m_rest.data(), bleibt);
    }
    // Whatever has arrived is taken: lines that come through a pipe run as they come.
    ssize_t n = 0;
    do
        n = ::read(::fileno(m_datei), m_puffer.get() + bleibt, block);
    while (n < 0 && errno == EINTR);
    m_rest = std::string_view(m_puffer.get(), bleibt + std::size_t(std::max<ssize_t>(n, 0)));
    if (n < 0)
        m_lesefehler = errno;
    else if (n == 0)
        m_alles_da = true;
    return n > 0;
}

std::optional<std::string_view> Skriptlauf::naechste_zeile()
{
    for (;;) {
        char const* const umbruch = zeilenende(m_rest);
        if (umbruch || m_alles_da) {
            if (!umbruch && m_rest.empty())
                return std::nullopt;
            std::size_t const n = umbruch ? std::size_t(umbruch - m_rest.data()) : m_rest.size();
            std::string_view const zeile = m_rest.substr(0, n);
            std::size_t const genommen = std::min(n + 1, m_rest.size());
            m_rest.remove_prefix(genommen);
            m_verbraucht += std::int64_t(genommen);
            if (zeile.size() > laengste_zeile) {
                m_fehler = zu_lange_zeile();
                return std::nullopt;
            }
            return zeile;
        }
        if (m_rest.size() > laengste_zeile) {
            m_fehler = zu_lange_zeile();
            return std::nullopt;
        }
        if (!lade_nach() && m_lesefehler)
            return std::nullopt;
    }
}

Skriptlauf::Ende Skriptlauf::fuehre_aus(tigel& turtle, Druckzeilen const& ausgabe, Fortschritt const& fortschritt)
{
    if (m_bereit != &turtle) {
        if (auto problem = bereite_vor(turtle)) {
            m_fehlerzeile = 1;
            m_fehler = std::move(*problem);
        }
    }
    if (m_fehlerzeile != 0)
        return Ende::Fehler;
    turtle.clearscreen();

    Skript skript(turtle, ausgabe);
    bool const im_speicher = m_datei == nullptr;
    std::int64_t const zeilen_im_text = m_zeilen;
    m_zeilen_gelesen = 0;
    std::function<bool()> const melde = [&] {
        std::int64_t const nummer = m_zeilen_gelesen;
        return im_speicher ? fortschritt(nummer, zeilen_im_text)
            : m_laenge     ? fortschritt(m_verbraucht, *m_laenge)
                           : fortschritt(nummer, -1);
    };
    // Loops and procedures report as they run, so that long work shows and can be stopped.
    if (fortschritt)
        skript.setze_fortschritt(melde);
    skript.setze_schritt(m_schritt);
    try {
        return laufe(skript, melde, bool(fortschritt));
    } catch (std::bad_alloc const&) {
        // Reading the next line (a line's own memory is told by the script with its line).
        m_fehlerzeile = m_zeilen_gelesen + 1;
        m_fehler = text("out of memory");
        return Ende::Fehler;
    }
}

Skriptlauf::Ende Skriptlauf::laufe(Skript& skript, std::function<bool()> const& melde, bool melden)
{
    bool const im_speicher = m_datei == nullptr;
    std::int64_t& nummer = m_zeilen_gelesen;
    std::int64_t naechste_meldung = melde_alle;
    auto const scheitert = [&](Skript::Fehler&& fehler) {
        m_fehlerzeile = fehler.zeile;
        m_fehler = std::move(fehler.text);
        return fehler.abgebrochen ? Ende::Abgebrochen : Ende::Fehler;
    };
    for (;;) {
        std::optional<std::string_view> const zeile = naechste_zeile();
        if (!zeile) {
            if (m_fehler.empty() && m_lesefehler == 0)
                break;
            m_fehlerzeile = nummer + 1;
            return Ende::Fehler;
        }
        ++nummer;
        if (!im_speicher)
            m_zeilen = nummer;
        if (std::optional<Skript::Fehler> problem = skript.lies(*zeile, nummer)) {
            Ende const ende = scheitert(std::move(*problem));
            if (ende == Ende::Abgebrochen)
                m_fehlerzeile = 0;
            return ende;
        }
        if (melden && (nummer >= naechste_meldung || skript.fuellte_bild())) {
            naechste_meldung = nummer + melde_alle;
            if (!melde())
                return Ende::Abgebrochen;
        }
    }
    if (std::optional<Skript::Fehler> problem = skript.schluss())
        return scheitert(std::move(*problem));
    return Ende::Fertig;
}

std::string Skriptlauf::meldung(std::string_view name) const
{
    if (m_lesefehler != 0) {
        bereite_texte_vor();
        return sichtbar(name) + ": " + std::strerror(m_lesefehler);
    }
    return sichtbar(name) + ":" + std::to_string(m_fehlerzeile) + ": " + m_fehler;
}

}
