/*
 * Checks how a Befehlszeile reads arguments, words its refusals and lays out its help. The first
 * two tests run tables of argument lists and give each row a new object, so no value set by one
 * row reaches the next. lies returns nothing when it accepts the arguments and the message when it
 * refuses them; only after acceptance are the values, flags and free arguments looked at. The last
 * two tests cover the help, first when its texts are made, then its exact line breaks.
 */
#include "werkzeug/Befehlszeile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// One option with a long name only, one with a long and a short name, and one free argument. The
// help and version options that the tests use are not declared here: the class brings them itself.
werkzeug::Befehlszeile beispiel()
{
    return werkzeug::Befehlszeile("Draws.", { { { "size" }, "WxH", "Size." }, { { "output", "o" }, "FILE", "Where." } },
        werkzeug::Argument { "SCRIPT", "The script.", "[SCRIPT]" });
}

}

TEST(Befehlszeile, TakesEveryFormOfAnOption)
{
    struct Row {
        std::vector<std::string> argumente;
        std::string output; // the value of --output, "-" when it is not given
        std::string size;
        std::vector<std::string> freie;
        bool hilfe;
    };
    // In a group of short options, the first one that takes a value ends the group: "-hoh" sets
    // help and gives o the value "h", while "-ho" takes the next argument. One '=' directly after
    // the name is dropped, so "-o=a.png" equals "-oa.png". A "--" where an option could stand ends
    // the options, and "-h" after it is a free argument. A lone "-" is free as well. Bytes that
    // are not valid UTF-8 come through unchanged.
    for (Row const& row : {
             Row { { "--output", "a.png" }, "a.png", "", {}, false },
             Row { { "--output=a.png" }, "a.png", "", {}, false },
             Row { { "--output=" }, "", "", {}, false },
             Row { { "-o", "a.png" }, "a.png", "", {}, false },
             Row { { "-oa.png" }, "a.png", "", {}, false },
             Row { { "-o=a.png" }, "a.png", "", {}, false },
             Row { { "-o=" }, "", "", {}, false },
             Row { { "-ho", "a.png" }, "a.png", "", {}, true },
             Row { { "-hoh" }, "h", "", {}, true },
             // A value is taken as it comes, also a dash or two.
             Row { { "-o", "--", "x" }, "--", "", { "x" }, false },
             Row { { "--size", "-o" }, "-", "-o", {}, false },
             // The last of several values counts; options after free arguments are options.
             Row { { "s", "--size", "1x1", "-o", "a", "--size=2x2", "--output=b" }, "b", "2x2", { "s" }, false },
             Row { { "-", "--", "--output", "-h", "" }, "-", "", { "-", "--output", "-h", "" }, false },
             Row { { "--help", "x\xFF" }, "-", "", { "x\xFF" }, true },
             Row { { "-", "a\xE4.ppm" }, "-", "", { "-", "a\xE4.ppm" }, false },
         }) {
        werkzeug::Befehlszeile befehlszeile = beispiel();
        std::string const shown = ::testing::PrintToString(row.argumente);
        ASSERT_EQ(befehlszeile.lies(row.argumente), std::nullopt) << shown;
        // Sets by one name and reads by the other, so both must lead to the same option. Asking
        // gesetzt first tells "--output=", which is given but empty, from an option that is
        // absent.
        EXPECT_EQ(befehlszeile.gesetzt("output") ? befehlszeile.wert("o") : "-", row.output) << shown;
        EXPECT_EQ(befehlszeile.wert("size"), row.size) << shown;
        EXPECT_EQ(befehlszeile.freie(), row.freie) << shown;
        EXPECT_EQ(befehlszeile.gesetzt("h"), row.hilfe) << shown;
        EXPECT_EQ(befehlszeile.gesetzt("help"), row.hilfe) << shown;
    }
}

TEST(Befehlszeile, RefusesWhatItDoesNotKnow)
{
    struct Row {
        std::vector<std::string> argumente;
        std::string meldung;
    };
    std::string const lang(300, 'f');
    std::string const emoji = "\xF0\x9F\x98\x80";
    // With "Unknown option '" and "'.", 200 characters.
    std::string zweihundert;
    // Each emoji is four bytes but counts as two characters: 16 for the opening, 91 * 2 = 182 and
    // 2 for the ending make exactly 200, the longest message shown whole.
    for (int k = 0; k < 91; ++k)
        zweihundert += emoji;
    // Unknown names are gathered over the whole command line and listed in order, with "option" or
    // "options" to match their number. A fault with a value quotes the argument as typed up to any
    // '=', so "-ho" is named and not just "o". In the cut messages the "…" comes on top of the 200
    // characters: "Unknown options: x, " takes 20 and leaves room for 90 emoji, while "Unknown
    // options: x, y, " takes 23 and leaves 177, which is 88 emoji and one half.
    for (Row const& row : {
             Row { { "-?" }, "Unknown option '?'." },
             Row { { "--bogus=1", "-xy" }, "Unknown options: bogus, x, y." },
             Row { { "--=x" }, "Unknown option ''." },
             Row { { "---size" }, "Unknown option '-size'." },
             Row { { "--Size" }, "Unknown option 'Size'." },
             Row { { "-\xFF", "--\xE4" }, "Unknown options: \xFF, \xE4." },
             // A character beyond U+FFFF counts as two letters, neither an option.
             Row { { "-" + emoji + "h" }, "Unknown options: ?, ?." },
             Row { { "--size" }, "Missing value after '--size'." },
             Row { { "a", "-ho" }, "Missing value after '-ho'." },
             Row { { "--help=1" }, "Unexpected value after '--help'." },
             Row { { "-h=1" }, "Unexpected value after '-h'." },
             Row { { "-xh=1" }, "Unexpected value after '-xh'." },
             // A value's fault outranks unknown options.
             Row { { "--bogus", "--version=" }, "Unexpected value after '--version'." },
             // Cut after 200 characters, a character beyond U+FFFF counted as two.
             Row { { "--" + lang }, "Unknown option '" + std::string(184, 'f') + "…" },
             Row { { "--" + zweihundert }, "Unknown option '" + zweihundert + "'." },
             Row { { "--" + zweihundert + emoji }, "Unknown option '" + zweihundert + emoji + "…" },
             Row { { "--x", "--" + zweihundert }, "Unknown options: x, " + zweihundert.substr(0, 90 * 4) + "…" },
             // The first half of a character cut in two shows as '?'.
             Row { { "--x", "--y", "--" + zweihundert }, "Unknown options: x, y, " + zweihundert.substr(0, 88 * 4) + "?…" },
         }) {
        werkzeug::Befehlszeile befehlszeile = beispiel();
        EXPECT_EQ(befehlszeile.lies(row.argumente), row.meldung) << ::testing::PrintToString(row.argumente);
    }
}

