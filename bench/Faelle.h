#pragma once

#include "platform/Geometry.h"
#include "skript/Groesse.h"

#include <cstdint>
#include <vector>

// The geometry the benchmarks draw, the same for our canvas and for QPainter.
namespace bench {

struct Linie {
    platform::Point von;
    platform::Point nach;
};

// The window's picture (igel::standard_groesse) with the circle of radius 150.
inline constexpr std::int32_t bild_breite = igel::standard_groesse.breite;
inline constexpr std::int32_t bild_hoehe = igel::standard_groesse.hoehe;
inline constexpr double bild_radius = 150;

// The square the line cases are drawn on: room for 300-pixel lines in every direction.
inline constexpr std::int32_t linienfeld = 400;

// `anzahl` lines of `laenge` steps along the major axis, all inside the field, in one octant
// (0..7, counted clockwise on the screen from the positive x axis): their minor deltas run
// evenly from 0 to just below `laenge`, their starts are spread over the field.
std::vector<Linie> oktant_linien(int oktant, std::int32_t laenge, int anzahl, std::int32_t feld);

// Lines through the middle of a width x height bitmap in `anzahl` directions spread over half
// a turn: with ends `abstand` pixels away from the middle, and with ends on the border.
std::vector<Linie> ferne_linien(int anzahl, std::int32_t abstand, std::int32_t breite, std::int32_t hoehe);
std::vector<Linie> quer_linien(int anzahl, std::int32_t breite, std::int32_t hoehe);

// The middle pixel, where the turtle's origin lies.
inline platform::Point mitte(std::int32_t breite, std::int32_t hoehe)
{
    return { breite / 2, hoehe / 2 };
}

// Corner k of the inscribed N-gon about `mittelpunkt`, corner 0 to the right and the others
// clockwise on the screen, computed in double and rounded to the nearest pixel.
platform::Point n_eck_ecke(std::int32_t k, std::int32_t ecken, double radius, platform::Point mittelpunkt);

// Corners 0..N of the picture's N-gon; corner N is corner 0 again.
std::vector<platform::Point> n_eck_ecken(std::int32_t ecken, double radius, std::int32_t breite, std::int32_t hoehe);

// The pixels a line lights inside a width x height bitmap (the end pixel is not drawn).
std::int64_t sichtbare_pixel(Linie const& linie, std::int32_t breite, std::int32_t hoehe);

// The pixels one picture writes: the cleared bitmap, the circle and every line of the polygon
// and its spokes (centre -> corner k -> corner k+1 -> centre), overlaps counted as often as drawn.
std::int64_t bild_pixel(std::int32_t ecken);

// The pixels the circle of the picture writes, outline and fill.
std::int64_t kreis_pixel();

}
