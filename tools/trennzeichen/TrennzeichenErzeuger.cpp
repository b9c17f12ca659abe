// Writes app/kern/TrennzeichenTabelle.h from the locale data of the Qt it is built with, and checks
// that dezimaltrenner_von() gives what Qt gives for every language, script and territory Qt
// knows, in every combination.
//   trennzeichen_erzeuger --schreibe DATEI   the table, after checking its rule against Qt
//   trennzeichen_erzeuger --pruefe           the built lookup against Qt, every combination
// scripts/trennzeichen runs both.

#include "Sprachcodes.h"
#include "kern/Trennzeichen.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

int const sprachen = QLocale::LastLanguage + 1;
int const schriften = QLocale::LastScript + 1;
int const gebiete = QLocale::LastTerritory + 1;

// The separator as the program takes it: one ASCII character, else the point.
char trenner(QString const& zeichen)
{
    if (zeichen.size() == 1 && zeichen.at(0).unicode() < 0x80)
        return char(zeichen.at(0).unicode());
    return '.';
}

// What Qt gives for a language, script and territory (0: none given), as for a name of them.
// A name whose language has no data gives the C locale, which the constructor from numbers only
// does when the default locale is C: main() sets it so.
char von_qt(int sprache, int schrift, int gebiet)
{
    return trenner(QLocale(QLocale::Language(sprache), QLocale::Script(schrift), QLocale::Territory(gebiet)).decimalPoint());
}

std::string code(int sprache)
{
    return QLocale::languageToCode(QLocale::Language(sprache)).toStdString();
}

std::string schriftcode(int schrift)
{
    return QLocale::scriptToCode(QLocale::Script(schrift)).toStdString();
}

std::string gebietscode(int gebiet)
{
    return QLocale::territoryToCode(QLocale::Territory(gebiet)).toStdString();
}

// The name of a combination, as the environment would give it.
std::string name(std::string const& sprache, int schrift, int gebiet)
{
    std::string ergebnis = sprache;
    if (schrift != 0)
        ergebnis += '_' + schriftcode(schrift);
    if (gebiet != 0)
        ergebnis += '_' + gebietscode(gebiet);
    return ergebnis;
}

// The lookup of Trennzeichen.cpp over the table in the making.
char nach_regel(std::map<std::string, char> const& eintraege, std::string const& sprache, int schrift, int gebiet)
{
    auto trenner_fuer = [&](std::string const& schluessel) -> std::optional<char> {
        auto const stelle = eintraege.find(schluessel);
        return stelle == eintraege.end() ? std::nullopt : std::optional<char>(stelle->second);
    };
    if (schrift != 0 && gebiet != 0)
        if (auto const t = trenner_fuer(sprache + '_' + schriftcode(schrift) + '_' + gebietscode(gebiet)))
            return *t;
    if (schrift != 0)
        if (auto const t = trenner_fuer(sprache + '_' + schriftcode(schrift)))
            return *t;
    if (gebiet != 0)
        if (auto const t = trenner_fuer(sprache + '_' + gebietscode(gebiet)))
            return *t;
    return trenner_fuer(sprache).value_or('.');
}

std::string zeichen_literal(char c)
{
    return c == '\'' || c == '\\' ? std::string("'\\") + c + "'" : std::string("'") + c + "'";
}

