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

#include <filesystem>

using namespace igel;
using namespace std::string_literals;
using namespace referenzbilder;

namespace {

struct Drawn {
    std::vector<std::string> printed;
    std::string error;
};

// Runs a script through the tool's runner: size from its first line, clearscreen, the lines.
Drawn run_script(std::string const& path, tigel& turtle)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string const script = text.str();
    Skriptlauf lauf(script);
    std::ostringstream out;
    Drawn drawn;
    if (lauf.fuehre_aus(turtle, out) != Skriptlauf::Ende::Fertig)
        drawn.error = lauf.meldung(path);
    std::istringstream printed(out.str());
    std::string line;
    while (std::getline(printed, line))
        drawn.printed.push_back(line);
    return drawn;
}

// The outcome of a script given as text: what it printed, the message (empty if it ran
// through), the turtle.
struct Outcome {
    std::string printed;
    std::string error;
    tigel turtle;
};

void run_text(std::string const& script, Outcome& o, std::optional<Groesse> size = std::nullopt)
{
    Skriptlauf lauf(script, size);
    std::ostringstream out;
    if (lauf.fuehre_aus(o.turtle, out) != Skriptlauf::Ende::Fertig)
        o.error = lauf.meldung("s");
    o.printed = out.str();
}

std::string same_picture(tigel const& a, tigel const& b)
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

class TurtleScripts : public testing::TestWithParam<std::string> { };

}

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

    ASSERT_EQ(drawn.printed.size(), ref.gibpos.size());
    for (std::size_t i = 0; i < ref.gibpos.size(); ++i) {
        std::istringstream expected(ref.gibpos[i]), actual(drawn.printed[i]);
        for (int k = 0; k < 3; ++k) {
            double e = 0, a = 0;
            expected >> e;
            actual >> a;
            EXPECT_NEAR(a, e, 1e-9) << "gibpos " << i + 1 << ": " << drawn.printed[i] << " expected " << ref.gibpos[i];
        }
        EXPECT_EQ(drawn.printed[i], ref.gibpos[i]) << "gibpos " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Reference, TurtleScripts, testing::ValuesIn(turtle_reference_names()),
    [](testing::TestParamInfo<std::string> const& info) { return info.param; });

TEST(Skript, ReadsWordsAndRefusesBadLines)
{
    struct Row {
        char const* line;
        char const* error; // empty: accepted
    };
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
             Row { "vw 1e999", "'1e999' is out of range" },
             Row { "vw -1e309", "'-1e309' is out of range" },
             Row { "vw 1e-400", "'1e-400' is out of range" },
             Row { "vw 10\r", "" },
             Row { "vw +-10", "'+-10' is not a finite number" },
             Row { "vw -+10", "'-+10' is not a finite number" },
             Row { "vw --10", "'--10' is not a finite number" },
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
        EXPECT_EQ(skript.fuehre_zeile_aus(row.line).value_or(""), row.error) << row.line;
    }
}

// Lines are split in pieces of 16 bytes: words and runs of blanks of every length, starting and
// ending anywhere in a piece, must give the words a plain split gives (their number in the
// message, their values in the position).
TEST(Skript, WordsSplitAtBlanksWhereverThePiecesEnd)
{
    std::mt19937 random(11);
    std::vector<std::string> const numbers = { "1", "-2.5", "+7", "123456.789", "0.000001", "-98765432.125", "3e2", "12345678901234567" };
    for (int i = 0; i < 20000; ++i) {
        auto blanks = [&](int least) {
            std::string run;
            for (int n = least + int(random() % 19); n > 0; --n)
                run += " \t\r"[random() % 3];
            return run;
        };
        int const count = int(random() % 6);
        std::vector<double> values;
        std::string line = blanks(0) + "aufpos";
        for (int k = 0; k < count; ++k) {
            std::string const& word = numbers[random() % numbers.size()];
            line += blanks(1) + word;
            values.push_back(*lies_zahl(word));
        }
        line += blanks(0);
        tigel turtle;
        std::ostringstream out;
        Skript skript(turtle, out);
        auto const error = skript.fuehre_zeile_aus(line);
        if (count != 3) {
            EXPECT_EQ(error.value_or(""), "aufpos takes 3 arguments, not " + std::to_string(count)) << sichtbar(line);
            continue;
        }
        EXPECT_FALSE(error) << sichtbar(line);
        EXPECT_EQ(turtle.pos, (tvektor { values[0], values[1], values[2] })) << sichtbar(line);
    }
}

