#include "Trennzeichen.h"

#include "TrennzeichenTabelle.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

using zarn::trenner_tabelle::Eintrag;
using zarn::trenner_tabelle::Sprachcode;

bool buchstabe_oder_ziffer(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A script tag is one of the script codes exactly as written there ("Latn", not "latn"); the
// search runs through the codes as one string and counts only a find at a code's start.
bool ist_schrift(std::string_view teil)
{
    return teil.size() == 4 && zarn::trenner_tabelle::schriften.find(teil) % 4 == 0;
}

struct Teile {
    std::string_view sprache;
    std::string_view schrift;
    std::string_view gebiet;
};

// Splits "language[_Script][_TERRITORY]" at '_', '-', '.' or '@'. Each part is a run of ASCII
// letters and digits; the first bad one ends the name. A second part that is no script is the
// territory; what follows the territory (codeset, modifier) is passed over. No first part: no
// name.
std::optional<Teile> zerlege(std::string_view name)
{
    enum class Stelle { sprache, schrift, gebiet, ende };
    Stelle stelle = Stelle::sprache;
    Teile teile;
    while (!name.empty() && stelle != Stelle::ende) {
        std::string_view const teil = name.substr(0, name.find_first_of("_-.@"));
        if (teil.empty() || !std::all_of(teil.begin(), teil.end(), buchstabe_oder_ziffer))
            break;
        name.remove_prefix(teil.size());
        bool const weiter = !name.empty();
        if (weiter)
            name.remove_prefix(1);
        switch (stelle) {
        case Stelle::sprache:
            teile.sprache = teil;
            stelle = weiter ? Stelle::schrift : Stelle::ende;
            break;
        case Stelle::schrift:
            if (ist_schrift(teil)) {
                teile.schrift = teil;
                stelle = weiter ? Stelle::gebiet : Stelle::ende;
                break;
            }
            [[fallthrough]];
        case Stelle::gebiet:
            teile.gebiet = teil;
            stelle = Stelle::ende;
            break;
        case Stelle::ende:
            break;
        }
    }
    if (stelle == Stelle::sprache)
        return std::nullopt;
    return teile;
}

std::string klein(std::string_view text)
{
    std::string ergebnis(text);
    for (char& c : ergebnis)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return ergebnis;
}

std::string gross(std::string_view text)
{
    std::string ergebnis(text);
    for (char& c : ergebnis)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return ergebnis;
}

std::optional<char> eintrag(std::string const& schluessel)
{
    auto const& eintraege = zarn::trenner_tabelle::eintraege;
    auto const stelle = std::lower_bound(
        std::begin(eintraege), std::end(eintraege), schluessel, [](Eintrag const& e, std::string const& s) { return e.schluessel < s; });
    if (stelle == std::end(eintraege) || stelle->schluessel != schluessel)
        return std::nullopt;
    return stelle->trenner;
}

char aus_umgebung()
{
    char const* name = nullptr;
    for (char const* variable : { "LC_ALL", "LC_NUMERIC", "LANG" }) {
        name = std::getenv(variable);
        if (name && *name)
            break;
    }
    return name ? zarn::dezimaltrenner_von(name) : '.';
}

}

namespace zarn {

char dezimaltrenner_von(std::string_view name)
{
    std::optional<Teile> const teile = zerlege(name);
    if (!teile)
        return '.';
    // The language by any of its codes (two or three letters), in any case; one not in the table
    // has the point everywhere, like an unknown one.
    auto const& codes = zarn::trenner_tabelle::sprachcodes;
    std::string const code = klein(teile->sprache);
    auto const stelle
        = std::lower_bound(std::begin(codes), std::end(codes), code, [](Sprachcode const& c, std::string const& s) { return c.code < s; });
    if (stelle == std::end(codes) || stelle->code != code)
        return '.';
    std::string const sprache(stelle->sprache);
    // A script or territory without entries of its own ("Zzzz", "XX") counts as none.
    std::string const schrift(teile->schrift);
    std::string const gebiet = gross(teile->gebiet);
    // The most particular entry decides: language with script and territory, with its script,
    // with its territory, the language alone.
    if (!schrift.empty() && !gebiet.empty())
        if (auto const trenner = eintrag(sprache + '_' + schrift + '_' + gebiet))
            return *trenner;
    if (!schrift.empty())
        if (auto const trenner = eintrag(sprache + '_' + schrift))
            return *trenner;
    if (!gebiet.empty())
        if (auto const trenner = eintrag(sprache + '_' + gebiet))
            return *trenner;
    return eintrag(sprache).value_or('.');
}

// Read once, as Qt reads the environment once.
char dezimaltrenner()
{
    static char const trenner = aus_umgebung();
    return trenner;
}

}
