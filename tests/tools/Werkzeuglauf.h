#pragma once

// What the tools' tests share: the tools run by a shell with their environment fixed, a
// scratch folder for each test, and the head of zarn-bild's table as the tests expect it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace werkzeuglauf {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
    double seconds = 0;
};

// However hostile the input, a tool answers at once; the bound is generous for loaded
// machines and sanitizer builds, and still far below a hang.
constexpr double prompt = 10;

inline std::string slurp(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The scratch folder of the running test: made empty when each test starts, removed when it
// ends, passed or failed.
inline fs::path scratch_dir()
{
    return fs::temp_directory_path() / ("zarn-tools-" + std::to_string(getpid()));
}

// Runs a shell command line with the tools' environment fixed; stdout and stderr are kept apart.
inline Result run(std::string const& command, std::string const& input = {})
{
    fs::path const dir = scratch_dir();
    fs::create_directories(dir);
    {
        std::ofstream(dir / "in", std::ios::binary) << input;
    }
    std::string const d = "'" + dir.string() + "/";
    std::string const line = "cd " + d + "' && (" + command + ") <" + d + "in' >" + d + "out' 2>" + d + "err'";
    auto const start = std::chrono::steady_clock::now();
    int const raw = std::system(line.c_str());
    Result r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(dir / "out");
    r.err = slurp(dir / "err");
    return r;
}

inline std::string const igel_tool = "LC_ALL=C " IGEL_TOOL;
inline std::string const zarn_bild = "LC_ALL=C " ZARN_BILD_TOOL;
inline std::string const zarn_bild_de = "env -u LC_ALL LANG=de_DE.UTF-8 " ZARN_BILD_TOOL;

inline fs::path scratch(std::string const& name)
{
    fs::path const dir = scratch_dir();
    fs::create_directories(dir);
    fs::remove(dir / name);
    return dir / name;
}

// The head of zarn-bild's table, written out here once: the columns' titles, aligned to the
// right with two blanks between them (the mean's column eight wide, the corners' as wide as the
// largest N), or separated by the CSV separator, or as a Markdown table with its rule.
inline std::vector<std::string_view> const tabellentitel { "Ecken", "Umfang innen", "Näherung innen", "Umfang außen", "Näherung außen",
    "Mittel", "Fehler innen" };

inline std::string kopf_spalten(std::size_t ecken_breite = 5)
{
    std::string kopf;
    for (std::size_t i = 0; i < tabellentitel.size(); ++i) {
        std::string_view const titel = tabellentitel[i];
        auto const zeichen = std::size_t(std::count_if(titel.begin(), titel.end(), [](char c) { return (c & 0xC0) != 0x80; }));
        std::size_t const breite = i == 0 ? std::max(ecken_breite, zeichen) : i == 5 ? 8 : zeichen;
        kopf += std::string(i > 0 ? 2 : 0, ' ') + std::string(breite - zeichen, ' ') + std::string(titel);
    }
    return kopf + "\n";
}

inline std::string kopf_csv(char trenner = ',')
{
    std::string kopf;
    for (std::string_view const titel : tabellentitel)
        (kopf += kopf.empty() ? "" : std::string(1, trenner)) += titel;
    return kopf + "\n";
}

inline std::string kopf_markdown()
{
    std::string kopf, linie;
    for (std::string_view const titel : tabellentitel) {
        kopf += "| " + std::string(titel) + " ";
        linie += "|---:";
    }
    return kopf + "|\n" + linie + "|\n";
}

}
