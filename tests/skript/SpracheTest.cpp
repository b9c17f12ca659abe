// The language on top of the plain commands: each program draws and prints exactly what its
// expansion into plain lines does, with the numbers of the expansion computed here by the
// arithmetic's rule (extended precision, rounded to double where stored); the errors a student
// meets; depth, long loops and the limits of what a script keeps.

#include "igel/Vektor.h"
#include "platform/Extended.h"
#include "skript/Skriptlauf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

using namespace igel;
using platform::extended;
using platform::to_double;
using platform::to_extended;

namespace {

// What one run leaves behind, copied out so that two runs can be compared after their turtles are
// gone. An empty fehler means the run reached Fertig.
struct Ergebnis {
    std::string gedruckt;
    std::string fehler;
    std::vector<std::uint32_t> pixels;
    tvektor pos, vor;
};

// Runs a script on a turtle of its own, so no pose, picture or variable passes from one call to
// the next. A comparison of two results is only meaningful when both were run with the same size;
// nullopt hands Skriptlauf no size at all.
Ergebnis laufe(std::string const& quelltext, std::optional<Groesse> size = Groesse { 160, 120 })
{
    Ergebnis l;
    tigel turtle;
    Skriptlauf lauf(quelltext, size);
    std::ostringstream ausgabe;
    // The name given to meldung becomes the prefix of the message, which is why the expected texts
    // below begin with "s:". Output, pixels and pose are collected after a failed run too, so
    // callers have to look at fehler first.
    if (lauf.fuehre_aus(turtle, ausgabe) != Skriptlauf::Ende::Fertig)
        l.fehler = lauf.meldung("s");
    l.gedruckt = ausgabe.str();
    // The cast comes before the multiplication so that the pixel count is computed in size_t, not
    // in int.
    l.pixels.assign(turtle.bits(), turtle.bits() + std::size_t(turtle.width()) * std::size_t(turtle.height()));
    l.pos = turtle.pos;
    l.vor = turtle.vor;
    return l;
}

// Seventeen significant digits are enough to read the same double back, so a number computed here
// reaches the expanded script without losing a bit. The longest such text has 24 characters, which
// the buffer holds with room for the terminator.
std::string zahl(double v)
{
    char puffer[40];
    std::snprintf(puffer, sizeof puffer, "%.17g", v);
    return puffer;
}

// Follows the recursion of the script's own baum. From 40 it draws 40, 20, 10 and 5, and stops at
// 2.5, because 5 is not less than 5. The turns 30, -60 and 30 cancel and rw undoes vw, so a branch
// ends in the pose it began with; the second subtree depends on that. Halving these lengths is
// exact, so the script must arrive at the same values.
std::string baum(double s)
{
    if (s < 5)
        return "";
    return "vw " + zahl(s) + "\nli 30\n" + baum(s / 2) + "re 60\n" + baum(s / 2) + "li 30\nrw " + zahl(s) + "\n";
}

// A count of zero gives the empty string.
std::string mal(int n, std::string const& text)
{
    std::string alle;
    for (int i = 0; i < n; ++i)
        alle += text;
    return alle;
}

}

