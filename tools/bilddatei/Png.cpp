#include "Png.h"

#include <png.h>

#include <bit>
#include <cerrno>
#include <csetjmp>
#include <dlfcn.h>
#include <type_traits>

namespace werkzeug {

namespace {

#define ZARN_TEXT(x) #x
#define ZARN_ALS_TEXT(x) ZARN_TEXT(x)
// The library the headers belong to, by the name the system loads it by: "libpng16.so.16".
constexpr char png_bibliothek[]
    = "libpng" ZARN_ALS_TEXT(PNG_LIBPNG_VER_MAJOR) ZARN_ALS_TEXT(PNG_LIBPNG_VER_MINOR) ".so." ZARN_ALS_TEXT(PNG_LIBPNG_VER_SONUM);
#undef ZARN_ALS_TEXT
#undef ZARN_TEXT

// The encoder's functions that the picture needs, taken from the library when the first PNG
// is asked for: a program that writes PPM, or nothing, never loads it.
struct Png {
    decltype(&png_create_write_struct) create_write_struct;
    decltype(&png_create_info_struct) create_info_struct;
    decltype(&png_destroy_write_struct) destroy_write_struct;
    decltype(&png_set_longjmp_fn) set_longjmp_fn;
    decltype(&png_set_write_fn) set_write_fn;
    decltype(&png_get_io_ptr) get_io_ptr;
    decltype(&png_error) error;
    decltype(&png_longjmp) longjmp;
    decltype(&png_set_IHDR) set_IHDR;
    decltype(&png_set_pHYs) set_pHYs;
    decltype(&png_write_info) write_info;
    decltype(&png_set_filler) set_filler;
    decltype(&png_set_bgr) set_bgr;
    decltype(&png_write_row) write_row;
    decltype(&png_write_end) write_end;
};

// Loaded once; nothing where the library or one of its functions is missing.
Png const* png_funktionen()
{
    static Png const* const geladen = []() -> Png const* {
        void* const bibliothek = ::dlopen(png_bibliothek, RTLD_NOW | RTLD_LOCAL);
        if (!bibliothek)
            return nullptr;
        static Png png;
        bool alle = true;
        auto const nimm = [&](auto& funktion, char const* name) {
            void* const adresse = ::dlsym(bibliothek, name);
            alle = alle && adresse;
            funktion = reinterpret_cast<std::remove_reference_t<decltype(funktion)>>(adresse);
        };
        nimm(png.create_write_struct, "png_create_write_struct");
        nimm(png.create_info_struct, "png_create_info_struct");
        nimm(png.destroy_write_struct, "png_destroy_write_struct");
        nimm(png.set_longjmp_fn, "png_set_longjmp_fn");
        nimm(png.set_write_fn, "png_set_write_fn");
        nimm(png.get_io_ptr, "png_get_io_ptr");
        nimm(png.error, "png_error");
        nimm(png.longjmp, "png_longjmp");
        nimm(png.set_IHDR, "png_set_IHDR");
        nimm(png.set_pHYs, "png_set_pHYs");
        nimm(png.write_info, "png_write_info");
        nimm(png.set_filler, "png_set_filler");
        nimm(png.set_bgr, "png_set_bgr");
        nimm(png.write_row, "png_write_row");
        nimm(png.write_end, "png_write_end");
        return alle ? &png : nullptr;
    }();
    return geladen;
}

// Where the encoder's bytes go, and the errno of the first write that failed.
struct Strom {
    std::FILE* ausgabe;
    int fehler;
};

// The encoder's callbacks: C functions, of this file alone.
extern "C" {
static void schreibe_daten(png_structp png, png_bytep daten, png_size_t size)
{
    auto* const strom = static_cast<Strom*>(png_funktionen()->get_io_ptr(png));
    errno = 0;
    if (std::fwrite(daten, 1, size, strom->ausgabe) != size) {
        strom->fehler = errno != 0 ? errno : EIO;
        png_funktionen()->error(png, "write failed");
    }
}

static void leere_nicht(png_structp)
{
}

// The encoder's messages are not shown: a failure is reported by its errno.
static void fehler_still(png_structp png, png_const_charp)
{
    png_funktionen()->longjmp(png, 1);
}

static void warnung_still(png_structp, png_const_charp)
{
}
}

// The encoding itself, apart from anything with a destructor: the encoder's errors come back
// here by longjmp. 0, ECANCELED, or -1 for an error of the encoder (its errno in strom).
int kodiere(
    Png const& f, png_structp png, png_infop info, platform::Bitmap const& bitmap, Strom& strom, igel::Fortschritt const& fortschritt)
{
    if (setjmp(*f.set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf))))
        return -1;
    f.set_write_fn(png, &strom, schreibe_daten, leere_nicht);
    f.set_IHDR(png, info, png_uint_32(bitmap.width()), png_uint_32(bitmap.height()), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // 100 dots per inch, as the pictures always said.
    f.set_pHYs(png, info, 3937, 3937, PNG_RESOLUTION_METER);
    f.write_info(png, info);
    // A pixel is the word 0xFFRRGGBB: in memory B, G, R, then the unused byte on a little-endian
    // processor, the other way round on a big-endian one.
    if constexpr (std::endian::native == std::endian::little) {
        f.set_filler(png, 0, PNG_FILLER_AFTER);
        f.set_bgr(png);
    } else {
        f.set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    for (std::int32_t y = 0; y < bitmap.height(); ++y) {
        f.write_row(png, reinterpret_cast<png_const_bytep>(bitmap.scanline(y)));
        if (fortschritt && (y & 63) == 63 && !fortschritt(y + 1, bitmap.height()))
            return ECANCELED;
    }
    f.write_end(png, info);
    return 0;
}

}

int schreibe_png(platform::Bitmap const& bitmap, std::FILE* ausgabe, igel::Fortschritt const& fortschritt)
{
    if (bitmap.width() == 0 || bitmap.height() == 0)
        return EINVAL;
    Png const* const f = png_funktionen();
    if (!f)
        return ELIBACC;
    png_structp png = f->create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, fehler_still, warnung_still);
    if (!png)
        return ENOMEM;
    png_infop info = f->create_info_struct(png);
    if (!info) {
        f->destroy_write_struct(&png, nullptr);
        return ENOMEM;
    }
    Strom strom { ausgabe, 0 };
    int ergebnis = kodiere(*f, png, info, bitmap, strom, fortschritt);
    f->destroy_write_struct(&png, &info);
    if (ergebnis < 0)
        return strom.fehler != 0 ? strom.fehler : EIO;
    if (ergebnis != 0)
        return ergebnis;
    errno = 0;
    if (std::fflush(ausgabe) != 0)
        return errno != 0 ? errno : EIO;
    return 0;
}

int png_ladbar()
{
    return png_funktionen() ? 0 : ELIBACC;
}

}
