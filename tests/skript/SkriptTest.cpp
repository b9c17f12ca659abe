#include "skript/Skript.h"
#include "platform/Charconv.h"
#include "platform/Extended.h"
#include "skript/Zeichen.h"
#include "support/RefPictures.h"

#include <gtest/gtest.h>

#include "igel/Ppm.h"
#include "skript/Skriptlauf.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <filesystem>

using namespace igel;
using namespace std::string_literals;
using namespace referenzbilder;

namespace {

struct Gezeichnet {
    std::vector<std::string> gedruckt;
    std::string fehler;
};

// Runs a script through the tool's runner: size from its first line, clearscreen, the lines.
Gezeichnet lauf_aus_datei(std::string const& pfad, tigel& turtle)
{
    std::ifstream eingabe(pfad, std::ios::binary);
    std::ostringstream text;
    text << eingabe.rdbuf();
    std::string const quelltext = text.str();
    Skriptlauf lauf(quelltext);
    std::ostringstream ausgabe;
    Gezeichnet gezeichnet;
    if (lauf.fuehre_aus(turtle, ausgabe) != Skriptlauf::Ende::Fertig)
        gezeichnet.fehler = lauf.meldung(pfad);
    std::istringstream gedruckt(ausgabe.str());
    std::string zeile;
    while (std::getline(gedruckt, zeile))
        gezeichnet.gedruckt.push_back(zeile);
    return gezeichnet;
}

// The outcome of a script given as text: what it printed, the message (empty if it ran
// through), the turtle.
struct Ausgang {
    std::string gedruckt;
    std::string fehler;
    tigel turtle;
};

void lauf_aus_text(std::string const& quelltext, Ausgang& o, std::optional<Groesse> size = std::nullopt)
{
    Skriptlauf lauf(quelltext, size);
    std::ostringstream ausgabe;
    if (lauf.fuehre_aus(o.turtle, ausgabe) != Skriptlauf::Ende::Fertig)
        o.fehler = lauf.meldung("s");
    o.gedruckt = ausgabe.str();
}

std::string gleiches_bild(tigel const& a, tigel const& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return "sizes differ";
    for (std::int32_t y = 0; y < a.height(); ++y)
        for (std::int32_t x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + " differs";
    if (a.vor != b.vor || a.links != b.links || a.oben != b.oben || a.pos != b.pos)
        return "poses differ";
    return "";
}

// The parameter is the bare name shared by a script and its reference: NAME.igel is run and
// NAME.ref holds what must come out.
class TurtleScripts : public testing::TestWithParam<std::string> { };

}

TEST_P(TurtleScripts, MatchReference)
{
    std::string const name = GetParam();
    auto const referenzen = read_ref_file(test_data_path("turtle/" + name + ".ref"));
    ASSERT_EQ(referenzen.size(), 1u);
    RefPicture const& referenz = referenzen.front();

    tigel turtle;
    Gezeichnet const gezeichnet = lauf_aus_datei(test_data_path("turtle/" + name + ".igel"), turtle);
    ASSERT_EQ(gezeichnet.fehler, "");
    EXPECT_EQ(compare_with(referenz, turtle), "") << to_ref_rows(turtle);

    ASSERT_EQ(gezeichnet.gedruckt.size(), referenz.gibpos.size());
    for (std::size_t i = 0; i < referenz.gibpos.size(); ++i) {
        std::istringstream erwartet(referenz.gibpos[i]), tatsaechlich(gezeichnet.gedruckt[i]);
        for (int k = 0; k < 3; ++k) {
            double e = 0, a = 0;
            erwartet >> e;
            tatsaechlich >> a;
            EXPECT_NEAR(a, e, 1e-9) << "gibpos " << i + 1 << ": " << gezeichnet.gedruckt[i] << " expected " << referenz.gibpos[i];
        }
        EXPECT_EQ(gezeichnet.gedruckt[i], referenz.gibpos[i]) << "gibpos " << i + 1;
    }
}

// The name of the script becomes the name of the test case. GoogleTest accepts letters, digits and
// underscores there and wants each name once, so reference files have to be named accordingly.
INSTANTIATE_TEST_SUITE_P(Reference, TurtleScripts, testing::ValuesIn(turtle_reference_names()),
    [](testing::TestParamInfo<std::string> const& info) { return info.param; });

TEST(Skript, ReadsWordsAndRefusesBadLines)
{
    struct Fall {
        char const* zeile;
        char const* fehler; // empty: accepted
    };
    for (Fall fall : {
             Fall { "vw 100", "" },
             Fall { "  li\t-90.5  ", "" },
             Fall { "aufxyz 0 0 +50", "" },
             Fall { "farben #FF0000 #ffffff", "" },
             Fall { "", "" },
             Fall { "# comment vw", "" },
             Fall { "vw 1e3", "" },
             Fall { "gehe 10", "unknown command 'gehe'" },
             Fall { "VW 10", "unknown command 'VW'" },
             Fall { "vw", "vw takes 1 argument, not 0" },
             Fall { "vw 1 2", "vw takes 1 argument, not 2" },
             Fall { "sh 1", "sh takes 0 arguments, not 1" },
             Fall { "vw 12a", "'12a' is not a finite number" },
             Fall { "vw nan", "'nan' is not a finite number" },
             Fall { "vw inf", "'inf' is not a finite number" },
             Fall { "vw 1e999", "'1e999' is out of range" },
             Fall { "vw -1e309", "'-1e309' is out of range" },
             Fall { "vw 1e-400", "'1e-400' is out of range" },
             Fall { "vw 10\r", "" },
             Fall { "vw +-10", "'+-10' is not a finite number" },
             Fall { "vw -+10", "'-+10' is not a finite number" },
             Fall { "vw --10", "'--10' is not a finite number" },
             Fall { "vw 1,5", "'1,5' is not a finite number" },
             Fall { "vw ++1", "'++1' is not a finite number" },
             Fall { "farben #FF00 #FFFFFF", "'#FF00' is not a colour #RRGGBB" },
             Fall { "farben FF0000 #FFFFFF", "'FF0000' is not a colour #RRGGBB" },
             Fall { "farben #GG0000 #FFFFFF", "'#GG0000' is not a colour #RRGGBB" },
             Fall { "gibkurs", "gibkurs takes 1 argument, not 0" },
         }) {
        tigel turtle;
        std::ostringstream ausgabe;
        Skript skript(turtle, ausgabe);
        EXPECT_EQ(skript.fuehre_zeile_aus(fall.zeile).value_or(""), fall.fehler) << fall.zeile;
    }
}

// Lines are split in pieces of 16 bytes: words and runs of blanks of every length, starting and
// ending anywhere in a piece, must give the words a plain split gives (their number in the
// message, their values in the position).
TEST(Skript, WordsSplitAtBlanksWhereverThePiecesEnd)
{
    std::mt19937 zufall_zahl(11);
    std::vector<std::string> const zahlen = { "1", "-2.5", "+7", "123456.789", "0.000001", "-98765432.125", "3e2", "12345678901234567" };
    for (int i = 0; i < 20000; ++i) {
        auto leerzeichen = [&](int mindestens) {
            std::string folge;
            for (int n = mindestens + int(zufall_zahl() % 19); n > 0; --n)
                folge += " \t\r"[zufall_zahl() % 3];
            return folge;
        };
        int const anzahl = int(zufall_zahl() % 6);
        std::vector<double> values;
        std::string zeile = leerzeichen(0) + "aufpos";
        for (int k = 0; k < anzahl; ++k) {
            std::string const& wort = zahlen[zufall_zahl() % zahlen.size()];
            zeile += leerzeichen(1) + wort;
            values.push_back(*lies_zahl(wort));
        }
        zeile += leerzeichen(0);
        tigel turtle;
        std::ostringstream ausgabe;
        Skript skript(turtle, ausgabe);
        auto const fehler = skript.fuehre_zeile_aus(zeile);
        if (anzahl != 3) {
            EXPECT_EQ(fehler.value_or(""), "aufpos takes 3 arguments, not " + std::to_string(anzahl)) << sichtbar(zeile);
            continue;
        }
        EXPECT_FALSE(fehler) << sichtbar(zeile);
        EXPECT_EQ(turtle.pos, (tvektor { values[0], values[1], values[2] })) << sichtbar(zeile);
    }
}

TEST(Skript, ColoursAreWrittenRedGreenBlue)
{
    EXPECT_EQ(lies_farbe("#FF0000"), platform::colors::Red);
    EXPECT_EQ(lies_farbe("#0000FF"), platform::colors::Blue);
    // The three bytes differ, so any swap shows. Red 12 ends up in the lowest byte of the colour
    // value and blue 56 in the highest of the three, giving 0x563412.
    EXPECT_EQ(lies_farbe("#123456"), platform::Color(0x563412));
}

TEST(Skript, SizesAndTheSizeLine)
{
    EXPECT_EQ(lies_groesse("200x150"), (Groesse { 200, 150 }));
    EXPECT_EQ(lies_groesse("0x0"), (Groesse { 0, 0 }));
    EXPECT_EQ(lies_groesse("65536x1"), (Groesse { 65536, 1 }));
    for (char const* schlecht :
        { "", "200", "x150", "200x", "-1x5", "5x-1", "axb", "200x150x3", "100000x10", " 1x1", "65537x1", "10X10", "4294967306x10", "+5x5" })
        EXPECT_FALSE(lies_groesse(schlecht)) << schlecht;

    // What the messages say of a size that is refused.
    EXPECT_EQ(leer({ 0, 5 }), "a picture of 0x5 pixels would be empty; each side from 1 to 65536");
    EXPECT_EQ(leer({ 5, 0 }), "a picture of 5x0 pixels would be empty; each side from 1 to 65536");
    EXPECT_EQ(leer({ 1, 1 }), std::nullopt);
    EXPECT_EQ(
        zu_gross({ 40000, 40000 }), "a picture of 40000x40000 pixels is too large; at most 268435456 pixels, each side from 1 to 65536");
    // Four bytes a pixel.
    EXPECT_EQ(kein_speicher({ 16384, 16384 }), "a picture of 16384x16384 pixels needs 1024 MiB of memory, more than this process may have");
    EXPECT_EQ(kein_speicher({ 1000, 1000 }), "a picture of 1000x1000 pixels needs 4 MiB of memory, more than this process may have");

    // A first line of a script: a size line or not, and its size if it is a valid one.
    struct Fall {
        std::string zeile;
        bool groessenzeile;
        std::optional<Groesse> size;
    };
    for (Fall const& fall : {
             Fall { "# size 201x151", true, Groesse { 201, 151 } },
             Fall { "  #   size\t7x8 \r", true, Groesse { 7, 8 } },
             Fall { "#size 3x4", true, Groesse { 3, 4 } },
             Fall { "# size 65536x1", true, Groesse { 65536, 1 } },
             Fall { "# size 65537x1", true, std::nullopt },
             Fall { "# size 0x3", true, std::nullopt },
             Fall { "# size 3x0", true, std::nullopt },
             Fall { "# size -1x10", true, std::nullopt },
             Fall { "# size 10X10", true, std::nullopt },
             Fall { "# size 10x10 extra", true, std::nullopt },
             Fall { "# size 4294967306x10", true, std::nullopt },
             Fall { "# size", true, std::nullopt },
             Fall { "# size10x10", true, std::nullopt },
             Fall { "# a comment", false, std::nullopt },
             Fall { "# Size 10x10", false, std::nullopt },
             Fall { "vw 10", false, std::nullopt },
         }) {
        EXPECT_EQ(ist_groessenzeile(fall.zeile), fall.groessenzeile) << fall.zeile;
        EXPECT_EQ(groesse_im_kopf(fall.zeile), fall.size) << fall.zeile;
    }
}

TEST(Skriptlauf, TheHeadOfAScript)
{
    struct Fall {
        std::string quelltext;
        std::optional<Groesse> option;
        Groesse size;
        std::string fehler; // empty: runs
    };
    std::string const schlechte_groesse = "s:1: the size line is not '# size WxH' with each side from 1 to 65536: ";
    for (Fall const& fall : {
             Fall { "vw 1\n", std::nullopt, standard_groesse, "" },
             Fall { "", std::nullopt, standard_groesse, "" },
             Fall { "# size 20x10\nvw 1\n", std::nullopt, { 20, 10 }, "" },
             Fall { "# size 20x10\r\nvw 10\r\n", std::nullopt, { 20, 10 }, "" },
             Fall { "# size 20x10\n", Groesse { 5, 6 }, { 5, 6 }, "" },
             Fall { "vw 1\n# size 20x10\n", std::nullopt, standard_groesse, "" },
             Fall { "\xEF\xBB\xBF# size 20x10\nvw 1\n", std::nullopt, { 20, 10 }, "" },
             Fall { "\xEF\xBB\xBFvw 1\n", std::nullopt, standard_groesse, "" },
             Fall { "# size 65537x1\n", std::nullopt, standard_groesse, schlechte_groesse + "'# size 65537x1'" },
             Fall { "# size 10x10 extra\n", Groesse { 5, 6 }, { 5, 6 }, schlechte_groesse + "'# size 10x10 extra'" },
             Fall { "# size 1\xE2\x80\x8Bx1\n", std::nullopt, standard_groesse, schlechte_groesse + "'# size 1\\u{200B}x1'" },
             Fall { "\xFF\xFEv\0w\0"s, std::nullopt, standard_groesse, "s:1: the script is UTF-16 text; save it as UTF-8" },
             Fall { "v\0w\0 \0"s, std::nullopt, standard_groesse, "s:1: the script is UTF-16 text; save it as UTF-8" },
             Fall { "vw 1\nvw 1\r\nflieg\r\n", std::nullopt, standard_groesse, "s:3: unknown command 'flieg'" },
         }) {
        Ausgang o;
        lauf_aus_text(fall.quelltext, o, fall.option);
        EXPECT_EQ(o.fehler, fall.fehler) << fall.quelltext;
        if (fall.fehler.empty()) {
            EXPECT_EQ(o.turtle.width(), fall.size.breite) << fall.quelltext;
            EXPECT_EQ(o.turtle.height(), fall.size.hoehe) << fall.quelltext;
        }
    }
}

// Before the first line: a size given from outside is refused with the tool's own message, a
// size line no bitmap takes at line 1, in the order empty, too large, memory; otherwise the
// turtle has the size.
TEST(Skriptlauf, PreparesTheTurtleOrSaysWhyNot)
{
    constexpr std::uint64_t mib = 1 << 20;
    std::string const zu_grosse = "a picture of 65536x65536 pixels is too large; at most 268435456 pixels, each side from 1 to 65536";
    struct Fall {
        std::string quelltext;
        std::optional<Groesse> option;
        std::optional<std::uint64_t> available;
        std::string problem; // the message returned
        std::string zeile_1; // else what line 1 says; both empty: prepared
    };
    for (Fall const& fall :
        {
            Fall { "vw 1\n", std::nullopt, std::nullopt, "", "" },
            Fall { "# size 20x10\n", std::nullopt, 800, "", "" },
            Fall { "vw 1\n", Groesse { 0, 5 }, std::nullopt, "a picture of 0x5 pixels would be empty; each side from 1 to 65536", "" },
            Fall { "vw 1\n", Groesse { 65536, 65536 }, 64 * mib, zu_grosse, "" },
            Fall { "# size 65536x65536\n", std::nullopt, 64 * mib, "", zu_grosse },
            Fall { "# size 4096x4096\n", std::nullopt, 64 * mib, "", "" },
            Fall { "# size 4096x4097\n", std::nullopt, 64 * mib,
                "a picture of 4096x4097 pixels needs 65 MiB of memory, but only 64 MiB are available", "" },
            Fall { "vw 1\n", Groesse { 20, 10 }, 799, "a picture of 20x10 pixels needs 1 MiB of memory, but only 0 MiB are available", "" },
            // A head that failed is left to the caller, who reports it.
            Fall { "# size 0x5\n", std::nullopt, 0, "", "the size line is not '# size WxH' with each side from 1 to 65536: '# size 0x5'" },
        }) {
        Skriptlauf lauf(fall.quelltext, fall.option);
        tigel turtle;
        std::optional<std::string> const problem = lauf.bereite_vor(turtle, fall.available);
        EXPECT_EQ(problem.value_or(""), fall.problem) << fall.quelltext;
        EXPECT_EQ(lauf.fehlerzeile(), fall.zeile_1.empty() ? 0 : 1) << fall.quelltext;
        EXPECT_EQ(lauf.fehler(), fall.zeile_1) << fall.quelltext;
        if (fall.problem.empty() && fall.zeile_1.empty()) {
            EXPECT_EQ(turtle.width(), lauf.groesse().breite) << fall.quelltext;
            EXPECT_EQ(turtle.height(), lauf.groesse().hoehe) << fall.quelltext;
        }
    }
}

TEST(Skriptlauf, CarriageReturnsEndNoWord)
{
    // The same picture and values with Windows line endings.
    Ausgang unix_lines, windows_lines;
    lauf_aus_text("# size 40x30\nvw 10\nli 90\nvw 10\ngibpos\n", unix_lines);
    lauf_aus_text("# size 40x30\r\nvw 10\r\nli 90\r\nvw 10\r\ngibpos\r\n", windows_lines);
    EXPECT_EQ(windows_lines.fehler, "");
    EXPECT_EQ(windows_lines.gedruckt, unix_lines.gedruckt);
    EXPECT_EQ(gleiches_bild(windows_lines.turtle, unix_lines.turtle), "");
    EXPECT_EQ(unix_lines.gedruckt, "10 10 0\n");
}

TEST(Skriptlauf, ResultsThatAreNotFiniteAreRefusedBeforeDrawing)
{
    // Each script fails at its last line; the turtle must look as after the lines before it:
    // same picture, same pose, nothing printed by the failing line.
    struct Fall {
        std::string vorher;
        std::string fehlschlag;
        std::string fehler;
    };
    std::string const position = "the turtle's position would not be a finite number";
    std::string const lage = "the turtle's pose would not be a finite number";
    for (Fall const& fall : {
             Fall { "vw 1e308\n", "vw 1e308", "vw: " + position },
             Fall { "li 30\nrw 1e308\n", "rw 1.7976931348623157e308", "rw: " + position },
             Fall { "aufpos -1.7e308 0 0\nli 180\n", "vw 1e308", "vw: " + position },
             Fall { "aufpos 1.7e308 1.7e308 0\n", "zrotieren 45", "zrotieren: " + lage },
             Fall { "aufpos 0 1.7e308 1.7e308\n", "xrotieren 45", "xrotieren: " + lage },
             Fall { "aufpos 1.7e308 0 1.7e308\n", "yrotieren 45", "yrotieren: " + lage },
             Fall { "", "deg 1e308", "deg: the result is not a finite number" },
             Fall { "", "deg -1e307", "deg: the result is not a finite number" },
         }) {
        std::string const anfang = "# size 60x40\nfarben #FF0000 #FFFFFF\nvw 5\nli 20\n" + fall.vorher;
        Ausgang gescheitert, reference;
        lauf_aus_text(anfang + fall.fehlschlag + "\ngibpos\n", gescheitert);
        lauf_aus_text(anfang, reference);
        auto const zeilen = std::count(anfang.begin(), anfang.end(), '\n') + 1;
        EXPECT_EQ(gescheitert.fehler, "s:" + std::to_string(zeilen) + ": " + fall.fehler) << fall.fehlschlag;
        EXPECT_EQ(gescheitert.gedruckt, reference.gedruckt) << fall.fehlschlag;
        EXPECT_EQ(gleiches_bild(gescheitert.turtle, reference.turtle), "") << fall.fehlschlag;
    }
    // Large but finite results are fine.
    Ausgang o;
    lauf_aus_text("vw 1e308\nrw 1e308\nrw 1e308\ndeg 1e306\ngibpos\n", o);
    EXPECT_EQ(o.fehler, "");
    EXPECT_EQ(o.gedruckt, "5.7295779513082323e+307\n-1e+308 0 0\n");
}

TEST(Skriptlauf, ReportsProgressAndStopsWhenTold)
{
    std::string quelltext;
    for (int i = 0; i < 1000; ++i)
        quelltext += "vw 1\n";
    quelltext += "# clear the picture\n  clearscreen\n";
    for (int i = 0; i < 100; ++i)
        quelltext += "vw 1\n";
    Skriptlauf lauf(quelltext);
    EXPECT_EQ(lauf.zeilen(), 1102);
    std::vector<std::int64_t> gemeldet;
    tigel turtle;
    std::ostringstream ausgabe;
    auto const ende = lauf.fuehre_aus(turtle, ausgabe, [&](std::int64_t fertig, std::int64_t gesamt) {
        EXPECT_EQ(gesamt, 1102);
        gemeldet.push_back(fertig);
        return true;
    });
    EXPECT_EQ(ende, Skriptlauf::Ende::Fertig);
    // Every 64 lines, and after the line that fills the picture (not after a comment that
    // names it), from which the 64 lines count again.
    ASSERT_EQ(gemeldet.size(), 1000u / 64 + 2);
    EXPECT_EQ(gemeldet.front(), 64);
    EXPECT_EQ(gemeldet[gemeldet.size() - 2], 1002);
    EXPECT_EQ(gemeldet.back(), 1066);

    tigel gestoppt;
    Skriptlauf nochmal(quelltext);
    EXPECT_EQ(nochmal.fuehre_aus(gestoppt, ausgabe, [](std::int64_t, std::int64_t) { return false; }), Skriptlauf::Ende::Abgebrochen);
    EXPECT_EQ(gestoppt.pos, (tvektor { 64, 0, 0 }));
}

TEST(Skriptlauf, StreamsAreReadAsTheyRun)
{
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "files and pipes read under node are node's emulation; the web pages read no files";
#endif
    // The same script from memory, from a regular file and from a pipe: the same picture and
    // values; progress as lines of lines, bytes of bytes, and lines so far.
    std::string quelltext = "\xEF\xBB\xBF# size 30x20\n";
    for (int i = 0; i < 200; ++i)
        quelltext += "vw 0.05\nli 1\n";
    quelltext += "gibpos\n";
    // A named file rather than tmpfile(), which not every C library makes a regular file.
    std::string const name = (std::filesystem::temp_directory_path() / ("skriptlauf-" + std::to_string(::getpid()) + ".igel")).string();
    std::FILE* const datei = std::fopen(name.c_str(), "w+b");
    ASSERT_TRUE(datei);
    std::fwrite(quelltext.data(), 1, quelltext.size(), datei);
    std::fflush(datei);
    std::rewind(datei);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], quelltext.data(), quelltext.size()), ssize_t(quelltext.size()));
    close(fds[1]);
    std::FILE* const durch_pipe = fdopen(fds[0], "rb");

    Ausgang memory, regular, pipe_end;
    lauf_aus_text(quelltext, memory);
    struct Fall {
        std::FILE* eingabe;
        Ausgang* ausgang;
        std::optional<std::int64_t> length;
        std::int64_t erstes_fertig, last_done, gesamt;
    };
    // Bytes up to the end of a line, the byte-order mark included.
    auto const bis_zeile = [&](int n) {
        std::size_t p = 0;
        for (int i = 0; i < n; ++i)
            p = quelltext.find('\n', p) + 1;
        return std::int64_t(p);
    };
    auto const size = std::int64_t(quelltext.size());
    for (Fall const& fall :
        { Fall { datei, &regular, size, bis_zeile(64), bis_zeile(384), size }, Fall { durch_pipe, &pipe_end, {}, 64, 384, -1 } }) {
        Skriptlauf lauf(fall.eingabe);
        EXPECT_EQ(lauf.laenge(), fall.length);
        std::ostringstream ausgabe;
        std::vector<std::pair<std::int64_t, std::int64_t>> gemeldet;
        EXPECT_EQ(lauf.fuehre_aus(fall.ausgang->turtle, ausgabe,
                      [&](std::int64_t fertig, std::int64_t gesamt) {
                          gemeldet.emplace_back(fertig, gesamt);
                          return true;
                      }),
            Skriptlauf::Ende::Fertig);
        EXPECT_EQ(lauf.zeilen(), 402);
        fall.ausgang->gedruckt = ausgabe.str();
        ASSERT_EQ(gemeldet.size(), 6u);
        EXPECT_EQ(gemeldet.front(), std::make_pair(fall.erstes_fertig, fall.gesamt));
        EXPECT_EQ(gemeldet.back(), std::make_pair(fall.last_done, fall.gesamt));
        EXPECT_EQ(fall.ausgang->gedruckt, memory.gedruckt);
        EXPECT_EQ(gleiches_bild(fall.ausgang->turtle, memory.turtle), "");
        std::fclose(fall.eingabe);
    }
    std::remove(name.c_str());
}

