/*
 * Runs the command-line tools as separate processes and holds their exit status, output streams
 * and files against exact expectations. Plain cases go through run(), which hands a shell line its
 * input from a file in a scratch folder and reads the results back from there; cases about
 * terminals, signals and half-read pipes fork and exec the tool themselves. The scratch folder is
 * named after the test process and a listener clears it around each test, so what one test leaves
 * cannot reach the next. Within a test, a further run() overwrites the files of the one before,
 * which is why their content is copied into a Result at once. Loops over rows carry most of the
 * cases: a row holds a command and the text that must come back.
 */
#include "support/RefPictures.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// What one shell command left behind, copied out of the scratch folder so that a later run()
// cannot change it.
struct Result {
    // Stays outside the exit codes 0 to 255, so a command that did not end normally can match no
    // expected status.
    int status = -1;
    std::string out;
    std::string err;
    // Wall-clock time of the whole shell line, the start of the shell included; compared with the
    // bound below.
    double seconds = 0;
};

// However hostile the input, a tool answers at once; the bound is generous for loaded
// machines and sanitizer builds, and still far below a hang.
constexpr double prompt = 10;

// Reads the file byte for byte. A file that is missing or cannot be opened gives an empty string,
// so a comparison with expected content fails plainly, but a comparison with "" cannot tell a
// missing file from an empty one.
std::string slurp(fs::path const& path)
{
    // Binary mode matters for pictures and for scripts with carriage returns or NUL bytes, which
    // are compared unchanged.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The scratch folder of the running test: made empty when each test starts, removed when it
// ends, passed or failed.
fs::path scratch_dir()
{
    // The process id keeps test programs that run at the same time in folders of their own.
    return fs::temp_directory_path() / ("zarn-tools-" + std::to_string(getpid()));
}

// Works with error codes instead of exceptions, because it runs inside a test listener: a folder
// that resists removal is reported on standard error and the tests go on.
void remove_scratch_dir()
{
    fs::path const dir = scratch_dir();
    std::error_code ignored;
    // symlink_status does not follow links, so a dangling link under this name counts as present
    // and is removed as well.
    if (!fs::exists(fs::symlink_status(dir, ignored)))
        return;
    // A test may leave a folder it made unreadable or unwritable.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    // The walk enters a folder when the iterator is advanced, which is after the body has given
    // the owner its rights back, so folders nested in a locked one are reached too. Links are left
    // out because fs::permissions follows them and would change a target that may lie outside the
    // scratch folder.
    for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    // A second variable, so that errors passed over during the walk are not mistaken for a failure
    // of the removal itself.
    std::error_code error;
    fs::remove_all(dir, error);
    if (error)
        std::cerr << dir.string() << " could not be removed: " << error.message() << "\n";
}

// Clearing at the start as well as at the end covers a folder left by an earlier process that was
// killed and had the same process id.
struct ScratchFolders : testing::EmptyTestEventListener {
    void OnTestStart(testing::TestInfo const&) override { remove_scratch_dir(); }
    void OnTestEnd(testing::TestInfo const&) override { remove_scratch_dir(); }
};

// A namespace-scope constant whose initializer runs before main, so the listener is in place when
// the first test starts. The value itself has no use, hence maybe_unused.
[[maybe_unused]] bool const scratch_folders_removed = [] {
    // The listener list takes ownership of what is appended and deletes it, so there is no
    // matching delete here.
    testing::UnitTest::GetInstance()->listeners().Append(new ScratchFolders);
    return true;
}();

// Runs a shell command line with the tools' environment fixed; stdout and stderr are kept apart.
Result run(std::string const& command, std::string const& input = {})
{
    // The folder is created again on each call, since a test may call run() before it has asked
    // scratch() for a name.
    fs::path const dir = scratch_dir();
    fs::create_directories(dir);
    {
        // The stream is a temporary that closes at the end of the statement, so the input is on
        // disk before the command starts.
        std::ofstream(dir / "in", std::ios::binary) << input;
    }
    // Holds the opening quote, the folder and a slash; the closing quote follows at each use. With
    // the folder /tmp/zarn-tools-42, d + "in'" gives '/tmp/zarn-tools-42/in'. The quoting holds as
    // long as the folder's own path has no single quote.
    std::string const d = "'" + dir.string() + "/";
    // The parentheses make the redirections cover a whole pipeline or && list, and keep a ulimit
    // or umask in the command from outliving it. A redirection written inside the command still
    // wins over these. After the cd, relative names in a command land in the scratch folder.
    std::string const line = "cd " + d + "' && (" + command + ") <" + d + "in' >" + d + "out' 2>" + d + "err'";
    auto const start = std::chrono::steady_clock::now();
    // Blocks until the shell ends, so the output files are complete when they are read below,
    // except for what a command leaves running in the background.
    int const raw = std::system(line.c_str());
    Result r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as 2
    // << 8 = 512, and WEXITSTATUS takes the 2 out again.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(dir / "out");
    r.err = slurp(dir / "err");
    return r;
}

// The assignment goes before the program name, which both the shell and env accept. That is why
// this string can follow "env LD_PRELOAD=... " in later tests, and why "timeout 20" needs an env
// in between: timeout would take LC_ALL=C for the program to run.
std::string const igel_tool = "LC_ALL=C " IGEL_TOOL;
std::string const zarn_bild = "LC_ALL=C " ZARN_BILD_TOOL;
// LC_ALL has to be unset first, because it would override LANG.
std::string const zarn_bild_de = "env -u LC_ALL LANG=de_DE.UTF-8 " ZARN_BILD_TOOL;

// Gives a path in the scratch folder under which nothing exists, so a test can later assert that
// the tool created nothing there. A link is removed itself, not its target; a folder that is not
// empty makes fs::remove throw. Several tests ask for scratch("x").parent_path() just to have the
// folder created and get its path.
fs::path scratch(std::string const& name)
{
    fs::path const dir = scratch_dir();
    fs::create_directories(dir);
    fs::remove(dir / name);
    return dir / name;
}

}

// Draws the reference scripts and compares both results of a run: the pixels and the lines that
// gibpos prints.
TEST(IgelTool, DrawsTheReferenceScripts)
{
    for (std::string const& name : turtle_reference_names()) {
        fs::path const out = scratch(name + ".ppm");
        Result const r = run(igel_tool + " --output '" + out.string() + "' '" + test_data_path("turtle/") + name + ".igel'");
        // An ASSERT, since without a picture the comparisons below would report follow-up errors
        // that hide the real one.
        ASSERT_EQ(r.status, 0) << name << ": " << r.err;
        auto const refs = read_ref_file(test_data_path("turtle/") + name + ".ref");
        platform::Bitmap bitmap;
        // read_ppm answers with an optional that is empty on success, so nullopt is the good
        // result.
        ASSERT_EQ(read_ppm(out, bitmap), std::nullopt) << name;
        // An empty string from compare_with means agreement; otherwise the text describes the
        // difference and shows up in the failure.
        EXPECT_EQ(compare_with(refs.front(), bitmap), "") << name;
        std::string expected;
        // The recorded lines carry no line break, so one is added to each to match the tool's
        // output. A reference without gibpos lines expects empty output.
        for (auto const& line : refs.front().gibpos)
            expected += line + "\n";
        EXPECT_EQ(r.out, expected) << name;
    }
}

