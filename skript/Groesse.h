#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace igel {

// The size of a picture in pixels.
struct Groesse {
    std::int32_t breite = 0;
    std::int32_t hoehe = 0;
    friend bool operator==(Groesse const&, Groesse const&) = default;
};

// The window's picture, and a script's when neither --size nor a size line gives one: the one
// place of this size (the window, the web pages, the tools and the benchmarks take it from here).
inline constexpr Groesse standard_groesse { 305, 297 };

// "200x150" -> 200 x 150; sides from 0 to 65536 (a bitmap's largest side), anything else is refused.
std::optional<Groesse> lies_groesse(std::string_view text);

// The sides a picture may have, as every message that refuses a size says it:
//   "each side from 1 to 65536"
std::string erlaubte_seiten();

// Why a picture of this size would be empty; nothing if it is not:
//   0x5 -> "a picture of 0x5 pixels would be empty; each side from 1 to 65536",  5x5 -> nothing
std::optional<std::string> leer(Groesse groesse);

// Why a bitmap of this size (4 bytes a pixel) cannot be made with `verfuegbar` bytes
// available: nothing if it can, or if what is available is not known; in MiB, the need rounded
// up and what is available rounded down:
//   4097x4096 with 64 MiB -> "a picture of 4097x4096 pixels needs 65 MiB of memory, but only 64 MiB are available"
std::optional<std::string> speicher_fehlt(Groesse groesse, std::optional<std::uint64_t> verfuegbar);

// What is said of a size no bitmap takes:
//   40000x40000 -> "a picture of 40000x40000 pixels is too large; at most 268435456 pixels, each side from 1 to 65536"
std::string zu_gross(Groesse groesse);

// What is said when the memory for a bitmap of a size that fits could not be had; 4 bytes a
// pixel, in MiB rounded up:
//   16384x16384 -> "a picture of 16384x16384 pixels needs 1024 MiB of memory, more than this process may have"
std::string kein_speicher(Groesse groesse);

}