TEST(Sprache, ProgramsDrawAndPrintExactlyAsTheirExpansion)
{
    struct Fall {
        std::string programm;
        std::string erweiterung;
    };
    // The operands start as doubles and are widened, as 0.1 has to be the rounded double before
    // the extended product is formed. The only rounding back happens in to_double at the end.
    extended const a = to_extended(0.1), b = to_extended(3), c = to_extended(0.3);
    double const dritte = to_double(a * b / c); // not (0.1 * 3) / 0.3 in doubles
    // If both ways of computing gave the same double, the case built on dritte could not tell
    // extended arithmetic from plain double arithmetic, so the test stops here.
    ASSERT_NE(dritte, 0.1 * 3 / 0.3);
    for (Fall const& fall : {
             // Among the cases, "-(2 - 5) * 2" is 6 because the sign applies to the bracket before
             // the product. In the procedure p, the parameter x hides the outer x: p 5 raises its
             // own x to 6 and stores that in y, which outlives the call, while the outer x is
             // still 1. Hence "vw 1" and then "vw 6".
             Fall { "wh 4 [vw 30 li 90]\ngibpos\n", mal(4, "vw 30\nli 90\n") + "gibpos\n" },
             Fall { "vw 50 + 50\n", "vw 100\n" },
             Fall { "li 360 / 7\nvw 40\nrad 360 / 7\n", "li 51.42857142857143\nvw 40\nrad 51.42857142857143\n" },
             Fall { "vw 0.1 * 3 / 0.3\ngibpos\n", "vw " + zahl(dritte) + "\ngibpos\n" },
             Fall { "setze a 0.1\nsetze b :a * 3\nvw :b / 0.3\n", "vw " + zahl(0.1 * 3 / 0.3) + "\n" }, // stored: rounded
             Fall { "vw 2 + 3 * 4 - (1 + 1)\nli -(2 - 5) * 2\nvw 10 - 2 - 3\nli 2*3+1\n", "vw 12\nli 6\nvw 5\nli 7\n" },
             // a signed number right after ')' is an operand: "(1)-3" is a difference, not two
             Fall { "vw (1 + 2)-3*2\naufpos (1)-2 (3) -4\n", "vw -3\naufpos -1 3 -4\n" },
             Fall { "vw 100 * sin 30\nli cos 60 * 90\n",
                 "vw " + zahl(to_double(100 * platform::sin_extended(bogen(30)))) + "\nli "
                     + zahl(to_double(platform::cos_extended(bogen(60)) * 90)) + "\n" },
             Fall { "rad abs 0\nrad abs (0 * -1)\nrad 0 * -1\n", "rad 0\nrad 0\nrad -0\n" }, // abs has no sign, not even a zero's
             Fall { "vw wurzel 2 * 10\nli abs -45\nli tan 45\n",
                 "vw " + zahl(to_double(platform::sqrt_extended(2) * 10)) + "\nli 45\nli "
                     + zahl(to_double(platform::sin_extended(bogen(45)) / platform::cos_extended(bogen(45)))) + "\n" },
             Fall { "lerne eck :n :s\nwh :n [vw :s li 360 / :n]\nende\neck 5 30\neck 7 20\n",
                 mal(5, "vw 30\nli 72\n") + mal(7, "vw 20\nli " + zahl(360.0 / 7) + "\n") },
             Fall { "lerne baum :s\nwenn :s < 5 [rückkehr]\nvw :s li 30 baum :s / 2\nre 60 baum :s / 2 li 30 rw :s\nende\nbaum 40\n",
                 baum(40) },
             Fall { "setze x 1\nlerne p :x\nsetze x :x + 1\nsetze y :x\nende\np 5\nvw :x\nvw :y\n", "vw 1\nvw 6\n" },
             Fall { "setze n 0\nwh 3 [\n  setze n :n + 1\n  wennsonst :n = 2 [li 90] [vw 10 * :n]\n]\ngibpos\n",
                 "vw 10\nli 90\nvw 30\ngibpos\n" },
             Fall { "wenn 1 <> 1 [vw 5]\nwenn 2 >= 2 [vw 7] wenn 1 <= 0 [vw 9]\nwh 0 [vw 3]\n", "vw 7\n" },
             Fall { "setze w 0\nwh 4 [gibpos vw 10 li :w setze w :w + 45]\n",
                 "gibpos\nvw 10\nli 0\ngibpos\nvw 10\nli 45\ngibpos\nvw 10\nli 90\ngibpos\nvw 10\nli 135\n" },
             Fall { "lerne spirale :s\nwenn :s > 40 [rückkehr]\nvw :s li 89\nspirale :s + 3\nende\nspirale 1\n",
                 [] {
                     // The script returns only when :s is above 40, so 40 itself is drawn and the
                     // loop needs <=. The lengths run 1, 4, 7 and so on to 40, fourteen in all,
                     // and the call with 43 draws nothing.
                     std::string e;
                     for (double s = 1; s <= 40; s += 3)
                         e += "vw " + zahl(s) + "\nli 89\n";
                     return e;
                 }() },
             Fall { "gibkurs t1 wh 2 [vw 20 li 90] aufkurs t1 vw 5\n", "gibkurs t1\nvw 20\nli 90\nvw 20\nli 90\naufkurs t1\nvw 5\n" },
         }) {
        // Both texts go through the same interpreter at the same size, so the expansion serves as
        // the reference.
        Ergebnis const programm = laufe(fall.programm);
        Ergebnis const erweiterung = laufe(fall.erweiterung);
        // Checked before the comparisons, because two runs that both fail early could leave equal
        // pictures and pass.
        ASSERT_EQ(programm.fehler, "") << fall.programm;
        ASSERT_EQ(erweiterung.fehler, "") << fall.erweiterung;
        EXPECT_EQ(programm.gedruckt, erweiterung.gedruckt) << fall.programm;
        // Comparing inside EXPECT_TRUE makes a failure print the program instead of elements from
        // two vectors of 19200 pixels.
        EXPECT_TRUE(programm.pixels == erweiterung.pixels) << fall.programm;
        // Position and heading are compared without tolerance, so a value rounded at the wrong
        // moment shows up even when it moves no pixel.
        EXPECT_TRUE(programm.pos == erweiterung.pos && programm.vor == erweiterung.vor) << fall.programm;
    }
}

