// What both tools say: in the locale's language, numbers with the point, and their help.

#include "Werkzeuglauf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace werkzeuglauf;
using namespace std::string_literals;

namespace {

// German and American locales of the C library, made in the test's scratch folder (which goes
// when the test ends): the test machine need not have them installed. The folder for LOCPATH,
// or nothing when they cannot be made.
std::optional<std::string> gemachte_locales()
{
    fs::path const locales = scratch("locales");
    fs::create_directories(locales);
    std::string const path = "LOCPATH='" + locales.string() + "' ";
    for (char const* name : { "de_DE", "en_US" })
        run("localedef -i " + std::string(name) + " -f UTF-8 '" + (locales / (std::string(name) + ".UTF-8")).string() + "'");
    if (run("env -u LC_ALL " + path + "LANG=de_DE.UTF-8 bash -c 'printf %.1f 1'").out != "1,0"
        || run("env -u LC_ALL " + path + "LANG=en_US.UTF-8 bash -c 'printf %.1f 1'").out != "1.0")
        return std::nullopt;
    return path;
}

}

#define LOCALES_ODER_UEBERSPRINGEN(locpath)                                                                                                \
    auto const locpath = gemachte_locales();                                                                                               \
    if (!locpath)                                                                                                                          \
    GTEST_SKIP() << "no German locale can be made here: localedef needs the locales' sources, the Debian package "                         \
                    "locales (scripts/test installs it)"

TEST(Tools, NumbersKeepThePointInAGermanLocale)
{
    LOCALES_ODER_UEBERSPRINGEN(locpath);
    std::string const german = "env -u LC_ALL " + *locpath + "LANG=de_DE.UTF-8 ";

    std::string const script = "vw 10.5\nre 30.25\nvw 1e1\ngibpos\n";
    Result const c = run(igel_tool, script);
    Result const de = run(german + IGEL_TOOL, script);
    EXPECT_EQ(c.out, "19.138355052043956 -5.0377397704552624 0\n") << c.err;
    EXPECT_EQ(de.out, c.out) << de.err;
    EXPECT_EQ(run(german + IGEL_TOOL, "vw 10,5\n").status, 2);
    // The window's separator still comes from the regional settings.
    Result const bild = run(german + ZARN_BILD_TOOL " --radius 12,5 --ecken 3,96 --format csv");
    EXPECT_EQ(
        bild.out, kopf_csv(';') + "3;65;2,598076;129,9;5,196152;3,464102;5,435e-01\n96;78,5;3,141032;78,6;3,142715;3,141593;5,607e-04\n")
        << bild.err;
}

