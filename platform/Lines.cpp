#include "Lines.h"

#include "Bitmap.h"

#include <algorithm>
#include <cstddef>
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
