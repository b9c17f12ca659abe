#pragma once

#include "platform/Bitmap.h"

#include <QImage>
#include <QString>

// The one place where a bitmap of ours becomes a Qt image: a deep copy, no conversion of
// pixels (both store rows of 0xFFRRGGBB words).
QImage als_qimage(platform::Bitmap const& bitmap);

// Writes the bitmap as PNG (".png") or binary PPM (".ppm"), all or nothing: on failure no file
// is left behind and the result says why; on success it is empty.
QString speichere_bild(platform::Bitmap const& bitmap, QString const& path);
