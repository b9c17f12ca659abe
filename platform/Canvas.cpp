#include "Canvas.h"

#include "Bitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

using i64 = std::int64_t;
using i128 = __int128;

i128 floor_div(i128 a, i128 b)
{
    i128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

i128 ceil_div(i128 a, i128 b)
{
    return -floor_div(-a, b);
}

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

Rect ordered(Rect r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

// One line, clipped to a width x height raster and walked only over its visible steps.
//
// Step i (0 <= i < n, n = |major delta|) sits at major0 + i along the major axis and
// m(i) = floor((2*i*k + n - bias) / (2*n)) along the minor one, k = |minor delta|: the pixel
// nearest the ideal line. bias = 1 when the minor coordinate grows, so that an exact half
// goes to the smaller coordinate in both directions.
void draw_line(Bitmap& bitmap, Point64 from, Point64 to, std::uint32_t pixel)
{
    // Coordinates within +-(2^61 - 1): the deltas stay below 2^62, so 2n and the error term
    // below fit 64 bits and the products of the set-up 128 bits.
    i64 const dx = to.x - from.x;
    i64 const dy = to.y - from.y;
    i64 const width = bitmap.width();
    i64 const height = bitmap.height();
    if ((dx == 0 && dy == 0) || width <= 0 || height <= 0)
        return;

    bool const x_major = std::llabs(dx) > std::llabs(dy);
    i64 const major0 = x_major ? from.x : from.y;
    i64 const minor0 = x_major ? from.y : from.x;
    i64 const major_delta = x_major ? dx : dy;
    i64 const minor_delta = x_major ? dy : dx;
    i64 const major_limit = x_major ? width : height;
    i64 const minor_limit = x_major ? height : width;
    i64 const n = std::llabs(major_delta);
    i64 const k = std::llabs(minor_delta);
    bool const major_up = major_delta > 0;
    bool const minor_up = minor_delta > 0;
    i64 const bias = minor_up ? 1 : 0;

    // Steps whose major coordinate lies inside.
    i64 first = major_up ? -major0 : major0 - (major_limit - 1);
    i64 last = major_up ? major_limit - 1 - major0 : major0;
    first = std::max<i64>(first, 0);
    last = std::min<i64>(last, n - 1);

    // Steps whose minor coordinate lies inside: m(i) in [m_low, m_high]. As m(i) runs from 0
    // to at most k, that is every step when 0 and k lie in it: no divisions for such lines.
    i64 const m_low = minor_up ? -minor0 : minor0 - (minor_limit - 1);
    i64 const m_high = minor_up ? minor_limit - 1 - minor0 : minor0;
    if (k == 0) {
        if (m_low > 0 || m_high < 0)
            return;
    } else if (m_low > 0 || m_high < k) {
        // m(i) >= M  <=>  i >= (2nM - n + bias) / 2k;  m(i) <= M  <=>  i < (2n(M+1) - n + bias) / 2k
        i128 const lo = ceil_div(i128(2) * n * m_low - n + bias, i128(2) * k);
        i128 const hi = ceil_div(i128(2) * n * (i128(m_high) + 1) - n + bias, i128(2) * k) - 1;
        if (lo > first)
            first = lo > last ? last + 1 : i64(lo);
        if (hi < last)
            last = hi < first ? first - 1 : i64(hi);
    }
    if (first > last)
        return;

    // Bresenham from the first visible step, its error term set up exactly; at step 0 that
    // is m = 0 with the remainder n - bias.
    i64 m = 0;
    i64 remainder = n - bias;
    if (first > 0) {
        i128 const start = i128(2) * first * k + n - bias;
        m = i64(floor_div(start, i128(2) * n));
        remainder = i64(start - i128(2) * n * m);
    }
    i64 const two_k = 2 * k;
    i64 const two_n_minus_two_k = 2 * n - two_k;

    i64 const stride = width;
    std::ptrdiff_t const major_step = (x_major ? 1 : stride) * (major_up ? 1 : -1);
    std::ptrdiff_t const minor_step = (x_major ? stride : 1) * (minor_up ? 1 : -1);
    i64 const major = major0 + (major_up ? first : -first);
    i64 const minor = minor0 + (minor_up ? m : -m);
    i64 const x = x_major ? major : minor;
    i64 const y = x_major ? minor : major;
    std::uint32_t* p = bitmap.scanline(std::int32_t(y)) + x;

    for (i64 count = last - first + 1; count > 0; --count) {
        *p = pixel;
        p += major_step;
        // remainder + 2k >= 2n: a step along the minor axis, remainder + 2k - 2n kept.
        if (remainder >= two_n_minus_two_k) {
            remainder -= two_n_minus_two_k;
            p += minor_step;
        } else {
            remainder += two_k;
        }
    }
}

}

void Canvas::line_to(Point64 p)
{
    p = limited(p);
    draw_line(m_target, m_position, p, to_pixel(m_pen));
    m_position = p;
}

void Canvas::fill_span(std::int64_t y, std::int64_t x0, std::int64_t x1, Color c)
{
    // Pixels x0..x1 of row y, clipped.
    if (y < 0 || y >= m_target.height())
        return;
    x0 = std::max<i64>(x0, 0);
    x1 = std::min<i64>(x1, i64(m_target.width()) - 1);
    if (x0 > x1)
        return;
    fill_pixels(m_target.scanline(std::int32_t(y)) + x0, std::size_t(x1 - x0 + 1), to_pixel(c));
}

void Canvas::polyline_closed(Point64 const* points, int count)
{
    std::uint32_t const pixel = to_pixel(m_pen);
    for (int i = 0; i < count; ++i)
        draw_line(m_target, points[i], points[(i + 1) % count], pixel);
}

void Canvas::rectangle(Rect box)
{
    Rect const r = ordered(box);
    if (r.left == r.right || r.top == r.bottom)
        return;
    // With the pen in the brush's colour the outline and the inside together cover the whole
    // box (but a 1 x 1 box, which draws nothing): the part that shows is filled in one go, and
    // a box over all of the bitmap, as when clearing it, is one run through the pixels.
    if (m_brush_style == BrushStyle::Solid && to_pixel(m_pen) == to_pixel(m_brush)
        && i64(r.right) - r.left + i64(r.bottom) - r.top > 2) {
        i64 const width = m_target.width();
        i64 const left = std::max<i64>(r.left, 0);
        i64 const right = std::min<i64>(i64(r.right) - 1, width - 1);
        i64 const top = std::max<i64>(r.top, 0);
        i64 const bottom = std::min<i64>(i64(r.bottom) - 1, i64(m_target.height()) - 1);
        if (left > right || top > bottom)
            return;
        std::uint32_t const pixel = to_pixel(m_pen);
        if (left == 0 && right == width - 1)
            fill_pixels(m_target.scanline(std::int32_t(top)), std::size_t((bottom - top + 1) * width), pixel);
        else
            for (i64 y = top; y <= bottom; ++y)
                fill_pixels(m_target.scanline(std::int32_t(y)) + left, std::size_t(right - left + 1), pixel);
        return;
    }
    if (m_brush_style == BrushStyle::Solid) {
        i64 const top = std::max<i64>(i64(r.top) + 1, 0);
        i64 const bottom = std::min<i64>(i64(r.bottom) - 2, i64(m_target.height()) - 1);
        for (i64 y = top; y <= bottom; ++y)
            fill_span(y, i64(r.left) + 1, i64(r.right) - 2, m_brush);
    }
    Point64 const corners[4] = {
        { r.left, r.top }, { r.right - 1, r.top }, { r.right - 1, r.bottom - 1 }, { r.left, r.bottom - 1 }
    };
    polyline_closed(corners, 4);
}

}

