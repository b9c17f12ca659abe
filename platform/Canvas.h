#pragma once

#include "Color.h"
#include "Geometry.h"

#include <cstdint>

namespace platform {

class Bitmap;

enum class BrushStyle { Solid, Clear };

// Draws on a bitmap with a 1-pixel solid pen and a brush, pixel for pixel as the original
// graphics interface does. Everything is clipped to the bitmap; clipping never changes a
// pixel inside, and the work done depends only on the visible part.
class Canvas {
public:
    explicit Canvas(Bitmap& target)
        : m_target(target)
    {
    }
    Canvas(Canvas const&) = delete;
    Canvas& operator=(Canvas const&) = delete;

    Color pen_color() const { return m_pen; }
    void set_pen_color(Color c) { m_pen = c; }
    Color brush_color() const { return m_brush; }
    void set_brush_color(Color c) { m_brush = c; }
    BrushStyle brush_style() const { return m_brush_style; }
    void set_brush_style(BrushStyle s) { m_brush_style = s; }

    // Coordinates are taken up to max_coordinate either way (2^61 - 1, about 2.3e18); farther
    // ones are moved to that limit, which keeps the arithmetic exact. Who draws toward farther
    // points clips the line first.
    static constexpr std::int64_t max_coordinate = (std::int64_t(1) << 61) - 1;

    // The current position that move_to sets and line_to draws from.
    Point64 pen_position() const { return m_position; }
    void move_to(Point64 p) { m_position = limited(p); }

    // Line from the current position to p, which becomes the current position.
    // The start pixel is drawn, p is not; along the major axis (y for exact diagonals)
    // each step lights the pixel nearest the ideal line, a half going to the smaller
    // coordinate, so both directions light the same pixels but for the end.
    //   (24,20) -> (11,20): row 20, columns 12..24
    void line_to(Point64 p);

    // Rectangle outlined with the pen over columns left..right-1 and rows top..bottom-1,
    // filled inside with the brush. Corners are ordered first; an empty or 1 x 1 box draws nothing.
    void rectangle(Rect r);
    // Whether rectangle(r) draws anything: not for an empty or a 1 x 1 box.
    //   {0, 0, 1, 1} -> false;  {0, 0, 1, 2} -> true;  {3, 0, 3, 9} -> false
    static bool rectangle_draws(Rect r);

    // Ellipse inscribed in the box, outlined with the pen and filled with the brush.
    // A zero side draws nothing; a side of 1 or 2 draws the rectangle.
    void ellipse(Rect r);

private:
    static constexpr std::int64_t limited(std::int64_t c)
    {
        return c > max_coordinate ? max_coordinate : c < -max_coordinate ? -max_coordinate : c;
    }
    static constexpr Point64 limited(Point64 p) { return { limited(p.x), limited(p.y) }; }
    void fill_span(std::int64_t y, std::int64_t x0, std::int64_t x1, Color c);
    void polyline_closed(Point64 const* points, int count);

    Bitmap& m_target;
    Color m_pen = colors::Black;
    Color m_brush = colors::White;
    BrushStyle m_brush_style = BrushStyle::Solid;
    Point64 m_position;
};

}
