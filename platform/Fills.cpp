#include "Fills.h"

#include "Bitmap.h"
#include "CpuFeatures.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace platform {

// Filling runs of pixels is most of the work of rectangles and ellipses. On x86-64 the fill
// is also compiled for the wider vector units (AVX2, AVX-512), the processor's best one being
// picked at the first fill from what the C library learnt about the processor as it started:
// asking the processor again (as the compiler's own selection does, in every program that
// uses it) costs a tool's start more than its fills. Runs go in blocks of 16 pixels, the last
// block ending at the run's end and overlapping the one before, so that no pixel-by-pixel
// tail, whose length changes from row to row, is left over.
namespace {

[[gnu::always_inline]] inline void fill_blocks(std::uint32_t* first, std::size_t count, std::uint32_t pixel)
{
#if defined(__wasm_simd128__)
    // With WebAssembly's vector unit, 64 bytes a step in four stores of 16: faster than the C
    // library's memset, which stores eight bytes at a time (the white clear at N = 3 in node
    // 9.3 -> 7.8 us).
    if (count >= 64) {
        v128_t const four = wasm_i32x4_splat(std::int32_t(pixel));
        std::uint32_t* const end = first + count;
        for (; first + 16 <= end; first += 16) {
            wasm_v128_store(first, four);
            wasm_v128_store(first + 4, four);
            wasm_v128_store(first + 8, four);
            wasm_v128_store(first + 12, four);
        }
        for (; first + 4 <= end; first += 4)
            wasm_v128_store(first, four);
        std::fill(first, end, pixel);
        return;
    }
#elif defined(__EMSCRIPTEN__)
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

#if ZARN_CPU_FEATURES

using Fill = void (*)(std::uint32_t*, std::size_t, std::uint32_t);

void fill_default(std::uint32_t* first, std::size_t count, std::uint32_t pixel)
{
    fill_blocks(first, count, pixel);
}

[[gnu::target("arch=x86-64-v3")]] void fill_v3(std::uint32_t* first, std::size_t count, std::uint32_t pixel)
{
    fill_blocks(first, count, pixel);
}

[[gnu::target("arch=x86-64-v4")]] void fill_v4(std::uint32_t* first, std::size_t count, std::uint32_t pixel)
{
    fill_blocks(first, count, pixel);
}

// The features each level lets the compiler use, as the C library found them usable (by the
// processor and, for the vector registers, by the system).
Fill best_fill()
{
    bool const v3 = CPU_FEATURE_ACTIVE(SSE3) && CPU_FEATURE_ACTIVE(SSSE3) && CPU_FEATURE_ACTIVE(SSE4_1) && CPU_FEATURE_ACTIVE(SSE4_2)
        && CPU_FEATURE_ACTIVE(POPCNT) && CPU_FEATURE_ACTIVE(CMPXCHG16B) && CPU_FEATURE_ACTIVE(LAHF64_SAHF64) && CPU_FEATURE_ACTIVE(AVX)
        && CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(BMI1) && CPU_FEATURE_ACTIVE(BMI2) && CPU_FEATURE_ACTIVE(F16C)
        && CPU_FEATURE_ACTIVE(FMA) && CPU_FEATURE_ACTIVE(LZCNT) && CPU_FEATURE_ACTIVE(MOVBE) && CPU_FEATURE_ACTIVE(OSXSAVE);
    bool const v4 = v3 && CPU_FEATURE_ACTIVE(AVX512F) && CPU_FEATURE_ACTIVE(AVX512BW) && CPU_FEATURE_ACTIVE(AVX512CD)
        && CPU_FEATURE_ACTIVE(AVX512DQ) && CPU_FEATURE_ACTIVE(AVX512VL);
    return v4 ? fill_v4 : v3 ? fill_v3 : fill_default;
}

void fill_first(std::uint32_t* first, std::size_t count, std::uint32_t pixel);

// Every thread that comes first picks the same.
std::atomic<Fill> chosen_fill { fill_first };

void fill_first(std::uint32_t* first, std::size_t count, std::uint32_t pixel)
{
    Fill const fill = best_fill();
    chosen_fill.store(fill, std::memory_order_relaxed);
    fill(first, count, pixel);
}

#endif

}

void fill_pixels(std::uint32_t* first, std::size_t count, std::uint32_t pixel)
{
#if ZARN_CPU_FEATURES
    chosen_fill.load(std::memory_order_relaxed)(first, count, pixel);
#else
    fill_blocks(first, count, pixel);
#endif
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
