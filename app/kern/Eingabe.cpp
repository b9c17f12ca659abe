/*
 * Turns typed text into a checked number and a refusal code into its message, keeping no state of
 * its own.
 */
#include "Eingabe.h"

#include "platform/Numbers.h"

#include <optional>

namespace zarn {

Eingabepruefung pruefe_eingabe(std::string_view text, char trennzeichen, double vorher, double untergrenze, double obergrenze)
{
    std::optional<double> const wert = platform::text_to_real(text, trennzeichen);
    if (!wert)
        return { 1, vorher };
    // Both limits are themselves accepted. vorher is handed back without being checked against
    // them.
    if (*wert < untergrenze || *wert > obergrenze)
        return { 2, vorher };
    return { 0, *wert };
}

std::string_view eingabe_meldung(int code)
{
    switch (code) {
    case 1:
        return meldung_keine_zahl;
    case 2:
        return meldung_ausserhalb;
    default:
        return {};
    }
}

}