TEST(Skript, ColoursAreWrittenRedGreenBlue)
{
    EXPECT_EQ(lies_farbe("#FF0000"), platform::colors::Red);
    EXPECT_EQ(lies_farbe("#0000FF"), platform::colors::Blue);
    EXPECT_EQ(lies_farbe("#123456"), platform::Color(0x563412));
}

TEST(Skript, SizesAndTheSizeLine)
{
    EXPECT_EQ(lies_groesse("200x150"), (Groesse { 200, 150 }));
    EXPECT_EQ(lies_groesse("0x0"), (Groesse { 0, 0 }));
    EXPECT_EQ(lies_groesse("65536x1"), (Groesse { 65536, 1 }));
    for (char const* bad :
        { "", "200", "x150", "200x", "-1x5", "5x-1", "axb", "200x150x3", "100000x10", " 1x1", "65537x1", "10X10", "4294967306x10", "+5x5" })
        EXPECT_FALSE(lies_groesse(bad)) << bad;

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
    struct Row {
        std::string line;
        bool size_line;
        std::optional<Groesse> size;
    };
    for (Row const& row : {
             Row { "# size 201x151", true, Groesse { 201, 151 } },
             Row { "  #   size\t7x8 \r", true, Groesse { 7, 8 } },
             Row { "#size 3x4", true, Groesse { 3, 4 } },
             Row { "# size 65536x1", true, Groesse { 65536, 1 } },
             Row { "# size 65537x1", true, std::nullopt },
             Row { "# size 0x3", true, std::nullopt },
             Row { "# size 3x0", true, std::nullopt },
             Row { "# size -1x10", true, std::nullopt },
             Row { "# size 10X10", true, std::nullopt },
             Row { "# size 10x10 extra", true, std::nullopt },
             Row { "# size 4294967306x10", true, std::nullopt },
             Row { "# size", true, std::nullopt },
             Row { "# size10x10", true, std::nullopt },
             Row { "# a comment", false, std::nullopt },
             Row { "# Size 10x10", false, std::nullopt },
             Row { "vw 10", false, std::nullopt },
         }) {
        EXPECT_EQ(ist_groessenzeile(row.line), row.size_line) << row.line;
        EXPECT_EQ(groesse_im_kopf(row.line), row.size) << row.line;
    }
}

TEST(Skriptlauf, TheHeadOfAScript)
{
    struct Row {
        std::string script;
        std::optional<Groesse> option;
        Groesse size;
        std::string error; // empty: runs
    };
    std::string const bad_size = "s:1: the size line is not '# size WxH' with each side from 1 to 65536: ";
    for (Row const& row : {
             Row { "vw 1\n", std::nullopt, standard_groesse, "" },
             Row { "", std::nullopt, standard_groesse, "" },
             Row { "# size 20x10\nvw 1\n", std::nullopt, { 20, 10 }, "" },
             Row { "# size 20x10\r\nvw 10\r\n", std::nullopt, { 20, 10 }, "" },
             Row { "# size 20x10\n", Groesse { 5, 6 }, { 5, 6 }, "" },
             Row { "vw 1\n# size 20x10\n", std::nullopt, standard_groesse, "" },
             Row { "\xEF\xBB\xBF# size 20x10\nvw 1\n", std::nullopt, { 20, 10 }, "" },
             Row { "\xEF\xBB\xBFvw 1\n", std::nullopt, standard_groesse, "" },
             Row { "# size 65537x1\n", std::nullopt, standard_groesse, bad_size + "'# size 65537x1'" },
             Row { "# size 10x10 extra\n", Groesse { 5, 6 }, { 5, 6 }, bad_size + "'# size 10x10 extra'" },
             Row { "# size 1\xE2\x80\x8Bx1\n", std::nullopt, standard_groesse, bad_size + "'# size 1\\u{200B}x1'" },
             Row { "\xFF\xFEv\0w\0"s, std::nullopt, standard_groesse, "s:1: the script is UTF-16 text; save it as UTF-8" },
             Row { "v\0w\0 \0"s, std::nullopt, standard_groesse, "s:1: the script is UTF-16 text; save it as UTF-8" },
             Row { "vw 1\nvw 1\r\nflieg\r\n", std::nullopt, standard_groesse, "s:3: unknown command 'flieg'" },
         }) {
        Outcome o;
        run_text(row.script, o, row.option);
        EXPECT_EQ(o.error, row.error) << row.script;
        if (row.error.empty()) {
            EXPECT_EQ(o.turtle.width(), row.size.breite) << row.script;
            EXPECT_EQ(o.turtle.height(), row.size.hoehe) << row.script;
        }
    }
}

