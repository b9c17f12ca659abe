#include "kern/Beschreibung.h"
#include "kern/Sitzung.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace zarn;

namespace {

enum class Befehl { Annaehern, Loeschen, Enter };

// One command on the session and what must hold afterwards: its Fehler, the state, the panels
// and which figure the picture shows (its radius and corners, drawn anew to compare).
struct Schritt {
    Befehl befehl;
    char const* eingabe;
    int fehler;
    double radius;
    std::int32_t ecken;
    Anzeige panels;
    double bild_radius;
    std::int32_t bild_ecken;
};

std::vector<std::uint32_t> pixel(igel::tigel const& turtle)
{
    return { turtle.bits(), turtle.bits() + std::size_t(turtle.width()) * std::size_t(turtle.height()) };
}

std::vector<std::uint32_t> figur(double radius, std::int32_t ecken)
{
    igel::tigel turtle;
    turtle.set_size(bild_breite, bild_hoehe);
    zeichne_bild(turtle, radius, ecken);
    return pixel(turtle);
}

int fuehre_aus(Sitzung& sitzung, Befehl befehl, char const* eingabe)
{
    switch (befehl) {
    case Befehl::Annaehern:
        return sitzung.annaehern(eingabe);
    case Befehl::Loeschen:
        return sitzung.loeschen(eingabe);
    case Befehl::Enter:
        return sitzung.enter(eingabe);
    }
    return -1;
}

}

// The window's commands in the order a lesson takes them, each step's state, panels and
// picture checked.
TEST(Sitzung, CommandsFollowTheWindowsRules)
{
    Sitzung sitzung('.');
    EXPECT_EQ(sitzung.radius(), 120.0);
    EXPECT_EQ(sitzung.ecken(), 2);
    EXPECT_EQ(sitzung.fehler(), 0);
    EXPECT_EQ(sitzung.panels(), Anzeige {});
    EXPECT_EQ(sitzung.radius_text(), "120");
    ASSERT_NE(sitzung.turtle(), nullptr);
    EXPECT_EQ(sitzung.turtle()->width(), bild_breite);
    EXPECT_EQ(sitzung.turtle()->height(), bild_hoehe);
    EXPECT_EQ(pixel(*sitzung.turtle()), figur(120, 2));
    EXPECT_EQ(sitzung.beschreibung(), "Kreis mit Radius 120 Pixel");

    Anzeige const dreieck { "3", "623.5", "2.598076" };
    Anzeige const sechseck { "6", "720", "3" };
    Schritt const schritte[] = {
        { Befehl::Annaehern, "120", 0, 120, 3, dreieck, 120, 3 },
        { Befehl::Annaehern, "120", 0, 120, 4, { "4", "678.8", "2.828427" }, 120, 4 },
        { Befehl::Annaehern, " 1.2E2 ", 0, 120, 5, { "5", "705.3", "2.938926" }, 120, 5 },
        { Befehl::Annaehern, "120", 0, 120, 6, sechseck, 120, 6 },
        // Enter redraws with the new radius, and the panels follow it.
        { Befehl::Enter, "100", 0, 100, 6, { "6", "600", "3" }, 100, 6 },
        // Refused: nothing changes, whichever command.
        { Befehl::Annaehern, "200", 2, 100, 6, { "6", "600", "3" }, 100, 6 },
        { Befehl::Enter, "abc", 1, 100, 6, { "6", "600", "3" }, 100, 6 },
        { Befehl::Annaehern, "12,5", 1, 100, 6, { "6", "600", "3" }, 100, 6 },
        // Löschen resets the corners and panels even when refused; the picture stays.
        { Befehl::Loeschen, "abc", 1, 100, 2, {}, 100, 6 },
        { Befehl::Annaehern, "120", 0, 120, 3, dreieck, 120, 3 },
        { Befehl::Loeschen, "150", 0, 150, 2, {}, 150, 2 },
        // Enter without a polygon: the circle alone, the panels stay empty.
        { Befehl::Enter, "100", 0, 100, 2, {}, 100, 2 },
        { Befehl::Enter, "9.99", 2, 100, 2, {}, 100, 2 },
        { Befehl::Annaehern, "10", 0, 10, 3, { "3", "52", "2.598076" }, 10, 3 },
    };
    for (Schritt const& s : schritte) {
        SCOPED_TRACE(testing::Message() << "command " << int(s.befehl) << " with \"" << s.eingabe << "\"");
        EXPECT_EQ(fuehre_aus(sitzung, s.befehl, s.eingabe), s.fehler);
        EXPECT_EQ(sitzung.fehler(), s.fehler);
        EXPECT_EQ(sitzung.radius(), s.radius);
        EXPECT_EQ(sitzung.ecken(), s.ecken);
        EXPECT_EQ(sitzung.panels(), s.panels);
        EXPECT_EQ(pixel(*sitzung.turtle()), figur(s.bild_radius, s.bild_ecken));
        EXPECT_EQ(sitzung.beschreibung(), bild_beschreibung(s.bild_radius, s.bild_ecken, '.'));
    }
    // Escape puts back the radius in force.
    EXPECT_EQ(sitzung.radius_text(), "10");
}

// The separator the session was given reads and writes the radius, and is the panels'.
TEST(Sitzung, TakesItsDecimalSeparator)
{
    Sitzung sitzung(',');
    EXPECT_EQ(sitzung.enter("12.5"), 1);
    EXPECT_EQ(sitzung.enter("12,5"), 0);
    EXPECT_EQ(sitzung.radius_text(), "12,5");
    EXPECT_EQ(sitzung.annaehern("120"), 0);
    for (int i = 0; i < 9; ++i)
        sitzung.annaehern("120");
    EXPECT_EQ(sitzung.panels(), (Anzeige { "12", "745,4", "3,105829" }));
    EXPECT_EQ(sitzung.beschreibung(), "Kreis mit Radius 120 Pixel und einbeschriebenem Zwölfeck mit Speichen");
}

// Once closed the turtle is gone; the state stays readable and no command changes it.
TEST(Sitzung, DoesNothingOnceClosed)
{
    Sitzung sitzung('.');
    EXPECT_EQ(sitzung.annaehern("200"), 2);
    sitzung.schliessen();
    EXPECT_FALSE(sitzung.offen());
    EXPECT_EQ(sitzung.turtle(), nullptr);
    EXPECT_EQ(sitzung.annaehern("100"), 2);
    EXPECT_EQ(sitzung.loeschen("100"), 2);
    EXPECT_EQ(sitzung.enter("100"), 2);
    EXPECT_EQ(sitzung.radius(), 120.0);
    EXPECT_EQ(sitzung.ecken(), 2);
}
