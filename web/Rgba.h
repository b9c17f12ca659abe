#pragma once

// Pixels for a canvas, shared by the module's pages.

#include "platform/Bitmap.h"

#include <cstdint>

// R, G, B, A bytes from the bitmap's 0xFFRRGGBB words. Each word is read before its own four
// bytes are written, so ziel may be the bitmap's own memory.
namespace zarn {

inline void als_rgba(platform::Bitmap const& bild, std::uint8_t* ziel)
{
    for (std::int32_t y = 0; y < bild.height(); ++y) {
        std::uint32_t const* zeile = bild.scanline(y);
        for (std::int32_t x = 0; x < bild.width(); ++x, ziel += 4) {
            std::uint32_t const p = zeile[x];
            ziel[0] = std::uint8_t(p >> 16);
            ziel[1] = std::uint8_t(p >> 8);
            ziel[2] = std::uint8_t(p);
            ziel[3] = 0xFF;
        }
    }
}

}
