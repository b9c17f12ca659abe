/*
 * Decodes UTF-8 one character at a time and makes text fit to be shown in a message. utf8_zeichen
 * checks and decodes a sequence, haenge_an copies that character or writes its escape, and
 * sichtbar and zitat step through their text with it. Each step takes at least one byte, even from
 * malformed input, so the loops end.
 */
#include "Zeichen.h"

#include <algorithm>
#include <cstdio>

namespace igel {

namespace {

// Code points that show as nothing or as a blank that is not a space, or that reorder text.
bool unsichtbar(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || c == 0x34F || c == 0x61C || c == 0x115F || c == 0x1160 || c == 0x17B4
        || c == 0x17B5 || (c >= 0x180B && c <= 0x180F) || (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F)
        || (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0
        || (c >= 0xFFF0 && c <= 0xFFFB) || (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

// Appends text[i...] as sichtbar shows it; returns the number of bytes taken (at least 1).
std::size_t haenge_an(std::string& ziel, std::string_view text, std::size_t i)
{
    char puffer[16];
    Zeichen const z = utf8_zeichen(text, i);
    // A malformed sequence costs just its first byte, and decoding starts afresh at the next: the
    // byte C3 followed by "a" shows as \xC3a.
    if (z.laenge == 0 || (z.laenge == 1 && unsichtbar(z.code))) {
        std::snprintf(puffer, sizeof puffer, "\\x%02X", static_cast<unsigned char>(text[i]));
        ziel += puffer;
        return 1;
    }
    if (unsichtbar(z.code)) {
        std::snprintf(puffer, sizeof puffer, "\\u{%04X}", unsigned(z.code));
        ziel += puffer;
    } else
        ziel.append(text.substr(i, z.laenge));
    return z.laenge;
}

}

Zeichen utf8_zeichen(std::string_view text, std::size_t i)
{
    // Past the end this gives 0, which is no continuation byte, so a sequence cut off by the end
    // of the text is rejected.
    auto const byte = [&](std::size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
    unsigned const c = byte(i);
    if (c < 0x80)
        return { c, 1 };
    std::size_t const n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0)
        return {};
    // The mask keeps the first byte's payload, five, four or three bits for n = 2, 3 or 4. C3 A4
    // gives 3, then 3 * 64 + 0x24 = 0xE4.
    char32_t code = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return {};
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // No overlong forms, no surrogates, nothing beyond U+10FFFF.
    unsigned const zweites = byte(i + 1);
    if ((c == 0xE0 && zweites < 0xA0) || (c == 0xED && zweites >= 0xA0) || (c == 0xF0 && zweites < 0x90) || (c == 0xF4 && zweites >= 0x90))
        return {};
    return { code, n };
}

std::string sichtbar(std::string_view text)
{
    std::string gezeigt;
    gezeigt.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        i += haenge_an(gezeigt, text, i);
    return gezeigt;
}

std::string zitat(std::string_view wort)
{
    constexpr std::size_t laengste = 40;
    bool const gekuerzt = wort.size() > laengste;
    std::string text = "'";
    for (std::size_t i = 0; i < wort.size();) {
        // A malformed byte counts as one, just as haenge_an takes it.
        std::size_t const n = std::max<std::size_t>(utf8_zeichen(wort, i).laenge, 1);
        // The limit counts bytes of the word, not of its escapes, and never splits a character:
        // after 39 letters a two-byte "ä" would reach 41, so the quote ends at 39.
        if (gekuerzt && i + n > laengste)
            break;
        i += haenge_an(text, wort, i);
    }
    if (gekuerzt)
        text += "…";
    return text + "'";
}

}
