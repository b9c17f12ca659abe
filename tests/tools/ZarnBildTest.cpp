// zarn-bild: the window's panel texts and figures, and the worksheet table.

#include "Werkzeuglauf.h"
#include "support/RefPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace werkzeuglauf;
using namespace std::string_literals;
using namespace referenzbilder;

namespace {

// A separator at the end adds no empty part: "a\nb\n" gives two parts, so a table's lines can be
// counted without a correction. An empty part between two separators is kept, and an empty text
// gives no parts.
std::vector<std::string> split(std::string const& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

// printf's rounding of a value to the panel's places, without trailing zeros ("###.#", "#.######").
std::string panel(long double value, int places)
{
    // Needs places of at least 1. Without a decimal point in the text the loop below would eat
    // zeros of the whole number: 720 would become "72", where "720.0" correctly ends as "720".
    char text[64];
    std::snprintf(text, sizeof text, "%.*Lf", places, value);
    std::string t = text;
    while (t.back() == '0')
        t.pop_back();
    // Reached with the point last when all decimals were zeros: 754.0 goes "754.0", "754.", "754".
    if (t.back() == '.')
        t.pop_back();
    return t;
}

// Within a hair of a tie at that many places: the last digit may go either way there.
bool near_tie(double value, int places)
{
    // Moves the digit that decides the rounding behind the point: 2.25 at one place becomes 22.5,
    // whose fraction 0.5 is a tie. The 1e-6 is therefore measured in units of the last printed
    // digit.
    double const scaled = value * std::pow(10.0, places);
    return std::fabs(scaled - std::floor(scaled) - 0.5) < 1e-6;
}

}

// The three lines are the corners, the perimeter to one place and the perimeter divided by the
// diameter to six. For radius 120 and 3 corners: 240 * sin(60°) * 3 = 623.538, shown as 623.5, and
// 623.538 / 240 = 2.598076. Two corners are accepted but print nothing.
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
        // The quotes keep the blanks of " 1.2E2 " within the value, so that the tool itself has to
        // cope with them.
        Result const r = run(row.tool + " --radius '" + row.radius + "' --ecken " + row.corners);
        EXPECT_EQ(r.status, 0) << row.radius << " " << row.corners << ": " << r.err;
        EXPECT_EQ(r.out, row.out) << row.radius << " " << row.corners;
    }
}