TEST(Skriptlauf, AMoveThatLandsOnTheKeptFarPointStillDraws)
{
    // The first point lies beyond the canvas and is kept as a far point; the second is on the
    // canvas, at the very pixel that stood in for the first: the next line starts there, not
    // at the far point, and crosses the picture along row 29.
    Ausgang o;
    lauf_aus_text("# size 1026x300\nsh\naufpos -4611686018427387904 0 0\naufpos -2305843009213694464 0 0\nsa\nli 3e-15\n"
                  "vw 4611686018427387904\n",
        o);
    ASSERT_EQ(o.fehler, "");
    for (std::int32_t y = 0; y < o.turtle.height(); ++y) {
        int schwarz = 0;
        for (std::int32_t x = 0; x < o.turtle.width(); ++x)
            schwarz += o.turtle.pixel(x, y) == platform::colors::Black;
        EXPECT_EQ(schwarz, y == 29 ? 1026 : 0) << "row " << y;
    }
}

TEST(Ppm, ReportsProgressEvery64RowsAndStopsWhenTold)
{
    platform::Bitmap bitmap;
    ASSERT_TRUE(bitmap.set_size(3, 200));
    std::vector<std::pair<std::int64_t, std::int64_t>> gemeldet;
    std::FILE* const ausgabe = std::tmpfile();
    EXPECT_EQ(schreibe_ppm(bitmap, ausgabe,
                  [&](std::int64_t fertig, std::int64_t gesamt) {
                      gemeldet.emplace_back(fertig, gesamt);
                      return true;
                  }),
        0);
    EXPECT_EQ(gemeldet, (std::vector<std::pair<std::int64_t, std::int64_t>> { { 64, 200 }, { 128, 200 }, { 192, 200 } }));
    EXPECT_EQ(std::ftell(ausgabe), long(std::string("P6\n3 200\n255\n").size() + 3 * 200 * 3));

    // Stopped at the first report: nothing written after the piece that held its rows, here
    // the whole picture (one write), in a picture whose blocks of 64 rows are pieces of their
    // own the first block.
    std::rewind(ausgabe);
    int aufrufe = 0;
    EXPECT_EQ(schreibe_ppm(bitmap, ausgabe, [&](std::int64_t, std::int64_t) { return ++aufrufe > 1; }), ECANCELED);
    EXPECT_EQ(aufrufe, 1);
    EXPECT_EQ(std::ftell(ausgabe), long(std::string("P6\n3 200\n255\n").size() + 200 * 3 * 3));
    std::int32_t const sehr_breit = std::int32_t(ppm_stueck / 3 / ppm_fortschritt_zeilen + 1);
    platform::Bitmap breit;
    ASSERT_TRUE(breit.set_size(sehr_breit, 200));
    std::rewind(ausgabe);
    aufrufe = 0;
    EXPECT_EQ(schreibe_ppm(breit, ausgabe, [&](std::int64_t, std::int64_t) { return ++aufrufe > 1; }), ECANCELED);
    EXPECT_EQ(aufrufe, 1);
    EXPECT_EQ(std::ftell(ausgabe), long(("P6\n" + std::to_string(sehr_breit) + " 200\n255\n").size() + std::size_t(sehr_breit) * 64 * 3));
    // An empty bitmap is no picture.
    platform::Bitmap leeres;
    std::rewind(ausgabe);
    EXPECT_EQ(schreibe_ppm(leeres, ausgabe), EINVAL);
    EXPECT_EQ(std::ftell(ausgabe), 0);
    std::fclose(ausgabe);
}

