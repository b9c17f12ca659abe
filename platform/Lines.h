#pragma once

#include "Geometry.h"

#include <cstdint>

namespace platform {

class Bitmap;

// One line from `from` to `to` (both within +-Canvas::max_coordinate) in the pixel value
// `pixel`, clipped to the bitmap: the start pixel is drawn, the end pixel is not. See
// Canvas::line_to for which pixels it lights.
void draw_line(Bitmap& bitmap, Point64 from, Point64 to, std::uint32_t pixel);

}