// Two groups: radii whose message must match exactly, then other bad arguments, for which only a
// short message, status 2 and no output are required.
TEST(ZarnBild, RefusesWhatTheWindowRefuses)
{
    struct Row {
        std::string tool;
        std::string arguments;
        char const* says;
    };
    // Text that gives no finite number is an input error, a finite number outside the range a
    // domain error. So 1E400, which overflows a double, gets the first message, while 1e308 and
    // the vanishing 1E-400 get the second. Negative values are joined with "=", so that their
    // minus sign does not look like the start of an option.
    for (Row const& row : {
             Row { zarn_bild, "--radius abc --ecken 3", "Allgemeiner Eingabefehler!\n" },
             Row { zarn_bild, "--radius '' --ecken 3", "Allgemeiner Eingabefehler!\n" },
             Row { zarn_bild, "--radius 1E400 --ecken 3", "Allgemeiner Eingabefehler!\n" },
             Row { zarn_bild, "--radius nan --ecken 3", "Allgemeiner Eingabefehler!\n" },
             Row { zarn_bild, "--radius=-inf --ecken 3", "Allgemeiner Eingabefehler!\n" },
             Row { zarn_bild, "--radius " + std::string(100000, '1') + " --ecken 3", "Allgemeiner Eingabefehler!\n" },
             Row { zarn_bild, "--radius 1e308 --ecken 3", "Die Eingabe liegt außerhalb des zulässigen Definitionsbereichs!\n" },
             Row { zarn_bild_de, "--radius 12.5 --ecken 3", "Allgemeiner Eingabefehler!\n" },
             Row { zarn_bild, "--radius 200 --ecken 3", "Die Eingabe liegt außerhalb des zulässigen Definitionsbereichs!\n" },
             Row { zarn_bild, "--radius=-50 --ecken 3", "Die Eingabe liegt außerhalb des zulässigen Definitionsbereichs!\n" },
             Row { zarn_bild, "--radius 1E-400 --ecken 3", "Die Eingabe liegt außerhalb des zulässigen Definitionsbereichs!\n" },
         }) {
        // Keeps the radius of 100000 digits out of the failure messages.
        std::string const shown = row.arguments.substr(0, 60);
        Result const r = run(row.tool + " " + row.arguments);
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_EQ(r.err, row.says) << shown;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_LT(r.seconds, prompt) << shown;
    }
    fs::path const out = scratch("never.png");
    // Added to the rows with a bad size, where a wrongly accepted size would leave a file behind
    // for the check below to find.
    std::string const o = " --output '" + out.string() + "'";
    std::string const many(100000, '7');
    // The row with 16384x16384 and a missing directory has a valid size: it can only end in time
    // if the target is checked before the picture is drawn.
    for (std::string const& arguments : std::vector<std::string> { "--radius 120 --ecken 1", "--radius 120 --ecken x",
             "--radius 120 --ecken 3.5", "--radius 120 --ecken 99999999999", "--radius 120", "--ecken 3", "--radius 120 --ecken 3 --size 5",
             "--radius 120 --ecken 3 extra", "--radius 120 --ecken 3 --size 0", "--radius 120 --ecken 3 --size 0x0",
             "--radius 120 --ecken 3 --size -5x10" + o, "--radius 120 --ecken 3 --size abc" + o,
             "--radius 120 --ecken 3 --size 100000x100000" + o, "--radius 120 --ecken 3 --size 65536x65536" + o,
             "--radius 120 --ecken 3 --output /nonexistent/dir/x.png", "--radius 120 --ecken 3 --output /",
             "--radius 120 --ecken 3 --size 16384x16384 --output /nonexistent/dir/x.png", "--radius 120 --ecken " + many,
             "--radius 120 --ecken 3 --size " + many, "--radius 120 --ecken 3 " + many, "--radius 120 --ecken 3 --" + many }) {
        std::string const shown = arguments.substr(0, 100);
        Result const r = run(zarn_bild + " " + arguments);
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_NE(r.err, "") << shown;
        // Bounds the message because some arguments are 100000 characters long: a tool that quoted
        // them whole would fail here.
        EXPECT_LT(r.err.size(), 300u) << shown << " said: " << r.err;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_FALSE(fs::exists(out)) << shown;
        EXPECT_LT(r.seconds, prompt) << shown;
    }
}

TEST(ZarnBild, DrawsTheReferenceFigures)
{
    auto const refs = read_ref_file(test_data_path("figures.ref"));
    // Takes every fifth reference only: 0, 5, 10 and so on.
    for (std::size_t i = 0; i < refs.size(); i += 5) {
        RefPicture const& ref = refs[i];
        fs::path const out = scratch("figure.ppm");
        // The reference's words 1 and 2 are width and height, 3 the radius and 4 the corners,
        // passed on as they are written in the file.
        Result const r = run(zarn_bild + " --radius " + ref.words[3] + " --ecken " + ref.words[4] + " --size " + ref.words[1] + "x"
            + ref.words[2] + " --output '" + out.string() + "'");
        ASSERT_EQ(r.status, 0) << ref.what << ": " << r.err;
        platform::Bitmap bitmap;
        // Nothing returned means that the file was read. ASSERT ends the test here, since the
        // comparison needs a filled bitmap.
        ASSERT_EQ(read_ppm(out, bitmap), std::nullopt);
        EXPECT_EQ(compare_with(ref, bitmap), "") << ref.what;
    }
}

