// The catalogue behind text(): the German one as msgfmt writes it (both byte orders), and
// damaged files, which must give English and never read outside their bytes.

#include "skript/Texte.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string lies_ganz(char const* pfad)
{
    std::ifstream eingabe(pfad, std::ios::binary);
    std::ostringstream s;
    s << eingabe.rdbuf();
    return s.str();
}

void setze_wort(std::string& mo, std::size_t stelle, std::uint32_t wert)
{
    std::memcpy(mo.data() + stelle, &wert, 4);
}

std::uint32_t wort(std::string const& mo, std::size_t stelle)
{
    std::uint32_t w = 0;
    std::memcpy(&w, mo.data() + stelle, 4);
    return w;
}

class Texte : public testing::Test {
protected:
    void TearDown() override { igel::nimm_katalog({}); }
};

}

TEST_F(Texte, TheGermanCatalogueInBothByteOrders)
{
    for (char const* pfad : { ZARN_KATALOG_DE, ZARN_KATALOG_DE_BIG }) {
        SCOPED_TRACE(pfad);
        ASSERT_TRUE(igel::nimm_katalog(lies_ganz(pfad)));
        EXPECT_STREQ(igel::text("pen up"), "Stift hoch");
        // The first and the last text in the sorted table, and one between.
        EXPECT_STREQ(igel::text("... about the y axis"), "... um die y-Achse");
        EXPECT_STREQ(igel::text("{} so far"), "{} bisher");
        EXPECT_STREQ(igel::text("Options:"), "Optionen:");
        char const* const unbekannt = "a text no catalogue has";
        EXPECT_EQ(igel::text(unbekannt), unbekannt);
        EXPECT_STREQ(igel::text(""), "");
    }
    ASSERT_TRUE(igel::nimm_katalog({}));
    EXPECT_STREQ(igel::text("pen up"), "pen up");
}

TEST_F(Texte, TheCompiledInCatalogueIsOnlyInTheWebAssemblyBuild)
{
#if defined(__EMSCRIPTEN__)
    ASSERT_TRUE(igel::nimm_eingebauten_katalog("de"));
    EXPECT_STREQ(igel::text("pen up"), "Stift hoch");
#else
    EXPECT_FALSE(igel::nimm_eingebauten_katalog("de"));
    EXPECT_STREQ(igel::text("pen up"), "pen up");
#endif
    EXPECT_FALSE(igel::nimm_eingebauten_katalog("xx"));
}

TEST_F(Texte, ADamagedCatalogueGivesEnglish)
{
    std::string const gut = lies_ganz(ZARN_KATALOG_DE);
    ASSERT_EQ(wort(gut, 0), 0x950412deu);
    std::uint32_t const anzahl = wort(gut, 8);
    std::uint32_t const uebersetzungen = wort(gut, 16);
    auto beschaedigt = [&](auto aendern) {
        std::string mo = gut;
        aendern(mo);
        return mo;
    };
    std::string const faelle[] = {
        gut.substr(0, 19), // shorter than its head
        beschaedigt([](std::string& mo) { mo[0] = 'X'; }), // no magic number
        beschaedigt([&](std::string& mo) { setze_wort(mo, 8, anzahl + 1000); }), // more texts than tables
        beschaedigt([&](std::string& mo) { setze_wort(mo, 16, std::uint32_t(mo.size()) - 4); }), // table past the end
        beschaedigt([&](std::string& mo) { setze_wort(mo, uebersetzungen + 12, 0xFFFFFFF0u); }), // text past the end
        beschaedigt([&](std::string& mo) { setze_wort(mo, uebersetzungen + 8, wort(mo, uebersetzungen + 8) + 1); }), // no NUL at its end
        gut.substr(0, gut.size() - 1), // the last text cut
    };
    for (std::string const& mo : faelle) {
        EXPECT_FALSE(igel::nimm_katalog(mo));
        EXPECT_STREQ(igel::text("pen up"), "pen up");
    }
}

TEST(Fuelle, FillsEachPlaceInTurn)
{
    EXPECT_EQ(igel::fuelle("{} takes {} arguments", { "vw", "1" }), "vw takes 1 arguments");
    EXPECT_EQ(igel::fuelle("{} and {}", { "a" }), "a and {}");
    EXPECT_EQ(igel::fuelle("{}", { "a", "b" }), "a");
    EXPECT_EQ(igel::fuelle("bild-{N}.png: {}", { "{}" }), "bild-{N}.png: {}");
    EXPECT_EQ(igel::fuelle("{", { "a" }), "{");
}
