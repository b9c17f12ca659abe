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

int melde(std::string const& meldung)
{
    std::fprintf(stderr, "%s\n", meldung.c_str());
    return 1;
}

}

int main(int argc, char* argv[])
{
    if (argc != 3 && argc != 4)
        return melde("usage: ppm_vergleich REF PICTURE.ppm [PRINTED.txt]");
    std::vector<RefPicture> const referenzen = read_ref_file(argv[1]);
    if (referenzen.size() != 1)
        return melde(std::string(argv[1]) + ": expected one reference picture");
    RefPicture const& referenz = referenzen.front();

    platform::Bitmap bild;
    if (std::optional<std::string> const problem = read_ppm(argv[2], bild))
        return melde(*problem);
    std::string const unterschied = compare_with(referenz, bild);
    if (!unterschied.empty())
        return melde(std::string(argv[2]) + ": " + unterschied + "\n" + to_ref_rows(bild));

    if (argc == 3)
        return 0;
    std::ifstream gedruckte_datei(argv[3]);
    if (!gedruckte_datei)
        return melde(std::string(argv[3]) + ": cannot be read");
    std::vector<std::string> gedruckt;
    for (std::string zeile; std::getline(gedruckte_datei, zeile);)
        gedruckt.push_back(zeile);
    std::vector<std::string> const& erwartet = referenz.gibpos;
    int falsch = 0;
    for (std::size_t i = 0; i < std::max(gedruckt.size(), erwartet.size()); ++i) {
        std::string const bekommen = i < gedruckt.size() ? gedruckt[i] : "(nothing)";
        std::string const gewollt = i < erwartet.size() ? erwartet[i] : "(nothing)";
        if (bekommen != gewollt) {
            std::fprintf(stderr, "line %zu: \"%s\", expected \"%s\"\n", i + 1, bekommen.c_str(), gewollt.c_str());
            ++falsch;
        }
    }
    return falsch == 0 ? 0 : 1;
}
