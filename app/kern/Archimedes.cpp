/*
 * Turns the quotients of the inner and outer polygon into decimal bounds for π and keeps the state
 * of the page that shows them. A corner count goes through schranken for the unrounded values and
 * through nachkommastellen for the number of decimals; schranke then rounds outward, so that the
 * shortened text is still a bound. In the class, setze alone changes the N shown and keeps the
 * visited list sorted. The table and the diagram are built from that list on each call, while the
 * picture is kept until N changes.
 */
#include "Archimedes.h"

#include "Beschreibung.h"
#include "Diagramm.h"
#include "Figur.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zarn {

using platform::extended;

namespace {

// pi's digits, as the bounds are compared with them.
constexpr std::string_view pi_ziffern = "31415926535897932384626";

// Exact up to 10^18, the largest power asked for here, so scaling a bound is rounded only once, in
// the multiplication.
extended zehn_hoch(int stellen)
{
    extended p = 1;
    for (int i = 0; i < stellen; ++i)
        p *= 10;
    return p;
}

// wert * 10^stellen rounded down (unten) or up, as a decimal text with the separator after the
// first digit (every bound lies between 2 and 6).
Schranke schranke(extended wert, int stellen, bool unten, char trennzeichen)
{
    extended const x = wert * zehn_hoch(stellen);
    // Rounding to nearest may land on either side of x, so a single step back towards the wanted
    // side is enough. For N = 96 the inner x is 31410319.5...; a k of 31410320 would lie above it
    // and becomes 31410319. With at most 18 decimals and values below 6, k fits into 64 bits.
    std::int64_t k = platform::round_to_pixel(x);
    if (unten && extended(k) > x)
        --k;
    if (!unten && extended(k) < x)
        ++k;
    std::string const ziffern = std::to_string(k);
    Schranke s;
    s.text = ziffern.substr(0, 1) + trennzeichen + ziffern.substr(1);
    // Compared without the separator: 31410319 shares 3, 1, 4, 1 with pi, which makes 4 and, with
    // the separator, 5.
    std::size_t gleich = 0;
    while (gleich < ziffern.size() && gleich < pi_ziffern.size() && ziffern[gleich] == pi_ziffern[gleich])
        ++gleich;
    // The separator counts once the first digit agrees.
    s.gleich = int(gleich == 0 ? 0 : gleich + 1);
    return s;
}

}

extended Schranken::mittel() const
{
    // The inner value falls short of π by about π³/(6N²) and the outer exceeds it by about
    // π³/(3N²); the weights 2 and 1 cancel these terms, so the mean's error shrinks with N⁴.
    return (2 * innen + aussen) / 3;
}

extended Schranken::abstand() const
{
    return aussen - innen;
}

namespace {

extended fehler(extended wert)
{
    extended const d = platform::pi_extended - wert;
    return d < 0 ? -d : d;
}

}

extended Schranken::fehler_innen() const
{
    return fehler(innen);
}

extended Schranken::fehler_aussen() const
{
    return fehler(aussen);
}

extended Schranken::fehler_mittel() const
{
    return fehler(mittel());
}

Schranken schranken(std::int32_t ecken)
{
    return { naeherung_innen(ecken), naeherung_aussen(ecken) };
}

int nachkommastellen(std::int32_t ecken)
{
    // floor(-lg abstand) + 3, counted rather than taken from a logarithm.
    double abstand = double(schranken(ecken).abstand());
    // N = 96 has a gap of 0.00168: three multiplications bring it to 1.68, stellen goes from 2 to
    // 5, and the clamp lifts it to 7. A gap of zero skips the loop and also gives 7.
    int stellen = 2;
    while (abstand > 0 && abstand < 1 && stellen < 18) {
        abstand *= 10;
        ++stellen;
    }
    return std::clamp(stellen, 7, 18);
}

Schranke untere_schranke(std::int32_t ecken, char trennzeichen)
{
    // The angle's pi, the double, is short of pi by 1.2e-16, which makes N sin(pi/N) smaller by
    // at most as much (its slope in pi is cos(pi/N) < 1): added back, the bound is the exact
    // polygon's, 3 at N = 6 and not 2.9999999, and still below it but for extended's last bits.
    extended const fehlt = platform::pi_extended - extended(igel::bogen(180));
    return schranke(naeherung_innen(ecken) + fehlt, nachkommastellen(ecken), true, trennzeichen);
}

Schranke obere_schranke(std::int32_t ecken, char trennzeichen)
{
    return schranke(naeherung_aussen(ecken), nachkommastellen(ecken), false, trennzeichen);
}

std::string schranken_satz(std::int32_t ecken, char trennzeichen)
{
    return "π liegt zwischen " + untere_schranke(ecken, trennzeichen).text + " und " + obere_schranke(ecken, trennzeichen).text;
}