TEST(Sprache, ErrorsNameTheLineAndWhatIsWrong)
{
    // The message is the complete expected text, prefix and line number included.
    struct Fall {
        std::string quelltext;
        std::string meldung;
    };
    // Forty levels exceed the limit of 32, and the brackets balance, so depth is the only mistake.
    // Everything stands on one line, hence "s:1".
    std::string const tief = mal(40, "wh 1 [") + "vw 1" + mal(40, "]") + "\n";
    for (Fall const& fall : {
             Fall { "vw 1\nwh 3 [vw 1\nli 2\n", "s:2: '[' is not closed" },
             Fall { "wh 3 [\nwenn 1 < 2 [vw 1]\n", "s:1: '[' is not closed" },
             Fall { "vw 1\nende\n", "s:2: ende without lerne" },
             Fall { "vw 1 ]\n", "s:1: ']' without its '['" },
             Fall { "vww 10\n", "s:1: unknown command 'vww' - did you mean 'vw'?" },
             Fall { "wh 2 [wiederhol 2 [vw 1]]\n", "s:1: unknown command 'wiederhol' - did you mean 'wiederhole'?" },
             Fall { "lerne quadrat :s\nvw :s\nende\nquadart 5\n", "s:4: unknown command 'quadart' - did you mean 'quadrat'?" },
             Fall { "gehe 10\n", "s:1: unknown command 'gehe'" },
             Fall { "wh 2 [vw]\n", "s:1: vw takes 1 argument, not 0" },
             Fall { "aufpos 1 (2)\n", "s:1: aufpos takes 3 arguments, not 2" },
             Fall { "lerne q :a :b\nvw :a\nende\nq 1\n", "s:4: q takes 2 arguments, not 1" },
             Fall { "wh 4 [vw 10 20 li 90]\n", "s:1: vw takes 1 argument, not 2" },
             Fall { "lerne q :a\nvw :a\nende\nwh 2 [q 1 2 3 li 3]\n", "s:4: q takes 1 argument, not 3" },
             Fall { "wh 2 [vw 1] 5\n", "s:1: unknown command '5'" },
             Fall { "wh 2.5 [vw 1]\n", "s:1: wiederhole needs a whole number from 0 on, not 2.5" },
             Fall { "wh 0 - 1 [vw 1]\n", "s:1: wiederhole needs a whole number from 0 on, not -1" },
             Fall { "wh 3 vw 1\n", "s:1: wh needs a list of commands in brackets [ ]" },
             Fall { "setze a 0\nwh 2 [\nvw 10 / :a\n]\n", "s:3: vw: division by zero" },
             Fall { "vw 1e300 * 1e300\n", "s:1: vw: the value is not a finite number" },
             Fall { "setze a 1e300 * 1e300\n", "s:1: setze: the value is not a finite number" },
             Fall { "vw wurzel -4\n", "s:1: vw: the square root of a negative number" },
             Fall { "vw :b\n", "s:1: the variable 'b' has no value yet" },
             Fall { "lerne r :n\nr :n + 1\nende\nr 1\n", "s:2: recursion too deep: more than 100000 calls at once" },
             Fall { "lerne a\nvw 1\n", "s:1: lerne 'a' has no ende" },
             // The name as messages show words: escaped and cut, never raw bytes or a whole line.
             Fall { "lerne \xFF"
                    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\nvw 1\n",
                 "s:1: lerne '\\xFFaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa…' has no ende" },
             Fall { "rückkehr\n", "s:1: rückkehr outside a procedure" },
             Fall { "lerne vw :s\nende\n", "s:1: 'vw' is a command's name; a procedure needs another" },
             Fall { "lerne a\nende\nlerne a\nende\n", "s:3: the procedure 'a' is already defined" },
             Fall { "wh 2 [lerne a\nende]\n", "s:1: lerne inside a list or a procedure; define procedures on their own" },
             Fall { "wenn 1 [vw 1]\n", "s:1: a comparison (= <> < > <= >=) is missing" },
             Fall { "vw (1 + 2\n", "s:1: '(' without its ')'" },
             Fall { "vw 3 *\n", "s:1: '*' needs a number after it" },
             Fall { tief, "s:1: lists are nested more than 32 deep" },
             Fall { "vw " + mal(40, "(") + "1" + mal(40, ")") + "\n", "s:1: the expression is nested more than 32 deep" },
             // A plain command's mistake reads as it always has.
             Fall { "vw 1 2\n", "s:1: vw takes 1 argument, not 2" },
             Fall { "vw li 90\n", "s:1: vw takes 1 argument, not 2" },
             Fall { "vw li\n", "s:1: 'li' is not a finite number" },
             Fall { "vw --10\n", "s:1: '--10' is not a finite number" },
             Fall { "vw 1e999 + 1\n", "s:1: '1e999' is out of range" },
             Fall { "farben #FF0000 rot\n", "s:1: 'rot' is not a colour #RRGGBB" },
         }) {
        Ergebnis const l = laufe(fall.quelltext);
        // A script that unexpectedly runs to its end has an empty fehler and therefore fails here
        // as well.
        EXPECT_EQ(l.fehler, fall.meldung) << fall.quelltext;
    }
}

