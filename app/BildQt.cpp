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

QString speichere_bild(platform::Bitmap const& bitmap, QString const& path)
{
    QString const suffix = QFileInfo(path).suffix().toLower();
    QByteArray format;
    if (suffix == QLatin1String("png"))
        format = "PNG";
    else if (suffix == QLatin1String("ppm"))
        format = "PPM";
    else
        return QStringLiteral("%1: unknown picture format (use .png or .ppm)").arg(path);
    if (bitmap.width() == 0 || bitmap.height() == 0)
        return QStringLiteral("%1: an empty picture cannot be written").arg(path);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    QImageWriter writer(&file, format);
    if (!writer.write(als_qimage(bitmap))) {
        file.cancelWriting();
        return QStringLiteral("%1: %2").arg(path, writer.errorString());
    }
    if (!file.commit())
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    return {};
}
