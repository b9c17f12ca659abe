#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

class Bitmap;

// Writes count copies of pixel from first on.
void fill_pixels(std::uint32_t* first, std::size_t count, std::uint32_t pixel);

// Columns left..right of rows top..bottom, already clipped to the bitmap; a box over whole
// rows is one run through their pixels.
void fill_box(Bitmap& bitmap, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, std::uint32_t pixel);

}
