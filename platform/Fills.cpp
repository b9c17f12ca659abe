#include "Fills.h"

#include "Bitmap.h"

#include <algorithm>
#include <cstring>

namespace platform {

// Filling runs of pixels is most of the work of rectangles and ellipses. On x86-64 the fill
// is also compiled for the wider vector units (AVX2, AVX-512), the processor's best one being
// picked when the program loads. Runs go in blocks of 16 pixels, the last block ending at the
// run's end and overlapping the one before, so that no pixel-by-pixel tail, whose length
// changes from row to row, is left over.
#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")]]
#endif
void fill_pixels(std::uint32_t* first, std::size_t count, std::uint32_t pixel)
{
#ifdef __EMSCRIPTEN__
    // WebAssembly without its vector unit stores eight bytes at a time at best, and the C
    // library's memset stores more at once: a run of a pixel of four equal bytes (white when the
    // picture is cleared, black) is one memset.
    if (count >= 64 && (pixel & 0xFFu) * 0x01010101u == pixel) {
        std::memset(first, int(pixel & 0xFFu), count * sizeof *first);
        return;
    }
#endif
    constexpr std::size_t block = 16;
    if (count < block) {
        std::fill_n(first, count, pixel);
        return;
    }
    std::uint32_t* const last_block = first + (count - block);
    for (; first < last_block; first += block)
        std::fill_n(first, block, pixel);
    std::fill_n(last_block, block, pixel);
}

void fill_box(Bitmap& bitmap, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, std::uint32_t pixel)
{
    std::int64_t const width = bitmap.width();
    if (left == 0 && right == width - 1)
        fill_pixels(bitmap.scanline(std::int32_t(top)), std::size_t((bottom - top + 1) * width), pixel);
    else
        for (std::int64_t y = top; y <= bottom; ++y)
            fill_pixels(bitmap.scanline(std::int32_t(y)) + left, std::size_t(right - left + 1), pixel);
}

}
