// ppm_vergleich REF PICTURE.ppm [PRINTED.txt]: a picture and, when given, the lines printed
// while drawing it against a turtle reference (tests/data/turtle/*.ref), every gibpos line to the
// last digit. Exit status 0 when they agree, 1 when not (what differs on standard error). Used by
// the reference tests of igel-ppm and by scripts/package for the installed programs.

#include "support/RefPictures.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int fail(std::string const& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

}

int main(int argc, char* argv[])
{
    if (argc != 3 && argc != 4)
        return fail("usage: ppm_vergleich REF PICTURE.ppm [PRINTED.txt]");
    std::vector<RefPicture> const refs = read_ref_file(argv[1]);
    if (refs.size() != 1)
        return fail(std::string(argv[1]) + ": expected one reference picture");
    RefPicture const& ref = refs.front();

    std::ifstream ppm(argv[2], std::ios::binary);
    std::string magic;
    int width = 0, height = 0, depth = 0;
    ppm >> magic >> width >> height >> depth;
    ppm.get();
    if (!ppm || magic != "P6" || depth != 255)
        return fail(std::string(argv[2]) + ": not a binary PPM");
    std::vector<unsigned char> const bytes((std::istreambuf_iterator<char>(ppm)), std::istreambuf_iterator<char>());
    if (bytes.size() != std::size_t(width) * std::size_t(height) * 3)
        return fail(std::string(argv[2]) + ": " + std::to_string(bytes.size()) + " bytes of pixels");
    platform::Bitmap picture;
    picture.set_size(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char const* p = &bytes[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
            picture.scanline(y)[x] = 0xFF000000u | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        }
    }
    std::string const difference = compare_with(ref, picture);
    if (!difference.empty())
        return fail(std::string(argv[2]) + ": " + difference + "\n" + to_ref_rows(picture));

    if (argc == 3)
        return 0;
    std::ifstream printed_file(argv[3]);
    if (!printed_file)
        return fail(std::string(argv[3]) + ": cannot be read");
    std::vector<std::string> printed;
    for (std::string line; std::getline(printed_file, line);)
        printed.push_back(line);
    std::vector<std::string> const& expected = ref.gibpos;
    int wrong = 0;
    for (std::size_t i = 0; i < std::max(printed.size(), expected.size()); ++i) {
        std::string const got = i < printed.size() ? printed[i] : "(nothing)";
        std::string const want = i < expected.size() ? expected[i] : "(nothing)";
        if (got != want) {
            std::fprintf(stderr, "line %zu: \"%s\", expected \"%s\"\n", i + 1, got.c_str(), want.c_str());
            ++wrong;
        }
    }
    return wrong == 0 ? 0 : 1;
}