// Before the first line: a size given from outside is refused with the tool's own message, a
// size line no bitmap takes at line 1, in the order empty, too large, memory; otherwise the
// turtle has the size.
TEST(Skriptlauf, PreparesTheTurtleOrSaysWhyNot)
{
    constexpr std::uint64_t mib = 1 << 20;
    std::string const too_large = "a picture of 65536x65536 pixels is too large; at most 268435456 pixels, each side from 1 to 65536";
    struct Row {
        std::string script;
        std::optional<Groesse> option;
        std::optional<std::uint64_t> available;
        std::string problem; // the message returned
        std::string line_1; // else what line 1 says; both empty: prepared
    };
    for (Row const& row : {
             Row { "vw 1\n", std::nullopt, std::nullopt, "", "" },
             Row { "# size 20x10\n", std::nullopt, 800, "", "" },
             Row { "vw 1\n", Groesse { 0, 5 }, std::nullopt, "a picture of 0x5 pixels would be empty; each side from 1 to 65536", "" },
             Row { "vw 1\n", Groesse { 65536, 65536 }, 64 * mib, too_large, "" },
             Row { "# size 65536x65536\n", std::nullopt, 64 * mib, "", too_large },
             Row { "# size 4096x4096\n", std::nullopt, 64 * mib, "", "" },
             Row { "# size 4096x4097\n", std::nullopt, 64 * mib,
                 "a picture of 4096x4097 pixels needs 65 MiB of memory, but only 64 MiB are available", "" },
             Row { "vw 1\n", Groesse { 20, 10 }, 799, "a picture of 20x10 pixels needs 1 MiB of memory, but only 0 MiB are available", "" },
             // A head that failed is left to the caller, who reports it.
             Row { "# size 0x5\n", std::nullopt, 0, "", "the size line is not '# size WxH' with each side from 1 to 65536: '# size 0x5'" },
         }) {
        Skriptlauf lauf(row.script, row.option);
        tigel turtle;
        std::optional<std::string> const problem = lauf.bereite_vor(turtle, row.available);
        EXPECT_EQ(problem.value_or(""), row.problem) << row.script;
        EXPECT_EQ(lauf.fehlerzeile(), row.line_1.empty() ? 0 : 1) << row.script;
        EXPECT_EQ(lauf.fehler(), row.line_1) << row.script;
        if (row.problem.empty() && row.line_1.empty()) {
            EXPECT_EQ(turtle.width(), lauf.groesse().breite) << row.script;
            EXPECT_EQ(turtle.height(), lauf.groesse().hoehe) << row.script;
        }
    }
}

TEST(Skriptlauf, CarriageReturnsEndNoWord)
{
    // The same picture and values with Windows line endings.
    Outcome unix_lines, windows_lines;
    run_text("# size 40x30\nvw 10\nli 90\nvw 10\ngibpos\n", unix_lines);
    run_text("# size 40x30\r\nvw 10\r\nli 90\r\nvw 10\r\ngibpos\r\n", windows_lines);
    EXPECT_EQ(windows_lines.error, "");
    EXPECT_EQ(windows_lines.printed, unix_lines.printed);
    EXPECT_EQ(same_picture(windows_lines.turtle, unix_lines.turtle), "");
    EXPECT_EQ(unix_lines.printed, "10 10 0\n");
}