// Covers the other way in and the other format: "-" names standard input, and the ending of the
// output name selects PNG.
TEST(IgelTool, ReadsStandardInputAndWritesPng)
{
    fs::path const out = scratch("stdin.png");
    Result const r = run(igel_tool + " --size 40x30 --output '" + out.string() + "' -", "vw 10\ngibpos\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "10 0 0\n");
    // A PNG file starts with a byte that is not a letter, followed by the letters PNG, so the
    // check begins at offset 1.
    EXPECT_EQ(slurp(out).substr(1, 3), "PNG");
}

// The pixels of a PNG file as rows of RGB bytes, decoded by libpng; empty if it cannot be read.
std::string png_pixels(fs::path const& path)
{
    // libpng's simplified interface needs the structure zeroed and its version set before the
    // first call.
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    // The format has to be chosen between the two calls: PNG_IMAGE_SIZE computes the buffer from
    // it, and png_image_finish_read converts to it whatever the file stores.
    image.format = PNG_FORMAT_RGB;
    // Three bytes a pixel without padding: a 67x129 picture takes 67 * 3 * 129 = 25929 bytes. The
    // row stride of 0 passed below means exactly such packed rows.
    std::string pixels(PNG_IMAGE_SIZE(image), '\0');
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    return pixels;
}

// Writes the same drawing once in each format. Since the PNG is decoded by libpng itself, a
// mistake in how rows, colours or sizes are stored shows up as a difference from the PPM.
TEST(Tools, PngHoldsThePixelsOfThePpm)
{
    std::string const script = "farben #12AB34 #FEDCBA\nvw 40\nli 120\nfarben #C0FFEE #800000\nvw 40\nkvo 30\nvw 25\n";
    std::vector<std::string> commands;
    // Among the sizes are the smallest picture, odd widths and a very flat one, where mistakes in
    // row lengths would show. The output path is appended later, so one command serves for both
    // formats.
    for (std::string const size : { "1x1", "305x297", "67x129", "1001x3" })
        commands.push_back(igel_tool + " --size " + size + " --output ");
    // The figure tool goes through the same comparison; it gets the script on standard input as
    // well, but its picture follows from its options.
    commands.push_back(zarn_bild + " --radius 100 --ecken 5 --size 203x101 --output ");
    for (std::string const& command : commands) {
        fs::path const png = scratch("pixels.png"), ppm = scratch("pixels.ppm");
        ASSERT_EQ(run(command + "'" + png.string() + "'", script).status, 0) << command;
        ASSERT_EQ(run(command + "'" + ppm.string() + "'", script).status, 0) << command;
        std::string const pixels = png_pixels(png), ppm_file = slurp(ppm);
        ASSERT_FALSE(pixels.empty()) << command;
        // Guards the subtraction in the next check: with a shorter PPM the unsigned difference
        // would wrap around and substr would throw.
        ASSERT_GE(ppm_file.size(), pixels.size()) << command;
        // The PPM header varies in length with the digits of the size, so the pixels are taken
        // from the end: for 305x297 the last 305 * 297 * 3 = 271755 bytes. EXPECT_TRUE instead of
        // EXPECT_EQ keeps a mismatch from printing the binary data.
        EXPECT_TRUE(pixels == ppm_file.substr(ppm_file.size() - pixels.size())) << command;
    }
}

// Each bad script has to fail with status 2 and one exact message that names the source and the
// line, and no picture may appear.
TEST(IgelTool, ReportsBadInputWithItsLineAndWritesNothing)
{
    struct Row {
        std::string script;
        std::string message;
    };
    // Messages quote at most 40 characters of a word from the script and then put an ellipsis;
    // this is what remains of a megabyte of x.
    std::string const forty(40, 'x');
    // Scripts with NUL bytes use the s suffix, because a string built from a plain literal would
    // end at the first NUL. The literal for big-endian UTF-16 is written in two pieces, since "\0"
    // directly before the digit 1 would be read as the single octal escape \01.
    for (Row const& row : {
             // The line numbers show what counts as a line: comments and empty lines do, and a
             // carriage return before the line feed adds none. Two steps of 1e308 add up to 2e308,
             // above the largest double of about 1.8e308, so the second step is the line at fault
             // although its number is finite by itself.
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
            // Asks for the name anew in each round, so a picture from an earlier row cannot make a
            // later one fail.
            fs::path const out = scratch("bad.png");
            // No script name is given, so the tool reads standard input and calls it <stdin> in
            // its messages.
            Result const r = run(igel_tool + size + " --output '" + out.string() + "'", row.script);
            // Some scripts are a megabyte long; the failure text shows their beginning and the
            // size option.
            std::string const shown = row.script.substr(0, 40) + size;
            EXPECT_EQ(r.status, 2) << shown;
            // The whole of standard error is compared, so a second message or a warning would fail
            // the test too.
            EXPECT_EQ(r.err, row.message + "\n") << shown;
            EXPECT_FALSE(fs::exists(out)) << shown;
            EXPECT_LT(r.seconds, prompt) << shown;
        }
}

// Separates errors of the input itself from errors in a line of it: these messages have no line
// number.
TEST(IgelTool, AScriptThatCannotBeReadIsTheToolsOwnMessage)
{
    // Not a line's fault: the message names the tool, as for a script that is not there.
    fs::path const dir = scratch("x").parent_path() / "ordner";
    // On Linux a folder can be opened for reading and fails at the first read, so this reaches the
    // tool's read error instead of its open error. The last row, with a name that is not there,
    // covers the open error.
    fs::create_directories(dir);
    std::string const shown = dir.string();
    // The second pair needs the s suffix: with a plain literal its type would differ from the
    // other pairs, and the list would have no common type. Its redirection stands inside the
    // command and so replaces the input file that run() connects.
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

// Mixes lengths near the end of the double range with turns, a free line and a move in space. The
// run has to succeed, so the pose must stay finite throughout, and it must not take time in
// proportion to the lengths.
TEST(IgelTool, DrawsHugeFiniteNumbersAtOnce)
{
    // Finite numbers are accepted however large as long as the pose stays finite; lines are
    // walked only where they show.
    fs::path const out = scratch("huge.ppm");
    // 1.7976931348623157e308 is the largest finite double, and 2147483648 is one more than a
    // signed 32-bit integer holds, where a careless conversion to pixel numbers would fail.
    Result const r = run(igel_tool + " --size 2000x1500 --output '" + out.string() + "' -",
        "vw 1e308\nli 45\nrw 1.7976931348623157e308\nlinie -1e308 0 0 1e308 1 1\nre 1e15\nvw 1e18\n"
        "aufxyz 1e300 -1e300 1e300\nvw 2147483648\nxrotieren 1e15\nvw -1e308\ngibpos\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // The exact position depends on rounding, so the check is just that something was printed and
    // that neither "nan" nor "inf" occurs in it.
    EXPECT_EQ(r.out.size() > 0 && r.out.find("nan") == std::string::npos && r.out.find("inf") == std::string::npos, true) << r.out;
    platform::Bitmap bitmap;
    ASSERT_EQ(read_ppm(out, bitmap), std::nullopt);
    EXPECT_EQ(bitmap.width(), 2000);
    EXPECT_LT(r.seconds, prompt);
}

// German and American locales of the C library, made here once: the test machine need not have
// them installed. The folder for LOCPATH, or nothing when they cannot be made.
std::optional<std::string> gemachte_locales()
{
    // The lambda runs at the first call within a process; later calls get the same answer,
    // including the empty one.
    static std::optional<std::string> const ordner = []() -> std::optional<std::string> {
        fs::path const locales = scratch("locales");
        fs::create_directories(locales);
        // Ends with a blank, so callers can put the next assignment or the program name right
        // behind it.
        std::string const path = "LOCPATH='" + locales.string() + "' ";
        // localedef writes into the folder given as a path instead of the system's locale store,
        // so no special rights are needed. Its status is not looked at; the printf below decides
        // whether the locales work.
        for (char const* name : { "de_DE", "en_US" })
            run("localedef -i " + std::string(name) + " -f UTF-8 '" + (locales / (std::string(name) + ".UTF-8")).string() + "'");
        // The printf of bash follows the decimal sign of the locale, so 1 printed with one place
        // must read "1,0" in German and "1.0" in American English. If not, the tests that need the
        // locales are skipped instead of failing.
        if (run("env -u LC_ALL " + path + "LANG=de_DE.UTF-8 bash -c 'printf %.1f 1'").out != "1,0"
            || run("env -u LC_ALL " + path + "LANG=en_US.UTF-8 bash -c 'printf %.1f 1'").out != "1.0")
            return std::nullopt;
        return path;
    }();
    return ordner;
}

// Has to be a macro: it declares the variable in the calling test, and GTEST_SKIP returns from the
// function it stands in, which inside a helper would leave just the helper. The last statement has
// no semicolon, so the caller's own one ends it.
#define LOCALES_ODER_UEBERSPRINGEN(locpath)                                                                                                \
    auto const locpath = gemachte_locales();                                                                                               \
    if (!locpath)                                                                                                                          \
    GTEST_SKIP() << "no German locale can be made here: localedef needs the locales' sources, the Debian package "                         \
                    "locales (scripts/test installs it)"

// Scripts are read and positions printed with a decimal point under any locale, while the figure
// tool follows the regional settings for its input and output.
TEST(Tools, NumbersKeepThePointInAGermanLocale)
{
    LOCALES_ODER_UEBERSPRINGEN(locpath);
    // Unsets LC_ALL before setting LANG, because otherwise a value inherited from the test run
    // would win and the comparison would prove nothing.
    std::string const german = "env -u LC_ALL " + *locpath + "LANG=de_DE.UTF-8 ";

    // The last two numbers can be followed by hand: after 10.5 straight on and a turn of 30.25
    // degrees, 10 more give x = 10.5 + 10 * cos(30.25°) = 19.138 and y = -10 * sin(30.25°) =
    // -5.038.
    std::string const script = "vw 10.5\nre 30.25\nvw 1e1\ngibpos\n";
    Result const c = run(igel_tool, script);
    Result const de = run(german + IGEL_TOOL, script);
    EXPECT_EQ(c.out, "19.138355052043956 -5.0377397704552624 0\n") << c.err;
    // Comparing with the run in the C locale shows that both reading and printing are unaffected,
    // down to the last digit.
    EXPECT_EQ(de.out, c.out) << de.err;
    // The reverse case: a decimal comma in a script stays an error even where the locale uses one.
    EXPECT_EQ(run(german + IGEL_TOOL, "vw 10,5\n").status, 2);
    // The window's separator still comes from the regional settings.
    Result const bild = run(german + ZARN_BILD_TOOL " --radius 12,5 --ecken 3,96 --format csv");
    // With the comma taken as decimal sign, CSV fields are separated by semicolons. In the list
    // "3,96" the comma still separates two numbers. The first perimeter is 25 * 2.598076 = 64.95,
    // rounded to one place 65.0 and shown as 65.
    EXPECT_EQ(bild.out,
        "Ecken;Umfang innen;Näherung innen;Umfang außen;Näherung außen;Mittel;Fehler "
        "innen\n3;65;2,598076;129,9;5,196152;3,464102;5,435e-01\n96;78,5;3,141032;78,6;3,142715;3,141593;5,607e-04\n")
        << bild.err;
}

// Tries combinations of the language variables on --help first, then the German wording of error
// messages.
TEST(Tools, SpeakGermanUnderAGermanLocaleAndEnglishOtherwise)
{
    LOCALES_ODER_UEBERSPRINGEN(locpath);
    // The language as gettext reads it: LANGUAGE first, where the locale is not C; LC_ALL
    // before LC_MESSAGES before LANG.
    std::string const ohne = "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES " + *locpath;
    // One combination of variables and whether German is expected from it.
    struct Umgebung {
        std::string werte;
        bool deutsch;
    };
    for (auto const& [werte, deutsch] : {
             Umgebung { "LANG=de_DE.UTF-8", true },
             Umgebung { "LANG=en_US.UTF-8", false },
             Umgebung { "LC_ALL=C LANG=de_DE.UTF-8", false },
             Umgebung { "LC_ALL=en_US.UTF-8 LANG=de_DE.UTF-8", false },
             Umgebung { "LC_MESSAGES=de_DE.UTF-8 LANG=en_US.UTF-8", true },
             Umgebung { "LC_MESSAGES=en_US.UTF-8 LANG=de_DE.UTF-8", false },
             Umgebung { "LANGUAGE=de LANG=en_US.UTF-8", true },
             Umgebung { "LANGUAGE=de LC_ALL=C", false },
         }) {
        // Adds the combination to each failure below, since the checks look the same in all
        // rounds.
        SCOPED_TRACE(werte);
        std::string const env = ohne + werte + " ";
        Result const hilfe = run(env + IGEL_TOOL " --help");
        // The reference is the English help under LC_ALL=C. Both runs call the tool by the same
        // path, so even the usage line with the program name has to be identical.
        Result const englisch = run(igel_tool + " --help");
        EXPECT_EQ(hilfe.status, 0);
        if (deutsch) {
            EXPECT_EQ(hilfe.out.substr(0, 8), "Aufruf: ") << hilfe.out;
            // Looks for the command at the start of a line with its indentation, so the letters
            // inside another word do not match.
            std::size_t const sh = hilfe.out.find("\n  sh ");
            ASSERT_NE(sh, std::string::npos) << hilfe.out;
            // Cuts out the one line: it starts after the line break that was found and runs to the
            // next, hence the 1 taken off both ends. In the check below, searching from offset 4
            // skips the four characters of the indented command and lands on its description.
            std::string const zeile = hilfe.out.substr(sh + 1, hilfe.out.find('\n', sh + 1) - sh - 1);
            // "  sh", the column's blanks, the help line.
            EXPECT_EQ(zeile.substr(zeile.find_first_not_of(' ', 4)), "Stift hoch") << zeile;
            EXPECT_NE(hilfe.out.find("\nOptionen:\n"), std::string::npos) << hilfe.out;
        } else
            EXPECT_EQ(hilfe.out, englisch.out);
    }

    // Messages: the format NAME:LINE: stays, the text after it is German.
    std::string const de = ohne + "LANG=de_DE.UTF-8 ";
    // A call, its input and the whole of standard error expected from it.
    struct Fall {
        std::string aufruf;
        std::string eingabe;
        std::string fehler;
    };
    // The fixed parts of a message, such as <stdin>:2: or the tool's name, stay as in English, so
    // programs that read them do not depend on the language. The sides of a size and the quoted
    // user text are repeated as typed.
    for (auto const& [aufruf, eingabe, fehler] : {
             Fall { de + IGEL_TOOL, "# size 99999x1\nvw 1\n",
                 "<stdin>:1: die Größenzeile ist nicht '# size BxH', jede Seite von 1 bis 65536: '# size 99999x1'\n" },
             Fall { de + IGEL_TOOL, "vw 1\nvww 10\n", "<stdin>:2: unbekannter Befehl 'vww' – gemeint: 'vw'?\n" },
             Fall { de + IGEL_TOOL, "wh 2.5 [vw 1]\n", "<stdin>:1: wiederhole braucht eine ganze Zahl ab 0, nicht 2.5\n" },
             Fall { de + IGEL_TOOL " --size 0x5", "", "igel: ein Bild von 0x5 Pixeln wäre leer; jede Seite von 1 bis 65536\n" },
             Fall { de + IGEL_TOOL " --size 5", "", "igel: --size '5': erwartet BREITExHÖHE, jede Seite von 1 bis 65536\n" },
             Fall { de + IGEL_TOOL " a b", "", "igel: nur ein Skript auf einmal\n" },
             Fall { de + IGEL_TOOL " --farbe", "", "igel: Unbekannte Option 'farbe'.\n" },
             Fall { de + IGEL_TOOL " -o x.gif", "", "igel: x.gif: unbekanntes Bildformat (.png oder .ppm verwenden)\n" },
             Fall { de + ZARN_BILD_TOOL " --radius 120", "", "zarn-bild: --radius und --ecken sind nötig (siehe --help)\n" },
             Fall { de + ZARN_BILD_TOOL " --radius 120 --ecken 6 --format x", "", "zarn-bild: --format 'x': erwartet csv oder markdown\n" },
             Fall { de + ZARN_BILD_TOOL " --radius 120 --ecken 9..4", "",
                 "zarn-bild: --ecken '9..4': der Bereich 9..4 fällt; von der kleineren zur größeren Zahl schreiben\n" },
         }) {
        SCOPED_TRACE(aufruf);
        Result const r = run(aufruf, eingabe);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, fehler);
    }
}

// Proves that the tool keeps no whole script in memory or limits its length, with a script that is
// mostly comments and ends in one visible result.
TEST(IgelTool, ScriptsOfAnyLength)
{
    // Longer than any limit a whole script in memory had (8 MiB), from a file and from a pipe.
    fs::path const script = scratch("long.igel");
    {
        // The block around the stream closes it, so all bytes are on disk before the size is
        // checked and the tool opens the file.
        std::ofstream out(script, std::ios::binary);
        out << "# size 20x20\n";
        // Four bytes a line make 10,000,000 bytes, more than the 9 MiB = 9,437,184 that the
        // assertion below asks for.
        for (int i = 0; i < 2500000; ++i)
            out << "# c\n";
        out << "vw 3\ngibpos\n";
    }
    ASSERT_GT(fs::file_size(script), std::uintmax_t(9) << 20);
    // A file has a known length and can be rewound, a pipe has neither property, so both ways of
    // reading are tried.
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
    // Each line names one more turtle, t0, t1 and so on, so the line number in the message tells
    // how many names were accepted.
    std::string names;
    for (int i = 0; i < 1000000; ++i)
        names += "gibkurs t" + std::to_string(i) + "\n";
    // ulimit -v counts in KiB, so this is about 195 MiB of address space. It applies inside the
    // subshell that run() opens and does not touch the test program.
    Result const many = run("ulimit -v 200000 && " + igel_tool + " --output never.ppm", names);
    EXPECT_EQ(many.status, 2);
    EXPECT_EQ(many.err, "<stdin>:100001: too many named turtles; a script may name at most 100000\n");

    std::string body = "lerne lang\n";
    // One procedure with 20 commands a line. At 60 bytes a line the body is about 4.2 million
    // bytes, just above 4 MiB = 4,194,304, so the limit on length can be met as well as the limit
    // on memory.
    for (int i = 0; i < 70000; ++i)
        body += "sh sh sh sh sh sh sh sh sh sh sh sh sh sh sh sh sh sh sh sh\n";
    Result const tight = run("ulimit -v 60000 && " + igel_tool + " --output never.ppm", body + "ende\n");
    EXPECT_EQ(tight.status, 2) << tight.err;
    // Which of the two limits is hit first depends on the machine and the libraries, so both
    // messages count. rfind with position 0 tests just the beginning, that is, that a line is
    // named.
    EXPECT_TRUE(tight.err.rfind("<stdin>:", 0) == 0
        && (tight.err.find(": out of memory\n") != std::string::npos || tight.err.find("longer than 4 MiB") != std::string::npos))
        << tight.err;
}
#endif

// Goes through wrong file names and options. Each has to end with status 2, a short message with
// the telling part, and no picture.
TEST(IgelTool, RefusesBadFilesAndOptions)
{
    fs::path const out = scratch("never.png");
    std::string const o = " --output '" + out.string() + "'";
    // A folder with the ending of a picture, so the name passes the check of the format and is
    // refused for being a folder.
    fs::path const folder = scratch("folder.png");
    fs::create_directory(folder);
    // The expected text is searched for inside the message, not compared with all of it.
    struct Row {
        std::string arguments;
        std::string says;
    };
    // The sides and the area are limited separately: 65536x65536 has allowed sides but 2^32
    // pixels, above the limit of 268435456 = 2^28, while 65537x1 fails on the side alone. Rows
    // with 100000 characters in an argument check that a message does not repeat them.
    for (Row const& row : {
             Row { o + " /nonexistent/script.igel", "/nonexistent/script.igel" },
             Row { o + " /", "/" },
             Row { " --output /nonexistent/dir/x.png -", "/nonexistent/dir/x.png" },
             Row { " --output picture.gif -", "picture.gif" },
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
        // The input is a good script, so in the rows that read standard input the option or output
        // name is the sole thing to complain about.
        Result const r = run(igel_tool + row.arguments, "vw 1\n");
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_NE(r.err.find(row.says), std::string::npos) << shown << " said: " << r.err;
        // Holds also for the rows with arguments of 100000 characters, since quoted text is cut.
        EXPECT_LT(r.err.size(), 300u) << shown;
        EXPECT_FALSE(fs::exists(out)) << shown;
        EXPECT_LT(r.seconds, prompt) << shown;
    }
    // Shows that the refusals above come from the arguments and that the tool itself runs.
    Result const help = run(igel_tool + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("aufkurs"), std::string::npos);
}

// Checks the layout of the help from its text: the usage line and the column where the
// descriptions begin.
TEST(Tools, TheHelpNamesTheProgramAsCalledAndAlignsTheCommands)
{
    fs::path const dir = scratch("x").parent_path();
    // A link under another name changes what the tool sees as its own name; run() changes into
    // this folder, so ./mein-igel finds it.
    fs::create_symlink(IGEL_TOOL, dir / "mein-igel");
    Result const help = run("LC_ALL=C ./mein-igel --help");
    EXPECT_EQ(help.out.substr(0, help.out.find('\n')), "Usage: ./mein-igel [options] [SCRIPT]");
    // Each description two blanks after the longest command with its arguments, counted in
    // characters (rückkehr has a letter of two bytes).
    auto const characters = [](std::string const& text, std::size_t bytes) {
        // Counts the bytes that do not have the form 10xxxxxx, that is, the first bytes of UTF-8
        // characters: rückkehr has 9 bytes but 8 characters.
        return std::size_t(std::count_if(text.begin(), text.begin() + std::ptrdiff_t(bytes), [](char c) { return (c & 0xC0) != 0x80; }));
    };
    // The table begins with this command; starting here leaves out the usage text above it.
    std::size_t const first = help.out.find("\n  vw ");
    ASSERT_NE(first, std::string::npos) << help.out;
    std::istringstream lines(help.out.substr(first + 1));
    std::size_t longest = 0;
    std::vector<std::size_t> columns;
    // Stops at the first empty line, so the options further down, which have their own layout, are
    // not measured.
    for (std::string line; std::getline(lines, line) && !line.empty();) {
        ASSERT_EQ(line.substr(0, 2), "  ") << line;
        // Arguments are separated from the command by single blanks, so the first pair of blanks
        // after the indentation marks the end of the call.
        std::size_t const call_end = line.find("  ", 2);
        longest = std::max(longest, characters(line, call_end));
        // The column is measured in characters from the start of the line, just like the longest
        // call, so both include the indentation and differ by the two blanks of the gap.
        columns.push_back(characters(line, line.find_first_not_of(' ', call_end)));
    }
    // Guards against a loop that found hardly any lines and would then have nothing to compare.
    ASSERT_GT(columns.size(), 20u);
    for (std::size_t const column : columns)
        EXPECT_EQ(column, longest + 2);
}

// Compares both spellings for both tools.
TEST(Tools, HelpAllIsTheHelp)
{
    // Both tools list --help-all in their help; it prints the same, even with a script waiting.
    for (std::string const& tool : { igel_tool, zarn_bild }) {
        Result const help = run(tool + " --help");
        // Standard input holds a script here: if the option were passed over, the drawing tool
        // would run it instead of printing the help.
        Result const all = run(tool + " --help-all", "vw 1\n");
        EXPECT_EQ(help.status, 0) << tool;
        EXPECT_NE(help.out.find("--help-all"), std::string::npos) << tool;
        EXPECT_EQ(all.status, 0) << tool << ": " << all.err;
        EXPECT_EQ(all.out, help.out) << tool;
        EXPECT_LT(all.seconds, prompt) << tool;
    }
}

// Called with a radius and a single number of corners, the tool prints three lines: the corners,
// the perimeter and the approximation.
TEST(ZarnBild, PrintsThePanelTexts)
{
    struct Row {
        std::string tool;
        char const* radius;
        char const* corners;
        char const* out;
    };
    // With radius 120 and 3 corners the perimeter is 240 * 2.598076 = 623.54, shown as 623.5.
    // Trailing zeros go, so 51.96 with radius 10 rounds to 52.0 and reads 52. Two corners are
    // accepted but print nothing. Blanks around the radius and an exponent are allowed.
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

// Two groups: wrong radii, with the exact message for each, and wrong calls, where the check is
// just that a short message appears and nothing is drawn or printed.
TEST(ZarnBild, RefusesWhatTheWindowRefuses)
{
    struct Row {
        std::string tool;
        std::string arguments;
        char const* says;
    };
    // The radius messages are German even under LC_ALL=C. Numbers that cannot be read or overflow,
    // such as 1E400, give the first message; numbers that can be read but do not fit give the
    // second, among them 1e308 and 1E-400, which is too small for a double. Negative values are
    // joined with "=" so that the minus sign cannot be taken for a new option.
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
        std::string const shown = row.arguments.substr(0, 60);
        Result const r = run(row.tool + " " + row.arguments);
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_EQ(r.err, row.says) << shown;
        // Nothing may reach standard output, so a script that uses the tool cannot take a partial
        // answer for a result.
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_LT(r.seconds, prompt) << shown;
    }
    fs::path const out = scratch("never.png");
    std::string const o = " --output '" + out.string() + "'";
    std::string const many(100000, '7');
    // Some rows name an output and some do not, because a wrong size has to be refused either way.
    // The rows with 16384x16384 and a folder that does not exist are bounded in time, which they
    // would miss if the large picture were drawn first.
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
        // The four rows with 100000 digits would exceed this if the argument were repeated in
        // full.
        EXPECT_LT(r.err.size(), 300u) << shown << " said: " << r.err;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_FALSE(fs::exists(out)) << shown;
        EXPECT_LT(r.seconds, prompt) << shown;
    }
}

// Draws recorded figures again with the tool and compares them pixel by pixel.
TEST(ZarnBild, DrawsTheReferenceFigures)
{
    auto const refs = read_ref_file(test_data_path("figures.ref"));
    // Takes every fifth record, starting with the first, to keep the number of program starts low.
    for (std::size_t i = 0; i < refs.size(); i += 5) {
        // The words of a record used here are the width and height at 1 and 2, the radius at 3 and
        // the corners at 4, all passed on as text so that no conversion comes in between.
        RefPicture const& ref = refs[i];
        fs::path const out = scratch("figure.ppm");
        Result const r = run(zarn_bild + " --radius " + ref.words[3] + " --ecken " + ref.words[4] + " --size " + ref.words[1] + "x"
            + ref.words[2] + " --output '" + out.string() + "'");
        ASSERT_EQ(r.status, 0) << ref.what << ": " << r.err;
        platform::Bitmap bitmap;
        ASSERT_EQ(read_ppm(out, bitmap), std::nullopt);
        EXPECT_EQ(compare_with(ref, bitmap), "") << ref.what;
    }
}

namespace {

// Empty fields in the middle are kept, but a separator at the end adds no empty part: "a\nb\n"
// gives two lines. An empty text gives no parts at all.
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
    // Builds the expected text from a value: 720 at one place becomes "720.0", then "720." and
    // finally "720". At least one place is needed, since without a decimal point the loop would
    // eat zeros of the whole number. The text never runs empty there, because the loop stops at
    // the point.
    char text[64];
    std::snprintf(text, sizeof text, "%.*Lf", places, value);
    std::string t = text;
    while (t.back() == '0')
        t.pop_back();
    if (t.back() == '.')
        t.pop_back();
    return t;
}

// Within a hair of a tie at that many places: the last digit may go either way there.
bool near_tie(double value, int places)
{
    // Moves the wanted places in front of the decimal point and looks at the remainder: 2.25 at
    // one place gives 22.5, whose remainder of 0.5 is a tie. The tool and this test may round
    // differently there without either being wrong.
    double const scaled = value * std::pow(10.0, places);
    return std::fabs(scaled - std::floor(scaled) - 0.5) < 1e-6;
}

}

// Computes the table a second time with the formulas for polygons inside and outside a circle, in
// long double, and compares field by field.
TEST(ZarnBild, TablesAgreeWithAnIndependentComputation)
{
    // Radii and corners that no other test uses; pi as the double the turtle takes, and pi
    // itself for the inner bound's error.
    long double const pi = 3.141592653589793;
    // Two values on purpose: with the one above, the angles match those of the tool, while the
    // error column is a distance from pi itself. At large numbers of corners the difference
    // between the two would swamp the error.
    long double const pi_genau = 3.14159265358979323846264338327950288L;
    // Single numbers and a range in one list: 3..40 gives 38 rows and the others 7 more.
    std::string const corners = "3..40,96,97,250,1001,65537,1000003,2147483647";
    int compared = 0;
    for (char const* radius : { "10", "37.3", "99.99", "128.9", "150" }) {
        Result const r = run(zarn_bild + " --format csv --radius " + radius + " --ecken " + corners);
        ASSERT_EQ(r.status, 0) << radius << ": " << r.err;
        std::vector<std::string> const lines = split(r.out, '\n');
        // One line for the head and 45 rows.
        ASSERT_EQ(lines.size(), 1u + 38 + 7) << radius;
        EXPECT_EQ(lines[0], "Ecken,Umfang innen,Näherung innen,Umfang außen,Näherung außen,Mittel,Fehler innen");
        for (std::size_t i = 1; i < lines.size(); ++i) {
            // The C locale writes decimal points, so the comma separates fields and nothing else.
            std::vector<std::string> const f = split(lines[i], ',');
            ASSERT_EQ(f.size(), 7u) << lines[i];
            // The number of corners is taken from the row itself, so each row is checked against
            // what it claims to be.
            long double const n = std::stold(f[0]);
            long double const d = 2 * std::stold(radius);
            // Half the perimeter of a polygon with n corners inside a circle of radius 1, which
            // approaches pi from below; the tangent below gives the polygon outside, which
            // approaches it from above. For n = 6 the inner value is 6 * sin(30°) = 3.
            long double const innen = sinl(pi / n) * n;
            long double const aussen = tanl(pi / n) * n;
            // In the order of the columns after the corners: perimeter and approximation inside,
            // the same outside, then the mean, in which the inner value counts twice.
            double const values[5] = { double(sinl(pi / n) * d * n), double(innen), double(tanl(pi / n) * d * n), double(aussen),
                double((2 * innen + aussen) / 3) };
            for (int k = 0; k < 5; ++k) {
                // The perimeters, at k = 0 and 2, have one place. The approximations at 1 and 3
                // and the mean at 4 have six, which is why the even k = 4 is excluded.
                int const places = k % 2 == 0 && k < 4 ? 1 : 6;
                if (near_tie(values[k], places))
                    continue;
                EXPECT_EQ(f[std::size_t(k) + 1], panel(values[k], places)) << radius << " N=" << f[0] << " column " << k + 1;
                ++compared;
            }
            // Four significant digits of pi - innen; the last may differ where long double's
            // own rounding (2e-19 at pi) is a sizeable part of the error.
            long double const fehler = pi_genau - innen;
            // Rounding to four digits moves a value by up to 5 in 10,000 of itself when it begins
            // with 1.000; the factor 6e-4 leaves a little room. The constant 4e-19 takes over
            // where the error is so small that the rounding of long double dominates.
            EXPECT_NEAR(std::stold(f[6]), fehler, fehler * 6e-4L + 4e-19L) << radius << " N=" << f[0];
            // The fixed form d.ddde-dd: nine characters with the point at index 1 and the e at
            // index 5, as in 5.607e-04.
            EXPECT_TRUE(f[6].size() == 9 && f[6][1] == '.' && f[6][5] == 'e') << f[6];
        }
    }
    // Five radii with 45 rows of 5 values make 1125 comparisons. The limit lets some ties be
    // skipped but fails if the loop passed over much more.
    EXPECT_GT(compared, 1000);

    // The classic bounds: 96 corners catch pi between 3.141032 and 3.142715.
    Result const r = run(zarn_bild + " --format csv --radius 100 --ecken 96");
    // With radius 100 the perimeters are 200 times the approximations: 200 * 3.141032 = 628.2.
    EXPECT_EQ(r.out,
        "Ecken,Umfang innen,Näherung innen,Umfang außen,Näherung außen,Mittel,Fehler "
        "innen\n96,628.2,3.141032,628.5,3.142715,3.141593,5.607e-04\n");
}

// The same values in the three layouts, each compared as complete text.
TEST(ZarnBild, PrintsTablesAsColumnsCsvAndMarkdown)
{
    struct Row {
        std::string tool;
        std::string arguments;
        std::string out;
    };
    // A list or a range gives a table even if it has a single row, as 3..3 shows, and so does a
    // single number with --format. In the plain layout columns are aligned to the right and
    // separated by two blanks; the first is as wide as its longest number but at least as wide as
    // its heading. The locale changes the decimal sign in each layout, and the separator in CSV.
    for (Row const& row : {
             Row { zarn_bild, "--radius 120 --ecken 12,6",
                 "Ecken  Umfang innen  Näherung innen  Umfang außen  Näherung außen    Mittel  Fehler innen\n"
                 "   12         745.4        3.105829         771.7         3.21539  3.142349     3.576e-02\n"
                 "    6           720               3         831.4        3.464102  3.154701     1.416e-01\n" },
             Row { zarn_bild, "--radius 120 --ecken 4..5,1000000",
                 "  Ecken  Umfang innen  Näherung innen  Umfang außen  Näherung außen    Mittel  Fehler innen\n"
                 "      4         678.8        2.828427           960               4  3.218951     3.132e-01\n"
                 "      5         705.3        2.938926         871.9        3.632713  3.170188     2.027e-01\n"
                 "1000000           754        3.141593           754        3.141593  3.141593     5.168e-12\n" },
             // Falling: the first row sets the width of the column for all.
             Row { zarn_bild, "--radius 120 --ecken 100000,3",
                 " Ecken  Umfang innen  Näherung innen  Umfang außen  Näherung außen    Mittel  Fehler innen\n"
                 "100000           754        3.141593           754        3.141593  3.141593     5.168e-10\n"
                 "     3         623.5        2.598076        1247.1        5.196152  3.464102     5.435e-01\n" },
             Row { zarn_bild_de, "--radius 12,5 --ecken 3..3",
                 "Ecken  Umfang innen  Näherung innen  Umfang außen  Näherung außen    Mittel  Fehler innen\n"
                 "    3            65        2,598076         129,9        5,196152  3,464102     5,435e-01\n" },
             Row { zarn_bild_de, "--radius 120 --ecken 12,6 --format csv",
                 "Ecken;Umfang innen;Näherung innen;Umfang außen;Näherung außen;Mittel;Fehler innen\n"
                 "12;745,4;3,105829;771,7;3,21539;3,142349;3,576e-02\n"
                 "6;720;3;831,4;3,464102;3,154701;1,416e-01\n" },
             Row { zarn_bild, "--radius 120 --ecken 12 --format csv",
                 "Ecken,Umfang innen,Näherung innen,Umfang außen,Näherung außen,Mittel,Fehler innen\n"
                 "12,745.4,3.105829,771.7,3.21539,3.142349,3.576e-02\n" },
             Row { zarn_bild_de, "--radius 120 --ecken 12 --format markdown",
                 "| Ecken | Umfang innen | Näherung innen | Umfang außen | Näherung außen | Mittel | Fehler innen |\n"
                 "|---:|---:|---:|---:|---:|---:|---:|\n"
                 "| 12 | 745,4 | 3,105829 | 771,7 | 3,21539 | 3,142349 | 3,576e-02 |\n" },
         }) {
        Result const r = run(row.tool + " " + row.arguments);
        EXPECT_EQ(r.status, 0) << row.arguments << ": " << r.err;
        EXPECT_EQ(r.out, row.out) << row.arguments;
        // A successful table leaves standard error empty, so nothing gets mixed in when a caller
        // joins the streams.
        EXPECT_EQ(r.err, "") << row.arguments;
    }
}

// The list of corners, the format and the names of the pictures are all checked before anything is
// printed or drawn.
TEST(ZarnBild, RefusesBadListsBeforeDrawing)
{
    fs::path const out = scratch("never.ppm");
    // The name that the first picture of a series would get, to see that not even that one is
    // started.
    fs::path const series = scratch("never-3.ppm");
    struct Row {
        std::string arguments;
        std::string says;
    };
    // The same ending serves for many kinds of wrong list; the part before it repeats the list as
    // typed.
    std::string const expected = ": expected numbers from 3 to 2147483647 and ranges A..B, separated by commas\n";
    // Folders for the first two pictures of a series exist but the third, reihe5, does not. If the
    // names were checked one at a time, reihe3/b.ppm would already be there when the tool stops.
    fs::create_directories(out.parent_path() / "reihe3");
    fs::create_directories(out.parent_path() / "reihe4");
    // A single 2 is allowed elsewhere and stands for the circle, but in a list or a table the
    // numbers start at 3. The upper end is 2147483647, so a range to 2147483648 is refused. In the
    // row with the .gif ending the message names never-3.gif, the first name after {N} has been
    // filled in.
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
        EXPECT_FALSE(fs::exists(out.parent_path() / "reihe3" / "b.ppm")) << row.arguments;
    }
}

TEST(ZarnBild, HugeRangesAreReadAsWritten)
{
    // Two billion rows, of which the reader takes three: at once, with no list spelled out first.
    Result const r = run("(" + zarn_bild + " --radius 120 --ecken 5,3..2147483647 | head -n 4)");
    // The first column is ten characters wide, for the digits of 2147483647, although that row is
    // never reached: the width follows from the list alone. The order is that of the list, 5
    // before 3. The exit status is that of head and is not checked.
    EXPECT_EQ(r.out,
        "     Ecken  Umfang innen  Näherung innen  Umfang außen  Näherung außen    Mittel  Fehler innen\n"
        "         5         705.3        2.938926         871.9        3.632713  3.170188     2.027e-01\n"
        "         3         623.5        2.598076        1247.1        5.196152  3.464102     5.435e-01\n"
        "         4         678.8        2.828427           960               4  3.218951     3.132e-01\n");
    EXPECT_LT(r.seconds, prompt);
}

// Draws several numbers of corners in one call, with {N} in the name replaced by each, and
// compares the pictures with the recorded ones.
TEST(ZarnBild, DrawsSeriesPictureByPicture)
{
    auto const refs = read_ref_file(test_data_path("figures.ref"));
    fs::path const dir = scratch("x").parent_path();
    for (char const* radius : { "10", "100", "120", "121", "150" }) {
        // Removes the pictures of the previous radius. Otherwise a number that the tool left out
        // would be compared with an old file.
        for (char const* n : { "2", "3", "4", "6", "12", "100", "1000" })
            fs::remove(dir / ("serie-"s + n + ".ppm"));
        // Falling, to see that the pictures follow the list as given; a single N takes {N} too.
        Result const r = run(zarn_bild + " --radius " + radius + " --ecken 1000,100,12,6,4,3 --output 'serie-{N}.ppm'");
        ASSERT_EQ(r.status, 0) << radius << ": " << r.err;
        EXPECT_EQ(split(r.out, '\n').at(1).substr(0, 5), " 1000");
        EXPECT_EQ(split(r.out, '\n').at(2).substr(0, 5), "  100");
        // The circle needs a call of its own, since a list does not accept 2.
        Result const circle = run(zarn_bild + " --radius " + radius + " --ecken 2 -o 'serie-{N}.ppm'");
        ASSERT_EQ(circle.status, 0) << radius << ": " << circle.err;
        int compared = 0;
        // No size was given to the tool, so of the records with this radius just those of 305x297
        // can be compared.
        for (RefPicture const& ref : refs) {
            if (ref.words[3] != radius || ref.words[1] != "305" || ref.words[2] != "297")
                continue;
            platform::Bitmap bitmap;
            ASSERT_EQ(read_ppm(dir / ("serie-" + ref.words[4] + ".ppm"), bitmap), std::nullopt) << ref.what;
            EXPECT_EQ(compare_with(ref, bitmap), "") << ref.what;
            ++compared;
        }
        // Without this the test would pass if no record matched the filter.
        EXPECT_GE(compared, 6) << radius;
    }
}

// Sends standard output or the picture to places that cannot take it. The tool has to end with
// status 2 and the system's reason, and must not leave a picture that looks finished.
TEST(Tools, EveryFailedWriteIsAnError)
{
    fs::path const pic = scratch("full.ppm");
    fs::path const dir = pic.parent_path();
    struct Row {
        std::string command; // its standard output redirected as given
        std::string says;
        fs::path no_file; // must not exist afterwards (empty: none)
    };
    // Writing to /dev/full fails with "No space left on device", so links to it act as pictures on
    // a full disk while keeping the endings that select the format.
    fs::path const link_ppm = scratch("disk-full.ppm"), link_png = scratch("disk-full.png");
    fs::create_symlink("/dev/full", link_ppm);
    fs::create_symlink("/dev/full", link_png);
    fs::remove(scratch("serie-voll-3.ppm"));
    // Just the second picture of the series meets the full disk: the first must stay and the third
    // must not be started.
    fs::create_symlink("/dev/full", scratch("serie-voll-4.ppm"));
    // ">&-" starts the tool with standard output closed, which gives another reason than a full
    // device. Rows that end in "> out" let the printed values succeed, so the failure has to come
    // from the picture.
    for (Row const& row : {
             Row { igel_tool + " - > /dev/full", "igel: standard output: No space left on device", {} },
             Row { igel_tool + " - >&-", "igel: standard output: Bad file descriptor", {} },
             Row { igel_tool + " --help > /dev/full", "igel: standard output: No space left on device", {} },
             Row { zarn_bild + " --version > /dev/full", "zarn-bild: standard output: No space left on device", {} },
             Row { igel_tool + " --output '" + pic.string() + "' - > /dev/full", "igel: standard output: No space left on device", pic },
             Row { zarn_bild + " --radius 120 --ecken 5 > /dev/full", "zarn-bild: standard output: No space left on device", {} },
             Row { zarn_bild + " --radius 120 --ecken 5 >&-", "zarn-bild: standard output: Bad file descriptor", {} },
             Row { zarn_bild + " --help >&-", "zarn-bild: standard output: Bad file descriptor", {} },
             // The values are written before the picture is put in place.
             Row { zarn_bild + " --radius 120 --ecken 5 --output '" + pic.string() + "' > /dev/full",
                 "zarn-bild: standard output: No space left on device", pic },
             Row { zarn_bild + " --radius 120 --ecken 3..5 > /dev/full", "zarn-bild: standard output: No space left on device", {} },
             // A table of two billion rows ends at the first rows that cannot be written.
             Row { "timeout 20 env " + zarn_bild + " --radius 120 --ecken 3..2147483647 > /dev/full",
                 "zarn-bild: standard output: No space left on device", {} },
             Row { zarn_bild + " --radius 120 --ecken 3,4 --output 'voll-{N}.ppm' > /dev/full",
                 "zarn-bild: standard output: No space left on device", dir / "voll-3.ppm" },
             // A full disk says so; in a series, the pictures before stay.
             Row { zarn_bild + " --radius 120 --ecken 3,4,5 --output 'serie-voll-{N}.ppm' > out",
                 "zarn-bild: serie-voll-4.ppm: No space left on device", dir / "serie-voll-5.ppm" },
             Row { igel_tool + " --output '" + link_ppm.string() + "' - > out", "igel: " + link_ppm.string() + ": No space left on device",
                 {} },
             Row { igel_tool + " --output '" + link_png.string() + "' - > out", "igel: " + link_png.string() + ": No space left on device",
                 {} },
             Row { zarn_bild + " --radius 120 --ecken 5 --output '" + link_ppm.string() + "' > out",
                 "zarn-bild: " + link_ppm.string() + ": No space left on device", {} },
             // The helper without Qt writes through the same writer.
             Row { IGEL_PPM_TOOL " /dev/stdin '" + link_ppm.string() + "' > out",
                 "igel-ppm: " + link_ppm.string() + ": No space left on device", {} },
             // A write that failed while the script ran is the reason, also when the last flush
             // finds nothing left to write (a script that prints more than the buffer holds).
             Row { "yes gibpos | head -n 1000 | " + igel_tool + " - > /dev/full", "igel: standard output: No space left on device", {} },
             // A flush that fails at the end says why (a picture small enough to stay in the buffer).
             Row { igel_tool + " --size 1x1 --output '" + link_png.string() + "' - > out",
                 "igel: " + link_png.string() + ": No space left on device", {} },
         }) {
        // Built by hand instead of with run(), since the rows choose their own standard output.
        // "2>err" is attached to the last command of a pipeline, which is the tool in each of
        // these rows.
        std::string const line = "cd '" + dir.string() + "' && echo gibpos | " + row.command + " 2>err";
        int const raw = std::system(line.c_str());
        // A pipeline ends with the status of its last command, so this is the tool's own status.
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << row.command;
        EXPECT_EQ(slurp(dir / "err"), row.says + "\n") << row.command;
        // An empty path means that the row has no file to look for.
        if (!row.no_file.empty()) {
            EXPECT_FALSE(fs::exists(row.no_file)) << row.command;
        }
    }
    // Drawn by the row of the series before the disk was full; a later failure does not take back
    // finished pictures.
    EXPECT_TRUE(fs::exists(dir / "serie-voll-3.ppm"));
    // Nothing left beside the pictures that failed.
    for (auto const& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".ppm."), std::string::npos) << entry.path();
}