TEST(ZarnBild, TablesAgreeWithAnIndependentComputation)
{
    // Radii and corners that no other test uses; pi as the double the turtle takes, and pi
    // itself for the inner bound's error.
    long double const pi = 3.141592653589793;
    // The difference matters for large N. At 2147483647 corners the polygon itself falls short by
    // only about 1e-18, while the double lies 1.2e-16 below pi, so the printed error is almost
    // wholly that of the double.
    long double const pi_genau = 3.14159265358979323846264338327950288L;
    // The range gives 38 rows and the single numbers 7, which the line count below relies on.
    // Change both together.
    std::string const corners = "3..40,96,97,250,1001,65537,1000003,2147483647";
    int compared = 0;
    for (char const* radius : { "10", "37.3", "99.99", "128.9", "150" }) {
        Result const r = run(zarn_bild + " --format csv --radius " + radius + " --ecken " + corners);
        ASSERT_EQ(r.status, 0) << radius << ": " << r.err;
        std::vector<std::string> const lines = split(r.out, '\n');
        ASSERT_EQ(lines.size(), 1u + 38 + 7) << radius;
        // split() took the line's end away; the expected heading has it.
        EXPECT_EQ(lines[0] + "\n", kopf_csv());
        for (std::size_t i = 1; i < lines.size(); ++i) {
            std::vector<std::string> const f = split(lines[i], ',');
            ASSERT_EQ(f.size(), 7u) << lines[i];
            long double const n = std::stold(f[0]);
            long double const d = 2 * std::stold(radius);
            // The perimeter of the inscribed polygon over the diameter; with tan instead of sin,
            // that of the circumscribed one. For N = 6 they are 3 and 3.464102, and the weighted
            // mean (2 * 3 + 3.464102) / 3 gives 3.154701.
            long double const innen = sinl(pi / n) * n;
            long double const aussen = tanl(pi / n) * n;
            // In the order of columns 1 to 5: inner perimeter and ratio, outer perimeter and
            // ratio, weighted mean.
            double const values[5] = { double(sinl(pi / n) * d * n), double(innen), double(tanl(pi / n) * d * n), double(aussen),
                double((2 * innen + aussen) / 3) };
            for (int k = 0; k < 5; ++k) {
                // The perimeters, k = 0 and 2, have one place, the ratios six. The mean at k = 4
                // is even too, hence the second condition.
                int const places = k % 2 == 0 && k < 4 ? 1 : 6;
                if (near_tie(values[k], places))
                    continue;
                EXPECT_EQ(f[std::size_t(k) + 1], panel(values[k], places)) << radius << " N=" << f[0] << " column " << k + 1;
                ++compared;
            }
            // Four significant digits of pi - innen; the last may differ where long double's
            // own rounding (2e-19 at pi) is a sizeable part of the error.
            long double const fehler = pi_genau - innen;
            // Rounding to four digits is off by at most half a unit in the last, 5e-4 of the value
            // for a mantissa near 1.000; 6e-4 leaves a little room.
            EXPECT_NEAR(std::stold(f[6]), fehler, fehler * 6e-4L + 4e-19L) << radius << " N=" << f[0];
            // The form is that of "5.607e-04": nine characters, the point second, the exponent
            // with two digits. The length is tested first, so that the indexes are valid.
            EXPECT_TRUE(f[6].size() == 9 && f[6][1] == '.' && f[6][5] == 'e') << f[6];
        }
    }
    // Five radii, 45 rows and 5 columns make 1125 comparisons. At most 124 may be skipped as ties,
    // so the test cannot pass by skipping nearly everything.
    EXPECT_GT(compared, 1000);

    // The classic bounds: 96 corners catch pi between 3.141032 and 3.142715.
    Result const r = run(zarn_bild + " --format csv --radius 100 --ecken 96");
    EXPECT_EQ(r.out, kopf_csv() + "96,628.2,3.141032,628.5,3.142715,3.141593,5.607e-04\n");
}

// Rows keep the order of the list, 12 before 6. A list, a range or a named format asks for a
// table: "3..3" prints one row where a plain "3" prints the panel texts.
TEST(ZarnBild, PrintsTablesAsColumnsCsvAndMarkdown)
{
    struct Row {
        std::string tool;
        std::string arguments;
        std::string out;
    };
    // The first column is five wide and grows with the longest number: 7 for 1000000, also in the
    // rows of 4 and 5. With the decimal comma, CSV separates its fields by semicolons, as a comma
    // would split the numbers.
    for (Row const& row : {
             Row { zarn_bild, "--radius 120 --ecken 12,6",
                 kopf_spalten()
                     + "   12         745.4        3.105829         771.7         3.21539  3.142349     3.576e-02\n"
                       "    6           720               3         831.4        3.464102  3.154701     1.416e-01\n" },
             Row { zarn_bild, "--radius 120 --ecken 4..5,1000000",
                 kopf_spalten(7)
                     + "      4         678.8        2.828427           960               4  3.218951     3.132e-01\n"
                       "      5         705.3        2.938926         871.9        3.632713  3.170188     2.027e-01\n"
                       "1000000           754        3.141593           754        3.141593  3.141593     5.168e-12\n" },
             // Falling: the first row sets the width of the column for all.
             Row { zarn_bild, "--radius 120 --ecken 100000,3",
                 kopf_spalten(6)
                     + "100000           754        3.141593           754        3.141593  3.141593     5.168e-10\n"
                       "     3         623.5        2.598076        1247.1        5.196152  3.464102     5.435e-01\n" },
             Row { zarn_bild_de, "--radius 12,5 --ecken 3..3",
                 kopf_spalten() + "    3            65        2,598076         129,9        5,196152  3,464102     5,435e-01\n" },
             Row { zarn_bild_de, "--radius 120 --ecken 12,6 --format csv",
                 kopf_csv(';')
                     + "12;745,4;3,105829;771,7;3,21539;3,142349;3,576e-02\n"
                       "6;720;3;831,4;3,464102;3,154701;1,416e-01\n" },
             Row { zarn_bild, "--radius 120 --ecken 12 --format csv", kopf_csv() + "12,745.4,3.105829,771.7,3.21539,3.142349,3.576e-02\n" },
             Row { zarn_bild_de, "--radius 120 --ecken 12 --format markdown",
                 kopf_markdown() + "| 12 | 745,4 | 3,105829 | 771,7 | 3,21539 | 3,142349 | 3,576e-02 |\n" },
         }) {
        Result const r = run(row.tool + " " + row.arguments);
        EXPECT_EQ(r.status, 0) << row.arguments << ": " << r.err;
        EXPECT_EQ(r.out, row.out) << row.arguments;
        EXPECT_EQ(r.err, "") << row.arguments;
    }
}