TEST(Skriptlauf, ResultsThatAreNotFiniteAreRefusedBeforeDrawing)
{
    // Each script fails at its last line; the turtle must look as after the lines before it:
    // same picture, same pose, nothing printed by the failing line.
    struct Row {
        std::string before;
        std::string failing;
        std::string error;
    };
    std::string const position = "the turtle's position would not be a finite number";
    std::string const pose = "the turtle's pose would not be a finite number";
    for (Row const& row : {
             Row { "vw 1e308\n", "vw 1e308", "vw: " + position },
             Row { "li 30\nrw 1e308\n", "rw 1.7976931348623157e308", "rw: " + position },
             Row { "aufpos -1.7e308 0 0\nli 180\n", "vw 1e308", "vw: " + position },
             Row { "aufpos 1.7e308 1.7e308 0\n", "zrotieren 45", "zrotieren: " + pose },
             Row { "aufpos 0 1.7e308 1.7e308\n", "xrotieren 45", "xrotieren: " + pose },
             Row { "aufpos 1.7e308 0 1.7e308\n", "yrotieren 45", "yrotieren: " + pose },
             Row { "", "deg 1e308", "deg: the result is not a finite number" },
             Row { "", "deg -1e307", "deg: the result is not a finite number" },
         }) {
        std::string const head = "# size 60x40\nfarben #FF0000 #FFFFFF\nvw 5\nli 20\n" + row.before;
        Outcome failed, reference;
        run_text(head + row.failing + "\ngibpos\n", failed);
        run_text(head, reference);
        auto const lines = std::count(head.begin(), head.end(), '\n') + 1;
        EXPECT_EQ(failed.error, "s:" + std::to_string(lines) + ": " + row.error) << row.failing;
        EXPECT_EQ(failed.printed, reference.printed) << row.failing;
        EXPECT_EQ(same_picture(failed.turtle, reference.turtle), "") << row.failing;
    }
    // Large but finite results are fine.
    Outcome o;
    run_text("vw 1e308\nrw 1e308\nrw 1e308\ndeg 1e306\ngibpos\n", o);
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.printed, "5.7295779513082323e+307\n-1e+308 0 0\n");
}

TEST(Skriptlauf, ReportsProgressAndStopsWhenTold)
{
    std::string script;
    for (int i = 0; i < 1000; ++i)
        script += "vw 1\n";
    script += "# clear the picture\n  clearscreen\n";
    for (int i = 0; i < 100; ++i)
        script += "vw 1\n";
    Skriptlauf lauf(script);
    EXPECT_EQ(lauf.zeilen(), 1102);
    std::vector<std::int64_t> told;
    tigel turtle;
    std::ostringstream out;
    auto const ende = lauf.fuehre_aus(turtle, out, [&](std::int64_t done, std::int64_t total) {
        EXPECT_EQ(total, 1102);
        told.push_back(done);
        return true;
    });
    EXPECT_EQ(ende, Skriptlauf::Ende::Fertig);
    // Every 64 lines, and after the line that fills the picture (not after a comment that
    // names it), from which the 64 lines count again.
    ASSERT_EQ(told.size(), 1000u / 64 + 2);
    EXPECT_EQ(told.front(), 64);
    EXPECT_EQ(told[told.size() - 2], 1002);
    EXPECT_EQ(told.back(), 1066);

    tigel stopped;
    Skriptlauf again(script);
    EXPECT_EQ(again.fuehre_aus(stopped, out, [](std::int64_t, std::int64_t) { return false; }), Skriptlauf::Ende::Abgebrochen);
    EXPECT_EQ(stopped.pos, (tvektor { 64, 0, 0 }));
}

