#pragma once

#include <string_view>

namespace zarn {

// Checking an entered value against a range, and the messages the window shows for a value
// that is refused.

// Result code of a value check: 0 accepted, 1 not a number, 2 outside the range.
struct CheckResult {
    int code;
    double value;
};

inline constexpr std::string_view message_not_a_number = "Allgemeiner Eingabefehler!";
inline constexpr std::string_view message_out_of_range = "Die Eingabe liegt außerhalb des zulässigen Definitionsbereichs!";

// Reads the text with platform::text_to_real. Not readable: code 1. Read but below lower or
// above upper: code 2. In both cases value is previous. Otherwise code 0 and the value read.
// With previous 100, lower 10, upper 150:
//   "120"                 -> 0, 120
//   "10"                  -> 0, 10
//   "150"                 -> 0, 150
//   "150.000000000000001" -> 0, 150
//   "9.99"                -> 2, 100
//   "150.01"              -> 2, 100
//   "-50"                 -> 2, 100
//   "."                   -> 2, 100
//   "1E-400"              -> 2, 100
//   ""                    -> 1, 100
//   "abc"                 -> 1, 100
//   "1E400"               -> 1, 100
CheckResult check_real(std::string_view text, char decimal_separator, double previous, double lower, double upper);

// The message for a check result code: message_not_a_number for 1, message_out_of_range for 2,
// empty for anything else.
std::string_view check_message(int code);

}