// Every pixel where it belongs, the head once: a picture larger than a piece, in pieces, and
// narrow ones, whose rows end after each number of pixels that the fast conversions leave over.
TEST(Ppm, WritesEveryPixelWhereItBelongs)
{
    ASSERT_GT(1000u * 750u * 3u, 2 * ppm_stueck);
    std::vector<std::pair<std::int32_t, std::int32_t>> groessen { { 1000, 750 } };
    for (std::int32_t breite = 1; breite <= 13; ++breite)
        groessen.emplace_back(breite, 3);
    std::uint32_t zufall = 12345;
    for (auto const& [breite, hoehe] : groessen) {
        platform::Bitmap bitmap;
        ASSERT_TRUE(bitmap.set_size(breite, hoehe));
        for (std::int32_t y = 0; y < bitmap.height(); ++y)
            for (std::int32_t x = 0; x < bitmap.width(); ++x)
                bitmap.scanline(y)[x] = 0xFF000000u | ((zufall = zufall * 1664525u + 1013904223u) >> 8);
        std::FILE* const ausgabe = std::tmpfile();
        ASSERT_EQ(schreibe_ppm(bitmap, ausgabe), 0);
        std::rewind(ausgabe);
        std::string inhalt;
        char puffer[65536];
        for (std::size_t n; (n = std::fread(puffer, 1, sizeof puffer, ausgabe)) > 0;)
            inhalt.append(puffer, n);
        std::fclose(ausgabe);
        std::string const kopf = "P6\n" + std::to_string(breite) + " " + std::to_string(hoehe) + "\n255\n";
        ASSERT_EQ(inhalt.size(), kopf.size() + std::size_t(breite) * std::size_t(hoehe) * 3u) << breite;
        EXPECT_EQ(inhalt.substr(0, kopf.size()), kopf);
        std::size_t falsch = 0;
        for (std::int32_t y = 0; y < bitmap.height(); ++y)
            for (std::int32_t x = 0; x < bitmap.width(); ++x) {
                auto const* p = reinterpret_cast<unsigned char const*>(inhalt.data()) + kopf.size()
                    + (std::size_t(y) * std::size_t(breite) + std::size_t(x)) * 3;
                std::uint32_t const pixel = std::as_const(bitmap).scanline(y)[x];
                falsch += p[0] != ((pixel >> 16) & 0xFF) || p[1] != ((pixel >> 8) & 0xFF) || p[2] != (pixel & 0xFF);
            }
        EXPECT_EQ(falsch, 0u) << breite << "x" << hoehe;
    }
}

