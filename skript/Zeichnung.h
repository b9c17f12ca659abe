#pragma once

#include "Groesse.h"
#include "igel/igel_u.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace igel {

// The lines a script printed, for its description: the first few of them and how many.
struct Gedrucktes {
    static constexpr std::size_t gezeigt = 5;
    std::vector<std::string> erste;
    std::int64_t zeilen = 0;
    // One printed line, with or without its '\n'.
    void merke(std::string_view zeile);
};

// What a run drew, in German words for screen readers: the picture's size and background, how
// many lines in which colours, the region they cover in the picture, the printed values.
//   "Bild von 200 × 150 Pixeln, Hintergrund Weiß (#FFFFFF). 2 Linien, beide Blau (#0000FF),
//    von x 100 bis 150 und y 25 bis 75. Ausgegeben: „50 50 0“."
std::string zeichnung_beschreibung(Striche const& striche, Groesse groesse, Gedrucktes const& gedruckt);

// The drawing as SVG: the background, then every line in the order drawn, from pixel centre
// to pixel centre in its colour, one pixel wide with square ends (a line of one pixel shows),
// shape-rendering="crispEdges", the picture's size as the viewBox; the description as <desc>.
std::string zeichnung_svg(Striche const& striche, Groesse groesse, std::string_view beschreibung);

}