int schreibe(char const* datei)
{
    std::map<std::string, char> eintraege;
    std::vector<bool> mit_eintrag(sprachen, false);
    long verglichen = 0;
    for (int l = 2; l < sprachen; ++l) {
        std::vector<char> r(std::size_t(schriften) * gebiete);
        auto at = [&](int s, int t) -> char& { return r[std::size_t(s) * gebiete + t]; };
        bool nur_punkt = true;
        for (int s = 0; s < schriften; ++s)
            for (int t = 0; t < gebiete; ++t) {
                at(s, t) = von_qt(l, s, t);
                nur_punkt = nur_punkt && at(s, t) == '.';
            }
        verglichen += long(schriften) * gebiete;
        if (nur_punkt)
            continue;
        mit_eintrag[l] = true;
        std::string const sprache = code(l);
        char const grund = at(0, 0);
        eintraege[sprache] = grund;
        for (int t = 1; t < gebiete; ++t)
            if (at(0, t) != grund)
                eintraege[sprache + '_' + gebietscode(t)] = at(0, t);
        // A script of the language's own, other than its first, has an entry even when it agrees,
        // so that its territories follow it rather than the language's.
        QLocale const ohne(QLocale::Language(l), QLocale::AnyScript, QLocale::AnyTerritory);
        for (int s = 1; s < schriften; ++s) {
            QLocale const mit(QLocale::Language(l), QLocale::Script(s), QLocale::AnyTerritory);
            bool const eigen = mit.language() == l && mit.script() == s && s != ohne.script();
            if (eigen || at(s, 0) != grund)
                eintraege[sprache + '_' + schriftcode(s)] = at(s, 0);
        }
        for (int s = 1; s < schriften; ++s)
            for (int t = 1; t < gebiete; ++t)
                if (nach_regel(eintraege, sprache, s, t) != at(s, t))
                    eintraege[sprache + '_' + schriftcode(s) + '_' + gebietscode(t)] = at(s, t);
        for (int s = 0; s < schriften; ++s)
            for (int t = 0; t < gebiete; ++t)
                if (nach_regel(eintraege, sprache, s, t) != at(s, t)) {
                    std::cerr << "the rule misses " << name(sprache, s, t) << '\n';
                    return 1;
                }
    }

    // Every code Qt takes for a language of the table, with the language's first code.
    std::vector<std::pair<std::string, std::string>> codes;
    std::vector<std::vector<std::string>> const alle_codes = zarn::sprachcodes();
    for (int l = 2; l < sprachen; ++l)
        if (mit_eintrag[std::size_t(l)])
            for (std::string const& c : alle_codes[std::size_t(l)])
                codes.emplace_back(c, code(l));
    std::sort(codes.begin(), codes.end());

    // Territory codes: each one Qt takes is the code of its territory, so the table needs no other.
    std::string zeichen = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (char a : zeichen)
        for (char b : zeichen) {
            for (std::string const& c : { std::string { a, b } }) {
                int const t = QLocale::codeToTerritory(QString::fromStdString(c));
                if (t != 0 && gebietscode(t) != c) {
                    std::cerr << "territory code " << c << " is not its territory's own\n";
                    return 1;
                }
            }
            for (char c : zeichen) {
                std::string const k { a, b, c };
                int const t = QLocale::codeToTerritory(QString::fromStdString(k));
                if (t != 0 && gebietscode(t) != k) {
                    std::cerr << "territory code " << k << " is not its territory's own\n";
                    return 1;
                }
            }
        }

    std::ofstream aus(datei);
    aus << "#pragma once\n\n"
        << "// Made by tools/trennzeichen/TrennzeichenErzeuger.cpp from the locale data of Qt " << qVersion()
        << " (scripts/trennzeichen makes it anew).\n"
        << "// Of every language whose decimal separator is not the point everywhere: the separator of the\n"
        << "// language alone, and where it differs, that of a territory, of a script, of a script and\n"
        << "// territory; a script of the language's own is always listed. Sorted for a binary search.\n\n"
        << "#include <string_view>\n\n"
        << "namespace zarn::trenner_tabelle {\n\n"
        << "struct Sprachcode {\n    std::string_view code;\n    std::string_view sprache;\n};\n\n"
        << "struct Eintrag {\n    std::string_view schluessel;\n    char trenner;\n};\n\n"
        << "// Every script code Qt knows, four letters each; \"Zzzz\" names no script but is one in a name.\n"
        << "inline constexpr std::string_view schriften = \"Zzzz\"";
    for (int s = 1; s < schriften; ++s)
        aus << (s % 16 == 1 ? "\n    \"" : "") << schriftcode(s) << (s % 16 == 0 || s + 1 == schriften ? "\"" : "");
    aus << ";\n\n// Each code of a language, the language's first.\ninline constexpr Sprachcode sprachcodes[] = {\n";
    for (auto const& [c, l] : codes)
        aus << "    { \"" << c << "\", \"" << l << "\" },\n";
    aus << "};\n\ninline constexpr Eintrag eintraege[] = {\n";
    for (auto const& [schluessel, t] : eintraege)
        aus << "    { \"" << schluessel << "\", " << zeichen_literal(t) << " },\n";
    aus << "};\n\n}\n";
    std::cout << verglichen << " combinations of " << sprachen - 2 << " languages, " << schriften << " scripts, " << gebiete
              << " territories; " << std::count(mit_eintrag.begin(), mit_eintrag.end(), true) << " languages, " << codes.size()
              << " language codes, " << eintraege.size() << " entries\n";
    return aus.good() ? 0 : 1;
}

// The built lookup against Qt for every combination, by the language's every code.
int pruefe()
{
    std::vector<std::vector<std::string>> const alle_codes = zarn::sprachcodes();
    long verglichen = 0;
    long falsch = 0;
    for (int l = 2; l < sprachen; ++l) {
        std::vector<std::string> const& codes = alle_codes[std::size_t(l)];
        for (int s = 0; s < schriften; ++s)
            for (int t = 0; t < gebiete; ++t) {
                char const qt = von_qt(l, s, t);
                for (std::string const& c : codes) {
                    ++verglichen;
                    std::string const n = name(c, s, t);
                    if (zarn::dezimaltrenner_von(n) != qt && ++falsch <= 20)
                        std::cerr << n << ": Qt '" << qt << "', here '" << zarn::dezimaltrenner_von(n) << "'\n";
                }
            }
    }
    std::cout << verglichen << " names compared, " << falsch << " differ\n";
    return falsch == 0 ? 0 : 1;
}

}

int main(int argc, char** argv)
{
    QLocale::setDefault(QLocale::c());
    std::string const was = argc > 1 ? argv[1] : "";
    if (was == "--schreibe" && argc == 3)
        return schreibe(argv[2]);
    if (was == "--pruefe" && argc == 2)
        return pruefe();
    std::cerr << "usage: trennzeichen_erzeuger --schreibe FILE | --pruefe\n";
    return 2;
}
