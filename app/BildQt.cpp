#include "BildQt.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

QImage als_qimage(platform::Bitmap const& bitmap)
{
    if (bitmap.width() == 0 || bitmap.height() == 0)
        return QImage(bitmap.width(), bitmap.height(), QImage::Format_RGB32);
    QImage const view(reinterpret_cast<uchar const*>(bitmap.bits()), bitmap.width(), bitmap.height(),
        qsizetype(bitmap.width()) * 4, QImage::Format_RGB32);
    return view.copy();
}

namespace {

// "PNG" or "PPM" from the file's suffix, empty for anything else.
QByteArray format_of(QString const& path)
{
    QString const suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return "PNG";
    if (suffix == QLatin1String("ppm"))
        return "PPM";
    return {};
}

QString unknown_format(QString const& path)
{
    return QStringLiteral("%1: unknown picture format (use .png or .ppm)").arg(path);
}

}

QString pruefe_ziel(QString const& path)
{
    if (format_of(path).isEmpty())
        return unknown_format(path);
    // QSaveFile makes its temporary file beside the target and removes it when cancelled.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    file.cancelWriting();
    return {};
}

QString speichere_bild(platform::Bitmap const& bitmap, QString const& path)
{
    QByteArray const format = format_of(path);
    if (format.isEmpty())
        return unknown_format(path);
    if (bitmap.width() == 0 || bitmap.height() == 0)
        return QStringLiteral("%1: an empty picture cannot be written").arg(path);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    QImage const image = als_qimage(bitmap);
    if (image.isNull()) {
        file.cancelWriting();
        return QStringLiteral("%1: not enough memory for a picture of %2x%3 pixels").arg(path).arg(bitmap.width()).arg(bitmap.height());
    }
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        file.cancelWriting();
        return QStringLiteral("%1: %2").arg(path, writer.errorString());
    }
    if (!file.commit())
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    return {};
}
