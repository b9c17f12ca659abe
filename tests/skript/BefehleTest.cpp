// What is made from the command table must keep up with it: the script fuzz target calls every
// command directly, and its dictionary names every command.

#include "skript/Befehle.h"
#include "fuzz/Direkt.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

TEST(Befehlstabelle, TheFuzzTargetCallsEveryCommand)
{
    std::set<std::string_view> befehle;
    for (igel::Befehlseintrag const& b : igel::befehlsliste())
        if (!b.schluesselwort) {
            befehle.insert(b.name);
            EXPECT_EQ(fuzz::direkte_befehle().count(b.name), 1u) << b.name << " is in the command table, but fuzz/Direkt.h cannot call it";
        }
    for (auto const& [name, aufruf] : fuzz::direkte_befehle())
        EXPECT_EQ(befehle.count(name), 1u) << name << " is called by fuzz/Direkt.h, but is no command of the table";
}

TEST(Befehlstabelle, TheFuzzDictionaryNamesEveryWord)
{
    std::ifstream in(ZARN_FUZZ_DICT);
    ASSERT_TRUE(in) << ZARN_FUZZ_DICT;
    std::set<std::string> eintraege;
    for (std::string zeile; std::getline(in, zeile);)
        if (zeile.size() >= 2 && zeile.front() == '"' && zeile.back() == '"') {
            // The dictionary's escapes: \xHH, \\ and \".
            std::string wort;
            for (std::size_t i = 1; i + 1 < zeile.size(); ++i) {
                if (zeile[i] == '\\' && zeile[i + 1] == 'x' && i + 3 < zeile.size()) {
                    wort += char(std::stoi(zeile.substr(i + 2, 2), nullptr, 16));
                    i += 3;
                } else if (zeile[i] == '\\' && i + 2 < zeile.size())
                    wort += zeile[++i];
                else
                    wort += zeile[i];
            }
            eintraege.insert(wort);
        }
    for (igel::Befehlseintrag const& b : igel::befehlsliste()) {
        // A word that takes arguments with its blank, so that the fuzzer writes one after it.
        std::string const wort = std::string(b.name) + (b.argumente.empty() ? "" : " ");
        EXPECT_EQ(eintraege.count(wort), 1u) << "fuzz/igel_script.dict lacks \"" << wort << "\"";
    }
}