TEST(Skriptlauf, StreamsAreReadAsTheyRun)
{
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "files and pipes read under node are node's emulation; the web pages read no files";
#endif
    // The same script from memory, from a regular file and from a pipe: the same picture and
    // values; progress as lines of lines, bytes of bytes, and lines so far.
    std::string script = "\xEF\xBB\xBF# size 30x20\n";
    for (int i = 0; i < 200; ++i)
        script += "vw 0.05\nli 1\n";
    script += "gibpos\n";
    // A named file rather than tmpfile(), which not every C library makes a regular file.
    std::string const name = (std::filesystem::temp_directory_path() / ("skriptlauf-" + std::to_string(::getpid()) + ".igel")).string();
    std::FILE* const file = std::fopen(name.c_str(), "w+b");
    ASSERT_TRUE(file);
    std::fwrite(script.data(), 1, script.size(), file);
    std::fflush(file);
    std::rewind(file);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], script.data(), script.size()), ssize_t(script.size()));
    close(fds[1]);
    std::FILE* const piped = fdopen(fds[0], "rb");

    Outcome memory, regular, pipe_end;
    run_text(script, memory);
    struct Row {
        std::FILE* in;
        Outcome* outcome;
        std::optional<std::int64_t> length;
        std::int64_t first_done, last_done, total;
    };
    // Bytes up to the end of a line, the byte-order mark included.
    auto const through_line = [&](int n) {
        std::size_t p = 0;
        for (int i = 0; i < n; ++i)
            p = script.find('\n', p) + 1;
        return std::int64_t(p);
    };
    auto const size = std::int64_t(script.size());
    for (Row const& row :
        { Row { file, &regular, size, through_line(64), through_line(384), size }, Row { piped, &pipe_end, {}, 64, 384, -1 } }) {
        Skriptlauf lauf(row.in);
        EXPECT_EQ(lauf.laenge(), row.length);
        std::ostringstream out;
        std::vector<std::pair<std::int64_t, std::int64_t>> told;
        EXPECT_EQ(lauf.fuehre_aus(row.outcome->turtle, out,
                      [&](std::int64_t done, std::int64_t total) {
                          told.emplace_back(done, total);
                          return true;
                      }),
            Skriptlauf::Ende::Fertig);
        EXPECT_EQ(lauf.zeilen(), 402);
        row.outcome->printed = out.str();
        ASSERT_EQ(told.size(), 6u);
        EXPECT_EQ(told.front(), std::make_pair(row.first_done, row.total));
        EXPECT_EQ(told.back(), std::make_pair(row.last_done, row.total));
        EXPECT_EQ(row.outcome->printed, memory.printed);
        EXPECT_EQ(same_picture(row.outcome->turtle, memory.turtle), "");
        std::fclose(row.in);
    }
    std::remove(name.c_str());
}

TEST(Skriptlauf, AMoveThatLandsOnTheKeptFarPointStillDraws)
{
    // The first point lies beyond the canvas and is kept as a far point; the second is on the
    // canvas, at the very pixel that stood in for the first: the next line starts there, not
    // at the far point, and crosses the picture along row 29.
    Outcome o;
    run_text("# size 1026x300\nsh\naufpos -4611686018427387904 0 0\naufpos -2305843009213694464 0 0\nsa\nli 3e-15\n"
             "vw 4611686018427387904\n",
        o);
    ASSERT_EQ(o.error, "");
    for (std::int32_t y = 0; y < o.turtle.height(); ++y) {
        int black = 0;
        for (std::int32_t x = 0; x < o.turtle.width(); ++x)
            black += o.turtle.pixel(x, y) == platform::colors::Black;
        EXPECT_EQ(black, y == 29 ? 1026 : 0) << "row " << y;
    }
}

TEST(Ppm, ReportsProgressEvery64RowsAndStopsWhenTold)
{
    platform::Bitmap bitmap;
    ASSERT_TRUE(bitmap.set_size(3, 200));
    std::vector<std::pair<std::int64_t, std::int64_t>> told;
    std::FILE* const out = std::tmpfile();
    EXPECT_EQ(schreibe_ppm(bitmap, out,
                  [&](std::int64_t done, std::int64_t total) {
                      told.emplace_back(done, total);
                      return true;
                  }),
        0);
    EXPECT_EQ(told, (std::vector<std::pair<std::int64_t, std::int64_t>> { { 64, 200 }, { 128, 200 }, { 192, 200 } }));
    EXPECT_EQ(std::ftell(out), long(std::string("P6\n3 200\n255\n").size() + 3 * 200 * 3));

    // Stopped at the first report: nothing written after the piece that held its rows, here
    // the whole picture (one write), in a picture whose blocks of 64 rows are pieces of their
    // own the first block.
    std::rewind(out);
    int calls = 0;
    EXPECT_EQ(schreibe_ppm(bitmap, out, [&](std::int64_t, std::int64_t) { return ++calls > 1; }), ECANCELED);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(std::ftell(out), long(std::string("P6\n3 200\n255\n").size() + 200 * 3 * 3));
    std::int32_t const wide = std::int32_t(ppm_stueck / 3 / ppm_fortschritt_zeilen + 1);
    platform::Bitmap breit;
    ASSERT_TRUE(breit.set_size(wide, 200));
    std::rewind(out);
    calls = 0;
    EXPECT_EQ(schreibe_ppm(breit, out, [&](std::int64_t, std::int64_t) { return ++calls > 1; }), ECANCELED);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(std::ftell(out), long(("P6\n" + std::to_string(wide) + " 200\n255\n").size() + std::size_t(wide) * 64 * 3));
    // An empty bitmap is no picture.
    platform::Bitmap empty;
    std::rewind(out);
    EXPECT_EQ(schreibe_ppm(empty, out), EINVAL);
    EXPECT_EQ(std::ftell(out), 0);
    std::fclose(out);
}