// A disk that fails to keep what was written (fsync fails): the tool says why, and the picture
// of that name stays as it was, with nothing beside it.
TEST(Tools, AFailedFsyncLeavesTheOldFile)
{
    // A folder of its own, so that the list of files at the end can be checked completely.
    fs::path const dir = scratch("fsync").parent_path() / "fsync";
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (std::string const& tool : { igel_tool + " --output alt.ppm -", zarn_bild + " --radius 120 --ecken 5 --output alt.ppm" }) {
        {
            // Written anew for each tool; the old content is what has to survive.
            std::ofstream(dir / "alt.ppm") << "old";
        }
        // The preloaded library is set with env for the tool alone, not for the shell or echo. A
        // program built with AddressSanitizer refuses to start when another library is loaded
        // before its runtime, unless verify_asan_link_order is 0.
        std::string const line = "cd '" + dir.string()
            + "' && echo gibpos | env LD_PRELOAD=" FSYNC_FEHLT " ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" " + tool
            + " >/dev/null 2>err";
        int const raw = std::system(line.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << tool;
        EXPECT_NE(slurp(dir / "err").find("alt.ppm: Input/output error"), std::string::npos) << tool << ": " << slurp(dir / "err");
        // The new picture must not take the old name before the sync has succeeded, otherwise this
        // would already be the new content.
        EXPECT_EQ(slurp(dir / "alt.ppm"), "old") << tool;
        // Besides the picture just the err file of this command may be there, so any leftover
        // temporary file fails the test whatever its name.
        for (auto const& entry : fs::directory_iterator(dir))
            EXPECT_TRUE(entry.path().filename() == "alt.ppm" || entry.path().filename() == "err") << entry.path();
    }
}

// libpng is loaded for a PNG only: a PPM, or no picture, never asks for it. Where it cannot be
// loaded, a PNG is refused before anything is drawn, and nothing is written.
TEST(Tools, LoadLibpngOnlyForAPng)
{
    fs::path const dir = scratch("png").parent_path() / "ohne-png";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Put in front of a command to make libpng fail to load; the sanitizer option is needed for a
    // preloaded library.
    std::string const ohne = "env LD_PRELOAD=" PNG_FEHLT " ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" ";
    struct Row {
        std::string command;
        int status;
        std::string err;
    };
    // Expected on standard error in the rows that write a PNG. The rows with a PPM or no picture
    // expect an empty standard error, which shows that they did not even try to load the library.
    std::string const bibliothek = "png_fehlt: libpng16.so.16\n";
    for (Row const& row : {
             Row { ohne + igel_tool + " --output x.ppm -", 0, "" },
             Row { ohne + igel_tool + " -", 0, "" },
             Row { ohne + zarn_bild + " --radius 120 --ecken 5 --output x.ppm", 0, "" },
             Row { ohne + igel_tool + " --output x.png -", 2, bibliothek + "igel: x.png: Can not access a needed shared library\n" },
             Row { ohne + zarn_bild + " --radius 120 --ecken 5 --output x.png", 2,
                 bibliothek + "zarn-bild: x.png: Can not access a needed shared library\n" },
         }) {
        // Clears the name before each row, so that the check for a missing PNG speaks for this
        // run.
        fs::remove(dir / "x.png");
        std::string const line = "cd '" + dir.string() + "' && echo gibpos | " + row.command + " >out 2>err";
        int const raw = std::system(line.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == row.status) << row.command;
        // Compares the whole text, so the order counts too: first the line about the library, then
        // the tool's own message.
        EXPECT_EQ(slurp(dir / "err"), row.err) << row.command;
        // Refused before the run: nothing printed.
        EXPECT_EQ(slurp(dir / "out").empty(), row.status != 0) << row.command;
        EXPECT_FALSE(fs::exists(dir / "x.png")) << row.command;
    }
}

// Uses scripts whose names end in .ppm, so that the format is accepted and the comparison of the
// two files is what refuses.
TEST(IgelTool, NeverReplacesTheScriptByItsPicture)
{
    // Nor does the helper without Qt.
    {
        fs::path const own = scratch("own.ppm");
        std::ofstream(own, std::ios::binary) << "vw 1\n";
        Result const r = run(IGEL_PPM_TOOL " '" + own.string() + "' '" + own.string() + "'");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "igel-ppm: " + own.string() + ": is the script itself; the picture would replace it\n");
        // The script must be unchanged, which also rules out that it was opened for writing and
        // emptied before the refusal.
        EXPECT_EQ(slurp(own), "vw 1\n");
    }
    fs::path const script = scratch("self.ppm");
    std::string const text = "# size 10x10\nvw 3\n";
    std::ofstream(script, std::ios::binary) << text;
    fs::path const other = scratch("link-to-self.ppm");
    fs::create_symlink(script, other);
    // Three ways to name one file twice: the same path, a link to it, and standard input
    // redirected from it. In the last two the names do not match, so comparing path texts would
    // not be enough.
    for (std::string const& arguments :
        { "--output '" + script.string() + "' '" + script.string() + "'", "--output '" + other.string() + "' '" + script.string() + "'",
            "--output '" + script.string() + "' - < '" + script.string() + "'" }) {
        std::string const line = igel_tool + " " + arguments + " 2>/dev/null";
        int const raw = std::system(line.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << arguments;
        EXPECT_EQ(slurp(script), text) << arguments;
    }
}

// Gathers cases at the limits of size, file name and memory.
TEST(IgelTool, EdgesOfTheSizeAndTheName)
{
    // A side of exactly 65536 pixels is a picture.
    fs::path const out = scratch("wide.ppm");
    Result const r = run(igel_tool + " --size 65536x1 --output '" + out.string() + "' -", "vw 10\r\n");
    EXPECT_EQ(r.status, 0) << r.err;
    platform::Bitmap wide;
    ASSERT_EQ(read_ppm(out, wide), std::nullopt);
    EXPECT_EQ(wide.width(), 65536);
    // The start lies in the middle column, 65536 / 2 = 32768. A line of 10 from there leaves the
    // pixel 10 further on white, so the end point is not part of the line.
    EXPECT_EQ(wide.pixel(32768, 0), platform::colors::Black);
    EXPECT_EQ(wide.pixel(32768 + 10, 0), platform::colors::White);

    // A script with a byte-order mark and its size line; a name with an invisible character.
    fs::path const script = scratch("zero\xE2\x80\x8Bwidth.igel");
    std::ofstream(script, std::ios::binary) << "\xEF\xBB\xBF# size 12x8\r\nvw 2\r\nflieg\r\n";
    Result const named = run(igel_tool + " '" + script.string() + "'");
    EXPECT_EQ(named.status, 2);
    // The invisible character in the file name is shown as an escape, so that the message cannot
    // be mistaken for one about zerowidth.igel.
    std::string const shown = script.parent_path().string() + "/zero\\u{200B}width.igel";
    EXPECT_EQ(named.err, shown + ":3: unknown command 'flieg'\n");

#if !defined(__SANITIZE_ADDRESS__)
    // Memory the process may not have is the picture's fault, not a line's (the sanitizer's
    // shadow memory does not start under such a limit). A picture of 138 MiB: any machine that
    // runs these tests has that much free, so the limit is what refuses it.
    for (std::string const& tool : { igel_tool + " --output never.ppm", zarn_bild + " --radius 120 --ecken 5 --output never.ppm" }) {
        // 6000 * 6000 pixels of 4 bytes are 144,000,000 bytes, which is 137.3 MiB and is reported
        // rounded up as 138. The limit of 100000 KiB is about 98 MiB.
        Result const limited = run("ulimit -v 100000 && " + tool + " --size 6000x6000", "vw 1\n");
        EXPECT_EQ(limited.status, 2) << tool;
        // Starts at the first colon, which leaves out the name of the tool, so one expected text
        // serves for both.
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
    // One call with its input; the message is given without its line break.
    struct Row {
        std::string command;
        std::string input;
        std::string says; // empty: drawn
    };
    // 4096 * 4096 * 4 bytes are exactly 64 MiB and fit. One more row or column adds 16 KiB, and
    // the need is rounded up to 65 MiB. Lack of memory is reported under the tool's name even if
    // the size came from the script, while a size beyond the limit of pixels is blamed on the
    // line.
    for (Row const& row : {
             Row { little + igel_tool + " --size 4096x4096", "vw 1\n", "" },
             Row { little + igel_tool + " --size 4097x4096", "vw 1\n",
                 "igel: a picture of 4097x4096 pixels needs 65 MiB of memory, but only 64 MiB are available" },
             Row { little + igel_tool, "# size 4096x4097\nvw 1\n",
                 "igel: a picture of 4096x4097 pixels needs 65 MiB of memory, but only 64 MiB are available" },
             Row { little + igel_tool, "# size 65536x65536\nvw 1\n",
                 "<stdin>:1: a picture of 65536x65536 pixels is too large; at most 268435456 pixels, each side from 1 to 65536" },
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

namespace {

// A tool started with standard error on a pseudo-terminal.
// Its standard input is a file with the input, or with through_pipe a pipe that feed() fills.
struct OnTerminal {
    // Below 0 when no process was started or its end has already been collected; the destructor
    // relies on that.
    pid_t pid = -1;
    // The test's side of the pseudo-terminal, where everything the tool writes to standard error
    // can be read.
    int master = -1;
    // The writing end of the pipe to the tool, or -1 when the input is a file or has been closed.
    int feeder = -1;
    // Grows with each read and is never shortened, so positions found in it stay valid and the
    // order of outputs can be compared later.
    std::string seen;

    // A failure to get a terminal, pipe or process leaves pid at -1, so the tests assert that it
    // is positive before they go on. The first argument has to be a path to the program, because
    // execv does not search PATH.
    OnTerminal(std::vector<std::string> const& arguments, std::string const& dir, std::string const& input, bool through_pipe = false)
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        // The other side of the terminal can be opened after both grantpt and unlockpt have
        // succeeded.
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return;
        // ptsname returns a buffer of the library that a later call may overwrite, so the name is
        // copied.
        std::string const terminal = ptsname(master);
        fs::path const in = fs::path(dir) / "terminal-in";
        std::ofstream(in, std::ios::binary) << input;
        int piped[2] = { -1, -1 };
        if (through_pipe && pipe(piped) != 0)
            return;
        // From here on two processes run this code: the child replaces itself with the tool and
        // the parent keeps the terminal's master side and the pipe.
        pid = fork();
        if (pid == 0) {
            // Not its controlling terminal: a controlling process that ends hangs the terminal
            // up, and what it wrote last could be lost before the test reads it.
            setsid();
            // O_NOCTTY is needed after setsid: a session leader without a terminal would otherwise
            // take the one it opens as its controlling terminal.
            int const t = open(terminal.c_str(), O_RDWR | O_NOCTTY);
            int const i = through_pipe ? piped[0] : open(in.c_str(), O_RDONLY);
            // While the child held a writing end itself, it would never see the end of its own
            // input.
            if (through_pipe)
                close(piped[1]);
            // Standard output goes to a file, so what the test reads from the terminal is standard
            // error alone.
            int const o = open((dir + "/terminal-out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(i, 0);
            dup2(o, 1);
            dup2(t, 2);
            if (chdir(dir.c_str()) != 0)
                _exit(127);
            // execv wants an array of pointers that ends in a null pointer. They point into the
            // strings of the arguments, which live on in the child until exec replaces it.
            std::vector<char*> argv;
            for (auto const& a : arguments)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            setenv("LC_ALL", "C", 1);
            // As a shell in a terminal starts it, whatever the test runner ignores.
            for (int const s : { SIGINT, SIGHUP, SIGTERM })
                signal(s, SIG_DFL);
            execv(argv[0], argv.data());
            // Reached if exec fails. _exit leaves out the exit handlers and buffers inherited from
            // the test program, which would otherwise run or be written twice.
            _exit(127);
        }
        // The parent gives up the reading end, which belongs to the tool, and keeps the writing
        // end for feed().
        if (through_pipe) {
            close(piped[0]);
            feeder = piped[1];
            feed(input);
        }
    }
    // Also runs when an ASSERT leaves a test early, so no tool keeps running after its test.
    ~OnTerminal()
    {
        close_input();
        // With WNOHANG a result of 0 means that the process is still running. If it has already
        // ended, this call collects it and there is nothing to kill.
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0)
            close(master);
    }

    // Writes the text in as many pieces as the pipe takes, and blocks while the pipe is full.
    // Without an open pipe, or after an error, the rest is dropped without notice; the test then
    // notices that the expected output does not come.
    void feed(std::string const& text)
    {
        for (std::size_t done = 0; done < text.size() && feeder >= 0;) {
            ssize_t const n = write(feeder, text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += std::size_t(n);
        }
    }
    // Ends the tool's standard input. Setting -1 makes a second call harmless, which the
    // destructor counts on.
    void close_input()
    {
        if (feeder >= 0)
            close(feeder);
        feeder = -1;
    }

    // Reads what the terminal shows until it contains text or the seconds have passed.
    bool wait_for(std::string const& text, double seconds)
    {
        // A steady clock, so that a change of the system time neither shortens nor lengthens the
        // wait.
        auto const end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // Searches all that has been seen so far: a text that already appeared is found at once,
        // without reading. To wait for a second appearance, a test has to search from a position
        // of its own.
        while (seen.find(text) == std::string::npos) {
            auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                return false;
            pollfd p { master, POLLIN, 0 };
            // A timeout or an interrupted poll goes back to the loop, where the remaining time
            // decides.
            if (poll(&p, 1, int(left)) <= 0)
                continue;
            char buffer[4096];
            ssize_t const n = read(master, buffer, sizeof buffer);
            // On Linux, reading the master side fails once the tool has ended and nobody holds the
            // other side; what was read before stays in seen.
            if (n <= 0)
                return false;
            seen.append(buffer, std::size_t(n));
        }
        return true;
    }

    // Waits at most the seconds for the end: the raw wait status, -1 if it did not end.
    int finish(double seconds = 10)
    {
        // The raw status is returned, since the callers need to tell an exit from an end by
        // signal.
        int status = 0;
        for (int i = 0; i < seconds * 20; ++i) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                // The number may be given to another process now, so the destructor must not send
                // a signal to it.
                pid = -1;
                // What it wrote last: the terminal may pass it on only after its end is seen.
                for (int k = 0; k < 10; ++k)
                    if (!wait_for("\x01never", 0.05))
                        usleep(20000);
                return status;
            }
            // Waits for a text that does not occur, which just reads what arrives. This keeps the
            // tool from blocking on a full terminal while it is waited for. When the terminal is
            // already closed the call returns at once, and the sleep keeps the loop from spinning.
            if (!wait_for("\x01never", 0.05))
                usleep(50000);
        }
        // For this value neither WIFEXITED nor WIFSIGNALED holds on Linux, so the callers' checks
        // fail as they should.
        return -1;
    }
};

}

// Starts work that would take very long, waits for the progress line and sends a signal. The tool
// has to die of that same signal, soon, with the old picture untouched.
TEST(Tools, LongWorkShowsProgressAndEndsBySignal)
{
    fs::path const pic = scratch("previous.ppm");
    fs::path const dir = pic.parent_path();
    std::string clears;
    // 100000 lines of 6 bytes make the 600000 bytes named in the progress lines below.
    for (int i = 0; i < 100000; ++i)
        clears += "clear\n";
    struct Row {
        std::vector<std::string> arguments;
        std::string input;
        std::string progress;
        int signal;
    };
    // The numbers in the progress text follow from the call: 3..2147483647 has 2147483645 rows,
    // and the script with the loop has 25 bytes with its line break. In the row with the shell,
    // the line that read takes is not part of the total.
    for (Row const& row :
        {
            Row { { ZARN_BILD_TOOL, "--radius", "150", "--ecken", "2147483647", "--output", pic.string() }, "",
                "of 2147483647 corners, about", SIGINT },
            Row { { ZARN_BILD_TOOL, "--radius", "150", "--ecken", "2147483647", "--output", pic.string() }, "",
                "of 2147483647 corners, about", SIGTERM },
            Row { { ZARN_BILD_TOOL, "--radius", "150", "--ecken", "3..2147483647" }, "", "of 2147483645 rows, about", SIGINT },
            Row { { IGEL_TOOL, "--size", "1024x1024", "--output", pic.string() }, clears, " of 600000 bytes of the script, about", SIGHUP },
            Row { { IGEL_TOOL, "--size", "1024x1024", "--output", pic.string() }, clears, " of 600000 bytes of the script, about", SIGINT },
            // The bytes from where standard input stood: the shell has read the first line.
            Row { { "/bin/sh", "-c", "read -r first && exec " IGEL_TOOL " --size 1024x1024 --output '" + pic.string() + "'" },
                "# read by the shell\n" + clears, " of 600000 bytes of the script, about", SIGTERM },
            // A loop of the language on one line reports as it runs, and stops as the lines do; all
            // of the script is read, so no time is promised ("about 0 s left" was false).
            Row { { IGEL_TOOL, "--output", pic.string() }, "wh 100000000 [vw 1 li 1]\n", "25 of 25 bytes of the script\033[K", SIGINT },
        }) {
        // The picture exists before the start, so the test can see whether an unfinished one
        // replaced it.
        std::ofstream(pic, std::ios::binary) << "previous";
        OnTerminal tool(row.arguments, dir.string(), row.input);
        ASSERT_GT(tool.pid, 0);
        // Also makes sure that the signal comes during the work and not before the tool is ready
        // for it.
        EXPECT_TRUE(tool.wait_for(row.progress, 30)) << row.progress << " not in: " << tool.seen;
        auto const sent = std::chrono::steady_clock::now();
        kill(tool.pid, row.signal);
        int const status = tool.finish();
        double const took = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
        // Not an exit code: a calling shell can then see that the tool was interrupted and stop
        // its own script as well.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == row.signal) << row.progress << " status " << status;
        EXPECT_LT(took, 5);
        EXPECT_EQ(slurp(pic), "previous");
        for (auto const& entry : fs::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find("previous.ppm."), std::string::npos) << entry.path();
    }
}

// Progress is meant for long work. Both tools have a terminal here and must still leave it empty.
TEST(Tools, AShortRunShowsNoProgressLine)
{
    fs::path const dir = scratch("x").parent_path();
    for (std::vector<std::string> const& arguments :
        { std::vector<std::string> { IGEL_TOOL, "--output", "short.ppm" }, { ZARN_BILD_TOOL, "--radius", "120", "--ecken", "3..50" } }) {
        OnTerminal tool(arguments, dir.string(), "# size 100x100\nclear\nvw 10\n");
        ASSERT_GT(tool.pid, 0);
        int const status = tool.finish();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << arguments.front();
        // finish() has read the terminal to the end, so an empty text means that nothing was
        // shown, not even an erased line.
        EXPECT_EQ(tool.seen, "") << arguments.front();
    }
}

// Stops a series of a thousand pictures in the middle and checks that the finished ones are whole
// and nothing half-made remains.
TEST(ZarnBild, AStoppedSeriesKeepsItsFinishedPictures)
{
    fs::path const dir = scratch("x").parent_path() / "serie";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A few tenths of a second per picture: some are done when the progress line shows.
    OnTerminal tool({ ZARN_BILD_TOOL, "--radius", "120", "--size", "64x64", "--ecken", "200000..200999", "--output", "stop-{N}.ppm" },
        dir.string(), "");
    ASSERT_GT(tool.pid, 0);
    // 200000..200999 has 1000 numbers. When this text shows, the tool is busy with the series and
    // can be interrupted.
    EXPECT_TRUE(tool.wait_for(" of 1000 pictures, about", 60)) << tool.seen;
    kill(tool.pid, SIGINT);
    int const status = tool.finish();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    int pictures = 0;
    for (auto const& entry : fs::directory_iterator(dir)) {
        std::string const name = entry.path().filename().string();
        // Files that OnTerminal itself puts into the folder.
        if (name == "terminal-in" || name == "terminal-out")
            continue;
        // Nothing else: no temporary file of the picture that was being drawn.
        EXPECT_TRUE(name.starts_with("stop-") && name.ends_with(".ppm") && name.find(".ppm.") == std::string::npos) << name;
        ++pictures;
    }
    // With no picture at all the loop below would have nothing to check.
    ASSERT_GT(pictures, 0);
    // The finished ones are the first of the list, each whole.
    for (int n = 200000; n < 200000 + pictures; ++n) {
        platform::Bitmap bitmap;
        EXPECT_EQ(read_ppm(dir / ("stop-" + std::to_string(n) + ".ppm"), bitmap), std::nullopt) << n;
        EXPECT_EQ(bitmap.width(), 64);
    }
}

TEST(IgelTool, ProgressIsErasedBeforeAnythingElseIsShown)
{
    // The lines come through a pipe; a line that clears after the first second shows the
    // progress line, and the bad one is held back until it does: no timing assumed.
    std::string script = "# size 256x256\n";
    // With the size line these make 201 lines, the number that the count below starts from.
    for (int i = 0; i < 200; ++i)
        script += "clear\n";
    fs::path const dir = scratch("x").parent_path();
    OnTerminal tool({ IGEL_TOOL }, dir.string(), script, true);
    ASSERT_GT(tool.pid, 0);
    // One more line that clears at a time until the progress shows (after its first second,
    // however slowly the tool started).
    int lines = 201;
    // Waits a tenth of a second for the progress and otherwise sends one more line, for at least
    // 30 seconds in all unless the terminal closes. The tool gets new lines to work on but no
    // error yet.
    for (int i = 0; i < 300 && !tool.wait_for(" script lines so far", 0.1); ++i) {
        tool.feed("clear\n");
        // Counts along with the tool, because the message has to name the exact line.
        ++lines;
    }
    ASSERT_NE(tool.seen.find(" script lines so far"), std::string::npos) << tool.seen;
    tool.feed("flieg\n");
    tool.close_input();
    int const status = tool.finish(30);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    // The bad word follows all counted lines, so its number is one higher.
    auto const message = tool.seen.find("<stdin>:" + std::to_string(lines + 1) + ": unknown command 'flieg'");
    ASSERT_NE(message, std::string::npos) << tool.seen;
    // The four characters are a carriage return and the terminal sequence that erases to the end
    // of the line. Standing directly before the message, they leave no rest of the progress line
    // around it.
    EXPECT_EQ(tool.seen.substr(message - 4, 4), "\r\033[K");
}

// What the script prints erases the progress line first, also while the line is still to show
// again afterwards (and standard output is not the terminal).
TEST(IgelTool, ProgressIsErasedBeforeTheScriptPrints)
{
    fs::path const dir = scratch("x").parent_path();
    // Starts with the size line alone; the lines to work on are fed one at a time.
    OnTerminal tool({ IGEL_TOOL }, dir.string(), "# size 256x256\n", true);
    ASSERT_GT(tool.pid, 0);
    std::string const progress = " script lines so far";
    for (int i = 0; i < 300 && !tool.wait_for(progress, 0.1); ++i)
        tool.feed("clear\n");
    std::size_t const first = tool.seen.find(progress);
    ASSERT_NE(first, std::string::npos) << tool.seen;
    // Marks the end of what was seen before gibpos is sent, so that a progress line found behind
    // it is a new one.
    std::size_t const printed = tool.seen.size();
    tool.feed("gibpos\n");
    // Cannot use wait_for with the progress text, since that already occurs in seen and would be
    // found at once.
    for (int i = 0; i < 300 && tool.seen.find(progress, printed) == std::string::npos; ++i) {
        tool.feed("clear\n");
        tool.wait_for("\x01never", 0.05);
    }
    std::size_t const again = tool.seen.find(progress, printed);
    ASSERT_NE(again, std::string::npos) << tool.seen;
    tool.close_input();
    int const status = tool.finish(30);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The sequence that erases the line has to come after the first progress line and before it
    // shows again. Standard output goes elsewhere, so the terminal shows nothing else in between.
    EXPECT_LT(tool.seen.find("\r\033[K", first), again) << tool.seen;
    // Clearing the picture does not move the turtle, so however many lines were fed, the position
    // is still the start.
    EXPECT_EQ(slurp(dir / "terminal-out"), "0 0 0\n");
}

// Goes through kinds of output names: odd bytes, long names, pipes, links, folders and existing
// files. Each row prepares its files, runs one command and looks at what is left.
TEST(Tools, OutputPathsAsTheStandardToolsTreatThem)
{
    fs::path const dir = scratch("x").parent_path() / "ziele";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Writable for an unprivileged user too, who must be refused a file that is not theirs to write.
    fs::permissions(dir, fs::perms::all);
    std::string const script = "# size 10x10\nvw 3\n";
    // The header of a 10x10 PPM. Behind it come 10 * 10 * 3 = 300 bytes of pixels.
    std::string const picture = "P6\n10 10\n255\n";
    auto const mode = [](fs::path const& p) { return int(fs::status(p).permissions() & fs::perms::mask); };
    // lstat looks at the name itself and not at the target of a link; a name that is not there
    // gives 0.
    auto const inode = [](fs::path const& p) {
        struct stat s { };
        return ::lstat(p.c_str(), &s) == 0 ? s.st_ino : 0;
    };
    // Tries out whether this process can run a command as another user, which normally needs root.
    bool const unprivileged = run("setpriv --reuid=nobody --regid=nogroup --clear-groups true").status == 0;
    // With ".ppm" this makes 255 bytes, the longest name that the usual Linux file systems take;
    // one more letter is too many.
    std::string const long_name(251, 'n');
    // Set by the setup of one row and read by its check, so it has to live outside both.
    ino_t before = 0;

    // The functions capture the folder and the helpers by reference and run in the loop below, not
    // when the list is built.
    struct Row {
        std::string what;
        std::function<void()> setup;
        std::string command; // run in dir with the script on standard input
        std::string says; // empty: status 0 and nothing said; else status 2 and this message
        std::function<std::string()> check; // empty if what is left is right
    };
    // Says nothing if the file begins like the expected picture, so a check can return its result
    // directly.
    auto const starts_with_picture
        = [&](fs::path const& p) { return slurp(p).substr(0, picture.size()) == picture ? "" : p.string() + " holds no picture"; };
    // The order of the rows counts in one place: the row that writes into a pipe uses the link to
    // /dev/stdout that the row before it made. The row for the umask expects 0666 without the bits
    // of 027, which is 0640.
    std::vector<Row> rows {
        { "a name that is not UTF-8 is used byte for byte", [] {}, igel_tool + " -o 'x\xE4.ppm'", "",
            [&] { return starts_with_picture(dir / "x\xE4.ppm"); } },
        { "and shown escaped", [] {}, igel_tool + " -o 'd\xE4/x.ppm'", "igel: d\\xE4/x.ppm: No such file or directory", {} },
        { "in a folder of such a name", [&] { fs::create_directory(dir / "d\xFE"); },
            zarn_bild + " --radius 100 --ecken 3,4 --size 10x10 -o 'd\xFE/b-{N}.ppm'", "",
            [&] { return starts_with_picture(dir / "d\xFE" / "b-4.ppm"); } },
        { "a name of 255 bytes", [] {}, igel_tool + " -o " + long_name + ".ppm", "",
            [&] { return starts_with_picture(dir / (long_name + ".ppm")); } },
        { "one of 256 is too long", [] {}, igel_tool + " -o " + long_name + "x.ppm", "igel: " + long_name + "x.ppm: File name too long",
            {} },
        { "a fifo is written once, directly", [&] { mkfifo((dir / "fifo.ppm").c_str(), 0644); },
            "(cat fifo.ppm > got &) && " + igel_tool + " -o fifo.ppm && sleep 0.2", "",
            [&] {
                // The exact size shows that the reader got one whole picture and nothing twice.
                // The short sleep in the command gives the reader in the background time to
                // finish.
                return fs::is_fifo(dir / "fifo.ppm") && fs::file_size(dir / "got") == picture.size() + 300
                    ? starts_with_picture(dir / "got")
                    : "the reader got no whole picture";
            } },
        { "a dangling link is refused", [&] { fs::create_symlink("nowhere.ppm", dir / "dangling.ppm"); }, igel_tool + " -o dangling.ppm",
            "igel: dangling.ppm: not writing through dangling symlink",
            [&] { return fs::is_symlink(dir / "dangling.ppm") && !fs::exists(dir / "nowhere.ppm") ? "" : "the link was replaced"; } },
        { "a loop of links is refused",
            [&] {
                fs::create_symlink("loop-b.ppm", dir / "loop-a.ppm");
                fs::create_symlink("loop-a.ppm", dir / "loop-b.ppm");
            },
            igel_tool + " -o loop-a.ppm", "igel: loop-a.ppm: Too many levels of symbolic links",
            [&] { return fs::is_symlink(dir / "loop-a.ppm") ? "" : "the loop was broken"; } },
        { "a link to a file stays, the file is replaced",
            [&] {
                std::ofstream(dir / "target.ppm") << "old";
                fs::create_symlink("target.ppm", dir / "link.ppm");
            },
            igel_tool + " -o link.ppm", "",
            [&] { return fs::is_symlink(dir / "link.ppm") ? starts_with_picture(dir / "target.ppm") : "the link was replaced"; } },
        { "a replaced file keeps its mode and becomes a new file",
            [&] {
                std::ofstream(dir / "private.ppm") << "old";
                fs::permissions(dir / "private.ppm", fs::perms(0640));
                // Remembered to show that the picture was built in a new file and put in place of
                // the old one, instead of being written into it.
                before = inode(dir / "private.ppm");
            },
            igel_tool + " -o private.ppm", "",
            [&] {
                if (mode(dir / "private.ppm") != 0640)
                    return "mode " + std::to_string(mode(dir / "private.ppm"));
                return inode(dir / "private.ppm") == before ? "the same inode" : starts_with_picture(dir / "private.ppm");
            } },
        { "a new file takes the umask", [] {}, "umask 027 && " + igel_tool + " -o new.ppm", "",
            [&] { return mode(dir / "new.ppm") == 0640 ? "" : "mode " + std::to_string(mode(dir / "new.ppm")); } },
        { "a folder is refused", [&] { fs::create_directory(dir / "folder.ppm"); }, igel_tool + " -o folder.ppm",
            "igel: folder.ppm: Is a directory", {} },
        { "the file open as standard output is appended to, not emptied",
            [&] {
                // The 7 bytes of "before" and its line break must still be in front of the picture
                // afterwards; opening the link for writing in the usual way would empty the log.
                std::ofstream(dir / "log") << "before\n";
                fs::create_symlink("/dev/stdout", dir / "stdout.ppm");
            },
            igel_tool + " -o stdout.ppm >> log", "",
            [&] { return slurp(dir / "log").substr(0, 7 + picture.size()) == "before\n" + picture ? "" : "log: " + slurp(dir / "log"); } },
        { "a link to standard output that is a pipe writes into the pipe", [] {}, igel_tool + " -o stdout.ppm | cat > piped", "",
            [&] { return slurp(dir / "piped").substr(0, picture.size()) == picture ? "" : "piped: " + slurp(dir / "piped"); } },
    };
    // Root may write to any file, so this row needs another user. The folder is open to everybody,
    // so a new file could be put in place of the old one; the refusal has to come from the mode of
    // the file itself.
    if (unprivileged) {
        rows.push_back({ "a file the user may not write is refused before drawing",
            [&] {
                std::ofstream(dir / "readonly.ppm") << "old";
                fs::permissions(dir / "readonly.ppm", fs::perms(0444));
            },
            "setpriv --reuid=nobody --regid=nogroup --clear-groups " IGEL_TOOL " -o readonly.ppm", "igel: readonly.ppm: Permission denied",
            [&] { return slurp(dir / "readonly.ppm") == "old" ? "" : "it was replaced"; } });
    } else {
        std::cerr << "The refusal of a read-only file is not tested: no user 'nobody' to run as (setpriv)\n";
    }

    // Each setup runs directly before its command, since later rows build on files that earlier
    // ones left.
    for (Row const& row : rows) {
        row.setup();
        // run() changes into the scratch folder first; the cd here goes on into the folder of this
        // test.
        Result const r = run("cd '" + dir.string() + "' && " + row.command, script);
        EXPECT_EQ(r.status, row.says.empty() ? 0 : 2) << row.what << ": " << r.err;
        EXPECT_EQ(r.err, row.says.empty() ? "" : row.says + "\n") << row.what;
        if (row.check) {
            EXPECT_EQ(row.check(), "") << row.what;
        }
        EXPECT_LT(r.seconds, prompt) << row.what;
    }
    // Nothing is left beside the pictures.
    for (auto const& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".ppm."), std::string::npos) << entry.path();
}

// Sends each signal while a temporary file is there, once for a single picture and once for a
// series. The file has to be gone afterwards, and the tool must still end by that signal.
TEST(Tools, EverySignalThatEndsTheToolRemovesItsTemporaryFile)
{
    fs::path const dir = scratch("x").parent_path() / "signale";
    // Pictures that take a while to write, so that the signal comes while the temporary file is there.
    std::vector<std::string> const single { IGEL_TOOL, "--size", "3000x3000", "--output", "bild.ppm", "-" };
    std::vector<std::string> const series { ZARN_BILD_TOOL, "--radius", "120", "--size", "3000x3000", "--ecken", "3..1000", "--output",
        "bild-{N}.ppm" };
    // Signals that end a process by default and that it can catch. SIGKILL is missing because
    // nothing can be cleaned up after it. SIGRTMIN and SIGRTMAX stand for the two ends of the
    // real-time signals.
    std::vector<int> signals { SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ,
        SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGRTMIN, SIGRTMAX };
    for (auto const* arguments : { &single, &series })
        for (int const signal_number : signals) {
            std::string const what = arguments->front() + " " + strsignal(signal_number);
            // Starts each round with an empty folder, so a temporary file found below belongs to
            // this process.
            fs::remove_all(dir);
            fs::create_directories(dir);
            std::ofstream(dir / "in") << "vw 100\n";
            pid_t const pid = fork();
            if (pid == 0) {
                // The child connects its streams itself, without a shell in between, so the signal
                // is sent to the tool and not to a shell around it.
                if (chdir(dir.c_str()) != 0 || !freopen("in", "r", stdin) || !freopen("/dev/null", "w", stdout))
                    _exit(127);
                // As a shell starts it: nothing ignored or blocked, whatever the test runner does.
                for (int s = 1; s < NSIG; ++s)
                    signal(s, SIG_DFL);
                // Blocked signals stay blocked across exec, just as ignored ones stay ignored.
                // With either, the tool would never receive the signal.
                sigset_t none;
                sigemptyset(&none);
                sigprocmask(SIG_SETMASK, &none, nullptr);
                setenv("LC_ALL", "C", 1);
                std::vector<char*> argv;
                for (auto const& a : *arguments)
                    argv.push_back(const_cast<char*>(a.c_str()));
                argv.push_back(nullptr);
                execv(argv[0], argv.data());
                _exit(127);
            }
            ASSERT_GT(pid, 0);
            // Waits for the temporary file, then sends the signal.
            bool seen = false;
            // Looks every half millisecond, for at least 30 seconds in all. A temporary file is
            // known by ".ppm." inside its name, that is, by something following the ending.
            for (int i = 0; i < 60000 && !seen; ++i) {
                for (auto const& entry : fs::directory_iterator(dir))
                    seen = seen || entry.path().filename().string().find(".ppm.") != std::string::npos;
                if (!seen)
                    usleep(500);
            }
            // An EXPECT, so that the process is still ended and collected when no file was seen.
            EXPECT_TRUE(seen) << what;
            kill(pid, signal_number);
            int status = 0;
            waitpid(pid, &status, 0);
            // Holds for signals that also write a core file: the status names the signal in the
            // same way.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << what << ": status " << status;
            for (auto const& entry : fs::directory_iterator(dir))
                EXPECT_EQ(entry.path().filename().string().find(".ppm."), std::string::npos) << what << ": " << entry.path();
        }
}

// Stops a table of two billion rows and looks at its last byte: a program that reads the output
// must not take half a row for a whole one.
TEST(ZarnBild, ATableStoppedBySignalEndsOnAWholeRow)
{
    // Rows through a pipe that is kept full: the tool waits in a write when the signal comes.
    for (int const signal_number : { SIGTERM, SIGINT }) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t const pid = fork();
        if (pid == 0) {
            // The original ends of the pipe are closed after the copy. A reading end left open in
            // the tool would hide from it that the reader has gone.
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            signal(signal_number, SIG_DFL);
            setenv("LC_ALL", "C", 1);
            execl(ZARN_BILD_TOOL, ZARN_BILD_TOOL, "--radius", "120", "--ecken", "3..2147483647", "--format", "csv", nullptr);
            _exit(127);
        }
        // Needed for the loop below to end: reading reports the end of the data once no process
        // holds a writing end any more.
        close(fds[1]);
        std::string got;
        char buffer[4096];
        // More than a pipe usually holds (64 KiB on Linux), so the tool has been writing for a
        // while and is in the middle of the table.
        while (got.size() < 200000) {
            ssize_t const n = read(fds[0], buffer, sizeof buffer);
            ASSERT_GT(n, 0);
            got.append(buffer, std::size_t(n));
        }
        // With nobody reading, the tool fills the pipe in this time and then waits inside a write.
        usleep(100000);
        kill(pid, signal_number);
        ssize_t n = 0;
        // Reads what was in the pipe and what the tool still writes on its way out. Without this
        // it could not finish a row that it had begun.
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
            got.append(buffer, std::size_t(n));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
        EXPECT_EQ(got.back(), '\n') << got.substr(got.size() - 60);
    }
}

// What the tool printed is out before its error message, on a stream they share.
TEST(Tools, WhatWasPrintedComesBeforeTheErrorMessage)
{
    // The link makes the second picture of the series fail, after the first row has been printed.
    fs::path const dir = scratch("x").parent_path();
    fs::create_symlink("/dev/full", dir / "voll-4.ppm");
    // Joins the streams inside the command, so both go to the same file and r.out keeps the order
    // in which they were written. Of the series, the row for 3 appears and the one for 4 does not,
    // since its picture could not be written.
    for (auto const& [command, shows] : {
             std::pair { igel_tool + " 2>&1", "0 0 0\n1 0 0\n<stdin>:4: unknown command 'flieg'\n"s },
             std::pair { zarn_bild + " --radius 120 --ecken 3,4,5 -o 'voll-{N}.ppm' 2>&1",
                 "Ecken  Umfang innen  Näherung innen  Umfang außen  Näherung außen    Mittel  Fehler innen\n"
                 "    3         623.5        2.598076        1247.1        5.196152  3.464102     5.435e-01\n"
                 "zarn-bild: voll-4.ppm: No space left on device\n"s },
         }) {
        Result const r = run("cd '" + dir.string() + "' && " + command, "gibpos\nvw 1\ngibpos\nflieg\n");
        EXPECT_EQ(r.status, 2) << command;
        EXPECT_EQ(r.out, shows) << command;
    }
}

// A signal the caller ignored (as nohup does with SIGHUP) stays ignored: no handler for it,
// once the handlers are in place (with the first temporary file).
TEST(Tools, ASignalTheCallerIgnoredStaysIgnored)
{
    // A folder of its own, since the series may leave any number of finished pictures before it is
    // stopped.
    fs::path const dir = scratch("x").parent_path() / "ignoriert";
    fs::remove_all(dir);
    fs::create_directories(dir);
    pid_t const pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0 || !freopen("/dev/null", "r", stdin) || !freopen("/dev/null", "w", stdout))
            _exit(127);
        // An ignored signal stays ignored across exec, which is how the tool learns the wish of
        // its caller.
        signal(SIGHUP, SIG_IGN);
        signal(SIGTERM, SIG_DFL);
        setenv("LC_ALL", "C", 1);
        // The long series is there to keep the tool running until the test ends it.
        execl(ZARN_BILD_TOOL, ZARN_BILD_TOOL, "--radius", "40", "--size", "100x100", "--ecken", "3..2000000000", "--output", "bild-{N}.ppm",
            nullptr);
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    // Reads one of the signal sets that Linux shows in hexadecimal under /proc: SigCgt for signals
    // with a handler, SigIgn for ignored ones. If the process or the line is gone, the set counts
    // as empty.
    auto const mask = [&](std::string const& key) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(in, line);)
            if (line.starts_with(key + ":"))
                return std::stoull(line.substr(key.size() + 1), nullptr, 16);
        return 0ull;
    };
    // Signal s is bit s - 1 of the set: SIGTERM, number 15, is 0x4000 and SIGHUP, number 1, is the
    // lowest bit.
    auto const bit = [](int s) { return 1ull << (s - 1); };
    // Polls for about 10 seconds at most until the handler for SIGTERM is there. Looking at SIGHUP
    // earlier would prove nothing, since no handler might be installed yet.
    for (int i = 0; i < 1000 && !(mask("SigCgt") & bit(SIGTERM)); ++i)
        usleep(10000);
    EXPECT_TRUE(mask("SigCgt") & bit(SIGTERM)) << "no handler for SIGTERM";
    EXPECT_FALSE(mask("SigCgt") & bit(SIGHUP));
    EXPECT_TRUE(mask("SigIgn") & bit(SIGHUP));
    // SIGHUP passes it by; SIGTERM ends it, by SIGTERM.
    kill(pid, SIGHUP);
    usleep(100000);
    int status = 0;
    // A result of 0 means that the process still runs, so the SIGHUP had no effect.
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << status;
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    for (auto const& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".ppm."), std::string::npos) << entry.path();
    fs::remove_all(dir);
}

