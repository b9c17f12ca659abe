/*
 * Writes a bitmap to an open stream as a PPM header and rows of RGB bytes; after an error or a
 * stop, what was already written is left there.
 */
#include "Ppm.h"

#include <cerrno>
#include <vector>

namespace igel {

[[nodiscard]] int schreibe_ppm(platform::Bitmap const& bitmap, std::FILE* out, Fortschritt const& fortschritt)
{
    // Falls back to EIO, so a failure cannot come back as 0.
    auto const failed = [] { return errno != 0 ? errno : EIO; };
    if (bitmap.width() == 0 || bitmap.height() == 0)
        return EINVAL;
    errno = 0;
    if (std::fprintf(out, "P6\n%d %d\n255\n", bitmap.width(), bitmap.height()) < 0)
        return failed();
    std::vector<unsigned char> row(std::size_t(bitmap.width()) * 3);
    for (std::int32_t y = 0; y < bitmap.height(); ++y) {
        std::uint32_t const* pixel = bitmap.scanline(y);
        unsigned char* rgb = row.data();
        for (std::int32_t x = 0; x < bitmap.width(); ++x, rgb += 3) {
            // 0x00FF8000 becomes FF 80 00; the top byte is dropped.
            rgb[0] = static_cast<unsigned char>(pixel[x] >> 16);
            rgb[1] = static_cast<unsigned char>(pixel[x] >> 8);
            rgb[2] = static_cast<unsigned char>(pixel[x]);
        }
        if (std::fwrite(row.data(), 1, row.size(), out) != row.size())
            return failed();
        // Asked after rows 64, 128 and so on.
        if (fortschritt && (y & 63) == 63 && !fortschritt(y + 1, bitmap.height()))
            return ECANCELED;
    }
    if (std::fflush(out) != 0)
        return failed();
    return 0;
}

}
