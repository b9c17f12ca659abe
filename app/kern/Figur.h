#pragma once

#include "igel/Fortschritt.h"
#include "igel/igel_u.h"
#include "platform/Extended.h"
#include "skript/Groesse.h"

#include <cstdint>
#include <string>

namespace zarn {

// The window's picture is igel::standard_groesse, 305 x 297 pixels; a radius from 10 to 150
// pixels is accepted, 120 at the start.
inline constexpr std::int32_t bild_breite = igel::standard_groesse.breite;
inline constexpr std::int32_t bild_hoehe = igel::standard_groesse.hoehe;
inline constexpr double kleinster_radius = 10;
inline constexpr double groesster_radius = 150;
inline constexpr double start_radius = 120;

// The circle of the given radius about the picture's centre, red on white, in the box
// (Round(W/2 - r), Round(H/2 - r), Round(W/2 + r), Round(H/2 + r)) with real halves W/2, H/2
// and ties to even. The turtle's pose, pen and canvas position stay as they are.
//   305 x 297, r = 120 -> (32, 28, 272, 268);  r = 121 -> (32, 28, 274, 270)
void Kreis(igel::tigel& turtle, double radius);
platform::Rect kreis_box(std::int32_t breite, std::int32_t hoehe, double radius);

// The inscribed regular polygon with `ecken` corners (at least 3, checked in every build) and
// its spokes, blue on white: from the centre, `ecken` times forward r, right t, forward s,
// right t, forward r, right 180, with t = (360/N)/2 + 90 and s = 2r sin(180/N). Corner 0 lies
// to the right of the centre; the corners follow clockwise.
//   305 x 297, r = 120, N = 3: corners (272, 148), (92, 252), (92, 44)
// The fortschritt is told the corners drawn every few thousand corners; when it says stop,
// drawing stops there and the result is false.
bool N_Eck(igel::tigel& turtle, double radius, std::int32_t ecken, igel::Fortschritt const& fortschritt = {});

// The circumscribed regular polygon in orange (#E69F00, which colour-blind eyes tell from the
// inner polygon's blue), drawn by the same rules as N_Eck: each corner on the ray of an inner
// corner at R = r / cos(180/N) from the centre, the sides s = 2r tan(180/N) touching the
// circle halfway between two inner corners, and the spokes out to the corners.
inline constexpr platform::Color aussen_farbe = 0x009FE6;
bool N_Eck_aussen(igel::tigel& turtle, double radius, std::int32_t ecken, igel::Fortschritt const& fortschritt = {});

// Half the angle at the centre, pi/N, with pi as the double that rad(180) gives, in extended
// precision: the one angle of the inner and the outer polygon, of their pictures and values.
platform::extended halber_winkel(std::int32_t ecken);

// A polygon's perimeter and its quotient perimeter / diameter, computed in extended precision
// and rounded to double: for the inscribed polygon N * 2r * sin(180/N) and N * sin(180/N)
// (berechne), for the circumscribed one N * 2r * tan(180/N) and N * tan(180/N), with
// tan = sin/cos (berechne_aussen).
//   r = 120, N = 6: inner 720, 3; outer 831.38..., 3.4641016...
struct Werte {
    double umfang = 0;
    double naeherung = 0;
};
Werte berechne(double radius, std::int32_t ecken);
Werte berechne_aussen(double radius, std::int32_t ecken);

// The quotients N sin(180/N) and N tan(180/N) in extended precision, not rounded: the same
// products as berechne's and berechne_aussen's before they are rounded to double.
platform::extended naeherung_innen(std::int32_t ecken);
platform::extended naeherung_aussen(std::int32_t ecken);

// The three texts of the evaluation panel: corners, perimeter ("###.#"), approximation ("#.######").
//   r = 120, N = 3  -> "3", "623.5", "2.598076"
//   r = 120, N = 6  -> "6", "720", "3"
//   r = 10,  N = 3  -> "3", "52", "2.598076"
//   r = 120, N = 12 -> "12", "745.4", "3.105829"   (',' -> "745,4", "3,105829")
struct Anzeige {
    std::string ecken;
    std::string umfang;
    std::string naeherung;
    friend bool operator==(Anzeige const&, Anzeige const&) = default;
};
Anzeige auswertung(double radius, std::int32_t ecken, char trennzeichen);

// The whole picture after `ecken` approximation steps: cleared, the circle, and the polygon
// when ecken >= 3. False if the fortschritt stopped it (see N_Eck).
bool zeichne_bild(igel::tigel& turtle, double radius, std::int32_t ecken, igel::Fortschritt const& fortschritt = {});

// The picture with the circumscribed polygon too: cleared, the circle, the outer polygon, the
// inner one on top (so every pixel of the inner polygon is as in zeichne_bild). 640 x 540 holds
// the whole outer triangle (2r to the right of the centre, r sqrt(3) above and below) for every
// radius up to 150, so every outer polygon from N = 3 on.
inline constexpr std::int32_t aussen_breite = 640;
inline constexpr std::int32_t aussen_hoehe = 540;
bool zeichne_bild_aussen(igel::tigel& turtle, double radius, std::int32_t ecken, igel::Fortschritt const& fortschritt = {});

}
