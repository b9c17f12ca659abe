/*
 * Draws a circle with its inscribed regular polygon and computes the perimeter and the
 * approximation of pi that go with it. A redraw clears the screen, draws the circle, then has the
 * turtle add the polygon corner by corner. Side length and evaluation rest on the same
 * extended-precision sine.
 */
#include "Figur.h"

#include "platform/Extended.h"
#include "platform/Numbers.h"

#include <cassert>

namespace zarn {

using platform::extended;

namespace {

// sin(pi / N) with pi as the double that rad(180) gives, in extended precision.
extended sinus_halber_winkel(std::int32_t ecken)
{
    return platform::sin_extended(extended(igel::bogen(180)) / ecken);
}

}

platform::Rect kreis_box(std::int32_t width, std::int32_t height, double radius)
{
    // Halving in extended keeps the .5 of an odd size: width 305 and radius 100 give 52.5 and
    // 252.5 before rounding.
    extended const half_width = extended(width) / 2;
    extended const half_height = extended(height) / 2;
    return {
        std::int32_t(platform::round_to_pixel(half_width - radius)),
        std::int32_t(platform::round_to_pixel(half_height - radius)),
        std::int32_t(platform::round_to_pixel(half_width + radius)),
        std::int32_t(platform::round_to_pixel(half_height + radius)),
    };
}

void Kreis(igel::tigel& turtle, double radius)
{
    turtle.farben(platform::colors::Red, platform::colors::White);
    turtle.canvas().ellipse(kreis_box(turtle.width(), turtle.height(), radius));
}

bool N_Eck(igel::tigel& turtle, double radius, std::int32_t ecken, igel::Fortschritt const& fortschritt)
{
    assert(ecken >= 3);
    turtle.farben(platform::colors::Blue, platform::colors::White);
    turtle.aufxyz(0, 0, 0);
    double const w = double(extended(360) / ecken);
    // A side is 2 * radius * sin(pi / N): radius 100 with 6 corners gives 2 * 100 * 0.5 = 100.
    double const s = double(sinus_halber_winkel(ecken) * (2 * extended(radius)));
    // With 6 corners w is 60 and t is 120; the angles of one pass add up to 120 + 120 + 180 = 420,
    // a full turn plus w.
    double const t = double(extended(w) / 2 + 90);
    // Told every 4096 corners (a few milliseconds): the check costs nothing next to a corner.
    constexpr std::int32_t melde_alle = 4096;
    for (std::int32_t k = 0; k < ecken; ++k) {
        // The first call comes at k = 4095, so smaller polygons finish without one; a false answer
        // leaves the polygon partly drawn.
        if (fortschritt && k % melde_alle == melde_alle - 1 && !fortschritt(k, ecken))
            return false;
        turtle.vw(radius);
        turtle.re(t);
        turtle.vw(s);
        turtle.re(t);
        turtle.vw(radius);
        turtle.re(180);
    }
    return true;
}

Werte berechne(double radius, std::int32_t ecken)
{
    // For radius 100 and 6 corners the sine is 0.5, which gives a perimeter of 600 and an
    // approximation of 3.
    extended const sinus = sinus_halber_winkel(ecken);
    return {
        double(sinus * ((2 * extended(radius)) * ecken)),
        double(sinus * ecken),
    };
}

Anzeige auswertung(double radius, std::int32_t ecken, char decimal_separator)
{
    Werte const werte = berechne(radius, ecken);
    return {
        std::to_string(ecken),
        platform::format_pattern(werte.umfang, 1, decimal_separator),
        platform::format_pattern(werte.naeherung, 6, decimal_separator),
    };
}

bool zeichne_bild(igel::tigel& turtle, double radius, std::int32_t ecken, igel::Fortschritt const& fortschritt)
{
    turtle.clearscreen();
    platform::Canvas& canvas = turtle.canvas();
    if (platform::to_pixel(canvas.brush_color()) == platform::to_pixel(platform::colors::White)) {
        // Cleared to white already: the circle's inside would be filled white a second time.
        // Its outline alone gives the same pixels, as the fill never touches the outline.
        canvas.set_brush_style(platform::BrushStyle::Clear);
        Kreis(turtle, radius);
        canvas.set_brush_style(platform::BrushStyle::Solid);
    } else {
        Kreis(turtle, radius);
    }
    // Fewer than three corners make no polygon: the circle alone counts as a complete picture, and
    // N_Eck's precondition holds.
    return ecken < 3 || N_Eck(turtle, radius, ecken, fortschritt);
}

}