namespace platform {

namespace {

// The lower right quarter of the outline of a w x h box (w, h >= 3), row by row from the
// middle row down. It follows the integer ellipse through the pixel centres (diameters w - 1
// and h - 1) from the right end of the middle row; each step goes left, down or both, decided
// by the sign of the error term. Rows go to out.row(q, first, last): the columns first..last of
// row h/2 + q relative to the box's corner; a stretch of rows that are one pixel in the same
// column goes to out.column(q_first, q_last, x). Walks rows 0 up to at most q_stop and returns
// the first row it did not reach (tall, narrow boxes reach the middle column before the last).
//
// Long runs of steps straight down or straight left are taken in one jump: along such a run
// the error term is a quadratic in the number of steps whose tests, once failed, stay failed,
// so the run's length is found by a search instead of step by step.
template<typename Int, typename Out>
i64 quarter_outline(i64 w, i64 h, i64 q_stop, Out& out)
{
    i64 const a = w - 1;
    i64 const b = h - 1;
    Int const asq = Int(8) * a * a;
    Int const bsq = Int(8) * b * b;
    Int dx = Int(4) * b * b * (1 - a);
    Int dy = Int(4) * a * a * (1 + (b % 2));
    Int err = dx + dy + Int(a) * a * (b % 2);

    // The largest j in [0, limit] for which steps 0..j-1 all pass, given that passing is
    // monotone (true up to some step, false from there on) and step 0 passes.
    auto run_length = [](i64 limit, auto passes) {
        i64 good = 1;
        i64 step = 1;
        while (good < limit && passes(std::min(good + step, limit) - 1)) {
            good = std::min(good + step, limit);
            step *= 2;
        }
        i64 bad = std::min(good + step, limit + 1); // first step known to fail, or limit + 1
        while (bad - good > 1) {
            i64 const mid = good + (bad - good) / 2;
            if (passes(mid - 1))
                good = mid;
            else
                bad = mid;
        }
        return good;
    };
    // Jumps are kept short enough for every product below to fit 128 bits.
    constexpr i64 longest_jump = i64(1) << 20;
    auto triangle = [](i64 j) { return j * (j + 1) / 2; };

    i64 const rows = b - h / 2 + 1;
    i64 const q_end = std::min(rows, q_stop + 1);
    // A jump is tried once a run has gone on for a few steps, so short runs cost nothing extra.
    constexpr int jump_after = 8;
    int straight_down = 0;
    int straight_left = 0;
    i64 x = a;
    i64 q = 0;
    i64 first = a;
    i64 last = a;
    bool open = false;
    while (x >= w / 2) {
        first = x;
        open = true;
        Int const e2 = 2 * err;
        bool const left = e2 >= dx;
        bool const down = e2 <= dy;
        straight_down = down && !left ? straight_down + 1 : 0;
        straight_left = left && !down ? straight_left + 1 : 0;
        if (straight_down > jump_after && q + 1 < q_end) {
            // Straight down: step j passes while 2 err_j < dx and 2 err_j <= dy_j.
            i128 const e0 = err, d0 = dy, step = asq, limit_dx = dx;
            i64 const k = run_length(std::min(q_end - q, longest_jump), [&](i64 j) {
                i128 const dy_j = d0 + step * j;
                i128 const err_j = e0 + d0 * j + step * triangle(j);
                return 2 * err_j < limit_dx && 2 * err_j <= dy_j;
            });
            out.row(q, x, last);
            if (k > 1)
                out.column(q + 1, q + k - 1, x);
            err = Int(e0 + d0 * k + step * triangle(k));
            dy = Int(d0 + step * k);
            straight_down = 0;
            q += k;
            open = false;
            last = x;
            if (q >= q_end)
                return q;
            continue;
        }
        if (straight_left > jump_after && dx + bsq <= 0) {
            // Straight left while dx stays negative: step j passes while 2 err_j >= dx_j
            // and 2 err_j > dy.
            i128 const e0 = err, d0 = dx, step = bsq, limit_dy = dy;
            i64 const safe = i64(std::min<i128>(-d0 / step, longest_jump));
            i64 const k = run_length(std::min(x - w / 2 + 1, safe), [&](i64 j) {
                i128 const dx_j = d0 + step * j;
                i128 const err_j = e0 + d0 * j + step * triangle(j);
                return 2 * err_j >= dx_j && 2 * err_j > limit_dy;
            });
            err = Int(e0 + d0 * k + step * triangle(k));
            dx = Int(d0 + step * k);
            straight_left = 0;
            x -= k;
            first = x + 1;
            continue;
        }
        if (left) {
            --x;
            err += dx += bsq;
        }
        if (down) {
            out.row(q, first, last);
            open = false;
            if (++q >= q_end)
                return q;
            last = x;
            err += dy += asq;
        }
    }
    if (open)
        out.row(q++, first, last);
    return q;
}

}

void Canvas::ellipse(Rect box)
{
    Rect const r = ordered(box);
    i64 const w = i64(r.right) - r.left;
    i64 const h = i64(r.bottom) - r.top;
    if (w == 0 || h == 0)
        return;
    if (w <= 2 || h <= 2) {
        rectangle(r);
        return;
    }

    i64 const a = w - 1;
    i64 const b = h - 1;
    i64 const height = m_target.height();
    // Quarter row q is drawn at rows top + h/2 + q and top + b - h/2 - q: rows past the last
    // one that shows need no walking, and only the rows that show are drawn.
    i64 const rows = b - h / 2 + 1;
    i64 const lower_first = -i64(r.top) - h / 2;
    i64 const upper_first = i64(r.top) + b - h / 2 - (height - 1);
    i64 const q_stop = std::min(rows - 1, std::max(lower_first, upper_first) + height - 1);
    if (q_stop < 0)
        return;

    struct Out {
        Bitmap& bitmap;
        Rect const& r;
        i64 a, b, h, lower_first, upper_first, height;
        std::uint32_t pen, brush;
        bool solid;

        // Columns x0..x1 of a row, clipped. The outline's runs are mostly a pixel or two,
        // cheaper to write one by one than to hand to the fill.
        void span(std::uint32_t* row, i64 x0, i64 x1, std::uint32_t pixel)
        {
            x0 = std::max<i64>(x0, 0);
            x1 = std::min<i64>(x1, i64(bitmap.width()) - 1);
            if (x1 - x0 >= 8)
                fill_pixels(row + x0, std::size_t(x1 - x0 + 1), pixel);
            else
                for (i64 x = x0; x <= x1; ++x)
                    row[x] = pixel;
        }
        void row(i64 q, i64 first, i64 last)
        {
            i64 const lower = r.top + h / 2 + q;
            i64 const upper = r.top + b - (h / 2 + q);
            for (i64 y : { lower, upper }) {
                if (y >= 0 && y < height) {
                    std::uint32_t* const pixels = bitmap.scanline(std::int32_t(y));
                    span(pixels, r.left + (a - last), r.left + (a - first), pen);
                    if (solid)
                        span(pixels, r.left + (a - first) + 1, r.left + first - 1, brush);
                    span(pixels, r.left + first, r.left + last, pen);
                }
                if (lower == upper)
                    break;
            }
        }
        void column(i64 q_first, i64 q_last, i64 x)
        {
            for (i64 start : { lower_first, upper_first }) {
                i64 const from = std::max(q_first, start);
                i64 const to = std::min(q_last, start + height - 1);
                for (i64 q = from; q <= to; ++q)
                    row(q, x, x);
            }
        }
    } out { m_target, r, a, b, h, lower_first, upper_first, height, to_pixel(m_pen), to_pixel(m_brush),
        m_brush_style == BrushStyle::Solid };

    i64 const reached = std::max(w, h) < (i64(1) << 19) ? quarter_outline<i64>(w, h, q_stop, out)
                                                        : quarter_outline<i128>(w, h, q_stop, out);
    // Close tall, narrow outlines straight down the middle column.
    if (reached <= q_stop)
        out.column(reached, q_stop, w / 2);
}

}
