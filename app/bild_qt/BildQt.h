#pragma once

#include "platform/Bitmap.h"

#include <QImage>

// The one place where a bitmap of ours becomes a Qt image: a deep copy, no conversion of
// pixels (both store rows of 0xFFRRGGBB words).
namespace zarn {

QImage als_qimage(platform::Bitmap const& bitmap);

}