TEST(Sprache, RecursionTenThousandDeepAndDefinitionsAsRead)
{
    // Here each level also draws, so a pending command list and a pending call are held ten
    // thousand deep.
    EXPECT_EQ(laufe("lerne r :n\nwenn :n > 0 [vw 0.001 r :n - 1]\nende\nr 10000\n").fehler, "");
    // Counting down from 99999 to 0 makes 100000 calls open at once, exactly the number the error
    // message still allows.
    EXPECT_EQ(laufe("lerne r :n\nwenn :n > 0 [r :n - 1]\nende\nr 99999\n").fehler, "");
    // A call before the definition is an error; a procedure calling itself is known in its body.
    EXPECT_EQ(laufe("a\nlerne a\nvw 1\nende\n").fehler, "s:1: unknown command 'a'");
    EXPECT_EQ(laufe("lerne a\nb\nende\nlerne b\nende\n").fehler, "s:2: unknown command 'b'");
}

TEST(Sprache, LongLoopsReportProgressAndStop)
{
    tigel turtle;
    turtle.set_size(20, 20);
    Skriptlauf lauf(std::string_view("vw 1\nwh 100000000 [vw 1 li 1]\nvw 2\n"));
    std::ostringstream ausgabe;
    int gemeldet = 0;
    // The function receives the current line and the number of lines in the script; returning
    // false asks the run to stop.
    auto const ende = lauf.fuehre_aus(turtle, ausgabe, [&](std::int64_t zeile_jetzt, std::int64_t zeilen) {
        EXPECT_EQ(zeile_jetzt, 2);
        EXPECT_EQ(zeilen, 3);
        // The counter is raised before it is compared, so reports 1 to 49 return true and the
        // fiftieth returns false.
        return ++gemeldet < 50;
    });
    EXPECT_EQ(ende, Skriptlauf::Ende::Abgebrochen);
    // Exactly fifty also shows that no report follows the one that returned false.
    EXPECT_EQ(gemeldet, 50);
}

