#pragma once

// Characters of text that comes from outside (scripts, command lines, file names) as messages
// show them: UTF-8 read character by character, what a reader cannot see escaped, a word
// quoted and cut.

#include <cstddef>
#include <string>
#include <string_view>

namespace igel {

// Text as messages show it: every character a reader cannot see is escaped, control
// characters and bytes that are not UTF-8 as \xHH, invisible code points (byte-order mark,
// zero-width and bidirectional controls, unusual spaces) as \u{HHHH}; letters such as
// umlauts stay.   "a\x1Bb" -> "a\x1Bb" (as four visible characters),  "\u200B" -> "\u{200B}"
std::string sichtbar(std::string_view text);

// The code point of the well-formed UTF-8 sequence at text[i] and its length; length 0 where
// the bytes there are not UTF-8 (overlong forms, surrogates, beyond U+10FFFF).
//   "\xC3\xA4", 0 -> U+00E4, 2;  "\xC0\x80", 0 -> 0, 0
struct Zeichen {
    char32_t code = 0;
    std::size_t laenge = 0;
};
Zeichen utf8_zeichen(std::string_view text, std::size_t i);

// A word of a script or command line as a message quotes it: in quotes, at most 40 bytes of it
// and then "…", shown as sichtbar shows it.
//   "vw" -> "'vw'",  "a\tb" -> "'a\x09b'",  60 x "x" -> "'" + 40 x "x" + "…'"
std::string zitat(std::string_view wort);

}
