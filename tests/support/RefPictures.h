#pragma once

#include "platform/Bitmap.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace referenzbilder {

// Reference pictures in the text form of tests/data/*.ref:
//   case <what was drawn>
//   size <W> <H>
//   <y> <x0>-<x1><c> ...      c: k black, r red, b blue, #RRGGBB; unlisted pixels are white
//   end
// Turtle references may have "gibpos X Y Z" lines before the case.
struct RefPicture {
    std::string what;
    std::vector<std::string> words; // `what` split at blanks
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<platform::Color> pixels; // row by row
    std::vector<std::string> gibpos; // the lines before the case, without "gibpos "

    platform::Color at(std::int32_t x, std::int32_t y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

std::string test_data_path(std::string const& name);
// The turtle references, each a script tests/data/turtle/NAME.igel with its picture NAME.ref:
// their names, sorted. Every reference test runs them all.
std::vector<std::string> turtle_reference_names();
std::vector<RefPicture> read_ref_file(std::string const& path);

// Empty when the bitmap shows the reference picture, else where and how they first differ.
std::string compare_with(RefPicture const& expected, platform::Bitmap const& actual);

// A binary PPM (P6, 255 levels) as the programs write it, read into a bitmap: what is wrong with
// the file, or nothing.
std::optional<std::string> read_ppm(std::string const& path, platform::Bitmap& bitmap);

// The bitmap in the same text form, for the messages of a failed comparison (the references are
// measurements and never written from it: tests/data/README.md).
std::string to_ref_rows(platform::Bitmap const& bitmap);

}
