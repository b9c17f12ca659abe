#pragma once

#include "platform/Bitmap.h"

#include <QImage>
#include <QString>

// The one place where a bitmap of ours becomes a Qt image: a deep copy, no conversion of
// pixels (both store rows of 0xFFRRGGBB words).
QImage als_qimage(platform::Bitmap const& bitmap);

// Whether a picture can be written to path, asked before drawing it: a known format and a
// file that can be made there. Empty if so, else why not; nothing is left behind.
QString pruefe_ziel(QString const& path);

// Writes the bitmap as PNG (".png") or binary PPM (".ppm"), all or nothing: on failure no file
// is left behind and the result says why; on success it is empty.
QString speichere_bild(platform::Bitmap const& bitmap, QString const& path);
