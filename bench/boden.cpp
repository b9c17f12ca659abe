// boden [--fopen] [OUT.ppm]: the floor under igel's ten lines, as a C++ program linked as the
// tools are (the C++ runtime loaded, libstdc++ and libgcc_s with it). Without OUT.ppm it does
// nothing else: the cost of the runtime alone. With OUT.ppm it writes the picture of
// zehn_zeilen.igel as the plain C program draws it (bench/schlicht_ppm.c), but keeps what the
// tools promise about the file: a bitmap of 32-bit pixels cleared once, the PPM made whole in
// memory, written into a temporary file beside OUT with one write, synced to the disk and
// renamed over OUT. --fopen writes it as the plain programs do instead (fopen, fwrite,
// fclose): the difference is what the promise costs. scripts/bench checks that the file is the
// plain program's, byte for byte.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int breite = 305, hoehe = 297;

void linie(std::vector<std::uint32_t>& pixel, int x0, int y0, int x1, int y1)
{
    int const dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int const dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int fehler = dx + dy;
    while (x0 != x1 || y0 != y1) {
        pixel[std::size_t(y0) * breite + std::size_t(x0)] = 0xFF0000FFu;
        int const f2 = 2 * fehler;
        if (f2 >= dy) {
            fehler += dy;
            x0 += sx;
        }
        if (f2 <= dx) {
            fehler += dx;
            y0 += sy;
        }
    }
}

}

int main(int argc, char** argv)
{
    if (argc == 1)
        return 0;
    bool const mit_fopen = argc == 3 && std::string(argv[1]) == "--fopen";
    if (argc != 2 && !mit_fopen) {
        std::fputs("usage: boden [--fopen] [OUT.ppm]\n", stderr);
        return 2;
    }
    char const* const ziel = argv[argc - 1];
    std::vector<std::uint32_t> pixel(std::size_t(breite) * hoehe, 0xFFFFFFFFu);
    linie(pixel, 152, 148, 252, 148);
    linie(pixel, 252, 148, 252, 48);
    linie(pixel, 252, 48, 152, 48);
    linie(pixel, 152, 48, 117, 83);
    std::string const kopf = "P6\n" + std::to_string(breite) + " " + std::to_string(hoehe) + "\n255\n";
    std::vector<unsigned char> datei(kopf.size() + pixel.size() * 3);
    std::copy(kopf.begin(), kopf.end(), datei.begin());
    for (std::size_t i = 0; i < pixel.size(); ++i) {
        datei[kopf.size() + 3 * i] = static_cast<unsigned char>(pixel[i] >> 16);
        datei[kopf.size() + 3 * i + 1] = static_cast<unsigned char>(pixel[i] >> 8);
        datei[kopf.size() + 3 * i + 2] = static_cast<unsigned char>(pixel[i]);
    }
    if (mit_fopen) {
        std::FILE* const f = std::fopen(ziel, "wb");
        if (!f || std::fwrite(datei.data(), 1, datei.size(), f) != datei.size() || std::fclose(f) != 0) {
            std::perror(ziel);
            return 1;
        }
        return 0;
    }
    std::string vorlage = std::string(ziel) + ".XXXXXX";
    int const fd = ::mkostemp(vorlage.data(), O_CLOEXEC);
    bool gut = fd >= 0 && ::fchmod(fd, 0644) == 0 && ::write(fd, datei.data(), datei.size()) == ssize_t(datei.size()) && ::fsync(fd) == 0;
    gut = fd >= 0 && ::close(fd) == 0 && gut && ::rename(vorlage.c_str(), ziel) == 0;
    if (!gut) {
        std::perror(ziel);
        if (fd >= 0)
            ::unlink(vorlage.c_str());
        return 1;
    }
    return 0;
}
