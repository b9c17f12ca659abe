// The canvas primitives with coordinates over the whole 32-bit range (lines: the canvas's
// whole 62-bit range) on bitmaps up to
// 512 x 512. Every drawing is made twice: on the bitmap, and shifted by an offset on a larger
// one. AddressSanitizer catches writes outside, and the part of the larger bitmap that
// corresponds to the small one must have the same pixels: clipping never changes a pixel.
//
// Every line is also drawn both ways, its end pixel added: a line lights the same pixels in
// either direction but for its end, so the two unions must agree.
//
// Ellipse boxes are kept to sides of at most 2^20: an ellipse walks its outline from the
// middle row to the last visible row, which for boxes spanning 2^32 takes seconds.

#include "platform/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

class Input {
public:
    Input(std::uint8_t const* data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool empty() const { return m_size == 0; }
    std::uint8_t byte()
    {
        if (m_size == 0)
            return 0;
        --m_size;
        return *m_data++;
    }
    std::uint16_t u16() { return std::uint16_t(byte() | (byte() << 8)); }
    std::uint32_t u32() { return std::uint32_t(u16()) | (std::uint32_t(u16()) << 16); }
    std::uint64_t u64() { return std::uint64_t(u32()) | (std::uint64_t(u32()) << 32); }
    // A coordinate: the canvas's whole range, the whole 32-bit range, or (more often useful) a
    // small one around the bitmap.
    std::int64_t coordinate(int kind)
    {
        switch (kind) {
        case 3:
            return std::int64_t(u64() << 2) >> 2; // -2^61 .. 2^61 - 1
        case 0:
            return std::int32_t(u32());
        case 1:
            return std::int16_t(u16());
        default:
            return std::int32_t(std::int8_t(byte())) * 4 + 256;
        }
    }

private:
    std::uint8_t const* m_data;
    std::size_t m_size;
};

using i64 = std::int64_t;

bool fits(i64 v)
{
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

bool on_canvas(i64 v)
{
    return v >= -platform::Canvas::max_coordinate && v <= platform::Canvas::max_coordinate;
}

bool shift(platform::Point64 p, std::int32_t dx, std::int32_t dy, platform::Point64& shifted)
{
    if (!on_canvas(p.x + dx) || !on_canvas(p.y + dy))
        return false;
    shifted = { p.x + dx, p.y + dy };
    return true;
}

// Not instrumented: the loop has nothing to find and would cost most of the time.
__attribute__((no_sanitize("coverage"))) void paint_black(platform::Bitmap& bitmap)
{
    std::uint32_t const black = platform::to_pixel(platform::colors::Black);
    for (std::int32_t y = 0; y < bitmap.height(); ++y) {
        std::uint32_t* row = bitmap.scanline(y);
        for (std::int32_t x = 0; x < bitmap.width(); ++x)
            row[x] = black;
    }
}

void light(platform::Bitmap& bitmap, platform::Point64 p)
{
    if (p.x >= 0 && p.y >= 0 && p.x < bitmap.width() && p.y < bitmap.height())
        bitmap.scanline(std::int32_t(p.y))[p.x] = platform::to_pixel(platform::colors::White);
}

// The line from -> to with its end on one bitmap, to -> from with its end on the other.
void line_both_ways(platform::Bitmap& forward, platform::Bitmap& backward, platform::Point64 from, platform::Point64 to)
{
    forward.canvas().set_pen_color(platform::colors::White);
    backward.canvas().set_pen_color(platform::colors::White);
    forward.canvas().move_to(from);
    forward.canvas().line_to(to);
    light(forward, to);
    backward.canvas().move_to(to);
    backward.canvas().line_to(from);
    light(backward, from);
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    Input in(data, size);
    std::int32_t const width = in.u16() % 513;
    std::int32_t const height = in.u16() % 513;
    std::int32_t const dx = in.byte() % 128;
    std::int32_t const dy = in.byte() % 128;
    std::int32_t const margin_x = in.byte() % 64;
    std::int32_t const margin_y = in.byte() % 64;

    // Kept from run to run: a new bitmap of this size costs more than the drawing.
    static platform::Bitmap small;
    static platform::Bitmap large;
    if (!small.set_size(width, height) || !large.set_size(width + dx + margin_x, height + dy + margin_y))
        __builtin_trap();
    static platform::Bitmap forward;
    static platform::Bitmap backward;
    if (!forward.set_size(width, height) || !backward.set_size(width, height))
        __builtin_trap();
    for (platform::Bitmap* bitmap : { &small, &large, &forward, &backward })
        paint_black(*bitmap);
    platform::Canvas& a = small.canvas();
    platform::Canvas& b = large.canvas();
    a.move_to({ 0, 0 });
    b.move_to({ dx, dy }); // where (0, 0) of the small bitmap lies

    for (int op = 0; op < 32 && !in.empty(); ++op) {
        std::uint8_t const code = in.byte();
        int const kind = (code >> 3) % 4;
        platform::Color const pen = 0x000001u * (in.byte() | 1u);
        platform::Color const brush = 0x010000u * (in.byte() | 1u);
        auto const style = (code & 4) ? platform::BrushStyle::Clear : platform::BrushStyle::Solid;
        for (platform::Canvas* c : { &a, &b }) {
            c->set_pen_color(pen);
            c->set_brush_color(brush);
            c->set_brush_style(style);
        }

        platform::Point64 p1 { in.coordinate(kind), in.coordinate(kind) };
        platform::Point64 q1;
        if (!shift(p1, dx, dy, q1))
            continue;
        if ((code & 3) < 2) {
            if ((code & 3) == 0) {
                a.move_to(p1);
                b.move_to(q1);
            } else {
                platform::Point64 const from = a.pen_position();
                a.line_to(p1);
                b.line_to(q1);
                line_both_ways(forward, backward, from, p1);
            }
            continue;
        }

        platform::Point64 p2 { in.coordinate(kind), in.coordinate(kind) };
        platform::Point64 q2;
        if (!shift(p2, dx, dy, q2))
            continue;
        if (!fits(p1.x) || !fits(p1.y) || !fits(p2.x) || !fits(p2.y) || !fits(q1.x) || !fits(q1.y) || !fits(q2.x) || !fits(q2.y))
            continue;
        platform::Rect const r { std::int32_t(p1.x), std::int32_t(p1.y), std::int32_t(p2.x), std::int32_t(p2.y) };
        platform::Rect const s { std::int32_t(q1.x), std::int32_t(q1.y), std::int32_t(q2.x), std::int32_t(q2.y) };
        if ((code & 3) == 2) {
            a.rectangle(r);
            b.rectangle(s);
        } else {
            constexpr i64 largest = i64(1) << 20;
            if (i64(r.right) - r.left > largest || i64(r.left) - r.right > largest || i64(r.bottom) - r.top > largest
                || i64(r.top) - r.bottom > largest)
                continue;
            a.ellipse(r);
            b.ellipse(s);
        }
    }

    for (std::int32_t y = 0; y < height && width > 0; ++y) {
        if (std::memcmp(small.scanline(y), large.scanline(y + dy) + dx, std::size_t(width) * 4) != 0)
            __builtin_trap();
        if (std::memcmp(forward.scanline(y), backward.scanline(y), std::size_t(width) * 4) != 0)
            __builtin_trap();
    }
    return 0;
}
