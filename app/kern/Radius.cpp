/*
 * Turns the text of a number field into a value within bounds or a code with the previous value,
 * and a code into its message.
 */
#include "Radius.h"

#include "platform/Numbers.h"

#include <optional>

namespace zarn {

Eingabepruefung pruefe_eingabe(std::string_view text, char decimal_separator, double previous, double lower, double upper)
{
    std::optional<double> const value = platform::text_to_real(text, decimal_separator);
    if (!value)
        return { 1, previous };
    // Both bounds are themselves accepted: with 10 to 150, 150 gives code 0.
    if (*value < lower || *value > upper)
        return { 2, previous };
    return { 0, *value };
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
