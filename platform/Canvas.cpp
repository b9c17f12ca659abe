#include "Canvas.h"

#include "Bitmap.h"
#include "Fills.h"
#include "Lines.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace platform {

namespace {

using i64 = std::int64_t;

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

bool Canvas::rectangle_draws(Rect box)
{
    Rect const r = ordered(box);
    return r.left != r.right && r.top != r.bottom && i64(r.right) - r.left + i64(r.bottom) - r.top > 2;
}

void Canvas::rectangle(Rect box)
{
    Rect const r = ordered(box);
    if (!rectangle_draws(r))
        return;
    // With the pen in the brush's colour the outline and the inside together cover the whole
    // box: the part that shows is filled in one go, and a box over all of the bitmap, as when
    // clearing it, is one run through the pixels.
    if (m_brush_style == BrushStyle::Solid && to_pixel(m_pen) == to_pixel(m_brush)) {
        i64 const width = m_target.width();
        i64 const left = std::max<i64>(r.left, 0);
        i64 const right = std::min<i64>(i64(r.right) - 1, width - 1);
        i64 const top = std::max<i64>(r.top, 0);
        i64 const bottom = std::min<i64>(i64(r.bottom) - 1, i64(m_target.height()) - 1);
        if (left > right || top > bottom)
            return;
        fill_box(m_target, left, top, right, bottom, to_pixel(m_pen));
        return;
    }
    if (m_brush_style == BrushStyle::Solid) {
        i64 const top = std::max<i64>(i64(r.top) + 1, 0);
        i64 const bottom = std::min<i64>(i64(r.bottom) - 2, i64(m_target.height()) - 1);
        for (i64 y = top; y <= bottom; ++y)
            fill_span(y, i64(r.left) + 1, i64(r.right) - 2, m_brush);
    }
    Point64 const corners[4] = { { r.left, r.top }, { r.right - 1, r.top }, { r.right - 1, r.bottom - 1 }, { r.left, r.bottom - 1 } };
    polyline_closed(corners, 4);
}

}