std::string schranken_ansage(std::int32_t ecken, char trennzeichen)
{
    return std::to_string(ecken) + " Ecken: " + schranken_satz(ecken, trennzeichen);
}

std::string wissenschaftlich(extended wert, char trennzeichen)
{
    double const v = double(wert);
    // Written as a negated comparison so that NaN gives "0" too, along with zero and negative
    // values.
    if (!(v > 0))
        return "0";
    char text[32];
    std::snprintf(text, sizeof text, "%.3e", v);
    // The C library's own separator, whatever its locale, becomes the one asked for.
    for (char* c = text; *c != 0; ++c)
        if (*c == '.' || *c == ',')
            *c = trennzeichen;
    return text;
}

std::string archimedes_beschreibung(double radius, std::int32_t ecken, char trennzeichen)
{
    std::string const name = eck_name(ecken);
    return "Kreis mit Radius " + platform::real_to_text_general(radius, trennzeichen) + " Pixel, einbeschriebenes " + name
        + " (blau) und umbeschriebenes " + name + " (orange), jeweils mit Speichen; " + schranken_satz(ecken, trennzeichen);
}

std::string archimedes_bruch_satz(char trennzeichen)
{
    // Both decimals are rounded outward, 3.14084507... down and 3.14285714... up, so the second
    // chain of inequalities holds as well.
    return std::string("Archimedes: 223/71 < π < 22/7, also ") + "3" + trennzeichen + "1408450 < π < 3" + trennzeichen + "1428572";
}

Archimedes::Archimedes(char trennzeichen)
    : m_trenner(trennzeichen)
{
    m_turtle.set_size(aussen_breite, aussen_hoehe);
    // From here on the visited list holds at least the N shown; setze and vergiss keep it so.
    m_besucht.push_back(m_ecken);
}

bool Archimedes::setze(std::int64_t ecken)
{
    // Checked in 64 bits before the cast: doubling 600000 gives 1200000, which is refused and
    // leaves N and the list as they were.
    if (ecken < archimedes_kleinstes || ecken > archimedes_groesstes)
        return false;
    m_ecken = std::int32_t(ecken);
    // The insertion point keeps the list ascending, and an N already there is not added again: 12
    // goes between 6 and 96, a second 12 changes only the N shown.
    auto const stelle = std::lower_bound(m_besucht.begin(), m_besucht.end(), m_ecken);
    if (stelle == m_besucht.end() || *stelle != m_ecken)
        m_besucht.insert(stelle, m_ecken);
    return true;
}

void Archimedes::wie_archimedes()
{
    for (std::int32_t const n : archimedes_ecken)
        setze(n);
}

void Archimedes::vergiss()
{
    m_besucht.assign(1, m_ecken);
}

std::string Archimedes::tabelle() const
{
    std::string zeilen;
    for (std::int32_t const n : m_besucht) {
        // The gap and the error are taken from the unrounded values, so they are not the
        // differences of the two texts before them.
        Schranken const s = schranken(n);
        zeilen += std::to_string(n) + "\t" + untere_schranke(n, m_trenner).text + "\t" + obere_schranke(n, m_trenner).text + "\t"
            + wissenschaftlich(s.abstand(), m_trenner) + "\t" + wissenschaftlich(s.fehler_innen(), m_trenner) + "\n";
    }
    return zeilen;
}

std::string Archimedes::diagramm() const
{
    // Built on the first call and shared by all objects, since it does not depend on the state.
    // Small N repeat after truncation (3, 3.09 and 3.18 all give 3); ausduennen removes the
    // repeats.
    static std::vector<std::int32_t> const kurve = [] {
        std::vector<std::int32_t> alle;
        for (double n = archimedes_kleinstes; n <= archimedes_groesstes; n *= 1.03)
            alle.push_back(std::int32_t(n));
        alle.push_back(archimedes_groesstes);
        return diagramm::ausduennen(std::move(alle), 400);
    }();
    std::vector<std::int32_t> punkte = kurve;
    punkte.insert(punkte.end(), m_besucht.begin(), m_besucht.end());
    // With the list's own size as the limit, ausduennen only sorts and removes duplicates, so no
    // visited N is thinned away. The size is read before the move empties the vector.
    std::size_t const alle = punkte.size();
    return diagramm::svg(diagramm::ausduennen(std::move(punkte), alle), m_ecken, m_trenner);
}

igel::tigel const& Archimedes::bild() const
{
    // Draws only when N has changed since the last drawing. The reference returned is to the one
    // turtle, so its content changes with a later call for another N.
    if (m_gezeichnet != m_ecken) {
        zeichne_bild_aussen(m_turtle, archimedes_radius, m_ecken);
        m_gezeichnet = m_ecken;
    }
    return m_turtle;
}

}
