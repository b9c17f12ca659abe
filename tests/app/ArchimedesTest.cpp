#include "kern/Archimedes.h"
#include "kern/Figur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

using namespace zarn;

TEST(Archimedes, StatesTheClassicBoundsAsASentence)
{
    EXPECT_EQ(schranken_satz(96, ','), "π liegt zwischen 3,1410319 und 3,1427146");
    EXPECT_EQ(schranken_ansage(96, ','), "96 Ecken: π liegt zwischen 3,1410319 und 3,1427146");
    EXPECT_EQ(schranken_satz(6, '.'), "π liegt zwischen 3.0000000 und 3.4641017");
    EXPECT_EQ(untere_schranke(96, ',').gleich, 5); // "3,141"
    EXPECT_EQ(obere_schranke(96, ',').gleich, 4); // "3,14"
    EXPECT_EQ(untere_schranke(3, ',').gleich, 0); // "2,5980762"
    EXPECT_EQ(archimedes_bruch_satz(','), "Archimedes: 223/71 < π < 22/7, also 3,1408450 < π < 3,1428572");
    EXPECT_EQ(archimedes_beschreibung(150, 6, ','),
        "Kreis mit Radius 150 Pixel, einbeschriebenes Sechseck (blau) und umbeschriebenes Sechseck (orange), jeweils mit Speichen; "
        "π liegt zwischen 3,0000000 und 3,4641017");
}

TEST(Archimedes, DecimalsGrowAsTheGapCloses)
{
    struct Row {
        std::int32_t ecken;
        int stellen;
    };
    for (Row const row : { Row { 3, 7 }, Row { 96, 7 }, Row { 1000, 7 }, Row { 1300, 8 }, Row { 10000, 9 }, Row { 1000000, 13 } })
        EXPECT_EQ(nachkommastellen(row.ecken), row.stellen) << row.ecken;
}

// The bounds against long double's own sin and tan, and against pi: the lower one is the exact
// inner polygon's value rounded down, the upper one the outer value of the table (pi as a
// double in the angle) rounded up, and pi lies between them.
TEST(Archimedes, BoundsAreRoundedOutwardAndHoldPi)
{
    long double const pi_double = 3.141592653589793;
    long double const pi = 3.14159265358979323846264338327950288L;
    std::mt19937 zufall(std::random_device {}());
    std::vector<std::int32_t> ecken = { 3, 4, 5, 6, 7, 12, 24, 48, 96, 97, 1000, 65536, 999999, 1000000 };
    for (int i = 0; i < 300; ++i)
        ecken.push_back(std::uniform_int_distribution<std::int32_t>(3, 1000000)(zufall));
    for (std::int32_t const n : ecken) {
        int const d = nachkommastellen(n);
        long double const einheit = std::pow(10.0L, -d);
        long double const innen = sinl(pi / n) * n;
        long double const aussen = tanl(pi_double / n) * n;
        std::string const unten = untere_schranke(n, '.').text;
        std::string const oben = obere_schranke(n, '.').text;
        ASSERT_EQ(unten.size(), std::size_t(d) + 2) << n;
        long double const u = std::stold(unten);
        long double const o = std::stold(oben);
        // A hair of slack for long double's own roundings against the program's.
        long double const haar = 1e-18L;
        EXPECT_LE(u, innen + haar) << n << " " << unten;
        EXPECT_GT(u + einheit, innen - haar) << n << " " << unten;
        EXPECT_GE(o, aussen - haar) << n << " " << oben;
        EXPECT_LT(o - einheit, aussen + haar) << n << " " << oben;
        EXPECT_LT(u, pi) << n;
        EXPECT_GT(o, pi) << n;
    }
}