// The radius is valid in each run, so the refusal comes from the row's own arguments.
TEST(ZarnBild, RefusesBadListsBeforeDrawing)
{
    fs::path const out = scratch("never.ppm");
    fs::path const series = scratch("never-3.ppm");
    struct Row {
        std::string arguments;
        std::string says;
    };
    // The common end of the message for malformed lists and ranges. A falling range has its own
    // text, and so has a single value such as '3\xFE', for which 2 is still allowed.
    std::string const expected = ": expected numbers from 3 to 2147483647 and ranges A..B, separated by commas\n";
    // Directories for N = 3 and 4 but not for 5: the first two names of 'reihe{N}/b.ppm' can be
    // written, the third cannot. The name is relative, so this needs the tool to run in the
    // scratch directory.
    fs::create_directories(out.parent_path() / "reihe3");
    fs::create_directories(out.parent_path() / "reihe4");
    // Names of 255 bytes up to N = 999999, one more for N = 1000000.
    std::string const lang(255 - 6 - 4, 'n');
    for (Row const& row : {
             Row { "--ecken 20..3", "zarn-bild: --ecken '20..3': the range 20..3 falls; write it from the smaller number to the larger\n" },
             Row { "--ecken 3,10..9,12",
                 "zarn-bild: --ecken '3,10..9,12': the range 10..9 falls; write it from the smaller number to the larger\n" },
             Row { "--ecken 6,2", "zarn-bild: --ecken '6,2'" + expected },
             Row { "--ecken 2..6", "zarn-bild: --ecken '2..6'" + expected },
             Row { "--ecken 3,,4", "zarn-bild: --ecken '3,,4'" + expected },
             Row { "--ecken 3,", "zarn-bild: --ecken '3,'" + expected },
             Row { "--ecken 3..", "zarn-bild: --ecken '3..'" + expected },
             Row { "--ecken 3...5", "zarn-bild: --ecken '3...5'" + expected },
             Row { "--ecken 3..2147483648", "zarn-bild: --ecken '3..2147483648'" + expected },
             Row { "--ecken ' 3,4'", "zarn-bild: --ecken ' 3,4'" + expected },
             Row { "--ecken 2 --format csv", "zarn-bild: --ecken '2': a table needs at least 3 corners\n" },
             Row { "--ecken 6 --format tsv", "zarn-bild: --format 'tsv': expected csv or markdown\n" },
             // A byte that is not UTF-8 is shown as such, not as a replacement character.
             Row { "--ecken '3\xFE'", "zarn-bild: --ecken '3\\xFE': expected a whole number from 2 to 2147483647\n" },
             Row { "--ecken 3,4 --output '" + out.string() + "'",
                 "zarn-bild: " + out.string() + ": one picture per N needs {N} in the name, e.g. bild-{N}.png\n" },
             Row { "--ecken 3..4 --output '" + out.string() + "'",
                 "zarn-bild: " + out.string() + ": one picture per N needs {N} in the name, e.g. bild-{N}.png\n" },
             Row { "--ecken 3,4 --output 'never-{N}.gif'", "zarn-bild: never-3.gif: unknown picture format (use .png or .ppm)\n" },
             // Every name of a series is checked before the first picture.
             Row { "--ecken 3..5 --size 10x10 --output 'reihe{N}/b.ppm'", "zarn-bild: reihe5/b.ppm: No such file or directory\n" },
         }) {
        Result const r = run(zarn_bild + " --radius 120 " + row.arguments);
        EXPECT_EQ(r.status, 2) << row.arguments;
        EXPECT_EQ(r.err, row.says) << row.arguments;
        EXPECT_EQ(r.out, "") << row.arguments;
        EXPECT_FALSE(fs::exists(out)) << row.arguments;
        EXPECT_FALSE(fs::exists(series)) << row.arguments;
        // The first name of the series was writable; a picture there would mean that drawing began
        // before the last name was checked.
        EXPECT_FALSE(fs::exists(out.parent_path() / "reihe3" / "b.ppm")) << row.arguments;
    }
    // Of a series longer than the names checked one by one, the last too (were it not, the
    // pictures would be drawn until that name: ended after 10 s).
    Result const r = run("timeout 10 env " + zarn_bild + " --radius 120 --ecken 3..1000000 --size 10x10 --output '" + lang + "{N}.ppm'");
    // A run ended by timeout would give 124 instead.
    EXPECT_EQ(r.status, 2);
    // 245 letters, 7 digits and ".ppm" make 256 bytes, one more than a file name may have.
    EXPECT_EQ(r.err, "zarn-bild: " + lang + "1000000.ppm: File name too long\n");
    EXPECT_FALSE(fs::exists(out.parent_path() / (lang + "3.ppm")));
}

