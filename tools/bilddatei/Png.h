#pragma once

#include "igel/Fortschritt.h"
#include "platform/Bitmap.h"

#include <cstdio>

namespace werkzeug {

// Writes the bitmap as PNG (8-bit RGB, 100 dpi) to out and flushes it, without a copy of the
// bitmap: the encoder reads the bitmap's own rows. Returns 0, or the errno of the first write
// that failed (EIO when the encoder failed otherwise). An empty bitmap is no picture: EINVAL.
// The fortschritt is told the rows written every few rows; when it says stop, the result is ECANCELED.
// The encoder is libpng, loaded when the first PNG is asked for (a PPM needs none of it); where
// it cannot be loaded, the result is ELIBACC.
[[nodiscard]] int schreibe_png(platform::Bitmap const& bitmap, std::FILE* ausgabe, igel::Fortschritt const& fortschritt = {});

// Whether a PNG can be written here: 0, or ELIBACC where libpng cannot be loaded.
[[nodiscard]] int png_ladbar();

}
