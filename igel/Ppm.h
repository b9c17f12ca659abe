#pragma once

#include "Fortschritt.h"
#include "platform/Bitmap.h"

#include <cstdio>

namespace igel {

// Writes the bitmap as binary PPM ("P6", maximum 255) to out, one row at a time through a
// buffer of one row, and flushes it. Returns 0, or the errno of the first write that failed.
// An empty bitmap (a side of 0) is no picture: EINVAL, nothing written.
// The fortschritt is told the rows written every few rows; when it says stop, the result is ECANCELED.
[[nodiscard]] int schreibe_ppm(platform::Bitmap const& bitmap, std::FILE* out, Fortschritt const& fortschritt = {});

}
