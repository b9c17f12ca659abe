/*
 * Tests the script interpreter from single words up to whole pictures. run_script() feeds a file
 * line by line to a Skript, which moves the turtle and writes its answers to a stream; the picture
 * and the answers are then compared with a reference file. The other tests call zeile() and the
 * parsing helpers directly, where an empty string from zeile() means that the line was accepted.
 */
#include "igel/Skript.h"
#include "platform/Extended.h"
#include "support/RefPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

using namespace igel;

namespace {

// What a run leaves besides the picture: the output split into lines, and the message of the first
// refused line, empty if there was none.
struct Drawn {
    std::vector<std::string> printed;
    std::string error;
};

// Runs a script the way the igel tool does: size from its first line, clearscreen, the lines.
Drawn run_script(std::string const& path, tigel& turtle)
{
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line))
        lines.push_back(line);
    auto const size = groesse_im_kopf(lines.empty() ? "" : lines.front());
    // The size must be set before clearscreen, which fills the canvas and puts the pen at its
    // centre. A script without a size line gets 305 x 297.
    turtle.set_size(size ? size->breite : 305, size ? size->hoehe : 297);
    turtle.clearscreen();
    std::ostringstream out;
    Skript skript(turtle, out);
    Drawn drawn;
    // The first refused line ends the run, so printed then holds only what the lines before it
    // wrote.
    for (std::size_t i = 0; i < lines.size() && drawn.error.empty(); ++i)
        drawn.error = skript.zeile(lines[i]);
    std::istringstream printed(out.str());
    while (std::getline(printed, line))
        drawn.printed.push_back(line);
    return drawn;
}

}

// The parameter is a base name: "t00" stands for the script turtle/t00.igel and its reference
// turtle/t00.ref.
class TurtleScripts : public testing::TestWithParam<char const*> { };

