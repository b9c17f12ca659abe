/*
 * Reads a picture size from text such as "200x150" and words the messages for sizes that are
 * refused. lies_groesse judges only the form and each side's range; an empty picture or one short
 * of memory is left to leer and speicher_fehlt, which give a message or nothing. The functions
 * share no state, and the messages go through text() for the catalogue and fuelle for their
 * numbers.
 */
#include "Groesse.h"

#include "Texte.h"

#include "platform/Bitmap.h"

#include <charconv>

namespace igel {

namespace {

std::string gezeigt(Groesse groesse)
{
    return std::to_string(groesse.breite) + "x" + std::to_string(groesse.hoehe);
}

}

std::optional<Groesse> lies_groesse(std::string_view text)
{
    auto const x = text.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    auto seite = [](std::string_view ziffern) -> std::optional<std::int32_t> {
        std::int32_t wert = 0;
        auto const [ende, fehler] = std::from_chars(ziffern.data(), ziffern.data() + ziffern.size(), wert);
        // The empty test comes first because front() needs a character. from_chars takes a '-', so
        // "-0" would otherwise pass as 0. In "1x2x3" the second side is "2x3", where reading stops
        // before the end, so it is refused.
        if (ziffern.empty() || ziffern.front() == '-' || fehler != std::errc {} || ende != ziffern.data() + ziffern.size()
            || wert > platform::Bitmap::max_side)
            return std::nullopt;
        return wert;
    };
    auto const breite = seite(text.substr(0, x));
    auto const hoehe = seite(text.substr(x + 1));
    if (!breite || !hoehe)
        return std::nullopt;
    return Groesse { *breite, *hoehe };
}

std::string erlaubte_seiten()
{
    return fuelle(text("each side from 1 to {}"), { std::to_string(platform::Bitmap::max_side) });
}

std::optional<std::string> leer(Groesse groesse)
{
    if (groesse.breite != 0 && groesse.hoehe != 0)
        return std::nullopt;
    return fuelle(text("a picture of {} pixels would be empty; {}"), { gezeigt(groesse), erlaubte_seiten() });
}

std::string kein_speicher(Groesse groesse)
{
    // Widened before multiplying: 65536 x 65536 overflows 32 bits, while the 2^34 bytes of such a
    // picture fit in 64.
    std::uint64_t const bytes = std::uint64_t(groesse.breite) * std::uint64_t(groesse.hoehe) * 4;
    // Rounded up: a picture that needs a byte more than a MiB is not said to need that MiB alone.
    return fuelle(text("a picture of {}x{} pixels needs {} MiB of memory, more than this process may have"),
        { std::to_string(groesse.breite), std::to_string(groesse.hoehe), std::to_string((bytes + (1 << 20) - 1) >> 20) });
}

std::optional<std::string> speicher_fehlt(Groesse groesse, std::optional<std::uint64_t> verfuegbar)
{
    std::uint64_t const bytes = std::uint64_t(groesse.breite) * std::uint64_t(groesse.hoehe) * 4;
    if (!verfuegbar || bytes <= *verfuegbar)
        return std::nullopt;
    return fuelle(text("a picture of {}x{} pixels needs {} MiB of memory, but only {} MiB are available"),
        { std::to_string(groesse.breite), std::to_string(groesse.hoehe), std::to_string((bytes + (1 << 20) - 1) >> 20),
            std::to_string(*verfuegbar >> 20) });
}

std::string zu_gross(Groesse groesse)
{
    return fuelle(text("a picture of {} pixels is too large; at most {} pixels, {}"),
        { gezeigt(groesse), std::to_string(platform::Bitmap::max_pixels), erlaubte_seiten() });
}

}
