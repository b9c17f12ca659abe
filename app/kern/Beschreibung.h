#pragma once

#include <cstdint>
#include <string>

namespace zarn {

// What the window's picture shows, in words, for screen readers: the circle with its radius
// (written as real_to_text_general writes it, with the given decimal separator) and, from three
// corners on, the inscribed polygon with its spokes. Polygons up to twelve corners have their
// German names, larger ones are "N-Eck".
//   120, 2  -> "Kreis mit Radius 120 Pixel"
//   120, 6  -> "Kreis mit Radius 120 Pixel und einbeschriebenem Sechseck mit Speichen"
//   12.5, 3 (',') -> "Kreis mit Radius 12,5 Pixel und einbeschriebenem Dreieck mit Speichen"
//   120, 37 -> "Kreis mit Radius 120 Pixel und einbeschriebenem 37-Eck mit Speichen"
std::string bild_beschreibung(double radius, std::int32_t ecken, char trennzeichen);

// The polygon's name (ecken >= 3, checked in every build): 3 -> "Dreieck", 12 -> "Zwölfeck",
// 13 -> "13-Eck".
std::string eck_name(std::int32_t ecken);

}
