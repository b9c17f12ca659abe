// ppm_vergleich REF PICTURE.ppm [PRINTED.txt]: a picture and, when given, the lines printed
// while drawing it against a turtle reference (tests/data/turtle/*.ref), every gibpos line to the
// last digit. Exit status 0 when they agree, 1 when not (what differs on standard error). Used by
// the reference tests of igel-ppm and by scripts/package for the installed programs.

#include "support/RefPictures.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace referenzbilder;

namespace {

int fail(std::string const& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

}

int main(int argc, char* argv[])
{
    if (argc != 3 && argc != 4)
        return fail("usage: ppm_vergleich REF PICTURE.ppm [PRINTED.txt]");
    std::vector<RefPicture> const refs = read_ref_file(argv[1]);
    if (refs.size() != 1)
        return fail(std::string(argv[1]) + ": expected one reference picture");
    RefPicture const& ref = refs.front();

    platform::Bitmap picture;
    if (std::optional<std::string> const problem = read_ppm(argv[2], picture))
        return fail(*problem);
    std::string const difference = compare_with(ref, picture);
    if (!difference.empty())
        return fail(std::string(argv[2]) + ": " + difference + "\n" + to_ref_rows(picture));

    if (argc == 3)
        return 0;
    std::ifstream printed_file(argv[3]);
    if (!printed_file)
        return fail(std::string(argv[3]) + ": cannot be read");
    std::vector<std::string> printed;
    for (std::string line; std::getline(printed_file, line);)
        printed.push_back(line);
    std::vector<std::string> const& expected = ref.gibpos;
    int wrong = 0;
    for (std::size_t i = 0; i < std::max(printed.size(), expected.size()); ++i) {
        std::string const got = i < printed.size() ? printed[i] : "(nothing)";
        std::string const want = i < expected.size() ? expected[i] : "(nothing)";
        if (got != want) {
            std::fprintf(stderr, "line %zu: \"%s\", expected \"%s\"\n", i + 1, got.c_str(), want.c_str());
            ++wrong;
        }
    }
    return wrong == 0 ? 0 : 1;
}