// A picture larger than a piece, in pieces: every pixel where it belongs, the head once.
TEST(Ppm, WritesALargePictureInPiecesWhole)
{
    platform::Bitmap bitmap;
    ASSERT_TRUE(bitmap.set_size(1000, 750));
    ASSERT_GT(1000u * 750u * 3u, 2 * ppm_stueck);
    std::uint32_t zufall = 12345;
    for (std::int32_t y = 0; y < bitmap.height(); ++y)
        for (std::int32_t x = 0; x < bitmap.width(); ++x)
            bitmap.scanline(y)[x] = 0xFF000000u | ((zufall = zufall * 1664525u + 1013904223u) >> 8);
    std::FILE* const out = std::tmpfile();
    ASSERT_EQ(schreibe_ppm(bitmap, out), 0);
    std::rewind(out);
    std::string inhalt;
    char puffer[65536];
    for (std::size_t n; (n = std::fread(puffer, 1, sizeof puffer, out)) > 0;)
        inhalt.append(puffer, n);
    std::fclose(out);
    std::string const kopf = "P6\n1000 750\n255\n";
    ASSERT_EQ(inhalt.size(), kopf.size() + 1000u * 750u * 3u);
    EXPECT_EQ(inhalt.substr(0, kopf.size()), kopf);
    std::size_t falsch = 0;
    for (std::int32_t y = 0; y < bitmap.height(); ++y)
        for (std::int32_t x = 0; x < bitmap.width(); ++x) {
            auto const* p
                = reinterpret_cast<unsigned char const*>(inhalt.data()) + kopf.size() + (std::size_t(y) * 1000 + std::size_t(x)) * 3;
            std::uint32_t const pixel = bitmap.scanline(y)[x];
            falsch += p[0] != ((pixel >> 16) & 0xFF) || p[1] != ((pixel >> 8) & 0xFF) || p[2] != (pixel & 0xFF);
        }
    EXPECT_EQ(falsch, 0u);
}

TEST(Skript, SecondTurtlesKeepPoses)
{
    tigel turtle;
    turtle.set_size(50, 50);
    turtle.clearscreen();
    std::ostringstream out;
    Skript skript(turtle, out);
    for (char const* line :
        { "vw 10", "gibkurs a", "li 90", "vw 5", "aufkurs b", "gibpos", "vw 3", "aufkurs a", "gibpos", "rad 180", "deg 1" })
        ASSERT_EQ(skript.fuehre_zeile_aus(line), std::nullopt) << line;
    EXPECT_EQ(out.str(), "0 0 0\n10 0 0\n3.1415926535897931\n57.295779513082323\n");
}

