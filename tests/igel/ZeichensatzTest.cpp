/*
 * Checks that igel::utf8_zeichensatz turns a plain C or POSIX character set into C.UTF-8 and
 * leaves the other locale categories as they were. Each case starts with the listed variables
 * cleared by the fixture, sets its own, notes the effective locale per category, makes the call
 * and compares. The fixture puts the former values back afterwards.
 */
#include "igel/Zeichensatz.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>

namespace {

constexpr std::array kategorien { "LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES", "LC_PAPER", "LC_NAME",
    "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION" };
// Cleared before and restored after each case. A case that sets a variable not listed here would
// leak it into later tests.
constexpr std::array variablen { "LC_ALL", "LANG", "LC_CTYPE", "LC_NUMERIC", "LC_MESSAGES" };

// The locale a category gets from the environment, as the C library and Qt read it.
std::string wirksam(char const* kategorie)
{
    // The first non-empty value wins, so an empty LC_ALL counts as unset.
    for (char const* name : { "LC_ALL", kategorie, "LANG" })
        if (char const* wert = std::getenv(name); wert && *wert)
            return wert;
    return "C";
}

struct Fall {
    std::map<std::string, std::string> umgebung;
    std::string ctype_danach; // LC_CTYPE afterwards; the other categories stay as they were
};

void PrintTo(Fall const& fall, std::ostream* out)
{
    *out << "{";
    for (auto const& [name, wert] : fall.umgebung)
        *out << " " << name << "=" << wert;
    *out << " }";
}

class Zeichensatz : public testing::TestWithParam<Fall> {
protected:
    void SetUp() override
    {
        for (char const* v : variablen) {
            // An unset variable gets no entry, so TearDown can tell it from one set to empty.
            if (char const* wert = std::getenv(v))
                m_vorher[v] = wert;
            unsetenv(v);
        }
    }
    void TearDown() override
    {
        for (char const* v : variablen) {
            auto const alt = m_vorher.find(v);
            if (alt == m_vorher.end())
                unsetenv(v);
            else
                setenv(v, alt->second.c_str(), 1);
        }
    }

private:
    std::map<std::string, std::string> m_vorher;
};

TEST_P(Zeichensatz, OnlyTheCharacterSetOfThePlainLocaleBecomesUtf8)
{
    for (auto const& [name, wert] : GetParam().umgebung)
        setenv(name.c_str(), wert.c_str(), 1);
    // With LC_ALL=POSIX and LC_NUMERIC=de_DE.UTF-8, the effective LC_NUMERIC is POSIX; merely
    // dropping LC_ALL would turn it into de_DE.UTF-8 and fail below.
    std::map<std::string, std::string> vorher;
    for (char const* k : kategorien)
        vorher[k] = wirksam(k);

    igel::utf8_zeichensatz();

    EXPECT_EQ(wirksam("LC_CTYPE"), GetParam().ctype_danach);
    for (char const* k : kategorien) {
        if (std::string(k) != "LC_CTYPE") {
            EXPECT_EQ(wirksam(k), vorher[k]) << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Umgebungen, Zeichensatz,
    testing::Values(Fall { {}, "C.UTF-8" }, Fall { { { "LANG", "C" } }, "C.UTF-8" }, Fall { { { "LC_ALL", "C" } }, "C.UTF-8" },
        Fall { { { "LC_ALL", "POSIX" }, { "LC_NUMERIC", "de_DE.UTF-8" }, { "LANG", "de_DE.UTF-8" } }, "C.UTF-8" },
        Fall { { { "LANG", "C" }, { "LC_NUMERIC", "de_DE.UTF-8" }, { "LC_MESSAGES", "POSIX" } }, "C.UTF-8" },
        // Any other locale is left alone.
        Fall { { { "LANG", "de_DE.UTF-8" } }, "de_DE.UTF-8" }, Fall { { { "LC_ALL", "C.UTF-8" } }, "C.UTF-8" },
        Fall { { { "LANG", "C.UTF-8" }, { "LC_NUMERIC", "C" } }, "C.UTF-8" }));

}
