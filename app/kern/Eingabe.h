#pragma once

#include <string_view>

namespace zarn {

// The window's Eingabe: a text read as a number with the given decimal separator and checked
// against a range (the window takes it for the radius), and the messages the window shows for a
// value that is refused.

// What a value check found: fehler 0 accepted, 1 not a number, 2 outside the range (the
// window's Fehler), and the value it leaves.
struct Eingabepruefung {
    int fehler;
    double wert;
};

inline constexpr std::string_view meldung_keine_zahl = "Allgemeiner Eingabefehler!";
inline constexpr std::string_view meldung_ausserhalb = "Die Eingabe liegt außerhalb des zulässigen Definitionsbereichs!";

// Reads the text with platform::text_to_real. Not readable: fehler 1. Read but below untergrenze
// or above obergrenze: fehler 2. In both cases wert is vorher. Otherwise fehler 0 and wert the
// value read. With vorher 100, untergrenze 10, obergrenze 150:
//   "120"                 -> 0, 120
//   "10"                  -> 0, 10
//   "150"                 -> 0, 150
//   "150.000000000000001" -> 0, 150
//   "9.99"                -> 2, 100
//   "150.01"              -> 2, 100
//   "-50"                 -> 2, 100
//   "."                   -> 2, 100
//   "1E-400"              -> 2, 100
//   ""                    -> 1, 100
//   "abc"                 -> 1, 100
//   "1E400"               -> 1, 100
Eingabepruefung pruefe_eingabe(std::string_view text, char trennzeichen, double vorher, double untergrenze, double obergrenze);

// The message for a value check's fehler: meldung_keine_zahl for 1, meldung_ausserhalb for 2,
// empty for anything else.
std::string_view eingabe_meldung(int code);

}