TEST(Archimedes, WritesSmallNumbersWithFourDigits)
{
    struct Row {
        double wert;
        char trenner;
        char const* text;
    };
    for (Row const row : {
             Row { 5.6069e-4, '.', "5.607e-04" },
             Row { 5.6069e-4, ',', "5,607e-04" },
             Row { 0.54352, '.', "5.435e-01" },
             Row { 9.99996e-3, '.', "1.000e-02" },
             Row { 1.2246e-16, '.', "1.225e-16" },
             Row { 2.05, '.', "2.050e+00" },
             Row { 0, '.', "0" },
         })
        EXPECT_EQ(wissenschaftlich(platform::extended(row.wert), row.trenner), row.text);
}

TEST(Archimedes, TheSessionStepsWithinItsRangeAndKeepsTheNVisited)
{
    Archimedes s(',');
    EXPECT_EQ(s.ecken(), 6);
    EXPECT_EQ(s.besucht(), std::vector<std::int32_t>({ 6 }));
    EXPECT_EQ(s.bild().width(), aussen_breite);
    EXPECT_EQ(s.bild().height(), aussen_hoehe);
    EXPECT_TRUE(s.plus_eins());
    EXPECT_TRUE(s.mal_zwei());
    EXPECT_EQ(s.ecken(), 14);
    EXPECT_TRUE(s.setze(3));
    EXPECT_TRUE(s.setze(7));
    EXPECT_EQ(s.besucht(), std::vector<std::int32_t>({ 3, 6, 7, 14 }));
    for (std::int64_t const falsch : { std::int64_t(2), std::int64_t(0), std::int64_t(-5), std::int64_t(1000001), std::int64_t(1) << 40 })
        EXPECT_FALSE(s.setze(falsch)) << falsch;
    EXPECT_EQ(s.ecken(), 7);
    EXPECT_TRUE(s.setze(1000000));
    EXPECT_FALSE(s.plus_eins());
    EXPECT_TRUE(s.setze(600000));
    EXPECT_FALSE(s.mal_zwei());
    EXPECT_EQ(s.ecken(), 600000);
    s.vergiss();
    EXPECT_EQ(s.besucht(), std::vector<std::int32_t>({ 600000 }));
    s.wie_archimedes();
    EXPECT_EQ(s.ecken(), 96);
    EXPECT_EQ(s.besucht(), std::vector<std::int32_t>({ 6, 12, 24, 48, 96, 600000 }));

    // The picture is the figure's: the same as zeichne_bild_aussen draws on a turtle of its own.
    igel::tigel turtle;
    turtle.set_size(aussen_breite, aussen_hoehe);
    zeichne_bild_aussen(turtle, archimedes_radius, 96);
    for (std::int32_t y = 0; y < aussen_hoehe; ++y)
        ASSERT_TRUE(std::equal(turtle.scanline(y), turtle.scanline(y) + aussen_breite, s.bild().scanline(y))) << "row " << y;
}

// The page's table, a row per N visited in ascending order, and its diagram with those N among
// the curves' points and the N shown marked.
TEST(Archimedes, TablesAndPlotsTheNVisited)
{
    Archimedes s(',');
    EXPECT_EQ(s.tabelle(), "6\t3,0000000\t3,4641017\t4,641e-01\t1,416e-01\n");
    s.setze(96);
    s.setze(12);
    std::string const tabelle = s.tabelle();
    EXPECT_EQ(std::count(tabelle.begin(), tabelle.end(), '\n'), 3);
    EXPECT_EQ(tabelle.substr(0, 2), "6\t");
    EXPECT_NE(tabelle.find("\n12\t"), std::string::npos);
    EXPECT_NE(tabelle.find("\n96\t3,1410319\t3,1427146\t"), std::string::npos);
    // 1234 is no point of the curves over the whole range (N about every 3 %): it is there as
    // an N visited.
    EXPECT_EQ(s.diagramm().find(" 1234 "), std::string::npos);
    s.setze(1234);
    std::string const svg = s.diagramm();
    for (char const* ecken : { "data-ecken=\"3 ", " 1234 ", " 1000000\"" })
        EXPECT_NE(svg.find(ecken), std::string::npos) << ecken;
}
