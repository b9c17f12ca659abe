// The igel script interpreter on arbitrary bytes, one line after the other, on a small turtle
// and on an empty one. Every command must finish in time bounded by the bitmap's size, whatever
// its numbers: run with -timeout=2.

#include "igel/Skript.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string_view>
#include <vector>

namespace {

// Swallows what gibpos, rad and deg print.
class Discard : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(char const*, std::streamsize n) override { return n; }
};

void run(std::vector<std::string_view> const& lines, std::int32_t width, std::int32_t height)
{
    igel::tigel turtle;
    if (!turtle.set_size(width, height))
        __builtin_trap();
    turtle.clearscreen();
    Discard sink;
    std::ostream out(&sink);
    igel::Skript skript(turtle, out);
    for (std::string_view const line : lines) {
        std::string const error = skript.zeile(line);
        // Messages quote a word at most in part, never a whole long line.
        if (error.size() > 200)
            __builtin_trap();
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view const text(reinterpret_cast<char const*>(data), size);
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }

    if (auto const size = igel::groesse_im_kopf(lines.front())) {
        if (size->breite < 0 || size->hoehe < 0 || size->breite > platform::Bitmap::max_side
            || size->hoehe > platform::Bitmap::max_side)
            __builtin_trap();
    }
    run(lines, 64, 48);
    run(lines, 0, 0);
    return 0;
}
