#include "Extended.h"

#include <cmath>

namespace platform {

#if defined(__x86_64__) || defined(__i386__)

// The instructions leave arguments beyond 2^63 unchanged; those have no meaningful angle anyway.
extended sin_extended(extended radians)
{
    extended result;
    asm("fsin" : "=t"(result) : "0"(radians));
    return result;
}

extended cos_extended(extended radians)
{
    extended result;
    asm("fcos" : "=t"(result) : "0"(radians));
    return result;
}

#else

extended sin_extended(extended radians)
{
    return sin80(radians);
}

extended cos_extended(extended radians)
{
    return cos80(radians);
}

std::int32_t round_to_pixel(extended value)
{
    return round_to_pixel80(value);
}

#endif

#if defined(__x86_64__) || defined(__i386__)
std::int32_t round_to_pixel(extended value)
{
    extended const rounded = std::nearbyint(value);
    if (!(rounded >= extended(INT32_MIN) && rounded <= extended(INT32_MAX)))
        return INT32_MIN;
    return std::int32_t(rounded);
}
#endif

}
