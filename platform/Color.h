#pragma once

#include <cstdint>

namespace platform {

// A colour as the drawing interface takes it: 0x00BBGGRR.
//   0x0000FF -> red, 0xFF0000 -> blue, 0xFFFFFF -> white
using Color = std::uint32_t;

namespace colors {
inline constexpr Color Black = 0x000000;
inline constexpr Color Red = 0x0000FF;
inline constexpr Color Blue = 0xFF0000;
inline constexpr Color White = 0xFFFFFF;
}

// Pixels are stored as 0xFFRRGGBB words, the layout the screen takes without conversion.
//   to_pixel(0x0000FF) -> 0xFFFF0000
constexpr std::uint32_t to_pixel(Color c)
{
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

//   to_color(0xFFFF0000) -> 0x0000FF
constexpr Color to_color(std::uint32_t pixel)
{
    return ((pixel >> 16) & 0xFFu) | (pixel & 0xFF00u) | ((pixel & 0xFFu) << 16);
}

}
