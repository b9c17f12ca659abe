/*
 * Checks how typed numbers are judged and which message belongs to each result code.
 */
#include "kern/Eingabe.h"

#include <gtest/gtest.h>

#include <string>

using zarn::eingabe_meldung;
using zarn::pruefe_eingabe;

TEST(PruefeEingabe, Table)
{
    struct Row {
        char const* text;
        int code;
        double value;
    };
    // Code 1 is text that is not accepted as a number, code 2 a value outside 10 to 150. Both
    // return the fallback 100. The edges are inclusive, and 1E400 counts as code 1 while 1E-400
    // counts as code 2.
    Row const rows[] = {
        { "120", 0, 120 },
        { "10", 0, 10 },
        { "150", 0, 150 },
        { "150.000000000000001", 0, 150 },
        { "9.99", 2, 100 },
        { "150.01", 2, 100 },
        { "-50", 2, 100 },
        { ".", 2, 100 },
        { "1E-400", 2, 100 },
        { "", 1, 100 },
        { "abc", 1, 100 },
        { "12a", 1, 100 },
        { "1E400", 1, 100 },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(std::string("text \"") + row.text + "\"");
        zarn::Eingabepruefung const got = pruefe_eingabe(row.text, '.', 100, 10, 150);
        EXPECT_EQ(got.fehler, row.code);
        EXPECT_EQ(got.wert, row.value);
    }
    // The comma is accepted only when it is the separator passed in.
    EXPECT_EQ(pruefe_eingabe("12,5", ',', 100, 10, 150).wert, 12.5);
    EXPECT_EQ(pruefe_eingabe("12,5", '.', 100, 10, 150).fehler, 1);
}

TEST(PruefeEingabe, Messages)
{
    EXPECT_EQ(eingabe_meldung(0), "");
    EXPECT_EQ(eingabe_meldung(1), "Allgemeiner Eingabefehler!");
    // The literal is split after \x9F because a hex escape takes in every hex digit that follows,
    // here the "e" of "erhalb".
    EXPECT_EQ(eingabe_meldung(2),
        "Die Eingabe liegt au\xC3\x9F"
        "erhalb des zul\xC3\xA4ssigen Definitionsbereichs!");
    EXPECT_EQ(eingabe_meldung(3), "");
}