TEST(Skript, SecondTurtlesKeepPoses)
{
    tigel turtle;
    turtle.set_size(50, 50);
    turtle.clearscreen();
    std::ostringstream ausgabe;
    Skript skript(turtle, ausgabe);
    for (char const* zeile :
        { "vw 10", "gibkurs a", "li 90", "vw 5", "aufkurs b", "gibpos", "vw 3", "aufkurs a", "gibpos", "rad 180", "deg 1" })
        ASSERT_EQ(skript.fuehre_zeile_aus(zeile), std::nullopt) << zeile;
    EXPECT_EQ(ausgabe.str(), "0 0 0\n10 0 0\n3.1415926535897931\n57.295779513082323\n");
}

TEST(Skript, MessagesQuoteWordsShortAndReadable)
{
    struct Fall {
        std::string wort;
        std::string zitiert;
    };
    std::string const ae = "\xc3\xa4"; // ä, two bytes
    std::string ae_20;
    for (int i = 0; i < 20; ++i)
        ae_20 += ae;
    for (Fall const& fall : {
             Fall { "vw", "'vw'" },
             Fall { "", "''" },
             Fall { std::string(40, 'x'), "'" + std::string(40, 'x') + "'" },
             Fall { std::string(41, 'x'), "'" + std::string(40, 'x') + "…'" },
             Fall { ae_20 + ae, "'" + ae_20 + "…'" },
             // A sequence that would straddle the 40th byte is left out whole.
             Fall { "x" + ae_20, "'x" + ae_20.substr(0, 38) + "…'" },
             Fall { std::string("a\0b\x01\x7f\x1b", 6), "'a\\x00b\\x01\\x7F\\x1B'" },
             Fall { "\xe2\x82\xac", "'\xe2\x82\xac'" }, // €
             Fall { "\xff\xc3\x28", "'\\xFF\\xC3('" }, // no UTF-8, a lead byte without its follower
             Fall { "\xe2\x82", "'\\xE2\\x82'" }, // cut short
             Fall { "\xc0\xaf\xe0\x80\xaf", "'\\xC0\\xAF\\xE0\\x80\\xAF'" }, // overlong forms
             Fall { "\xed\xa0\x80\xf4\x90\x80\x80", "'\\xED\\xA0\\x80\\xF4\\x90\\x80\\x80'" }, // a surrogate, beyond U+10FFFF
             // Invisible code points: byte-order mark, zero-width space, bidirectional override,
             // a C1 control, no-break space; letters stay.
             Fall { "\xef\xbb\xbfvw", "'\\u{FEFF}vw'" },
             Fall { "v\xe2\x80\x8bw", "'v\\u{200B}w'" },
             Fall { "\xe2\x80\xae"
                    "ab",
                 "'\\u{202E}ab'" },
             Fall { "\xc2\x85\xc2\xa0", "'\\u{0085}\\u{00A0}'" },
             Fall { "Gr\xc3\xb6\xc3\x9f"
                    "e \xce\xb1",
                 "'Gr\xc3\xb6\xc3\x9f"
                 "e \xce\xb1'" },
         })
        EXPECT_EQ(zitat(fall.wort), fall.zitiert) << fall.wort;

    // A line of a megabyte gives a message of a few dozen bytes.
    tigel turtle;
    std::ostringstream ausgabe;
    Skript skript(turtle, ausgabe);
    EXPECT_EQ(skript.fuehre_zeile_aus(std::string(1 << 20, 'q')).value_or(""), "unknown command '" + std::string(40, 'q') + "…'");
    EXPECT_EQ(skript.fuehre_zeile_aus("vw " + std::string(1 << 20, '1')).value_or(""), "'" + std::string(40, '1') + "…' is out of range");
}

