/*
 * Checks typed numbers against a range and supplies the text for a refusal.
 */
#include "Radius.h"

#include "platform/Numbers.h"

#include <optional>

namespace zarn {

CheckResult check_real(std::string_view text, char decimal_separator, double previous, double lower, double upper)
{
    std::optional<double> const value = platform::text_to_real(text, decimal_separator);
    if (!value)
        return { 1, previous };
    if (*value < lower || *value > upper)
        return { 2, previous };
    return { 0, *value };
}

std::string_view check_message(int code)
{
    switch (code) {
    case 1:
        return message_not_a_number;
    case 2:
        return message_out_of_range;
    default:
        // Code 0 ends here as well.
        return {};
    }
}

}
