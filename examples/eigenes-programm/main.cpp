// wuerfel FILE: draws a whole cube with the 3D turtle and writes it to FILE as a PPM picture.
//
//   c++ -o wuerfel main.cpp $(pkg-config --cflags --libs igel)

#include <igel/igel_u.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The bitmap as a binary PPM (P6): the rows top to bottom, three bytes a pixel.
bool schreibe_ppm(platform::Bitmap const& bild, char const* datei)
{
    std::FILE* f = std::fopen(datei, "wb");
    if (!f)
        return false;
    bool gut = std::fprintf(f, "P6\n%d %d\n255\n", int(bild.width()), int(bild.height())) > 0;
    for (std::int32_t y = 0; gut && y < bild.height(); ++y) {
        std::uint32_t const* zeile = bild.scanline(y);
        for (std::int32_t x = 0; gut && x < bild.width(); ++x) {
            unsigned char const rgb[3] = { static_cast<unsigned char>(zeile[x] >> 16),
                static_cast<unsigned char>(zeile[x] >> 8), static_cast<unsigned char>(zeile[x]) };
            gut = std::fwrite(rgb, 1, 3, f) == 3;
        }
    }
    return std::fclose(f) == 0 && gut;
}

}

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: wuerfel FILE.ppm\n");
        return 2;
    }

    igel::tigel t;
    t.set_size(305, 297);
    t.clearscreen(); // white, the turtle at the centre heading right, pen down
    t.farben(platform::colors::Blue, platform::colors::White);

    // The back square, with an edge toward the viewer at each corner.
    t.aufpos(-50, -50, -50);
    for (int i = 0; i < 4; ++i) {
        t.vw(100);
        t.kvo(-90);
        t.vw(100);
        t.rw(100);
        t.kvo(90);
        t.li(90);
    }
    // The front square.
    t.aufpos(-50, -50, 50);
    for (int i = 0; i < 4; ++i) {
        t.vw(100);
        t.li(90);
    }

    double x = 0, y = 0, z = 0;
    t.gibpos(x, y, z);
    std::printf("%.17g %.17g %.17g\n", x, y, z);

    if (!schreibe_ppm(t, argv[1])) {
        std::fprintf(stderr, "wuerfel: cannot write %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    if (std::fflush(stdout) != 0)
        return 1;
    return 0;
}
