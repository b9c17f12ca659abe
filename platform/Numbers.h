#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Number reading and writing as the program shows it to the user. The decimal separator is
// always passed in ('.' or ','); nothing here depends on the process locale. Intermediate
// values are rounded to a 64-bit mantissa, as the 80-bit extended type holds them, and kept in
// long double, which holds them exactly on x86 (80 bits) and 64-bit ARM (128 bits); the build
// refuses a long double too small for that.

// ---------------------------------------------------------------------------------------------
// Text to real.
//
// Accepted text: any number of ' ' (no tab or other blank), an optional '+' or '-' directly
// before the number, digits with at most one decimal separator (digits may be missing on one
// side of it, a lone separator reads as 0), an optional exponent ('E' or 'e', an optional sign,
// digits that may be missing), then any number of ' '. The exponent takes a further digit only
// while its value so far is below 500, so "1E500" is read but "1E5000" is refused.
//
// The digits are converted exactly and rounded once to extended precision (correctly rounded
// for up to 40 significant digits; further digits only decide the last rounding), then rounded
// to double. A result that is infinite as a double is refused; one too small for a double
// becomes zero. The sign is applied last, so "-0" and "-1E-400" give -0.0.
//
// Returns the double, or nothing if the text is refused.
//
//   "120"                 -> 120
//   " 120 "               -> 120
//   "1.2E2"               -> 120
//   "+5"                  -> 5
//   "-50"                 -> -50
//   "5."                  -> 5
//   ".5"                  -> 0.5
//   "."                   -> 0
//   "-."                  -> -0
//   "12E"                 -> 12
//   "12E+"                -> 12
//   "12,5" (',')          -> 12.5
//   "150.000000000000001" -> 150
//   "1E-400"              -> 0
//   ""                    -> refused
//   "   "                 -> refused
//   "-"                   -> refused
//   "E5"                  -> refused
//   "abc"                 -> refused
//   "12a"                 -> refused
//   "\t120"               -> refused
//   "- 5"                 -> refused
//   "12.5" (',')          -> refused
//   "1.2.3"               -> refused
//   "1E400"               -> refused (too large for a double)
//   "1E4999"              -> refused (too large)
//   "1E5000"              -> refused (exponent too long)
std::optional<double> text_to_real(std::string_view text, char decimal_separator);

// ---------------------------------------------------------------------------------------------
// Real to text, general form.
//
// The value rounded to 15 significant digits, without trailing zeros; the separator only when
// fraction digits follow. Plain notation when the first significant digit stands between
// 10^-4 and 10^14 (after the rounding), otherwise mantissa and "E" with the exponent (sign only
// when negative, no leading zeros). Zero, also -0.0, is "0".
//
//   120                 -> "120"
//   12.5                -> "12.5"
//   12.5 (',')          -> "12,5"
//   -2.5                -> "-2.5"
//   0.1                 -> "0.1"
//   1.0 / 3             -> "0.333333333333333"
//   2.0 / 3             -> "0.666666666666667"
//   99.99               -> "99.99"
//   0.0001              -> "0.0001"
//   0.00001             -> "1E-5"
//   1.5e-7              -> "1.5E-7"
//   999999999999999     -> "999999999999999"
//   999999999999999.9   -> "1E15"
//   1e15                -> "1E15"
//   123456789012345678  -> "1.23456789012346E17"
//   0                   -> "0"
//   NaN                 -> "NAN"
//   +/-infinity         -> "INF" / "-INF"
std::string real_to_text_general(double value, char decimal_separator);

// ---------------------------------------------------------------------------------------------
// Real to text with a pattern of '#' digits: "###.#" is fraction_digits 1, "#.######" is 6.
//
// The value is taken to 18 significant decimal digits (rounded half away from zero), and that
// decimal number is rounded to fraction_digits places, a dropped 5 rounding away from zero.
// The integer part has no leading zeros (an integer part of 0 writes nothing), the fraction no
// trailing zeros, the separator only when a fraction digit follows. A result of zero, also
// from a negative value, is "0". NaN and infinities are written as "NAN", "INF", "-INF".
// A negative fraction_digits counts as 0.
//
//   623.538290724796,   1 -> "623.5"
//   519.6152422706632,  1 -> "519.6"
//   519.6152422706632,  1 (',') -> "519,6"
//   51.96152422706632,  1 -> "52"
//   753.98,             1 -> "754"
//   720,                1 -> "720"
//   2.598076211353316,  6 -> "2.598076"
//   3.0000000000000004, 6 -> "3"
//   0.5,                6 -> ".5"
//   0.25,               1 -> ".3"
//   0.05,               1 -> ".1"
//   2.5,                0 -> "3"
//   -0.25,              1 -> "-.3"
//   -0.04,              1 -> "0"
//   0,                  1 -> "0"
//   1e20,               1 -> "100000000000000000000"
std::string format_pattern(long double value, int fraction_digits, char decimal_separator);

}
