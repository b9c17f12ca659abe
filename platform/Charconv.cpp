#include "Charconv.h"

#include <fast_float/fast_float.h>

#include <cmath>
#include <cstdio>
#include <system_error>

namespace platform {

namespace fallback {

std::from_chars_result read_double(char const* first, char const* last, double& value)
{
    double read = 0;
    auto const [end, error] = fast_float::from_chars(first, last, read);
    if (error != std::errc {})
        return { end, error };
    // fast_float rounds what is too large to infinity and what is too small to zero; the
    // standard calls both out of range (but not the words "inf" and "nan", nor a zero).
    char const* p = first + (first != end && *first == '-');
    bool const number = p != end && (*p == '.' || (*p >= '0' && *p <= '9'));
    if (number && std::isinf(read))
        return { end, std::errc::result_out_of_range };
    if (number && read == 0) {
        for (; p != end && *p != 'e' && *p != 'E'; ++p) {
            if (*p >= '1' && *p <= '9')
                return { end, std::errc::result_out_of_range };
        }
    }
    value = read;
    return { end, std::errc {} };
}

std::to_chars_result write_scientific(char* first, char* last, double value, int precision)
{
    // printf's %e is exact in the C libraries the program is built with (glibc, musl): the
    // binary value correctly rounded, ties to even.
    char buffer[400];
    int const length = std::snprintf(buffer, sizeof buffer, "%.*e", precision, value);
    if (length < 0 || std::size_t(length) >= sizeof buffer || last - first < length)
        return { last, std::errc::value_too_large };
    std::memcpy(first, buffer, std::size_t(length));
    return { first + length, std::errc {} };
}

}

std::from_chars_result read_double(char const* first, char const* last, double& value)
{
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    return fallback::read_double(first, last, value);
#endif
}

std::to_chars_result write_scientific(char* first, char* last, double value, int precision)
{
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, value, std::chars_format::scientific, precision);
#else
    return fallback::write_scientific(first, last, value, precision);
#endif
}

}
