/*
 * Puts the picture into German words, with names for polygons up to twelve corners and a number
 * for larger ones.
 */
#include "Beschreibung.h"

#include "platform/Check.h"
#include "platform/Numbers.h"

#include <array>
#include <string_view>

namespace zarn {

std::string eck_name(std::int32_t ecken)
{
    ZARN_CHECK(ecken >= 3);
    static constexpr std::array<std::string_view, 10> namen { "Dreieck", "Viereck", "Fünfeck", "Sechseck", "Siebeneck", "Achteck",
        "Neuneck", "Zehneck", "Elfeck", "Zwölfeck" };
    // The table starts at the triangle: 3 reads entry 0 and 12 entry 9. The check above keeps the
    // index from going negative.
    if (ecken <= 12)
        return std::string(namen[static_cast<std::size_t>(ecken - 3)]);
    return std::to_string(ecken) + "-Eck";
}

std::string bild_beschreibung(double radius, std::int32_t ecken, char trennzeichen)
{
    std::string text = "Kreis mit Radius " + platform::real_to_text_general(radius, trennzeichen) + " Pixel";
    if (ecken >= 3)
        text += " und einbeschriebenem " + eck_name(ecken) + " mit Speichen";
    return text;
}

}
