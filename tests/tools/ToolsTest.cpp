#include "support/RefPictures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

std::string slurp(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a shell command line with the tools' environment fixed; stdout and stderr are kept apart.
Result run(std::string const& command, std::string const& input = {})
{
    fs::path const dir = fs::temp_directory_path() / ("zarn-tools-" + std::to_string(getpid()));
    fs::create_directories(dir);
    {
        std::ofstream(dir / "in", std::ios::binary) << input;
    }
    std::string const line = "cd '" + dir.string() + "' && " + command + " <in >out 2>err";
    int const raw = std::system(line.c_str());
    Result r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(dir / "out");
    r.err = slurp(dir / "err");
    return r;
}

std::string const igel_tool = "LC_ALL=C " IGEL_TOOL;
std::string const zarn_bild = "LC_ALL=C " ZARN_BILD_TOOL;
std::string const zarn_bild_de = "env -u LC_ALL LANG=de_DE.UTF-8 " ZARN_BILD_TOOL;

fs::path scratch(std::string const& name)
{
    fs::path const dir = fs::temp_directory_path() / ("zarn-tools-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::remove(dir / name);
    return dir / name;
}

// A binary PPM read into a bitmap.
bool read_ppm(fs::path const& path, platform::Bitmap& bitmap)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    if (magic != "P6" || max != 255 || !bitmap.set_size(w, h))
        return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char rgb[3];
            in.read(reinterpret_cast<char*>(rgb), 3);
            bitmap.scanline(y)[x] = 0xFF000000u | (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
        }
    return bool(in);
}

}

TEST(IgelTool, DrawsTheReferenceScripts)
{
    for (char const* name : { "t00", "t03", "cube", "star", "spiral" }) {
        fs::path const out = scratch(std::string(name) + ".ppm");
        Result const r = run(igel_tool + " --output '" + out.string() + "' '" + test_data_path("turtle/") + name + ".igel'");
        ASSERT_EQ(r.status, 0) << name << ": " << r.err;
        auto const refs = read_ref_file(test_data_path("turtle/") + name + ".ref");
        platform::Bitmap bitmap;
        ASSERT_TRUE(read_ppm(out, bitmap)) << name;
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
        char const* script;
        char const* message;
    };
    for (Row row : {
             Row { "vw 10\nflieg 3\n", "<stdin>:2: unknown command 'flieg'" },
             Row { "# x\n\nli 1 2\n", "<stdin>:3: li takes 1 argument, not 2" },
             Row { "vw nan\n", "<stdin>:1: 'nan' is not a finite number" },
             Row { "vw -inf\n", "<stdin>:1: '-inf' is not a finite number" },
             Row { "farben #12345 #FFFFFF\n", "<stdin>:1: '#12345' is not a colour #RRGGBB" },
         }) {
        fs::path const out = scratch("bad.png");
        Result const r = run(igel_tool + " --output '" + out.string() + "'", row.script);
        EXPECT_EQ(r.status, 2) << row.script;
        EXPECT_EQ(r.err, std::string(row.message) + "\n") << row.script;
        EXPECT_FALSE(fs::exists(out)) << row.script;
    }
}

TEST(IgelTool, RefusesBadFilesAndOptions)
{
    fs::path const out = scratch("never.png");
    std::string const o = " --output '" + out.string() + "'";
    struct Row {
        std::string arguments;
        char const* says;
    };
    for (Row const& row : {
             Row { o + " /nonexistent/script.igel", "/nonexistent/script.igel" },
             Row { o + " /", "/" },
             Row { " --output /nonexistent/dir/x.png -", "/nonexistent/dir/x.png" },
             Row { " --output picture.gif -", "picture.gif" },
             Row { o + " --size 0x0 -", "empty" },
             Row { o + " --size -5x10 -", "--size" },
             Row { o + " --size abc -", "--size" },
             Row { o + " --size 100000x100000 -", "--size" },
             Row { o + " --size 65536x65536 -", "too large" },
             Row { o + " --frobnicate -", "frobnicate" },
             Row { o + " a.igel b.igel", "one script" },
         }) {
        Result const r = run(igel_tool + row.arguments, "vw 1\n");
        EXPECT_EQ(r.status, 2) << row.arguments;
        EXPECT_NE(r.err.find(row.says), std::string::npos) << row.arguments << " said: " << r.err;
        EXPECT_FALSE(fs::exists(out)) << row.arguments;
    }
    Result const help = run(igel_tool + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("aufkurs"), std::string::npos);
}