TEST(Skript, NumbersReadExactlyAsFromChars)
{
    // Short decimals take a quicker way than long ones; both must give the same bits.
    std::mt19937_64 zufall_zahl(5);
    std::vector<std::string> woerter = { "0", "-0", "-0.000", ".5", "5.", "-.5", "007.25", "123456789012345", "1234567890123456",
        "0.000000000000001", "9007199254740993", "1e5", "-1.5e-3", "4.9e-324" };
    for (int i = 0; i < 20000; ++i) {
        std::string wort = zufall_zahl() % 2 ? "-" : "";
        int const ziffern = 1 + int(zufall_zahl() % 17);
        int const punkt = int(zufall_zahl() % (ziffern + 1));
        for (int k = 0; k < ziffern; ++k) {
            if (k == punkt && zufall_zahl() % 4 != 0)
                wort += '.';
            wort += char('0' + zufall_zahl() % 10);
        }
        woerter.push_back(wort);
    }
    for (std::string const& wort : woerter) {
        double erwartet = 0;
        auto const [end, fehler] = platform::read_double(wort.data(), wort.data() + wort.size(), erwartet);
        ASSERT_TRUE(fehler == std::errc {} && end == wort.data() + wort.size()) << wort;
        auto const read = lies_zahl(wort);
        ASSERT_TRUE(read) << wort;
        EXPECT_EQ(platform::bit_cast<std::uint64_t>(*read), platform::bit_cast<std::uint64_t>(erwartet)) << wort;
    }
}