// A read of the script that a signal interrupts is tried again.
TEST(IgelTool, AnInterruptedReadIsTriedAgain)
{
    // The 20000 lines without movement add 100000 bytes, so the script is not read in one go and
    // there are reads in the middle to interrupt. The last two lines give a result that is right
    // if no line was lost or read twice.
    std::string script = "# size 20x20\n";
    for (int i = 0; i < 20000; ++i)
        script += "vw 0\n";
    script += "vw 3\ngibpos\n";
    // Runs the tool twice, from the file and from a pipe. The status is that of the second run;
    // that the first one worked shows in the first of the two lines of output.
    Result const r = run("env LD_PRELOAD=" UNTERBROCHEN " ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" " + igel_tool
            + " < in; cat in | env LD_PRELOAD=" UNTERBROCHEN " ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" " + igel_tool,
        script);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "3 0 0\n3 0 0\n");
}

// A new picture directly in the root folder: made there, or refused for why the folder cannot be written.
TEST(IgelTool, ANewFileDirectlyInTheRootFolder)
{
    // Outside the scratch folder, so the test removes the file itself before and after; the
    // process id keeps the name from meeting another file.
    std::string const name = "/zarn-tools-" + std::to_string(getpid()) + ".ppm";
    fs::remove(name);
    // Whether the root folder can be written depends on the user and the machine. errno is saved
    // at once, before another call can change it.
    int const why = access("/", W_OK | X_OK) == 0 ? 0 : errno;
    Result const r = run(igel_tool + " -o " + name, "vw 1\n");
    if (why == 0) {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(slurp(name).substr(0, 2), "P6");
    } else {
        // The reason has to be the system's own for the folder, for example a lack of permission
        // or a read-only file system.
        EXPECT_EQ(r.err, "igel: " + name + ": " + strerror(why) + "\n");
    }
    fs::remove(name);
    // A temporary file would carry the name of the picture followed by a point and more.
    for (auto const& entry : fs::directory_iterator("/"))
        EXPECT_EQ(entry.path().string().find(name + "."), std::string::npos) << entry.path();
}

