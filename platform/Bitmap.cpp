/*
 * Resizes by filling a new pixel block aside and moving it in last, so a failed allocation leaves
 * the old picture whole.
 */
#include "Bitmap.h"

#include <algorithm>
#include <new>
#include <utility>

namespace platform {

Bitmap::Bitmap()
    : m_canvas(*this)
{
}

bool Bitmap::set_size(std::int32_t width, std::int32_t height, Color fill)
{
    // Returns before fill is used, so asking for the current size clears nothing.
    if (width == m_width && height == m_height)
        return true;
    if (!fits(width, height))
        return false;

    std::vector<std::uint32_t> pixels;
    try {
        pixels.assign(std::size_t(width) * std::size_t(height), to_pixel(fill));
    } catch (std::bad_alloc const&) {
        return false;
    }
    std::int32_t const shared_width = std::min(width, m_width);
    std::int32_t const shared_height = std::min(height, m_height);
    // Row starts shift with the width: from 4 to 6 wide, row 1 moves from word 4 to word 6.
    for (std::int32_t y = 0; y < shared_height; ++y)
        std::copy_n(std::as_const(*this).scanline(y), shared_width, pixels.data() + std::size_t(y) * std::size_t(width));

    m_pixels = std::move(pixels);
    m_width = width;
    m_height = height;
    // True when no pixel was copied, as when growing from 0 x 0.
    m_untouched = shared_width == 0 || shared_height == 0;
    m_untouched_pixel = to_pixel(fill);
    return true;
}

}