TEST(ZarnBild, HugeRangesAreReadAsWritten)
{
    // Two billion rows, of which the reader takes three: at once, with no list spelled out first.
    Result const r = run("(" + zarn_bild + " --radius 120 --ecken 5,3..2147483647 | head -n 4)");
    // The heading and three rows: 5 first, then the start of the range. The first column is ten
    // wide for 2147483647, though that row is never read.
    EXPECT_EQ(r.out,
        kopf_spalten(10)
            + "         5         705.3        2.938926         871.9        3.632713  3.170188     2.027e-01\n"
              "         3         623.5        2.598076        1247.1        5.196152  3.464102     5.435e-01\n"
              "         4         678.8        2.828427           960               4  3.218951     3.132e-01\n");
    // Holds only if the tool also stops once head has closed the pipe, instead of working through
    // the rest of the range.
    EXPECT_LT(r.seconds, prompt);
}

TEST(ZarnBild, DrawsSeriesPictureByPicture)
{
    auto const refs = read_ref_file(test_data_path("figures.ref"));
    fs::path const dir = scratch("x").parent_path();
    for (char const* radius : { "10", "100", "120", "121", "150" }) {
        // Removes the pictures of the previous radius, which would otherwise be compared if a run
        // left one out.
        for (char const* n : { "2", "3", "4", "6", "12", "100", "1000" })
            fs::remove(dir / ("serie-"s + n + ".ppm"));
        // Falling, to see that the pictures follow the list as given; a single N takes {N} too.
        Result const r = run(zarn_bild + " --radius " + radius + " --ecken 1000,100,12,6,4,3 --output 'serie-{N}.ppm'");
        ASSERT_EQ(r.status, 0) << radius << ": " << r.err;
        EXPECT_EQ(split(r.out, '\n').at(1).substr(0, 5), " 1000");
        EXPECT_EQ(split(r.out, '\n').at(2).substr(0, 5), "  100");
        // A run of its own, since a list takes no N below 3.
        Result const circle = run(zarn_bild + " --radius " + radius + " --ecken 2 -o 'serie-{N}.ppm'");
        ASSERT_EQ(circle.status, 0) << radius << ": " << circle.err;
        int compared = 0;
        for (RefPicture const& ref : refs) {
            // No --size was given, so only references of the default size 305x297 fit. The radius
            // is compared as text, so it must be spelled as in the file.
            if (ref.words[3] != radius || ref.words[1] != "305" || ref.words[2] != "297")
                continue;
            platform::Bitmap bitmap;
            ASSERT_EQ(read_ppm(dir / ("serie-" + ref.words[4] + ".ppm"), bitmap), std::nullopt) << ref.what;
            EXPECT_EQ(compare_with(ref, bitmap), "") << ref.what;
            ++compared;
        }
        // Makes sure that the filter above let references through; with none, the loop would pass
        // without comparing anything.
        EXPECT_GE(compared, 6) << radius;
    }
}
