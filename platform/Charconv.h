#pragma once

// Bit casts and the conversions of <charconv> between text and double, also with a standard
// library that lacks them (the WebAssembly build's). Where the library has them they are its
// own; elsewhere the fallbacks below give the same results, byte for byte.

#include <charconv>
#include <cstring>
#include <type_traits>
#include <version>
#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

namespace platform {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>) constexpr To
    bit_cast(From const& from) noexcept
{
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

// std::from_chars(first, last, value) for a double in the general format: an optional '-',
// digits with an optional point, an optional exponent, or "inf", "infinity", "nan". A number
// beyond the largest double, or one that is not zero but rounds to zero, is
// result_out_of_range; a subnormal result is read as it is. On an error value is unchanged.
//   "12.5" -> 12.5;  "1e-310" -> 1e-310;  "1e400", "1e-400" -> result_out_of_range;  "+1" -> invalid_argument
std::from_chars_result read_double(char const* first, char const* last, double& value);

// std::to_chars(first, last, value, std::chars_format::scientific, precision): the value
// correctly rounded to precision digits after the point, ties to even, "d.ddde+XX".
//   2.5, 0 -> "2e+00";  123456, 2 -> "1.23e+05";  1e-310, 3 -> "1.000e-310"
std::to_chars_result write_scientific(char* first, char* last, double value, int precision);

// The fallbacks themselves, on every build, so that tests can hold them against the library.
namespace fallback {
std::from_chars_result read_double(char const* first, char const* last, double& value);
std::to_chars_result write_scientific(char* first, char* last, double value, int precision);
}

}
