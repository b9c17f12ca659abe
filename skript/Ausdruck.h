#pragma once

#include "platform/Extended.h"

#include <cstdint>
#include <span>
#include <vector>

namespace igel {

// The arithmetic of a script's expressions, which is part of the picture.
//
// Every expression is computed with the turtle's own number rules: each intermediate result
// in extended precision (platform::extended: the x87 unit's 64-bit significand, the same
// software model on other processors and in the browser), to nearest with ties to even,
// whatever rounding the caller set. The value is rounded to double once, where it is stored:
// in a variable (setze), in a parameter (a procedure's call) and as a command's argument.
// Numbers are read as the plain commands read them (to the nearest double), a variable gives
// its double exactly.
//   vw 50 + 50          the same as vw 100 (both exact)
//   li 360 / 7          360/7 in extended precision, rounded once: 51.42857142857143, the
//                       same turn, bit for bit, as li 51.42857142857143
//   vw :a * 3 / 7       (a * 3) / 7 without rounding a * 3 to double first
//   setze b 0.1 + 0.2   b = 0.3000000000000000166... rounded: 0.30000000000000004 as in
//                       double arithmetic here; (0.1 + 0.2) - 0.3 stays in extended precision
// The functions: sin W, cos W (W in degrees) are the turtle's own: W rounded to double,
// bogen(W) the radians as the turtle computes them (a double), then the extended sine or cosine
// of that (platform::sin_extended, the fsin instruction or its model); tan W is sin W / cos W in
// extended precision; wurzel X the square root rounded once to extended precision; abs X exact.
// Comparisons (= <> < > <= >=) compare the two sides' extended values without rounding.
// Refused: a division by zero, the root of a negative number, a variable without a value, and
// a value that is not finite (as an extended value, or once rounded to double where stored).

// One step of an expression's code, in postfix order: values are pushed, operators take their
// operands off the stack and push the result.   "2 + :a * 3" -> Zahl 2, Global a, Zahl 3, Mal, Plus
enum class Rechenschritt : std::uint8_t { Zahl, Global, Parameter, Neg, Plus, Minus, Mal, Durch, Sin, Cos, Tan, Wurzel, Abs };

struct Schritt {
    Rechenschritt art;
    std::uint32_t index = 0; // of the variable or the parameter
    double zahl = 0;
};

struct Ausdruck {
    std::vector<Schritt> code;
};

enum class Rechenfehler { Keiner, DurchNull, NegativeWurzel, OhneWert, NichtEndlich };

// What failed, and at which step (for a variable without a value, the step that read it).
struct Rechenergebnis {
    Rechenfehler fehler = Rechenfehler::Keiner;
    std::size_t schritt = 0;
};

// Computes expressions; keeps its stack between calls. Global variables without a value are
// NaN (a stored value is always finite).
class Rechner {
public:
    [[nodiscard]] Rechenergebnis rechne(
        Ausdruck const& ausdruck, std::span<double const> globale, double const* parameter, platform::extended& wert);

private:
    std::vector<platform::extended> m_stapel;
};

bool endlich(platform::extended const& wert);

}