// The step hook tells every command that ran, plain or in a loop or procedure, with its line and
// its values; stopped after any step, the picture and pose are those of the steps so far run
// as plain lines.
TEST(Sprache, StepsTellEachCommandAndStopAfterAny)
{
    // The comment, the definition and setze count as lines but produce no step, which is why the
    // expected line numbers have gaps.
    std::string const quelltext = "# a comment\nfarben #FF0000 #FFFFFF\nvw 10\nlerne q :s\n  wh 2 [vw :s * 2 li 90]\nende\n"
                                  "q 2.5\ngibkurs b\nsetze a 3\nxrotieren :a\n";
    std::vector<std::pair<std::int64_t, std::string>> const schritte { { 2, "farben #FF0000 #FFFFFF" }, { 3, "vw 10" }, { 5, "vw 5" },
        { 5, "li 90" }, { 5, "vw 5" }, { 5, "li 90" }, { 8, "gibkurs b" }, { 10, "xrotieren 3" } };
    // Round 0 lets the script finish and checks the complete list; rounds 1 to 8 stop after that
    // many steps. The last round stops after the final command, and even then the run must end as
    // Abgebrochen.
    for (std::size_t k = 0; k <= schritte.size(); ++k) {
        tigel turtle;
        Skriptlauf lauf(quelltext, Groesse { 160, 120 });
        std::vector<std::pair<std::int64_t, std::string>> told;
        lauf.setze_schritt([&](std::int64_t zeile, std::string_view befehl) {
            // The pair stores the command as a std::string, so the text does not depend on the
            // view after the hook returns.
            told.emplace_back(zeile, befehl);
            // The size already includes the current step. With k = 3 the answers are true, true,
            // false.
            return k == 0 || told.size() < k;
        });
        std::ostringstream ausgabe;
        auto const ende = lauf.fuehre_aus(turtle, ausgabe);
        if (k == 0) {
            EXPECT_EQ(ende, Skriptlauf::Ende::Fertig) << k;
            EXPECT_EQ(told, schritte);
            continue;
        }
        EXPECT_EQ(ende, Skriptlauf::Ende::Abgebrochen) << k;
        // Has to hold before std::equal, which walks schritte for as many elements as told has.
        ASSERT_EQ(told.size(), k);
        EXPECT_TRUE(std::equal(told.begin(), told.end(), schritte.begin())) << k;
        // The first k steps as plain lines, the k-th included: the hook is told of a command once
        // it has run, so stopping there keeps its effect.
        std::string einfach;
        for (std::size_t i = 0; i < k; ++i)
            einfach += schritte[i].second + "\n";
        Ergebnis const erwartet = laufe(einfach);
        // The pixel count must match the size given to Skriptlauf above and the default size of
        // laufe.
        EXPECT_EQ(std::vector<std::uint32_t>(turtle.bits(), turtle.bits() + 160 * 120), erwartet.pixels) << k;
        EXPECT_EQ(turtle.pos, erwartet.pos) << k;
        EXPECT_EQ(turtle.vor, erwartet.vor) << k;
    }
}

