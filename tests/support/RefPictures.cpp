/*
 * Turns the text form of reference pictures into RefPicture objects and bitmaps back into that
 * text, loads PPM files, and compares a bitmap with a reference. The two text directions share one
 * set of colour codes: colour_of reads a code and code_of writes it. A Color holds red in its
 * lowest byte, while the scanlines filled from a PPM hold red in bits 16 to 23, so the two
 * packings must not be mixed. A bad PPM or a differing picture comes back as text for the test to
 * show, whereas an unreadable reference file or an unknown colour throws.
 */
#include "RefPictures.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace referenzbilder {

using platform::Color;

std::string test_data_path(std::string const& name)
{
    return std::string(ZARN_TEST_DATA) + "/" + name;
}

std::vector<std::string> turtle_reference_names()
{
    std::vector<std::string> names;
    for (auto const& entry : std::filesystem::directory_iterator(test_data_path("turtle")))
        if (entry.path().extension() == ".igel")
            names.push_back(entry.path().stem().string());
    // A directory is listed in no guaranteed order; sorting gives the same sequence on each run.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> read_ppm(std::string const& path, platform::Bitmap& bitmap)
{
    std::ifstream ppm(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, depth = 0;
    ppm >> magic >> width >> height >> depth;
    // The extraction stops right after the depth, so the single whitespace byte that ends the
    // header must be consumed here, or it would count as the first pixel byte.
    ppm.get();
    if (!ppm || magic != "P6" || depth != 255 || !bitmap.set_size(width, height))
        return path + ": not a binary PPM";
    std::vector<unsigned char> const bytes((std::istreambuf_iterator<char>(ppm)), std::istreambuf_iterator<char>());
    // Too few and too many bytes are both refused: a 2 x 2 picture needs exactly 12. The loop
    // below indexes without further checks and relies on this.
    if (bytes.size() != std::size_t(width) * std::size_t(height) * 3)
        return path + ": " + std::to_string(bytes.size()) + " bytes of pixels for " + std::to_string(width) + " x "
            + std::to_string(height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char const* p = &bytes[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
            bitmap.scanline(y)[x] = 0xFF000000u | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        }
    return std::nullopt;
}

static Color colour_of(std::string const& code)
{
    if (code == "k")
        return platform::colors::Black;
    if (code == "r")
        return platform::colors::Red;
    if (code == "b")
        return platform::colors::Blue;
    if (code.size() == 7 && code[0] == '#') {
        unsigned long rgb = std::stoul(code.substr(1), nullptr, 16);
        // Swaps the outer bytes: "#FF8000" is read as 0xFF8000 and becomes the Color 0x0080FF.
        return Color(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
    }
    throw std::runtime_error("unknown colour " + code);
}

std::vector<RefPicture> read_ref_file(std::string const& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::vector<RefPicture> pictures;
    RefPicture current;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("gibpos ", 0) == 0) {
            current.gibpos.push_back(line.substr(7));
        } else if (line.rfind("case ", 0) == 0) {
            current.what = line.substr(5);
            std::istringstream words(current.what);
            for (std::string w; words >> w;)
                current.words.push_back(w);
        } else if (line.rfind("size ", 0) == 0) {
            std::istringstream s(line.substr(5));
            s >> current.width >> current.height;
            // Starts all white because rows name only the other pixels. This line must come before
            // the rows, which write into the buffer sized here.
            current.pixels.assign(std::size_t(current.width) * std::size_t(current.height), platform::colors::White);
        } else if (line == "end") {
            // A picture is stored only at its "end". The fresh RefPicture then keeps words, gibpos
            // lines and pixels from leaking into the next one.
            pictures.push_back(std::move(current));
            current = RefPicture {};
        } else if (!line.empty()) {
            std::istringstream s(line);
            int y = 0;
            s >> y;
            for (std::string run; s >> run;) {
                int x0 = 0, x1 = 0;
                // For the run "10-12#FF0000" the dash is at 2, so x0 is 10; the digit scan stops
                // at '#', so x1 is 12 and the rest is the colour code. Both ends belong to the
                // run.
                std::size_t dash = run.find('-');
                x0 = std::stoi(run.substr(0, dash));
                std::size_t end = dash + 1;
                while (end < run.size() && std::isdigit(static_cast<unsigned char>(run[end])))
                    ++end;
                x1 = std::stoi(run.substr(dash + 1, end - dash - 1));
                Color c = colour_of(run.substr(end));
                for (int x = x0; x <= x1; ++x)
                    current.pixels[std::size_t(y) * std::size_t(current.width) + std::size_t(x)] = c;
            }
        }
    }
    return pictures;
}

std::string compare_with(RefPicture const& expected, platform::Bitmap const& actual)
{
    char buffer[200];
    // Sizes are compared first, so that the loops below ask both pictures only for pixels they
    // have.
    if (actual.width() != expected.width || actual.height() != expected.height) {
        std::snprintf(
            buffer, sizeof buffer, "size %dx%d, expected %dx%d", actual.width(), actual.height(), expected.width, expected.height);
        return buffer;
    }
    for (std::int32_t y = 0; y < expected.height; ++y) {
        for (std::int32_t x = 0; x < expected.width; ++x) {
            if (actual.pixel(x, y) != expected.at(x, y)) {
                std::snprintf(buffer, sizeof buffer, "first difference at (%d, %d): 0x%06X, expected 0x%06X", x, y, actual.pixel(x, y),
                    expected.at(x, y));
                return buffer;
            }
        }
    }
    return {};
}

static std::string code_of(Color c)
{
    switch (c) {
    case platform::colors::Black:
        return "k";
    case platform::colors::Red:
        return "r";
    case platform::colors::Blue:
        return "b";
    default: {
        // Holds '#', six hex digits and the closing NUL; the masks keep each part to two digits.
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        return buffer;
    }
    }
}

std::string to_ref_rows(platform::Bitmap const& bitmap)
{
    std::ostringstream out;
    out << "size " << bitmap.width() << ' ' << bitmap.height() << '\n';
    for (std::int32_t y = 0; y < bitmap.height(); ++y) {
        std::ostringstream row;
        std::int32_t x = 0;
        while (x < bitmap.width()) {
            Color c = bitmap.pixel(x, y);
            // The last x of the run that starts at x. A row of two white, three black and one
            // white pixel gives " 2-4k".
            std::int32_t end = x;
            while (end + 1 < bitmap.width() && bitmap.pixel(end + 1, y) == c)
                ++end;
            if (c != platform::colors::White)
                row << ' ' << x << '-' << end << code_of(c);
            x = end + 1;
        }
        // A row that is white throughout is left out, since reading fills unlisted pixels with
        // white.
        if (!row.str().empty())
            out << y << row.str() << '\n';
    }
    out << "end\n";
    return out.str();
}

}
