/*
 * Turns a bitmap into a QImage owning its pixels, by copying a view that borrows the bitmap's
 * rows.
 */
#include "BildQt.h"

namespace zarn {

QImage als_qimage(platform::Bitmap const& bitmap)
{
    if (bitmap.width() == 0 || bitmap.height() == 0)
        return QImage(bitmap.width(), bitmap.height(), QImage::Format_RGB32);
    QImage const view(reinterpret_cast<uchar const*>(bitmap.bits()), bitmap.width(), bitmap.height(), qsizetype(bitmap.width()) * 4,
        QImage::Format_RGB32);
    return view.copy();
}

}