TEST(Sprache, WhatAScriptKeepsIsBounded)
{
    // Named turtles: only their pose is kept, up to the limit; then the line says why.
    std::string viele;
    // The <= writes one name more than the limit, so the last line is the one that must fail and
    // its number is the limit plus one. The expected text spells out 100000, so it has to change
    // together with the constant.
    for (std::size_t i = 0; i <= Skript::hoechstens_turtles; ++i)
        viele += "gibkurs t" + std::to_string(i) + "\n";
    EXPECT_EQ(laufe(viele).fehler,
        "s:" + std::to_string(Skript::hoechstens_turtles + 1) + ": too many named turtles; a script may name at most 100000");
    // Each "vw 1" line is 5 bytes, so the division plus one gives the smallest count that exceeds
    // the limit. For 4 MiB, 4194304 bytes, that is 838861 lines or 4194305 bytes. The error names
    // the line where the list starts, not the one where the limit was passed.
    EXPECT_EQ(laufe("wh 2 [\n" + mal(int(Skript::hoechstens_offen / 5) + 1, "vw 1\n") + "]\n").fehler,
        "s:1: the list that starts here is longer than 4 MiB; not kept");
    EXPECT_EQ(laufe("vw 1\nlerne lang\n" + mal(int(Skript::hoechstens_offen / 5) + 1, "vw 1\n") + "ende\n").fehler,
        "s:2: the procedure defined here is longer than 4 MiB; not kept");
    std::string variablen;
    // The names differ because setting one variable again would not add to the count.
    for (std::size_t i = 0; i <= Skript::hoechstens_variablen; ++i)
        variablen += "setze v" + std::to_string(i) + " 1\n";
    EXPECT_EQ(laufe(variablen).fehler,
        "s:" + std::to_string(Skript::hoechstens_variablen + 1) + ": too many variables; a script may have at most 100000");
}

namespace {

// Binary mode keeps line ends as they are in the file. A file that cannot be opened yields an
// empty string rather than an error, so callers have to check.
std::string lies_datei(std::string const& pfad)
{
    std::ifstream eingabe(pfad, std::ios::binary);
    std::ostringstream text;
    text << eingabe.rdbuf();
    return text.str();
}

}

// The three 3D examples, written with loops and procedures, draw and print what their long
// forms of plain lines did; every example runs.
TEST(Sprache, ExamplesDrawAsTheirLongForms)
{
    std::string const beispiele = std::string(ZARN_TEST_DATA) + "/../../examples/";
    for (char const* name : { "wuerfel", "wendeltreppe", "gedrehter-wuerfel" }) {
        std::string const kurz = lies_datei(beispiele + name + ".igel");
        std::string const lang = lies_datei(std::string(ZARN_TEST_DATA) + "/beispiele_lang/" + name + ".igel");
        // Without this check two missing files would run as two empty scripts and compare equal.
        ASSERT_FALSE(kurz.empty() || lang.empty()) << name;
        // Neither run is given a size, so the two start under the same conditions and their
        // pictures can be compared.
        Ergebnis const a = laufe(kurz, std::nullopt), b = laufe(lang, std::nullopt);
        EXPECT_EQ(a.fehler, "") << name;
        EXPECT_EQ(a.gedruckt, b.gedruckt) << name;
        EXPECT_TRUE(a.pixels == b.pixels) << name;
    }
    // Takes in new examples without a change here, but looks only at .igel files directly in the
    // directory. These runs use the default size and check just that each script finishes.
    for (auto const& eintrag : std::filesystem::directory_iterator(beispiele)) {
        if (eintrag.path().extension() == ".igel") {
            EXPECT_EQ(laufe(lies_datei(eintrag.path().string())).fehler, "") << eintrag.path();
        }
    }
}
