#include "Ppm.h"

#include "platform/CpuFeatures.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>
#if ZARN_CPU_FEATURES
#include <immintrin.h>
#endif

namespace igel {

namespace {

// Writes the bytes at once: straight to the stream's file where it has one (one system call
// for a piece, however large), through the stream otherwise. 0 or the errno.
int schreibe_stueck(std::FILE* out, unsigned char const* data, std::size_t size)
{
    auto const failed = [] { return errno != 0 ? errno : EIO; };
    errno = 0;
    if (std::fflush(out) != 0)
        return failed();
    int const fd = ::fileno(out);
    if (fd < 0)
        return std::fwrite(data, 1, size, out) == size ? 0 : failed();
    while (size > 0) {
        ssize_t const n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? failed() : EIO;
        data += n;
        size -= std::size_t(n);
    }
    return 0;
}

// A row of 0xFFRRGGBB pixels as R, G, B bytes, pixel by pixel.
void als_rgb(std::uint32_t const* pixel, std::size_t anzahl, unsigned char* rgb)
{
    for (std::size_t x = 0; x < anzahl; ++x, rgb += 3) {
        rgb[0] = static_cast<unsigned char>(pixel[x] >> 16);
        rgb[1] = static_cast<unsigned char>(pixel[x] >> 8);
        rgb[2] = static_cast<unsigned char>(pixel[x]);
    }
}

using Umwandlung = void (*)(std::uint32_t const*, std::size_t, unsigned char*);

#if ZARN_CPU_FEATURES
// Four pixels at a time, their bytes put in order by one shuffle (SSSE3): sixteen bytes are
// stored for twelve, so the groups stop while two pixels at least are left, whose bytes
// overwrite the four too many; the rest pixel by pixel. Six times as fast as that.
[[gnu::target("ssse3")]] void als_rgb_ssse3(std::uint32_t const* pixel, std::size_t anzahl, unsigned char* rgb)
{
    __m128i const ordnung = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    std::size_t x = 0;
    for (; x + 6 <= anzahl; x += 4, rgb += 12)
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(rgb), _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<__m128i const*>(pixel + x)), ordnung));
    als_rgb(pixel + x, anzahl - x, rgb);
}
#endif

// The processor's best, as the C library found it.
Umwandlung beste_umwandlung()
{
#if ZARN_CPU_FEATURES
    if (CPU_FEATURE_ACTIVE(SSSE3))
        return als_rgb_ssse3;
#endif
    return als_rgb;
}

}

[[nodiscard]] int schreibe_ppm(platform::Bitmap const& bitmap, std::FILE* out, Fortschritt const& fortschritt)
{
    if (bitmap.width() == 0 || bitmap.height() == 0)
        return EINVAL;
    char kopf[40];
    int const kopf_laenge = std::snprintf(kopf, sizeof kopf, "P6\n%d %d\n255\n", bitmap.width(), bitmap.height());
    std::size_t const zeile = std::size_t(bitmap.width()) * 3;
    Umwandlung const umwandlung = beste_umwandlung();
    // Whole blocks of 64 rows a piece, as many as ppm_stueck takes (at least one).
    std::int32_t const block_zeilen = ppm_fortschritt_zeilen;
    std::size_t const bloecke = std::max<std::size_t>(1, ppm_stueck / (zeile * std::size_t(block_zeilen)));
    std::int32_t const stueck_zeilen
        = std::int32_t(std::min<std::size_t>(std::size_t(bitmap.height()), bloecke * std::size_t(block_zeilen)));
    // Not cleared first: every byte of a piece is written before it goes out.
    std::unique_ptr<unsigned char[]> const puffer(new unsigned char[std::size_t(kopf_laenge) + zeile * std::size_t(stueck_zeilen)]);
    std::memcpy(puffer.get(), kopf, std::size_t(kopf_laenge));
    unsigned char* anfang = puffer.get() + kopf_laenge;
    for (std::int32_t y0 = 0; y0 < bitmap.height(); y0 += stueck_zeilen) {
        std::int32_t const y1 = std::min(bitmap.height(), y0 + stueck_zeilen);
        unsigned char* rgb = anfang;
        for (std::int32_t y = y0; y < y1; ++y, rgb += zeile)
            umwandlung(bitmap.scanline(y), std::size_t(bitmap.width()), rgb);
        // The first piece with the head.
        unsigned char const* const von = y0 == 0 ? puffer.get() : anfang;
        if (int const error = schreibe_stueck(out, von, std::size_t(rgb - von)))
            return error;
        for (std::int32_t y = y0; y < y1; ++y)
            if (fortschritt && (y + 1) % block_zeilen == 0 && !fortschritt(y + 1, bitmap.height()))
                return ECANCELED;
    }
    errno = 0;
    if (std::fflush(out) != 0)
        return errno != 0 ? errno : EIO;
    return 0;
}

}
