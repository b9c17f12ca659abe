// agg-bild N OUT.ppm: zarn-bild's picture (--radius 150 --ecken N --output OUT.ppm) as a plain
// program draws it with AGG's aliased primitives: the 305 x 297 bitmap cleared, the circle's
// outline, and per corner the spoke out and the edge to the next corner (2N lines), the corners
// computed with cos and sin in double; then the PPM written with one fwrite. The peer of the
// whole zarn-bild process in scripts/bench. Its pixels are AGG's, not ours: the work is the same.

#include <agg_pixfmt_rgba.h>
#include <agg_renderer_base.h>
#include <agg_renderer_primitives.h>
#include <agg_rendering_buffer.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    int const ecken = argc == 3 ? std::atoi(argv[1]) : 0;
    if (ecken < 3) {
        std::fputs("usage: agg-bild N OUT.ppm (N from 3)\n", stderr);
        return 2;
    }
    constexpr int breite = 305, hoehe = 297, radius = 150;
    std::vector<std::uint32_t> pixel(std::size_t(breite) * hoehe);
    agg::rendering_buffer puffer(reinterpret_cast<agg::int8u*>(pixel.data()), breite, hoehe, breite * 4);
    agg::pixfmt_bgra32 format(puffer);
    agg::renderer_base<agg::pixfmt_bgra32> basis(format);
    agg::renderer_primitives<agg::renderer_base<agg::pixfmt_bgra32>> primitive(basis);
    basis.clear(agg::rgba8(255, 255, 255));
    int const cx = breite / 2, cy = hoehe / 2;
    primitive.line_color(agg::rgba8(255, 0, 0));
    primitive.ellipse(cx, cy, radius, radius);
    primitive.line_color(agg::rgba8(0, 0, 255));
    // Ends in 1/256 pixel, rounded down: a pixel's centre is 128 further on.
    auto const linie
        = [&](int x0, int y0, int x1, int y1) { primitive.line(x0 * 256 + 128, y0 * 256 + 128, x1 * 256 + 128, y1 * 256 + 128); };
    auto const ecke = [&](int k, int& x, int& y) {
        double const winkel = 2 * std::numbers::pi * (k % ecken) / ecken;
        x = int(std::lround(cx + radius * std::cos(winkel)));
        y = int(std::lround(cy + radius * std::sin(winkel)));
    };
    int x = 0, y = 0;
    ecke(0, x, y);
    for (int k = 1; k <= ecken; ++k) {
        int nx = 0, ny = 0;
        ecke(k, nx, ny);
        linie(cx, cy, x, y);
        linie(x, y, nx, ny);
        x = nx;
        y = ny;
    }
    std::string datei = "P6\n" + std::to_string(breite) + " " + std::to_string(hoehe) + "\n255\n";
    std::size_t const kopf = datei.size();
    datei.resize(kopf + pixel.size() * 3);
    for (std::size_t i = 0; i < pixel.size(); ++i) {
        datei[kopf + 3 * i] = char(pixel[i] >> 16);
        datei[kopf + 3 * i + 1] = char(pixel[i] >> 8);
        datei[kopf + 3 * i + 2] = char(pixel[i]);
    }
    std::FILE* const f = std::fopen(argv[2], "wb");
    if (!f || std::fwrite(datei.data(), 1, datei.size(), f) != datei.size() || std::fclose(f) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
