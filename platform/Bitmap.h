#pragma once

#include "Canvas.h"
#include "Check.h"
#include "Color.h"

#include <cstdint>
#include <vector>

namespace platform {

// A raster image of Width x Height pixels (0 x 0 allowed) with the canvas that draws on it.
// Rows are stored top to bottom, each Width words of 0xFFRRGGBB.
class Bitmap {
public:
    Bitmap();
    Bitmap(Bitmap const&) = delete;
    Bitmap& operator=(Bitmap const&) = delete;
    virtual ~Bitmap() = default;

    // The largest picture a bitmap takes, in pixels and along either side.
    static constexpr std::int64_t max_pixels = std::int64_t(1) << 28;
    static constexpr std::int32_t max_side = 1 << 16;

    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }

    // Whether a bitmap takes this size: no side negative or above max_side, at most max_pixels.
    static bool fits(std::int32_t width, std::int32_t height)
    {
        return width >= 0 && height >= 0 && width <= max_side && height <= max_side && std::int64_t(width) * height <= max_pixels;
    }

    // Changes the size; the pixels both sizes share keep their colour, new ones are black (or
    // fill). A size that does not fit (or no memory for it) is refused: false, nothing changes.
    bool set_size(std::int32_t width, std::int32_t height, Color fill = colors::Black);
    // Whether every pixel still has colour c as set_size gave it to new memory: nothing shared
    // was kept, and no row has been handed out for writing since (scanline, bits), through
    // which every drawing goes. Clearing such a bitmap in c again changes nothing.
    bool untouched_in(Color c) const { return m_untouched && m_untouched_pixel == to_pixel(c); }
    bool set_width(std::int32_t width) { return set_size(width, m_height); }
    bool set_height(std::int32_t height) { return set_size(m_width, height); }

    Canvas& canvas() { return m_canvas; }
    Canvas const& canvas() const { return m_canvas; }

    // Row y (0 <= y < height) and the pixel (x, y) in it (0 <= x < width); both checked in every
    // build.
    Color pixel(std::int32_t x, std::int32_t y) const
    {
        ZARN_CHECK(x >= 0 && x < m_width);
        return to_color(scanline(y)[x]);
    }
    std::uint32_t* scanline(std::int32_t y)
    {
        ZARN_CHECK(y >= 0 && y < m_height);
        m_untouched = false;
        return m_pixels.data() + std::size_t(y) * std::size_t(m_width);
    }
    std::uint32_t const* scanline(std::int32_t y) const
    {
        ZARN_CHECK(y >= 0 && y < m_height);
        return m_pixels.data() + std::size_t(y) * std::size_t(m_width);
    }
    // All rows, one after the other: width * height words.
    std::uint32_t* bits()
    {
        m_untouched = false;
        return m_pixels.data();
    }
    std::uint32_t const* bits() const { return m_pixels.data(); }

private:
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::vector<std::uint32_t> m_pixels;
    bool m_untouched = false;
    std::uint32_t m_untouched_pixel = 0;
    Canvas m_canvas;
};

}
