#include "Canvas.h"

#include "Bitmap.h"
#include "Ellipses.h"
#include "Fills.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace platform {

namespace {

using i64 = std::int64_t;
using i128 = __int128;

// Jumps are kept short enough for every product below to fit 128 bits.
constexpr i64 longest_jump = i64(1) << 20;

// A jump is tried once a run has gone on for a few steps, so short runs cost nothing extra.
constexpr int jump_after = 8;

i64 triangle(i64 j)
{
    return j * (j + 1) / 2;
}

// The largest j in [0, limit] for which steps 0..j-1 all pass, given that passing is
// monotone (true up to some step, false from there on) and step 0 passes.
template <typename Passes>
i64 run_length(i64 limit, Passes passes)
{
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
}

// Along a run of steps straight down or straight left the error term is a quadratic in the
// number of steps whose tests, once failed, stay failed, so the run's length is found by a
// search instead of step by step. Both jumps return the number of steps taken (at least 1,
// at most limit) and leave err and the moving difference as the plain walk would.

// Straight down: step j passes while 2 err_j < dx and 2 err_j <= dy_j, dy_j = dy + j * asq.
template <typename Int>
i64 jump_down(Int& err, Int& dy, Int dx, Int asq, i64 limit)
{
    i128 const e0 = err, d0 = dy, step = asq, limit_dx = dx;
    i64 const k = run_length(std::min(limit, longest_jump), [&](i64 j) {
        i128 const dy_j = d0 + step * j;
        i128 const err_j = e0 + d0 * j + step * triangle(j);
        return 2 * err_j < limit_dx && 2 * err_j <= dy_j;
    });
    err = Int(e0 + d0 * k + step * triangle(k));
    dy = Int(d0 + step * k);
    return k;
}

// Straight left while dx stays negative: step j passes while 2 err_j >= dx_j and
// 2 err_j > dy, dx_j = dx + j * bsq.
template <typename Int>
i64 jump_left(Int& err, Int& dx, Int dy, Int bsq, i64 limit)
{
    i128 const e0 = err, d0 = dx, step = bsq, limit_dy = dy;
    i64 const safe = i64(std::min<i128>(-d0 / step, longest_jump));
    i64 const k = run_length(std::min(limit, safe), [&](i64 j) {
        i128 const dx_j = d0 + step * j;
        i128 const err_j = e0 + d0 * j + step * triangle(j);
        return 2 * err_j >= dx_j && 2 * err_j > limit_dy;
    });
    err = Int(e0 + d0 * k + step * triangle(k));
    dx = Int(d0 + step * k);
    return k;
}

// The lower right quarter of the outline of a w x h box (w, h >= 3), row by row from the
// middle row down. It follows the integer ellipse through the pixel centres (diameters w - 1
// and h - 1) from the right end of the middle row; each step goes left, down or both, decided
// by the sign of the error term. Rows go to out.row(q, first, last): the columns first..last of
// row h/2 + q relative to the box's corner; a stretch of rows that are one pixel in the same
// column goes to out.column(q_first, q_last, x). Walks rows 0 up to at most q_stop and returns
// the first row it did not reach (tall, narrow boxes reach the middle column before the last).
//
// With shortcuts, long runs of steps straight down or straight left are taken in one jump
// (jump_down, jump_left); without, every step is walked.
template <typename Int, typename Out>
i64 quarter_outline(i64 w, i64 h, i64 q_stop, Out& out, bool shortcuts)
{
    i64 const a = w - 1;
    i64 const b = h - 1;
    Int const asq = Int(8) * a * a;
    Int const bsq = Int(8) * b * b;
    Int dx = Int(4) * b * b * (1 - a);
    Int dy = Int(4) * a * a * (1 + (b % 2));
    Int err = dx + dy + Int(a) * a * (b % 2);

    i64 const rows = b - h / 2 + 1;
    i64 const q_end = std::min(rows, q_stop + 1);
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
        if (shortcuts && straight_down > jump_after && q + 1 < q_end) {
            i64 const k = jump_down(err, dy, dx, asq, q_end - q);
            out.row(q, x, last);
            if (k > 1)
                out.column(q + 1, q + k - 1, x);
            straight_down = 0;
            q += k;
            open = false;
            last = x;
            if (q >= q_end)
                return q;
            continue;
        }
        if (shortcuts && straight_left > jump_after && dx + bsq <= 0) {
            x -= jump_left(err, dx, dy, bsq, x - w / 2 + 1);
            straight_left = 0;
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

// Boxes up to 2^19 pixels a side keep the error terms within 64 bits.
template <typename Out>
i64 walk_quarter(i64 w, i64 h, i64 q_stop, Out& out, bool shortcuts)
{
    return std::max(w, h) < (i64(1) << 19) ? quarter_outline<i64>(w, h, q_stop, out, shortcuts)
                                           : quarter_outline<i128>(w, h, q_stop, out, shortcuts);
}

}

namespace ellipse_walk {

std::vector<QuarterRow> quarter_rows(std::int64_t w, std::int64_t h, bool shortcuts)
{
    struct Out {
        std::vector<QuarterRow> rows;
        void row(i64 q, i64 first, i64 last) { rows.push_back({ q, first, last }); }
        void column(i64 q_first, i64 q_last, i64 x)
        {
            for (i64 q = q_first; q <= q_last; ++q)
                row(q, x, x);
        }
    } out;
    i64 const q_stop = h - 1 - h / 2;
    i64 const reached = walk_quarter(w, h, q_stop, out, shortcuts);
    if (reached <= q_stop)
        out.column(reached, q_stop, w / 2);
    return std::move(out.rows);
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

    i64 const reached = walk_quarter(w, h, q_stop, out, true);
    // Close tall, narrow outlines straight down the middle column.
    if (reached <= q_stop)
        out.column(reached, q_stop, w / 2);
}

}