// The table's head goes out before the first picture of a series is drawn (of many seconds
// here), not held back until its row.
TEST(ZarnBild, ASeriesWritesTheHeadBeforeItsFirstPicture)
{
    // The pictures are named relative to this folder, into which the child changes before it
    // starts the tool.
    fs::path const dir = scratch("x").parent_path();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t const pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        signal(SIGTERM, SIG_DFL);
        setenv("LC_ALL", "C", 1);
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        // A polygon with a hundred million corners keeps the tool busy, so what arrives first
        // cannot come from a finished row.
        execl(ZARN_BILD_TOOL, ZARN_BILD_TOOL, "--radius", "120", "--size", "64x64", "--ecken", "100000000,3", "--format", "csv", "-o",
            "kopf-{N}.ppm", nullptr);
        _exit(127);
    }
    close(fds[1]);
    char buffer[4096];
    // One read returns as soon as there is something in the pipe, so it waits for the head and no
    // longer. If the head were held back, the first picture would be finished and its row would
    // arrive with it.
    ssize_t const n = read(fds[0], buffer, sizeof buffer);
    kill(pid, SIGTERM);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Checked after the process has been ended and collected, so a failure leaves nothing running.
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(buffer, std::size_t(n)), "Ecken,Umfang innen,Näherung innen,Umfang außen,Näherung außen,Mittel,Fehler innen\n");
}
