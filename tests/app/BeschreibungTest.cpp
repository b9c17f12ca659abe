/*
 * Pins the exact German wording of the picture's description and of the polygon names, and the
 * abort when a polygon has too few corners.
 */
#include "kern/Beschreibung.h"

#include <gtest/gtest.h>

#include <string>

// Two corners mean no polygon, so the sentence ends after the radius. The separator shows only in
// a fractional radius: 12.5 becomes "12,5", while 120 has no decimals.
TEST(Beschreibung, Table)
{
    struct Row {
        double radius;
        int ecken;
        char separator;
        char const* text;
    };
    Row const rows[] = {
        { 120, 2, '.', "Kreis mit Radius 120 Pixel" },
        { 120, 6, '.', "Kreis mit Radius 120 Pixel und einbeschriebenem Sechseck mit Speichen" },
        { 12.5, 3, ',', "Kreis mit Radius 12,5 Pixel und einbeschriebenem Dreieck mit Speichen" },
        { 12.5, 2, '.', "Kreis mit Radius 12.5 Pixel" },
        { 150, 37, ',', "Kreis mit Radius 150 Pixel und einbeschriebenem 37-Eck mit Speichen" },
        { 10, 400, '.', "Kreis mit Radius 10 Pixel und einbeschriebenem 400-Eck mit Speichen" },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(zarn::bild_beschreibung(row.radius, row.ecken, row.separator), row.text);
    }
}

TEST(Beschreibung, PolygonNames)
{
    char const* const names[]
        = { "Dreieck", "Viereck", "Fünfeck", "Sechseck", "Siebeneck", "Achteck", "Neuneck", "Zehneck", "Elfeck", "Zwölfeck", "13-Eck" };
    // The table starts at three corners, hence the shift by 3; 13 is the first count written as a
    // number.
    for (int ecken = 3; ecken <= 13; ++ecken)
        EXPECT_EQ(zarn::eck_name(ecken), names[ecken - 3]) << ecken;
}

// Fewer than three corners is a caller's mistake, caught in every build.
TEST(BeschreibungDeathTest, FewerThanThreeCornersAbortInEveryBuild)
{
    // The pattern leaves the line number open, so the check may move within its source file, but
    // not to another one.
    EXPECT_DEATH_IF_SUPPORTED((void)zarn::eck_name(2), "kern/Beschreibung.cpp:[0-9]+: eck_name: check failed: ecken >= 3");
}
