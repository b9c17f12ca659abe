// igel-ppm SCRIPT OUT.ppm: draws a turtle script without Qt and writes the picture as a binary
// PPM; what the script prints (gibpos, rad, deg) goes to standard output, as with igel.
// The script goes through the same runner as igel's (size line, clearing, first error).

#include "igel/Lauf.h"
#include "igel/Ppm.h"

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

    igel::Skriptlauf lauf(text);
    if (lauf.fehlerzeile() != 0)
        return fail(lauf.meldung(script));
    igel::Groesse const size = lauf.groesse();
    if (size.breite == 0 || size.hoehe == 0)
        return fail("a picture of " + std::to_string(size.breite) + "x" + std::to_string(size.hoehe)
            + " pixels would be empty; each side from 1 to 65536");
    igel::tigel turtle;
    if (!turtle.set_size(size.breite, size.hoehe))
        return fail(igel::zu_gross(size));

    igel::Skriptlauf::Ende const ende = lauf.fuehre_aus(turtle, std::cout);
    std::cout.flush();
    if (!std::cout)
        return fail("standard output: could not be written");
    if (ende != igel::Skriptlauf::Ende::Fertig)
        return fail(lauf.meldung(script));
    std::FILE* file = std::fopen(output.c_str(), "wb");
    int const error = file ? igel::schreibe_ppm(turtle, file) : errno;
    if (error != 0 || (file && std::fclose(file) != 0))
        return fail(output + ": " + std::strerror(error ? error : errno));
    return 0;
}
