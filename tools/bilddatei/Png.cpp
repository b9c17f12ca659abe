#include "Png.h"

#include <png.h>

#include <bit>
#include <cerrno>
#include <csetjmp>

namespace werkzeug {

namespace {

// Where the encoder's bytes go, and the errno of the first write that failed.
struct Strom {
    std::FILE* out;
    int fehler;
};

extern "C" void schreibe_daten(png_structp png, png_bytep data, png_size_t size)
{
    auto* const strom = static_cast<Strom*>(png_get_io_ptr(png));
    errno = 0;
    if (std::fwrite(data, 1, size, strom->out) != size) {
        strom->fehler = errno != 0 ? errno : EIO;
        png_error(png, "write failed");
    }
}

extern "C" void leere_nicht(png_structp)
{
}

// The encoder's messages are not shown: a failure is reported by its errno.
extern "C" void fehler_still(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

extern "C" void warnung_still(png_structp, png_const_charp)
{
}

// The encoding itself, apart from anything with a destructor: the encoder's errors come back
// here by longjmp. 0, ECANCELED, or -1 for an error of the encoder (its errno in strom).
int kodiere(png_structp png, png_infop info, platform::Bitmap const& bitmap, Strom& strom, igel::Fortschritt const& fortschritt)
{
    if (setjmp(png_jmpbuf(png)))
        return -1;
    png_set_write_fn(png, &strom, schreibe_daten, leere_nicht);
    png_set_IHDR(png, info, png_uint_32(bitmap.width()), png_uint_32(bitmap.height()), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // 100 dots per inch, as the pictures always said.
    png_set_pHYs(png, info, 3937, 3937, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    // A pixel is the word 0xFFRRGGBB: in memory B, G, R, then the unused byte on a little-endian
    // processor, the other way round on a big-endian one.
    if constexpr (std::endian::native == std::endian::little) {
        png_set_filler(png, 0, PNG_FILLER_AFTER);
        png_set_bgr(png);
    } else {
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    for (std::int32_t y = 0; y < bitmap.height(); ++y) {
        png_write_row(png, reinterpret_cast<png_const_bytep>(bitmap.scanline(y)));
        if (fortschritt && (y & 63) == 63 && !fortschritt(y + 1, bitmap.height()))
            return ECANCELED;
    }
    png_write_end(png, info);
    return 0;
}

}

int schreibe_png(platform::Bitmap const& bitmap, std::FILE* out, igel::Fortschritt const& fortschritt)
{
    if (bitmap.width() == 0 || bitmap.height() == 0)
        return EINVAL;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, fehler_still, warnung_still);
    if (!png)
        return ENOMEM;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return ENOMEM;
    }
    Strom strom { out, 0 };
    int ergebnis = kodiere(png, info, bitmap, strom, fortschritt);
    png_destroy_write_struct(&png, &info);
    if (ergebnis < 0)
        return strom.fehler != 0 ? strom.fehler : EIO;
    if (ergebnis != 0)
        return ergebnis;
    errno = 0;
    if (std::fflush(out) != 0)
        return errno != 0 ? errno : EIO;
    return 0;
}

}