TEST(Skript, MessagesQuoteWordsShortAndReadable)
{
    struct Row {
        std::string word;
        std::string quoted;
    };
    std::string const ae = "\xc3\xa4"; // ä, two bytes
    std::string ae_20;
    for (int i = 0; i < 20; ++i)
        ae_20 += ae;
    for (Row const& row : {
             Row { "vw", "'vw'" },
             Row { "", "''" },
             Row { std::string(40, 'x'), "'" + std::string(40, 'x') + "'" },
             Row { std::string(41, 'x'), "'" + std::string(40, 'x') + "…'" },
             Row { ae_20 + ae, "'" + ae_20 + "…'" },
             // A sequence that would straddle the 40th byte is left out whole.
             Row { "x" + ae_20, "'x" + ae_20.substr(0, 38) + "…'" },
             Row { std::string("a\0b\x01\x7f\x1b", 6), "'a\\x00b\\x01\\x7F\\x1B'" },
             Row { "\xe2\x82\xac", "'\xe2\x82\xac'" }, // €
             Row { "\xff\xc3\x28", "'\\xFF\\xC3('" }, // no UTF-8, a lead byte without its follower
             Row { "\xe2\x82", "'\\xE2\\x82'" }, // cut short
             Row { "\xc0\xaf\xe0\x80\xaf", "'\\xC0\\xAF\\xE0\\x80\\xAF'" }, // overlong forms
             Row { "\xed\xa0\x80\xf4\x90\x80\x80", "'\\xED\\xA0\\x80\\xF4\\x90\\x80\\x80'" }, // a surrogate, beyond U+10FFFF
             // Invisible code points: byte-order mark, zero-width space, bidirectional override,
             // a C1 control, no-break space; letters stay.
             Row { "\xef\xbb\xbfvw", "'\\u{FEFF}vw'" },
             Row { "v\xe2\x80\x8bw", "'v\\u{200B}w'" },
             Row { "\xe2\x80\xae"
                   "ab",
                 "'\\u{202E}ab'" },
             Row { "\xc2\x85\xc2\xa0", "'\\u{0085}\\u{00A0}'" },
             Row { "Gr\xc3\xb6\xc3\x9f"
                   "e \xce\xb1",
                 "'Gr\xc3\xb6\xc3\x9f"
                 "e \xce\xb1'" },
         })
        EXPECT_EQ(zitat(row.word), row.quoted) << row.word;

    // A line of a megabyte gives a message of a few dozen bytes.
    tigel turtle;
    std::ostringstream out;
    Skript skript(turtle, out);
    EXPECT_EQ(skript.fuehre_zeile_aus(std::string(1 << 20, 'q')).value_or(""), "unknown command '" + std::string(40, 'q') + "…'");
    EXPECT_EQ(skript.fuehre_zeile_aus("vw " + std::string(1 << 20, '1')).value_or(""), "'" + std::string(40, '1') + "…' is out of range");
}

TEST(Skript, NumbersReadExactlyAsFromChars)
{
    // Short decimals take a quicker way than long ones; both must give the same bits.
    std::mt19937_64 random(5);
    std::vector<std::string> words = { "0", "-0", "-0.000", ".5", "5.", "-.5", "007.25", "123456789012345", "1234567890123456",
        "0.000000000000001", "9007199254740993", "1e5", "-1.5e-3", "4.9e-324" };
    for (int i = 0; i < 20000; ++i) {
        std::string word = random() % 2 ? "-" : "";
        int const digits = 1 + int(random() % 17);
        int const point = int(random() % (digits + 1));
        for (int k = 0; k < digits; ++k) {
            if (k == point && random() % 4 != 0)
                word += '.';
            word += char('0' + random() % 10);
        }
        words.push_back(word);
    }
    for (std::string const& word : words) {
        double expected = 0;
        auto const [end, error] = platform::read_double(word.data(), word.data() + word.size(), expected);
        ASSERT_TRUE(error == std::errc {} && end == word.data() + word.size()) << word;
        auto const read = lies_zahl(word);
        ASSERT_TRUE(read) << word;
        EXPECT_EQ(platform::bit_cast<std::uint64_t>(*read), platform::bit_cast<std::uint64_t>(expected)) << word;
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
    struct Row {
        std::string script;
        std::string message;
    };
    for (Row const& row : {
             Row { "# size 16384x16384\nvw 1\n",
                 "1: a picture of 16384x16384 pixels needs 1024 MiB of memory, more than this process may have" },
             Row { "# size 65536x65536\nvw 1\n",
                 "1: a picture of 65536x65536 pixels is too large; at most 268435456 pixels, each side from 1 to 65536" },
         }) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t const pid = fork();
        if (pid == 0) {
            close(fds[0]);
            // Room for the test's own memory, not for a picture of a gigabyte.
            rlimit const limit { std::size_t(512) << 20, std::size_t(512) << 20 };
            setrlimit(RLIMIT_AS, &limit);
            tigel turtle;
            Skriptlauf lauf(row.script);
            std::string said;
            if (lauf.fuehre_aus(turtle, [](std::string_view) {}) == Skriptlauf::Ende::Fehler)
                said = std::to_string(lauf.fehlerzeile()) + ": " + lauf.fehler();
            [[maybe_unused]] auto const n = write(fds[1], said.data(), said.size());
            _exit(0);
        }
        close(fds[1]);
        std::string said;
        char buffer[512];
        for (ssize_t n = 0; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, std::size_t(n));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(said, row.message);
    }
}
#endif
