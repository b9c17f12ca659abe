// zarn-gitter R_FROM R_TO R_STEP_TENTHS N_FROM N_TO: the window's picture (305 x 297) for every
// radius from R_FROM to R_TO (in tenths: 100 to 1500 is 10.0 to 150.0) in steps of R_STEP_TENTHS
// and every N from N_FROM to N_TO, one line each:
//   RADIUS N CHECKSUM CORNERS PERIMETER APPROXIMATION
// with the picture's FNV-1a checksum over its pixels and the panel's three texts. The lines
// from two processors are compared by scripts/gitter.

#include "kern/Figur.h"
#include "platform/Numbers.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool read_number(char const* text, long lowest, long highest, long& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && value >= lowest && value <= highest;
}

std::uint64_t checksum(igel::tigel const& picture)
{
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (std::int32_t y = 0; y < picture.height(); ++y) {
        std::uint32_t const* row = picture.scanline(y);
        for (std::int32_t x = 0; x < picture.width(); ++x) {
            hash ^= row[x];
            hash *= 0x100000001b3u;
        }
    }
    return hash;
}

}

int main(int argc, char* argv[])
{
    long r_from = 0, r_to = 0, r_step = 0, n_from = 0, n_to = 0;
    if (argc != 6 || !read_number(argv[1], 1, 100000, r_from) || !read_number(argv[2], r_from, 100000, r_to)
        || !read_number(argv[3], 1, 100000, r_step) || !read_number(argv[4], 0, 100000, n_from)
        || !read_number(argv[5], n_from, 100000, n_to)) {
        std::fputs("usage: zarn-gitter R_FROM R_TO R_STEP N_FROM N_TO (radii in tenths, whole numbers)\n", stderr);
        return 2;
    }
    igel::tigel turtle;
    turtle.set_size(zarn::bild_breite, zarn::bild_hoehe);
    for (long tenths = r_from; tenths <= r_to; tenths += r_step) {
        // The radius as the window reads it from its text.
        std::string const text = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
        double const radius = platform::text_to_real(text, '.').value();
        for (long n = n_from; n <= n_to; ++n) {
            zarn::zeichne_bild(turtle, radius, std::int32_t(n));
            zarn::Anzeige const panel = zarn::auswertung(radius, std::int32_t(n), '.');
            std::printf("%s %ld %016" PRIx64 " %s %s %s\n", text.c_str(), n, checksum(turtle), panel.ecken.c_str(), panel.umfang.c_str(),
                panel.naeherung.c_str());
        }
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("zarn-gitter: standard output could not be written\n", stderr);
        return 1;
    }
    return 0;
}