TEST(ZarnBild, PrintsThePanelTexts)
{
    struct Row {
        std::string tool;
        char const* radius;
        char const* corners;
        char const* out;
    };
    for (Row const& row : {
             Row { zarn_bild, "120", "3", "3\n623.5\n2.598076\n" },
             Row { zarn_bild, " 1.2E2 ", "6", "6\n720\n3\n" },
             Row { zarn_bild, "10", "3", "3\n52\n2.598076\n" },
             Row { zarn_bild, "120", "2", "" },
             Row { zarn_bild, "120", "1000000000", "1000000000\n754\n3.141593\n" },
             Row { zarn_bild_de, "12,5", "3", "3\n65\n2,598076\n" },
             Row { zarn_bild_de, "120", "12", "12\n745,4\n3,105829\n" },
         }) {
        Result const r = run(row.tool + " --radius '" + row.radius + "' --ecken " + row.corners);
        EXPECT_EQ(r.status, 0) << row.radius << " " << row.corners << ": " << r.err;
        EXPECT_EQ(r.out, row.out) << row.radius << " " << row.corners;
    }
}

TEST(ZarnBild, RefusesWhatTheWindowRefuses)
{
    struct Row {
        std::string tool;
        std::string arguments;
        char const* says;
    };
    for (Row const& row : {
             Row { zarn_bild, "--radius abc --ecken 3", "Allgemeiner Eingabefehler!\n" },
             Row { zarn_bild, "--radius '' --ecken 3", "Allgemeiner Eingabefehler!\n" },
             Row { zarn_bild, "--radius 1E400 --ecken 3", "Allgemeiner Eingabefehler!\n" },
             Row { zarn_bild_de, "--radius 12.5 --ecken 3", "Allgemeiner Eingabefehler!\n" },
             Row { zarn_bild, "--radius 200 --ecken 3", "Die Eingabe liegt außerhalb des zulässigen Definitionsbereichs!\n" },
             Row { zarn_bild, "--radius=-50 --ecken 3", "Die Eingabe liegt außerhalb des zulässigen Definitionsbereichs!\n" },
             Row { zarn_bild, "--radius 1E-400 --ecken 3", "Die Eingabe liegt außerhalb des zulässigen Definitionsbereichs!\n" },
         }) {
        Result const r = run(row.tool + " " + row.arguments);
        EXPECT_EQ(r.status, 2) << row.arguments;
        EXPECT_EQ(r.err, row.says) << row.arguments;
        EXPECT_EQ(r.out, "") << row.arguments;
    }
    for (char const* arguments : { "--radius 120 --ecken 1", "--radius 120 --ecken x", "--radius 120 --ecken 3.5",
             "--radius 120 --ecken 99999999999", "--radius 120", "--ecken 3", "--radius 120 --ecken 3 --size 5",
             "--radius 120 --ecken 3 extra" }) {
        Result const r = run(zarn_bild + " " + arguments);
        EXPECT_EQ(r.status, 2) << arguments;
        EXPECT_NE(r.err, "") << arguments;
        EXPECT_EQ(r.out, "") << arguments;
    }
}

TEST(ZarnBild, DrawsTheReferenceFigures)
{
    auto const refs = read_ref_file(test_data_path("figures.ref"));
    for (std::size_t i = 0; i < refs.size(); i += 5) {
        RefPicture const& ref = refs[i];
        fs::path const out = scratch("figure.ppm");
        Result const r = run(zarn_bild + " --radius " + ref.words[3] + " --ecken " + ref.words[4] + " --size "
            + ref.words[1] + "x" + ref.words[2] + " --output '" + out.string() + "'");
        ASSERT_EQ(r.status, 0) << ref.what << ": " << r.err;
        platform::Bitmap bitmap;
        ASSERT_TRUE(read_ppm(out, bitmap));
        EXPECT_EQ(compare_with(ref, bitmap), "") << ref.what;
    }
}
