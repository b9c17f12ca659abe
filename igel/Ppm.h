#pragma once

#include "Fortschritt.h"
#include "platform/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace igel {

// Rows a report of progress, and the most bytes a piece of the file is written in.
inline constexpr std::int32_t ppm_fortschritt_zeilen = 64;
inline constexpr std::size_t ppm_stueck = std::size_t(1) << 20;

// Writes the bitmap as binary PPM ("P6", maximum 255) to out and flushes it: in pieces of whole
// blocks of ppm_fortschritt_zeilen rows, at most ppm_stueck bytes (one block where a block is
// larger), each with one write to the stream's file where it has one, so a picture up to
// ppm_stueck bytes (a window's picture, 272 KB) goes out with one system call. Returns 0, or
// the errno of the first write that failed. An empty bitmap (a side of 0) is no picture:
// EINVAL, nothing written.
// The fortschritt is told the rows written every ppm_fortschritt_zeilen rows, after the piece
// that holds them; when it says stop, nothing more is written and the result is ECANCELED.
[[nodiscard]] int schreibe_ppm(platform::Bitmap const& bitmap, std::FILE* out, Fortschritt const& fortschritt = {});

}