TEST(Tools, SpeakGermanUnderAGermanLocaleAndEnglishOtherwise)
{
    LOCALES_ODER_UEBERSPRINGEN(locpath);
    // The language as gettext reads it: LANGUAGE first, where the locale is not C; LC_ALL
    // before LC_MESSAGES before LANG.
    std::string const ohne = "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES " + *locpath;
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
        SCOPED_TRACE(werte);
        std::string const env = ohne + werte + " ";
        Result const hilfe = run(env + IGEL_TOOL " --help");
        Result const englisch = run(igel_tool + " --help");
        EXPECT_EQ(hilfe.status, 0);
        if (deutsch) {
            EXPECT_EQ(hilfe.out.substr(0, 8), "Aufruf: ") << hilfe.out;
            std::size_t const sh = hilfe.out.find("\n  sh ");
            ASSERT_NE(sh, std::string::npos) << hilfe.out;
            std::string const zeile = hilfe.out.substr(sh + 1, hilfe.out.find('\n', sh + 1) - sh - 1);
            // "  sh", the column's blanks, the help line.
            EXPECT_EQ(zeile.substr(zeile.find_first_not_of(' ', 4)), "Stift hoch") << zeile;
            EXPECT_NE(hilfe.out.find("\nOptionen:\n"), std::string::npos) << hilfe.out;
        } else
            EXPECT_EQ(hilfe.out, englisch.out);
    }

    // Messages: the format NAME:LINE: stays, the text after it is German. The system's part in
    // the language the C library gives it there (German where its catalogue is installed), also
    // when nothing of ours was said before it.
    std::string const de = ohne + "LANG=de_DE.UTF-8 ";
    auto const systemtext = [&](std::string const& befehl) {
        std::string const fehler = run(de + befehl).err;
        return fehler.substr(fehler.rfind(": ") + 2);
    };
    std::string const fehlt = systemtext("cat /nicht/da");
    std::string const verzeichnis = systemtext("cat /");
    struct Fall {
        std::string aufruf;
        std::string eingabe;
        std::string fehler;
    };
    for (auto const& [aufruf, eingabe, fehler] : {
             Fall { de + IGEL_TOOL, "# size 99999x1\nvw 1\n",
                 "<stdin>:1: die Größenzeile ist nicht '# size BxH', jede Seite von 1 bis 65536: '# size 99999x1'\n" },
             Fall { de + IGEL_TOOL, "vw 1\nvww 10\n", "<stdin>:2: unbekannter Befehl 'vww' – gemeint: 'vw'?\n" },
             Fall { de + IGEL_TOOL, "wh 2.5 [vw 1]\n", "<stdin>:1: wiederhole braucht eine ganze Zahl ab 0, nicht 2.5\n" },
             Fall { de + IGEL_TOOL " --size 0x5", "", "igel: ein Bild von 0x5 Pixeln wäre leer; jede Seite von 1 bis 65536\n" },
             Fall { de + IGEL_TOOL " --size 5", "", "igel: --size '5': erwartet BREITExHÖHE, jede Seite von 1 bis 65536\n" },
             Fall { de + IGEL_TOOL " a b", "", "igel: nur ein Skript auf einmal\n" },
             Fall { de + IGEL_TOOL " --farbe", "", "igel: Unbekannte Option 'farbe'.\n" },
             Fall { de + IGEL_TOOL " -o x.gif", "", "igel: x.gif: unbekanntes Bildformat (.png, .ppm oder .svg verwenden)\n" },
             Fall { de + ZARN_BILD_TOOL " --radius 120", "", "zarn-bild: --radius und --ecken sind nötig (siehe --help)\n" },
             Fall { de + ZARN_BILD_TOOL " --radius 120 --ecken 6 --format x", "", "zarn-bild: --format 'x': erwartet csv oder markdown\n" },
             Fall { de + ZARN_BILD_TOOL " --radius 120 --ecken 9..4", "",
                 "zarn-bild: --ecken '9..4': der Bereich 9..4 fällt; von der kleineren zur größeren Zahl schreiben\n" },
             Fall { de + IGEL_TOOL " /nicht/da.igel", "", "igel: /nicht/da.igel: " + fehlt },
             Fall { de + IGEL_TOOL " -o /nicht/da.ppm", "vw 1\n", "igel: /nicht/da.ppm: " + fehlt },
             Fall { de + IGEL_TOOL " /", "", "igel: /: " + verzeichnis },
             Fall { de + ZARN_BILD_TOOL " --radius 120 --ecken 6 -o /nicht/da.ppm", "", "zarn-bild: /nicht/da.ppm: " + fehlt },
         }) {
        SCOPED_TRACE(aufruf);
        Result const r = run(aufruf, eingabe);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, fehler);
    }
}

TEST(Tools, TheHelpNamesTheProgramAsCalledAndAlignsTheCommands)
{
    fs::path const dir = scratch("x").parent_path();
    fs::create_symlink(IGEL_TOOL, dir / "mein-igel");
    Result const help = run("LC_ALL=C ./mein-igel --help");
    EXPECT_EQ(help.out.substr(0, help.out.find('\n')), "Usage: ./mein-igel [options] [SCRIPT]");
    // Each description two blanks after the longest command with its arguments, counted in
    // characters (rückkehr has a letter of two bytes).
    auto const characters = [](std::string const& text, std::size_t bytes) {
        return std::size_t(std::count_if(text.begin(), text.begin() + std::ptrdiff_t(bytes), [](char c) { return (c & 0xC0) != 0x80; }));
    };
    std::size_t const first = help.out.find("\n  vw ");
    ASSERT_NE(first, std::string::npos) << help.out;
    std::istringstream lines(help.out.substr(first + 1));
    std::size_t longest = 0;
    std::vector<std::size_t> columns;
    for (std::string line; std::getline(lines, line) && !line.empty();) {
        ASSERT_EQ(line.substr(0, 2), "  ") << line;
        std::size_t const call_end = line.find("  ", 2);
        longest = std::max(longest, characters(line, call_end));
        columns.push_back(characters(line, line.find_first_not_of(' ', call_end)));
    }
    ASSERT_GT(columns.size(), 20u);
    for (std::size_t const column : columns)
        EXPECT_EQ(column, longest + 2);
}

TEST(Tools, HelpAllIsTheHelp)
{
    // Both tools list --help-all in their help; it prints the same, even with a script waiting.
    for (std::string const& tool : { igel_tool, zarn_bild }) {
        Result const help = run(tool + " --help");
        Result const all = run(tool + " --help-all", "vw 1\n");
        EXPECT_EQ(help.status, 0) << tool;
        EXPECT_NE(help.out.find("--help-all"), std::string::npos) << tool;
        EXPECT_EQ(all.status, 0) << tool << ": " << all.err;
        EXPECT_EQ(all.out, help.out) << tool;
        EXPECT_LT(all.seconds, prompt) << tool;
    }
}
