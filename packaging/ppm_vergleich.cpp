// ppm_vergleich REF PPM [POSITION]: compares a binary PPM picture with the first picture of a
// reference file of tests/data and, when given, a printed position with its "gibpos" line.
// Exit status 0 when they agree, 1 when not (the first difference on standard error), 2 when
// a file cannot be read.

#include "support/RefPictures.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

namespace {

bool lies_ppm(std::string const& datei, platform::Bitmap& bild)
{
    std::ifstream in(datei, std::ios::binary);
    std::string kennung;
    int breite = 0, hoehe = 0, hoechstwert = 0;
    if (!(in >> kennung >> breite >> hoehe >> hoechstwert) || kennung != "P6" || hoechstwert != 255)
        return false;
    in.get(); // the one blank after the header
    if (!bild.set_size(breite, hoehe))
        return false;
    for (int y = 0; y < hoehe; ++y)
        for (int x = 0; x < breite; ++x) {
            unsigned char rgb[3];
            if (!in.read(reinterpret_cast<char*>(rgb), 3))
                return false;
            bild.scanline(y)[x] = 0xFF000000u | std::uint32_t(rgb[0]) << 16 | std::uint32_t(rgb[1]) << 8 | rgb[2];
        }
    return in.peek() == std::char_traits<char>::eof();
}

}

int main(int argc, char* argv[])
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: ppm_vergleich REF PPM [POSITION]\n");
        return 2;
    }
    std::vector<RefPicture> refs;
    try {
        refs = read_ref_file(argv[1]);
    } catch (std::exception const& e) {
        std::fprintf(stderr, "ppm_vergleich: %s\n", e.what());
        return 2;
    }
    if (refs.empty()) {
        std::fprintf(stderr, "ppm_vergleich: %s holds no picture\n", argv[1]);
        return 2;
    }
    platform::Bitmap bild;
    if (!lies_ppm(argv[2], bild)) {
        std::fprintf(stderr, "ppm_vergleich: %s is not a binary PPM picture\n", argv[2]);
        return 2;
    }
    std::string const unterschied = compare_with(refs.front(), bild);
    if (!unterschied.empty()) {
        std::fprintf(stderr, "%s differs from %s: %s\n", argv[2], argv[1], unterschied.c_str());
        return 1;
    }
    if (argc == 4 && (refs.front().gibpos.empty() || refs.front().gibpos.front() != argv[3])) {
        std::fprintf(stderr, "position \"%s\", expected \"%s\"\n", argv[3],
            refs.front().gibpos.empty() ? "" : refs.front().gibpos.front().c_str());
        return 1;
    }
    std::printf("%s shows %s\n", argv[2], refs.front().what.c_str());
    return 0;
}