// Texts made by a function are made for the help alone: a run reads its command line without them.
TEST(Befehlszeile, MakesItsTextsOnlyForTheHelp)
{
    int gemacht = 0;
    // Wraps a text in a function that counts its calls. The counter is captured by reference, so
    // it has to outlive the Befehlszeile that keeps these functions.
    auto const bei_bedarf = [&gemacht](char const* text) {
        return werkzeug::Bedarfstext([&gemacht, text] {
            ++gemacht;
            return std::string(text);
        });
    };
    werkzeug::Befehlszeile befehlszeile(bei_bedarf("Draws."), { { { "size" }, "WxH", bei_bedarf("Size.") } },
        werkzeug::Argument { "SCRIPT", bei_bedarf("The script."), "[SCRIPT]" });
    ASSERT_FALSE(befehlszeile.lies({ "--size", "3x4", "a.igel" }));
    EXPECT_EQ(befehlszeile.wert("size"), "3x4");
    EXPECT_EQ(gemacht, 0);
    std::string const hilfe = befehlszeile.hilfetext("igel");
    // One call for each of the three wrapped texts: the description, the option and the argument.
    EXPECT_EQ(gemacht, 3);
    for (char const* text : { "\nDraws.\n", "  --size <WxH>  Size.\n", "  SCRIPT        The script.\n" })
        EXPECT_NE(hilfe.find(text), std::string::npos) << text << " not in:\n" << hilfe;
}

TEST(Befehlszeile, WrapsTheHelpBeforeColumnEighty)
{
    // The widest left part, "--output, -o <FILE>", has 19 characters; with two blanks on either
    // side the texts start after 23. A first line then has room for 56, which ends it at 79.
    // "Unbroken" and its 70 x have no blank to break at, so they are split after 8 + 48 characters
    // and the other 22 follow. The 54 b with " c" fill 56, and another " d" would make 58, so the
    // d start a new line.
    werkzeug::Befehlszeile const befehlszeile("What it does.\nSecond line.",
        { { { "radius" }, "TEXT", "The radius as typed into the window, 10 to 150." },
            { { "ecken" }, "N",
                "The number of corners N, at least 2 (2: the circle alone); or a list of N and ranges A..B, each at least 3, e.g. "
                "6,12,24 or 3..20." },
            { { "output", "o" }, "FILE", "Unbroken" + std::string(70, 'x') },
            // The first character of a following line is not counted: that line may hold one more.
            { { "format" }, "F",
                "Aaaa Aaaa Aaaa Aaaa Aaaa Aaaa Aaaa Aaaa Aaaa Aaaa " + std::string(54, 'b') + " c"
                    + " d d d d d d d d d d d d d d d d d d d d d d d d d d d d d d" } },
        werkzeug::Argument { "SCRIPT", "The script.", "[SCRIPT]" });
    // The byte \xFF is not valid UTF-8 and appears in the help as U+FFFD, unlike in the refusal
    // messages, which keep such bytes. The rest of the program path is printed as given.
    EXPECT_EQ(befehlszeile.hilfetext("pfad/zu/w\xFF"),
        "Usage: pfad/zu/w\xEF\xBF\xBD [options] [SCRIPT]\n"
        "What it does.\n"
        "Second line.\n"
        "\n"
        "Options:\n"
        "  -h, --help           Displays help on commandline options.\n"
        "  --help-all           Displays the same help as --help.\n"
        "  --version            Print the version and exit.\n"
        "  --radius <TEXT>      The radius as typed into the window, 10 to 150.\n"
        "  --ecken <N>          The number of corners N, at least 2 (2: the circle\n"
        "                       alone); or a list of N and ranges A..B, each at least 3,\n"
        "                       e.g. 6,12,24 or 3..20.\n"
        "  --output, -o <FILE>  Unbroken"
            + std::string(48, 'x')
            + "\n"
              "                       "
            + std::string(22, 'x')
            + "\n"
              "  --format <F>         Aaaa Aaaa Aaaa Aaaa Aaaa Aaaa Aaaa Aaaa Aaaa Aaaa\n"
              "                       "
            + std::string(54, 'b')
            + " c\n"
              "                       d d d d d d d d d d d d d d d d d d d d d d d d d d d d d\n"
              "\n"
              "Arguments:\n"
              "  SCRIPT               The script.\n"s);
}
