// wuerfel FILE: draws a whole cube with the 3D turtle and writes it to FILE as a PPM picture.
//
//   c++ -o wuerfel main.cpp $(pkg-config --cflags --libs igel)

#include <igel/Ppm.h>
#include <igel/igel_u.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

    std::FILE* datei = std::fopen(argv[1], "wb");
    int const fehler = datei ? igel::schreibe_ppm(t, datei) : errno;
    if (fehler != 0 || (datei && std::fclose(datei) != 0)) {
        std::fprintf(stderr, "wuerfel: cannot write %s: %s\n", argv[1], std::strerror(fehler ? fehler : errno));
        return 1;
    }
    if (std::fflush(stdout) != 0)
        return 1;
    return 0;
}