// Native x86-64 only: WebAssembly has no processes to start, under qemu the limit would bound
// the emulator's own memory, and the sanitizer's shadow memory does not start under one.
#if defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
// A size that fits but whose memory cannot be had is said to need more memory, never to be too
// large; a size no bitmap takes is too large however much memory there is. Run in a child
// under a limit of its address space.
TEST(Skriptlauf, ASizeIsRefusedForItsSizeAloneAndMemoryForMemory)
{
    struct Fall {
        std::string quelltext;
        std::string meldung;
    };
    for (Fall const& fall : {
             Fall { "# size 16384x16384\nvw 1\n",
                 "1: a picture of 16384x16384 pixels needs 1024 MiB of memory, more than this process may have" },
             Fall { "# size 65536x65536\nvw 1\n",
                 "1: a picture of 65536x65536 pixels is too large; at most 268435456 pixels, each side from 1 to 65536" },
         }) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t const pid = fork();
        if (pid == 0) {
            close(fds[0]);
            // Room for the test's own memory, not for a picture of a gigabyte.
            rlimit const grenze { std::size_t(512) << 20, std::size_t(512) << 20 };
            setrlimit(RLIMIT_AS, &grenze);
            tigel turtle;
            Skriptlauf lauf(fall.quelltext);
            std::string gesagt;
            if (lauf.fuehre_aus(turtle, [](std::string_view) {}) == Skriptlauf::Ende::Fehler)
                gesagt = std::to_string(lauf.fehlerzeile()) + ": " + lauf.fehler();
            [[maybe_unused]] auto const n = write(fds[1], gesagt.data(), gesagt.size());
            _exit(0);
        }
        close(fds[1]);
        std::string gesagt;
        char puffer[512];
        for (ssize_t n = 0; (n = read(fds[0], puffer, sizeof puffer)) > 0;)
            gesagt.append(puffer, std::size_t(n));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(gesagt, fall.meldung);
    }
}
#endif
