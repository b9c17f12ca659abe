/*
 * Checks how a typed radius is judged: code 0 for a number within the limits, 1 for unreadable
 * text, 2 for a number out of range, and which message each code brings.
 */
#include "app/Radius.h"

#include <gtest/gtest.h>

#include <string>

using zarn::check_message;
using zarn::check_real;

TEST(CheckReal, Table)
{
    struct Row {
        char const* text;
        int code;
        double value;
    };
    // Both limits are inclusive. 150.000000000000001 passes because its nearest double is exactly
    // 150; 1E-400 is a number too small, but 1E400 counts as unreadable. Refused text yields the
    // third argument, 100.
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
        zarn::CheckResult const got = check_real(row.text, '.', 100, 10, 150);
        EXPECT_EQ(got.code, row.code);
        EXPECT_EQ(got.value, row.value);
    }
    EXPECT_EQ(check_real("12,5", ',', 100, 10, 150).value, 12.5);
    EXPECT_EQ(check_real("12,5", '.', 100, 10, 150).code, 1);
}

TEST(CheckReal, Messages)
{
    EXPECT_EQ(check_message(0), "");
    EXPECT_EQ(check_message(1), "Allgemeiner Eingabefehler!");
    // The literal is split because a hex escape would swallow the following "e" as another digit.
    EXPECT_EQ(check_message(2),
        "Die Eingabe liegt au\xC3\x9F"
        "erhalb des zul\xC3\xA4ssigen Definitionsbereichs!");
    EXPECT_EQ(check_message(3), "");
}
