#pragma once

#include "platform/Bitmap.h"

#include <QImage>
#include <QString>

#include <cstdio>

// The one place where a bitmap of ours becomes a Qt image: a deep copy, no conversion of
// pixels (both store rows of 0xFFRRGGBB words).
QImage als_qimage(platform::Bitmap const& bitmap);

// Writes the bitmap as PNG to out and flushes it, without a copy of the bitmap (the encoder
// reads the bitmap's own rows). Returns 0, or the errno of the first write that failed (EIO
// when the encoder failed otherwise).
[[nodiscard]] int schreibe_png(platform::Bitmap const& bitmap, std::FILE* out);