TEST_P(TurtleScripts, MatchReference)
{
    std::string const name = GetParam();
    auto const refs = read_ref_file(test_data_path("turtle/" + name + ".ref"));
    ASSERT_EQ(refs.size(), 1u);
    RefPicture const& ref = refs.front();

    tigel turtle;
    Drawn const drawn = run_script(test_data_path("turtle/" + name + ".igel"), turtle);
    ASSERT_EQ(drawn.error, "");
    EXPECT_EQ(compare_with(ref, turtle), "") << to_ref_rows(turtle);

    // The loop below indexes both lists with the same i, so a different length has to end the test
    // here.
    ASSERT_EQ(drawn.printed.size(), ref.gibpos.size());
    for (std::size_t i = 0; i < ref.gibpos.size(); ++i) {
        std::istringstream expected(ref.gibpos[i]), actual(drawn.printed[i]);
        // The three numbers are compared first with a tolerance, which shows how far off a value
        // is; the text comparison after it is the strict one and also fails on a different last
        // digit or format.
        for (int k = 0; k < 3; ++k) {
            double e = 0, a = 0;
            expected >> e;
            actual >> a;
            EXPECT_NEAR(a, e, 1e-9) << "gibpos " << i + 1 << ": " << drawn.printed[i] << " expected " << ref.gibpos[i];
        }
        EXPECT_EQ(drawn.printed[i], ref.gibpos[i]) << "gibpos " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Reference, TurtleScripts,
    testing::Values("t00", "t01", "t02", "t03", "t04", "t05", "t06", "t07", "cube", "spiral", "star"));

TEST(Skript, ReadsWordsAndRefusesBadLines)
{
    struct Row {
        char const* line;
        char const* error; // empty: accepted
    };
    // Each row gets a fresh turtle and Skript, so no row depends on an earlier one. Command words
    // are case-sensitive, a number must fill its whole word, and one that overflows, such as
    // 1e999, is refused like inf.
    for (Row row : {
             Row { "vw 100", "" },
             Row { "  li\t-90.5  ", "" },
             Row { "aufxyz 0 0 +50", "" },
             Row { "farben #FF0000 #ffffff", "" },
             Row { "", "" },
             Row { "# comment vw", "" },
             Row { "vw 1e3", "" },
             Row { "gehe 10", "unknown command 'gehe'" },
             Row { "VW 10", "unknown command 'VW'" },
             Row { "vw", "vw takes 1 argument, not 0" },
             Row { "vw 1 2", "vw takes 1 argument, not 2" },
             Row { "sh 1", "sh takes 0 arguments, not 1" },
             Row { "vw 12a", "'12a' is not a finite number" },
             Row { "vw nan", "'nan' is not a finite number" },
             Row { "vw inf", "'inf' is not a finite number" },
             Row { "vw 1e999", "'1e999' is not a finite number" },
             Row { "vw 1,5", "'1,5' is not a finite number" },
             Row { "vw ++1", "'++1' is not a finite number" },
             Row { "farben #FF00 #FFFFFF", "'#FF00' is not a colour #RRGGBB" },
             Row { "farben FF0000 #FFFFFF", "'FF0000' is not a colour #RRGGBB" },
             Row { "farben #GG0000 #FFFFFF", "'#GG0000' is not a colour #RRGGBB" },
             Row { "gibkurs", "gibkurs takes 1 argument, not 0" },
         }) {
        tigel turtle;
        std::ostringstream out;
        Skript skript(turtle, out);
        EXPECT_EQ(skript.zeile(row.line), row.error) << row.line;
    }
}

TEST(Skript, ColoursAreWrittenRedGreenBlue)
{
    EXPECT_EQ(lies_farbe("#FF0000"), platform::colors::Red);
    EXPECT_EQ(lies_farbe("#0000FF"), platform::colors::Blue);
    // A Color holds red in its lowest byte, so the written order is reversed: 12 is red and ends
    // up last in 0x563412, 56 is blue and comes first.
    EXPECT_EQ(lies_farbe("#123456"), platform::Color(0x563412));
}

TEST(Skript, SizesAndTheSizeLine)
{
    EXPECT_EQ(lies_groesse("200x150"), (Groesse { 200, 150 }));
    EXPECT_EQ(lies_groesse("0x0"), (Groesse { 0, 0 }));
    for (char const* bad : { "", "200", "x150", "200x", "-1x5", "5x-1", "axb", "200x150x3", "100000x10", " 1x1" })
        EXPECT_FALSE(lies_groesse(bad)) << bad;
    EXPECT_EQ(groesse_im_kopf("# size 201x151"), (Groesse { 201, 151 }));
    EXPECT_FALSE(groesse_im_kopf("# a comment"));
}

TEST(Skript, SecondTurtlesKeepPoses)
{
    tigel turtle;
    turtle.set_size(50, 50);
    turtle.clearscreen();
    std::ostringstream out;
    Skript skript(turtle, out);
    // Pose a is stored at (10, 0, 0). Pose b was never stored, so aufkurs b leads to the home pose
    // and the first gibpos prints 0 0 0; after vw 3, aufkurs a returns to 10 0 0. rad and deg
    // print one converted number each.
    for (char const* line : { "vw 10", "gibkurs a", "li 90", "vw 5", "aufkurs b", "gibpos", "vw 3", "aufkurs a", "gibpos", "rad 180", "deg 1" })
        ASSERT_EQ(skript.zeile(line), "") << line;
    EXPECT_EQ(out.str(), "0 0 0\n10 0 0\n3.1415926535897931\n57.295779513082323\n");
}

TEST(Skript, MessagesQuoteWordsShortAndReadable)
{
    struct Row {
        std::string word;
        std::string quoted;
    };
    // Each byte that cannot be shown becomes its own question mark, so a refused sequence of three
    // bytes gives three of them.
    auto const q = [](std::size_t n) { return std::string(n, '?'); };
    std::string const ae = "\xc3\xa4"; // ä, two bytes
    std::string ae_20;
    for (int i = 0; i < 20; ++i)
        ae_20 += ae;
    // The limit of 40 counts bytes, not characters. In x followed by 20 times ä, the x and 19 ä
    // fill 39 bytes and the last ä would take bytes 40 and 41, so it is dropped and 38 bytes of ä
    // remain. The row with a NUL passes its length 5, since the literal would otherwise end at the
    // NUL.
    for (Row const& row : {
             Row { "vw", "'vw'" },
             Row { "", "''" },
             Row { std::string(40, 'x'), "'" + std::string(40, 'x') + "'" },
             Row { std::string(41, 'x'), "'" + std::string(40, 'x') + "…'" },
             Row { ae_20 + ae, "'" + ae_20 + "…'" },
             // A sequence that would straddle the 40th byte is left out whole.
             Row { "x" + ae_20, "'x" + ae_20.substr(0, 38) + "…'" },
             Row { std::string("a\0b\x01\x7f", 5), "'a?b" + q(2) + "'" },
             Row { "\xe2\x82\xac", "'\xe2\x82\xac'" },        // €
             Row { "\xff\xc3\x28", "'" + q(2) + "('" },           // no UTF-8, a lead byte without its follower
             Row { "\xe2\x82", "'" + q(2) + "'" },                 // cut short
             Row { "\xc0\xaf\xe0\x80\xaf", "'" + q(5) + "'" },      // overlong forms
             Row { "\xed\xa0\x80\xf4\x90\x80\x80", "'" + q(7) + "'" }, // a surrogate, beyond U+10FFFF
         })
        EXPECT_EQ(zitat(row.word), row.quoted) << row.word;

    // A line of a megabyte gives a message of a few dozen bytes.
    tigel turtle;
    std::ostringstream out;
    Skript skript(turtle, out);
    EXPECT_EQ(skript.zeile(std::string(1 << 20, 'q')), "unknown command '" + std::string(40, 'q') + "…'");
    // The same Skript goes on after a refused line; here the word reaches the message through the
    // number check instead of the command lookup, and is shortened alike.
    EXPECT_EQ(skript.zeile("vw " + std::string(1 << 20, '1')), "'" + std::string(40, '1') + "…' is not a finite number");
}
