/*
 * Hands bitmaps to Qt through a QImage that borrows their rows. The conversion returns a copy of
 * that view, while the PNG writer lets the encoder read it in place and sends the bytes through a
 * device over the C stream.
 */
#include "BildQt.h"

#include <QIODevice>
#include <QImageWriter>

#include <cerrno>

QImage als_qimage(platform::Bitmap const& bitmap)
{
    if (bitmap.width() == 0 || bitmap.height() == 0)
        return QImage(bitmap.width(), bitmap.height(), QImage::Format_RGB32);
    QImage const view(reinterpret_cast<uchar const*>(bitmap.bits()), bitmap.width(), bitmap.height(), qsizetype(bitmap.width()) * 4,
        QImage::Format_RGB32);
    return view.copy();
}

namespace {

// A write-only device over a C stream that keeps the errno of the first failed write.
class StromGeraet : public QIODevice {
public:
    explicit StromGeraet(std::FILE* out)
        : m_out(out)
    {
        open(QIODevice::WriteOnly);
    }
    int fehler() const { return m_fehler; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(char const* data, qint64 size) override
    {
        if (m_fehler != 0)
            return -1;
        // A short fwrite need not set errno, so it is cleared first; a stale value would otherwise
        // pass for the cause.
        errno = 0;
        if (std::fwrite(data, 1, std::size_t(size), m_out) != std::size_t(size)) {
            m_fehler = errno != 0 ? errno : EIO;
            return -1;
        }
        return size;
    }

private:
    std::FILE* m_out;
    int m_fehler = 0;
};

}

int schreibe_png(platform::Bitmap const& bitmap, std::FILE* out)
{
    if (bitmap.width() == 0 || bitmap.height() == 0)
        return EINVAL;
    QImage const view(reinterpret_cast<uchar const*>(bitmap.bits()), bitmap.width(), bitmap.height(), qsizetype(bitmap.width()) * 4,
        QImage::Format_RGB32);
    StromGeraet device(out);
    QImageWriter writer(&device, "PNG");
    bool const written = writer.write(view);
    // Asked before the writer's own result, because the device knows the errno and write() tells
    // only that it failed.
    if (device.fehler() != 0)
        return device.fehler();
    if (!written)
        return EIO;
    // Bytes may still sit in the stream's buffer, so a full disk can show up as late as this
    // flush.
    errno = 0;
    if (std::fflush(out) != 0)
        return errno != 0 ? errno : EIO;
    return 0;
}
