#pragma once

// π caught between the inscribed and the circumscribed polygon: the bounds as a sentence, the
// values of a table row, and the state of the page "Archimedes: π zwischen zwei Vielecken"
// (the N shown, the N visited, the picture), for the web module and the tools.

#include "igel/igel_u.h"
#include "platform/Extended.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zarn {

// The page's circle: the largest radius the window takes, on the picture that holds every
// outer polygon of it (zeichne_bild_aussen); N from 3 to a million, as far as the diagram goes.
inline constexpr double archimedes_radius = 150;
inline constexpr std::int32_t archimedes_kleinstes = 3;
inline constexpr std::int32_t archimedes_groesstes = 1000000;

// The values of one N in extended precision: inner and outer quotient (the same products as the
// table's, not rounded to double), their mean (2 innen + aussen) / 3, the gap aussen - innen and
// the errors |pi - value| against pi to 64 bits.
struct Schranken {
    platform::extended innen = 0;
    platform::extended aussen = 0;
    platform::extended mittel() const;
    platform::extended abstand() const;
    platform::extended fehler_innen() const;
    platform::extended fehler_aussen() const;
    platform::extended fehler_mittel() const;
};
Schranken schranken(std::int32_t ecken);

// Decimals of the bounds in the sentence: 7, one more than the panel shows, and two more than
// the first decimal where the gap begins (floor(-lg(aussen - innen)) + 3) once that is larger,
// so that each doubling of N visibly moves both bounds: 96 -> 7, 1300 -> 8, 10000 -> 9, 1000000 -> 13.
int nachkommastellen(std::int32_t ecken);

// A bound as the sentence shows it, with the number of its leading characters that agree with
// pi's (the "3", the separator, the decimals before the first that differs).
// The lower bound is the inscribed polygon's quotient for the exact angle 180/N rounded down:
// the table's value plus what pi as a double costs it (at most 1.2e-16), so N = 6 gives
// "3,0000000"; the upper bound is the table's outer value rounded up (the exact one is larger).
//   96 -> "3,1410319" (3.14103195... rounded down), 5 ("3,141")
//   96 -> "3,1427146" (3.14271459... rounded up), 4 ("3,14")
struct Schranke {
    std::string text;
    int gleich = 0;
};
Schranke untere_schranke(std::int32_t ecken, char trennzeichen);
Schranke obere_schranke(std::int32_t ecken, char trennzeichen);

// "π liegt zwischen 3,1410319 und 3,1427146" (N = 96, ','): the lower bound rounded down, the
// upper rounded up, so the sentence holds for every N up to archimedes_groesstes (and beyond:
// until about 3 * 10^8, where the outer bound, computed from pi as a double, which is 1.2e-16
// too small, comes that close to pi).
std::string schranken_satz(std::int32_t ecken, char trennzeichen);
// "96 Ecken: π liegt zwischen 3,1410319 und 3,1427146"
std::string schranken_ansage(std::int32_t ecken, char trennzeichen);

// A small positive number with four significant digits: 5.6069e-4 -> "5.607e-04" (',' ->
// "5,607e-04"); 0 -> "0".
std::string wissenschaftlich(platform::extended wert, char trennzeichen);

// The picture in words:
//   96 -> "Kreis mit Radius 150 Pixel, einbeschriebenes 96-Eck (blau) und umbeschriebenes 96-Eck
//          (orange), jeweils mit Speichen; π liegt zwischen 3,1410319 und 3,1427146"
std::string archimedes_beschreibung(double radius, std::int32_t ecken, char trennzeichen);

// Archimedes' own bounds at 96 corners, 223/71 < π < 22/7, and his corners.
inline constexpr std::int32_t archimedes_ecken[] = { 6, 12, 24, 48, 96 };
std::string archimedes_bruch_satz(char trennzeichen);

// The page's state: the N shown and its picture, and the N visited, each once, ascending.
// Starts at 6 (the hexagon, where Archimedes began). A step beyond the range is refused. The
// picture is drawn when it is asked for, so steps without a look at it (a session restored N by
// N) cost no drawing.
class Archimedes {
public:
    explicit Archimedes(char trennzeichen);

    std::int32_t ecken() const { return m_ecken; }
    std::vector<std::int32_t> const& besucht() const { return m_besucht; }
    igel::tigel const& bild() const;
    char trennzeichen() const { return m_trenner; }

    // N = ecken if it lies from 3 to a million; false (and nothing changes) otherwise.
    bool setze(std::int64_t ecken);
    bool plus_eins() { return setze(std::int64_t(m_ecken) + 1); }
    bool mal_zwei() { return setze(std::int64_t(m_ecken) * 2); }
    // 6, 12, 24, 48, 96 visited in turn; 96 shown.
    void wie_archimedes();
    // The visited list back to the N shown alone.
    void vergiss();

    // The table of the N visited, a line each, its fields separated by tabs: N, innen (rounded
    // down), außen (rounded up), Abstand, Fehler innen.
    //   6 (',') -> "6\t3,0000000\t3,4641017\t4,641e-01\t1,416e-01\n"
    std::string tabelle() const;
    // The convergence picture over the whole range (N about every 3 % from 3 to a million,
    // thinned to 400 points) with the N visited among its points, the N shown marked.
    std::string diagramm() const;

private:
    char m_trenner;
    std::int32_t m_ecken = 6;
    std::vector<std::int32_t> m_besucht;
    mutable igel::tigel m_turtle;
    // The N whose picture the turtle holds (0: none yet).
    mutable std::int32_t m_gezeichnet = 0;
};

}
