// The igel tool draws scripts, refuses bad input with the line that is wrong, and takes sizes
// and names at their edges.

#include "Werkzeuglauf.h"
#include "support/RefPictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using namespace werkzeuglauf;
using namespace std::string_literals;
using namespace referenzbilder;

TEST(IgelTool, DrawsTheReferenceScripts)
{
    for (std::string const& name : turtle_reference_names()) {
        fs::path const out = scratch(name + ".ppm");
        Result const r = run(igel_tool + " --output '" + out.string() + "' '" + test_data_path("turtle/") + name + ".igel'");
        ASSERT_EQ(r.status, 0) << name << ": " << r.err;
        auto const refs = read_ref_file(test_data_path("turtle/") + name + ".ref");
        platform::Bitmap bitmap;
        ASSERT_EQ(read_ppm(out, bitmap), std::nullopt) << name;
        EXPECT_EQ(compare_with(refs.front(), bitmap), "") << name;
        std::string expected;
        for (auto const& line : refs.front().gibpos)
            expected += line + "\n";
        EXPECT_EQ(r.out, expected) << name;
    }
}

TEST(IgelTool, ReadsStandardInputAndWritesPng)
{
    fs::path const out = scratch("stdin.png");
    Result const r = run(igel_tool + " --size 40x30 --output '" + out.string() + "' -", "vw 10\ngibpos\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "10 0 0\n");
    EXPECT_EQ(slurp(out).substr(1, 3), "PNG");
}

TEST(IgelTool, ReportsBadInputWithItsLineAndWritesNothing)
{
    struct Row {
        std::string script;
        std::string message;
    };
    std::string const forty(40, 'x');
    for (Row const& row : {
             Row { "vw 10\nflieg 3\n", "<stdin>:2: unknown command 'flieg'" },
             Row { "# x\n\nli 1 2\n", "<stdin>:3: li takes 1 argument, not 2" },
             Row { "vw nan\n", "<stdin>:1: 'nan' is not a finite number" },
             Row { "vw -inf\n", "<stdin>:1: '-inf' is not a finite number" },
             Row { "vw infinity\n", "<stdin>:1: 'infinity' is not a finite number" },
             Row { "vw 1e309\n", "<stdin>:1: '1e309' is out of range" },
             Row { "vw +-10\n", "<stdin>:1: '+-10' is not a finite number" },
             Row { "vw 10\r\nvw 1e308\r\nvw 1e308\r\n", "<stdin>:3: vw: the turtle's position would not be a finite number" },
             Row { "deg 1e308\n", "<stdin>:1: deg: the result is not a finite number" },
             // Every first line that is a size line counts, --size given or not.
             Row { "# size 65537x1\nvw 1\n",
                 "<stdin>:1: the size line is not '# size WxH' with each side from 1 to 65536: '# size 65537x1'" },
             Row { "\xFF\xFEv\0w\0"s, "<stdin>:1: the script is UTF-16 text; save it as UTF-8" },
             Row { "farben #12345 #FFFFFF\n", "<stdin>:1: '#12345' is not a colour #RRGGBB" },
             // A megabyte of garbage on one line, a number of almost a megabyte of digits: the
             // longest lines there are; one byte more is refused as such.
             Row { std::string(1 << 20, 'x') + "\n", "<stdin>:1: unknown command '" + forty + "…'" },
             Row { "vw " + std::string((1 << 20) - 3, '9') + "\n", "<stdin>:1: '" + std::string(40, '9') + "…' is out of range" },
             Row { "vw 1\n" + std::string((1 << 20) + 1, 'x') + "\n", "<stdin>:2: the line is longer than 1 MiB; not a turtle script" },
             Row { "rad 1.2.3\n", "<stdin>:1: '1.2.3' is not a finite number" },
             Row { "vw 1..2\n", "<stdin>:1: '1..2' is not a finite number" },
             Row { "v\0"s, "<stdin>:1: the script is UTF-16 text; save it as UTF-8" },
             // UTF-16 big-endian without a byte-order mark.
             Row { "\0v\0w\0 \0"
                   "1\0\n"s,
                 "<stdin>:1: the script is UTF-16 text; save it as UTF-8" },
             // NUL bytes, control characters, bytes that are not UTF-8 and invisible characters are escaped.
             Row { "vw 1\n\0\x01\xff\xc3\xa4\xe2\x82 2\n"s, "<stdin>:2: unknown command '\\x00\\x01\\xFFä\\xE2\\x82'" },
             Row { "v\xE2\x80\x8Bw 1\n"s, "<stdin>:1: unknown command 'v\\u{200B}w'" },
             Row { "# size 0x3\nvw 1\n", "<stdin>:1: the size line is not '# size WxH' with each side from 1 to 65536: '# size 0x3'" },
         })
        // With --size too: the option chooses the picture's size, the script is still checked.
        for (std::string const size : { "", " --size 7x7" }) {
            fs::path const out = scratch("bad.png");
            Result const r = run(igel_tool + size + " --output '" + out.string() + "'", row.script);
            std::string const shown = row.script.substr(0, 40) + size;
            EXPECT_EQ(r.status, 2) << shown;
            EXPECT_EQ(r.err, row.message + "\n") << shown;
            EXPECT_FALSE(fs::exists(out)) << shown;
            EXPECT_LT(r.seconds, prompt) << shown;
        }
}

TEST(IgelTool, AScriptThatCannotBeReadIsTheToolsOwnMessage)
{
    // Not a line's fault: the message names the tool, as for a script that is not there.
    fs::path const dir = scratch("x").parent_path() / "ordner";
    fs::create_directories(dir);
    std::string const shown = dir.string();
    for (auto const& [command, message] : {
             std::pair { igel_tool + " '" + shown + "'", "igel: " + shown + ": Is a directory" },
             std::pair { igel_tool + " < '" + shown + "'", "igel: <stdin>: Is a directory"s },
             std::pair { igel_tool + " '" + shown + "/nichts.igel'", "igel: " + shown + "/nichts.igel: No such file or directory" },
         }) {
        Result const r = run(command, "");
        EXPECT_EQ(r.status, 2) << command;
        EXPECT_EQ(r.err, message + "\n") << command;
    }
}

TEST(IgelTool, DrawsHugeFiniteNumbersAtOnce)
{
    // Finite numbers are accepted however large as long as the pose stays finite; lines are
    // walked only where they show.
    fs::path const out = scratch("huge.ppm");
    Result const r = run(igel_tool + " --size 2000x1500 --output '" + out.string() + "' -",
        "vw 1e308\nli 45\nrw 1.7976931348623157e308\nlinie -1e308 0 0 1e308 1 1\nre 1e15\nvw 1e18\n"
        "aufxyz 1e300 -1e300 1e300\nvw 2147483648\nxrotieren 1e15\nvw -1e308\ngibpos\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.size() > 0 && r.out.find("nan") == std::string::npos && r.out.find("inf") == std::string::npos, true) << r.out;
    platform::Bitmap bitmap;
    ASSERT_EQ(read_ppm(out, bitmap), std::nullopt);
    EXPECT_EQ(bitmap.width(), 2000);
    EXPECT_LT(r.seconds, prompt);
}

TEST(IgelTool, ScriptsOfAnyLength)
{
    // Longer than any limit a whole script in memory had (8 MiB), from a file and from a pipe.
    fs::path const script = scratch("long.igel");
    {
        std::ofstream out(script, std::ios::binary);
        out << "# size 20x20\n";
        for (int i = 0; i < 2500000; ++i)
            out << "# c\n";
        out << "vw 3\ngibpos\n";
    }
    ASSERT_GT(fs::file_size(script), std::uintmax_t(9) << 20);
    for (std::string const& command : { igel_tool + " '" + script.string() + "'", "cat '" + script.string() + "' | " + igel_tool }) {
        Result const r = run(command);
        EXPECT_EQ(r.status, 0) << command << ": " << r.err;
        EXPECT_EQ(r.out, "3 0 0\n") << command;
    }
}

#if !defined(__SANITIZE_ADDRESS__)
// What a script can make the tool keep is bounded: under a limit on the process's memory a
// million turtle names end at the limit of names with a message, not with an abort; a long
// procedure under a tighter limit still ends with a message naming a line.
TEST(IgelTool, MemoryAScriptGrowsIsBoundedAndTold)
{
    std::string names;
    for (int i = 0; i < 1000000; ++i)
        names += "gibkurs t" + std::to_string(i) + "\n";
    Result const many = run("ulimit -v 200000 && " + igel_tool + " --output never.ppm", names);
    EXPECT_EQ(many.status, 2);
    EXPECT_EQ(many.err, "<stdin>:100001: too many named turtles; a script may name at most 100000\n");

    std::string body = "lerne lang\n";
    for (int i = 0; i < 70000; ++i)
        body += "sh sh sh sh sh sh sh sh sh sh sh sh sh sh sh sh sh sh sh sh\n";
    Result const tight = run("ulimit -v 60000 && " + igel_tool + " --output never.ppm", body + "ende\n");
    EXPECT_EQ(tight.status, 2) << tight.err;
    EXPECT_TRUE(tight.err.rfind("<stdin>:", 0) == 0
        && (tight.err.find(": out of memory\n") != std::string::npos || tight.err.find("longer than 4 MiB") != std::string::npos))
        << tight.err;
}
#endif

TEST(IgelTool, RefusesBadFilesAndOptions)
{
    fs::path const out = scratch("never.png");
    std::string const o = " --output '" + out.string() + "'";
    fs::path const folder = scratch("folder.png");
    fs::create_directory(folder);
    struct Row {
        std::string arguments;
        std::string says;
    };
    for (Row const& row : {
             Row { o + " /nonexistent/script.igel", "/nonexistent/script.igel" },
             Row { o + " /", "/" },
             Row { " --output /nonexistent/dir/x.png -", "/nonexistent/dir/x.png" },
             // igel also writes SVG, and says so.
             Row { " --output picture.gif -", "igel: picture.gif: unknown picture format (use .png, .ppm or .svg)" },
             Row { " --output picture -", "igel: picture: unknown picture format (use .png, .ppm or .svg)" },
             Row { " --output '" + folder.string() + "' -", "directory" },
             // The output is asked for before a large picture is drawn.
             Row { " --size 16384x16384 --output /nonexistent/dir/x.png -", "/nonexistent/dir/x.png" },
             Row { o + " --size 0x0 -", "empty" },
             Row { o + " --size 0x5 -", "empty" },
             Row { o + " --size 5x0 -", "empty" },
             Row { o + " --size 0 -", "--size '0'" },
             Row { o + " --size " + std::string(100000, '7') + " -", "--size '" + std::string(40, '7') + "…'" },
             Row { o + " --size -5x10 -", "--size" },
             Row { o + " --size abc -", "--size" },
             Row { o + " --size 100000x100000 -", "--size" },
             Row { o + " --size 65536x65536 -",
                 "igel: a picture of 65536x65536 pixels is too large; at most 268435456 pixels, each side from 1 to 65536" },
             Row { o + " --size 65537x1 -", "--size" },
             Row { o + " --frobnicate -", "frobnicate" },
             Row { o + " --" + std::string(100000, 'f'), "Unknown option" },
             Row { o + " a.igel b.igel", "one script" },
             // A stream without line breaks ends at the longest line.
             Row { o + " /dev/zero", "/dev/zero:1: the line is longer than 1 MiB; not a turtle script" },
         }) {
        std::string const shown = row.arguments.substr(0, 100);
        Result const r = run(igel_tool + row.arguments, "vw 1\n");
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_NE(r.err.find(row.says), std::string::npos) << shown << " said: " << r.err;
        EXPECT_LT(r.err.size(), 300u) << shown;
        EXPECT_FALSE(fs::exists(out)) << shown;
        EXPECT_LT(r.seconds, prompt) << shown;
    }
    Result const help = run(igel_tool + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("aufkurs"), std::string::npos);
}

TEST(IgelTool, EdgesOfTheSizeAndTheName)
{
    // A side of exactly 65536 pixels is a picture.
    fs::path const out = scratch("wide.ppm");
    Result const r = run(igel_tool + " --size 65536x1 --output '" + out.string() + "' -", "vw 10\r\n");
    EXPECT_EQ(r.status, 0) << r.err;
    platform::Bitmap wide;
    ASSERT_EQ(read_ppm(out, wide), std::nullopt);
    EXPECT_EQ(wide.width(), 65536);
    EXPECT_EQ(wide.pixel(32768, 0), platform::colors::Black);
    EXPECT_EQ(wide.pixel(32768 + 10, 0), platform::colors::White);

    // A script with a byte-order mark and its size line; a name with an invisible character.
    fs::path const script = scratch("zero\xE2\x80\x8Bwidth.igel");
    std::ofstream(script, std::ios::binary) << "\xEF\xBB\xBF# size 12x8\r\nvw 2\r\nflieg\r\n";
    Result const named = run(igel_tool + " '" + script.string() + "'");
    EXPECT_EQ(named.status, 2);
    std::string const shown = script.parent_path().string() + "/zero\\u{200B}width.igel";
    EXPECT_EQ(named.err, shown + ":3: unknown command 'flieg'\n");

#if !defined(__SANITIZE_ADDRESS__)
    // Memory the process may not have is the picture's fault, not a line's (the sanitizer's
    // shadow memory does not start under such a limit). A picture of 138 MiB: any machine that
    // runs these tests has that much free, so the limit is what refuses it.
    for (std::string const& tool : { igel_tool + " --output never.ppm", zarn_bild + " --radius 120 --ecken 5 --output never.ppm" }) {
        Result const limited = run("ulimit -v 100000 && " + tool + " --size 6000x6000", "vw 1\n");
        EXPECT_EQ(limited.status, 2) << tool;
        EXPECT_EQ(limited.err.substr(limited.err.find(':')),
            ": a picture of 6000x6000 pixels needs 138 MiB of memory, more than this process may have\n")
            << tool;
    }
#endif

    // A size that no bitmap takes is refused as such, before memory is asked about, whatever
    // is free: as a size line, the script's first line's fault; as the option, the option's.
    EXPECT_EQ(run(igel_tool, "# size 65536x65536\nvw 1\n").err,
        "<stdin>:1: a picture of 65536x65536 pixels is too large; at most 268435456 pixels, each side from 1 to 65536\n");

    // With 64 MiB available (as /proc/meminfo says under the stand-in): a picture of 64 MiB is
    // drawn, one of 4 bytes a pixel more is refused, and a size no bitmap takes is still too large.
    std::string const little = "env LD_PRELOAD=" WENIG_SPEICHER " ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" ";
    struct Row {
        std::string command;
        std::string input;
        std::string says; // empty: drawn
    };
    for (Row const& row : {
             Row { little + igel_tool + " --size 4096x4096", "vw 1\n", "" },
             Row { little + igel_tool + " --size 4097x4096", "vw 1\n",
                 "igel: a picture of 4097x4096 pixels needs 65 MiB of memory, but only 64 MiB are available" },
             Row { little + igel_tool, "# size 4096x4097\nvw 1\n",
                 "igel: a picture of 4096x4097 pixels needs 65 MiB of memory, but only 64 MiB are available" },
             Row { little + igel_tool, "# size 65536x65536\nvw 1\n",
                 "<stdin>:1: a picture of 65536x65536 pixels is too large; at most 268435456 pixels, each side from 1 to 65536" },
             // igel-ppm begins as igel does.
             Row { little + IGEL_PPM_TOOL " /dev/stdin never.ppm", "# size 4096x4097\nvw 1\n",
                 "igel-ppm: a picture of 4096x4097 pixels needs 65 MiB of memory, but only 64 MiB are available" },
             Row { little + IGEL_PPM_TOOL " /dev/stdin never.ppm", "# size 65536x65536\nvw 1\n",
                 "igel-ppm: /dev/stdin:1: a picture of 65536x65536 pixels is too large; at most 268435456 pixels, each side from 1 to "
                 "65536" },
             Row { little + zarn_bild + " --radius 120 --ecken 5 --size 65536x65536 -o never.ppm", "",
                 "zarn-bild: a picture of 65536x65536 pixels is too large; at most 268435456 pixels, each side from 1 to 65536" },
             Row { little + zarn_bild + " --radius 120 --ecken 5 --size 4096x4096 -o fits.ppm", "", "" },
             Row { little + zarn_bild + " --radius 120 --ecken 5 --size 4096x4097 -o never.ppm", "",
                 "zarn-bild: a picture of 4096x4097 pixels needs 65 MiB of memory, but only 64 MiB are available" },
         }) {
        Result const r = run(row.command, row.input);
        EXPECT_EQ(r.status, row.says.empty() ? 0 : 2) << row.command << row.input;
        EXPECT_EQ(r.err, row.says.empty() ? "" : row.says + "\n") << row.command << row.input;
    }
}
