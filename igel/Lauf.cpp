/*
 * Reads the head of a script and then hands its lines to a Skript that drives the turtle. The
 * constructor settles the line count and picture size or records an error in m_fehlerzeile and
 * m_fehler, which fuehre_aus checks first and meldung turns into text. The script is held as a
 * view, so the caller must keep it alive until the run is over.
 */
#include "Lauf.h"

#include <algorithm>
#include <cstring>

namespace igel {

namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

// A byte-order mark of UTF-16, or text that starts with an ASCII character and a NUL byte
// (or the other way round), as UTF-16 without a mark does.
bool sieht_nach_utf16_aus(std::string_view text)
{
    if (text.size() < 2)
        return false;
    // Plain char may be signed; 0xFF would then compare as -1.
    auto const a = static_cast<unsigned char>(text[0]);
    auto const b = static_cast<unsigned char>(text[1]);
    return (a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF) || (a == 0 && b != 0 && b < 0x80) || (b == 0 && a != 0 && a < 0x80);
}

}

Skriptlauf::Skriptlauf(std::string_view text, std::optional<Groesse> vorgabe)
    : m_text(text)
{
    if (m_text.substr(0, utf8_bom.size()) == utf8_bom)
        m_text.remove_prefix(utf8_bom.size());
    // One more than the line breaks, less one if the text ends with one: "a\nb" and "a\nb\n" both
    // give 2.
    m_zeilen = 1;
    for (char const *p = m_text.data(), *end = p + m_text.size();
         (p = static_cast<char const*>(std::memchr(p, '\n', std::size_t(end - p)))) != nullptr; ++p)
        ++m_zeilen;
    if (!m_text.empty() && m_text.back() == '\n')
        --m_zeilen;

    // Looks at the text as given; a UTF-8 mark starts with EF BB, which matches no case.
    if (sieht_nach_utf16_aus(text)) {
        m_fehlerzeile = 1;
        m_fehler = "the script is UTF-16 text; save it as UTF-8";
        return;
    }
    std::string_view const first = m_text.substr(0, m_text.find('\n'));
    if (ist_groessenzeile(first)) {
        auto const size = groesse_im_kopf(first);
        if (!size) {
            m_fehlerzeile = 1;
            m_fehler = "the size line is not '# size WxH' with each side from 1 to 65536: " + zitat(first);
            return;
        }
        if (!vorgabe)
            vorgabe = size;
    }
    if (vorgabe)
        m_groesse = *vorgabe;
}

Skriptlauf::Ende Skriptlauf::fuehre_aus(tigel& turtle, std::ostream& out, Fortschritt const& fortschritt)
{
    // Also refuses another run after a failed one, as nothing resets the error.
    if (m_fehlerzeile != 0)
        return Ende::Fehler;
    if (!turtle.set_size(m_groesse.breite, m_groesse.hoehe)) {
        m_fehlerzeile = 1;
        m_fehler = zu_gross(m_groesse);
        return Ende::Fehler;
    }
    turtle.clearscreen();

    // New for each run, so named turtles do not carry over.
    Skript skript(turtle, out);
    char const* p = m_text.data();
    char const* const end = p + m_text.size();
    std::int64_t nummer = 0;
    std::int64_t naechste_meldung = melde_alle;
    while (nummer < m_zeilen) {
        char const* const newline = static_cast<char const*>(std::memchr(p, '\n', std::size_t(end - p)));
        char const* const stop = newline ? newline : end;
        std::string_view const line(p, std::size_t(stop - p));
        p = newline ? newline + 1 : end;
        ++nummer;
        if (std::optional<std::string> error = skript.zeile(line)) {
            m_fehlerzeile = nummer;
            m_fehler = std::move(*error);
            return Ende::Fehler;
        }
        if (fortschritt && (nummer >= naechste_meldung || skript.fuellte_bild())) {
            naechste_meldung = nummer + melde_alle;
            if (!fortschritt(nummer, m_zeilen))
                return Ende::Abgebrochen;
        }
    }
    return Ende::Fertig;
}

std::string Skriptlauf::meldung(std::string_view name) const
{
    return sichtbar(name) + ":" + std::to_string(m_fehlerzeile) + ": " + m_fehler;
}

}
