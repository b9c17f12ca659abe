// zarn-zeit RADIUS N SAMPLES REPEATS: the time to draw the window's picture (305 x 297) of the
// given radius and corners, as the median over SAMPLES samples of REPEATS pictures each, in
// microseconds of processor time per picture. The web pages' benchmark holds the WebAssembly
// module's time in a browser against this program built natively, with and without the
// extended-precision model.

#include "kern/Figur.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

int main(int argc, char* argv[])
{
    if (argc != 5) {
        std::fputs("usage: zarn-zeit RADIUS N SAMPLES REPEATS\n", stderr);
        return 2;
    }
    double const radius = std::atof(argv[1]);
    int const ecken = std::atoi(argv[2]);
    int const samples = std::atoi(argv[3]);
    int const repeats = std::atoi(argv[4]);
    if (!(radius >= 10 && radius <= 150) || ecken < 3 || samples < 1 || repeats < 1) {
        std::fputs("zarn-zeit: RADIUS from 10 to 150, N from 3, SAMPLES and REPEATS from 1\n", stderr);
        return 2;
    }
    igel::tigel turtle;
    turtle.set_size(zarn::bild_breite, zarn::bild_hoehe);
    std::vector<double> times;
    for (int s = 0; s < samples; ++s) {
        std::clock_t const start = std::clock();
        for (int r = 0; r < repeats; ++r)
            zarn::zeichne_bild(turtle, radius, ecken);
        times.push_back(double(std::clock() - start) / CLOCKS_PER_SEC * 1e6 / repeats);
    }
    std::nth_element(times.begin(), times.begin() + samples / 2, times.end());
    std::printf("%.3f\n", times[std::size_t(samples / 2)]);
    return 0;
}
