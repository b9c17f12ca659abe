#pragma once

// The convergence picture as SVG: the errors |pi - value| of the inner bound, the outer bound
// and their mean (2 innen + aussen) / 3 against N, both axes logarithmic, N from 3 to 10^6,
// with German axis labels and legend, a line at the error of the panel's seven digits
// (5e-7) and one at pi in double precision, where the mean flattens. The values are
// zarn::schranken's; the one decimal number among the texts (1,2 · 10⁻¹⁶) takes the separator
// given, as the bounds and the table do. No text lies inside the frame.
//
// The axes, for reading points back: a point (x, y) stands for
//   N = 10^(lg 3 + (x - links) / breite * (6 - lg 3)),   F = 10^(1 - (y - oben) / hoehe * 19)
// with links = 90, oben = 40, breite = 600, hoehe = 380 (F from 10^-18 to 10^1; errors below
// 10^-18 are drawn at the bottom edge), coordinates to three decimals. Each curve is a polyline
// of class "innen", "aussen" or "mittel" whose attribute data-ecken lists the N of its points.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarn::diagramm {

inline constexpr double links = 90;
inline constexpr double oben = 40;
inline constexpr double breite = 600;
inline constexpr double hoehe = 380;
inline constexpr std::int32_t groesstes = 1000000;
// The whole picture, the frame with the numbers of the two lines to its right and the legend below.
inline constexpr double svg_breite = 790;
inline constexpr double svg_hoehe = 560;

// ecken: ascending or not, each from 3 to groesstes (others are left out); aktuell: the N
// marked with a vertical line and a dot on each curve, its number above the frame.
std::string svg(std::vector<std::int32_t> const& ecken, std::optional<std::int32_t> aktuell, char trennzeichen);

// A long series thinned for the picture: every N when there are at most `hoechstens`, else
// N at about `hoechstens` steps evenly spaced in lg N (each N of the series itself, the first
// and the last kept), ascending.
//   {3..1000000}, 400 -> about 400 N, 3 and 1000000 among them
std::vector<std::int32_t> ausduennen(std::vector<std::int32_t> ecken, std::size_t hoechstens);

}
