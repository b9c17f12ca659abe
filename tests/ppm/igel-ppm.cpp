// igel-ppm SCRIPT OUT.ppm: draws a turtle script without Qt and writes the picture as a binary
// PPM; what the script prints (gibpos, rad, deg) goes to standard output, as with igel.
// The size comes from a first line "# size WxH", else 305 x 297.

#include "igel/Skript.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int fail(std::string const& message)
{
    std::fprintf(stderr, "igel-ppm: %s\n", message.c_str());
    return 2;
}

// Scripts are short; anything longer than this is not one.
constexpr std::size_t longest_script = std::size_t(8) << 20;

// Runs the script's lines on the turtle; returns "LINE: what is wrong", or empty.
std::string run(std::vector<std::string> const& lines, igel::tigel& turtle, std::ostream& out)
{
    igel::Skript skript(turtle, out);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string const error = skript.zeile(lines[i]);
        if (!error.empty())
            return std::to_string(i + 1) + ": " + error;
    }
    return {};
}

bool write_ppm(igel::tigel const& picture, std::string const& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", picture.width(), picture.height());
    std::vector<unsigned char> row(std::size_t(picture.width()) * 3);
    for (std::int32_t y = 0; y < picture.height(); ++y) {
        std::uint32_t const* pixels = picture.scanline(y);
        for (std::int32_t x = 0; x < picture.width(); ++x) {
            row[std::size_t(x) * 3] = (unsigned char)(pixels[x] >> 16);
            row[std::size_t(x) * 3 + 1] = (unsigned char)(pixels[x] >> 8);
            row[std::size_t(x) * 3 + 2] = (unsigned char)pixels[x];
        }
        std::fwrite(row.data(), 1, row.size(), file);
    }
    bool const written = std::fflush(file) == 0 && !std::ferror(file);
    return std::fclose(file) == 0 && written;
}

}

int main(int argc, char* argv[])
{
    if (argc != 3)
        return fail("usage: igel-ppm SCRIPT OUT.ppm");
    std::string const script = argv[1], output = argv[2];

    std::ifstream in(script, std::ios::binary);
    if (!in)
        return fail(script + ": " + std::strerror(errno));
    std::string text;
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, std::size_t(in.gcount()));
        if (text.size() > longest_script)
            return fail(script + ": longer than 8 MiB, not a turtle script");
    }
    if (in.bad())
        return fail(script + ": could not be read");

    std::vector<std::string> lines;
    std::istringstream split(text);
    for (std::string line; std::getline(split, line);)
        lines.push_back(line);
    if (!text.empty() && text.back() == '\n')
        lines.push_back({}); // as igel splits: an empty last line

    igel::Groesse size { 305, 297 };
    if (!lines.empty()) {
        if (auto const header = igel::groesse_im_kopf(lines.front()))
            size = *header;
    }
    if (size.breite == 0 || size.hoehe == 0)
        return fail("a picture of " + std::to_string(size.breite) + "x" + std::to_string(size.hoehe)
            + " pixels would be empty; each side from 1 to 65536");
    igel::tigel turtle;
    if (!turtle.set_size(size.breite, size.hoehe))
        return fail("a picture of " + std::to_string(size.breite) + "x" + std::to_string(size.hoehe)
            + " pixels is too large");
    turtle.clearscreen();

    std::string const error = run(lines, turtle, std::cout);
    std::cout.flush();
    if (!std::cout)
        return fail("standard output: could not be written");
    if (!error.empty())
        return fail(script + ":" + error);
    if (!write_ppm(turtle, output))
        return fail(output + ": could not be written");
    return 0;
}
