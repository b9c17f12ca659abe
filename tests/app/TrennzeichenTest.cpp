#include "kern/Trennzeichen.h"

#include <gtest/gtest.h>

#include <string>

// Fixed values, read off Qt 6.4's number formats; TrennzeichenQtTest compares with Qt itself.
TEST(Dezimaltrenner, NamesGiveTheirLocalesSeparator)
{
    struct Row {
        char const* name;
        char trenner;
    };
    Row const rows[] = {
        { "de_DE.UTF-8", ',' },
        { "de", ',' },
        { "de-AT", ',' },
        { "de_CH", '.' },
        { "de_LI.UTF-8@euro", '.' },
        { "en_US", '.' },
        { "en", '.' },
        { "en_DE", ',' },
        { "fr", ',' },
        { "pt_BR.ISO-8859-1", ',' },
        { "es_MX", '.' },
        { "es_419", '.' },
        { "es", ',' },
        // case: the language and territory in any case, the script only as written
        { "DE_de", ',' },
        { "dE-cH", '.' },
        { "de_Cyrl_CH", '.' },
        { "de_cyrl_CH", ',' },
        // three-letter codes, old codes
        { "deu_CH", '.' },
        { "ger", ',' },
        { "fre", ',' },
        { "in", ',' },
        // scripts and modifiers
        { "sr_RS@latin", ',' },
        { "sr_Latn_RS", ',' },
        { "az_Latn_IR", ',' },
        { "az_IR", '.' },
        { "uz_Arab", '.' },
        { "de_Zzzz_CH", '.' },
        { "de_Xxxx_CH", ',' },
        // four letters across two codes ("LatnLepc") are no script: the part is the territory
        { "de_atnL_CH", ',' },
        // separators that are not ASCII
        { "ar_EG", '.' },
        { "ar_DZ", ',' },
        { "fa", '.' },
        // a second part that is neither script nor known territory is passed over
        { "de.UTF-8", ',' },
        { "en.DE", ',' },
        { "de_XX", ',' },
        { "de_", ',' },
        // no locale: the C locale's point
        { "C", '.' },
        { "C.UTF-8", '.' },
        { "POSIX", '.' },
        { "", '.' },
        { "xx_DE", '.' },
        { "german", '.' },
        { "_de", '.' },
        { "d", '.' },
        { "d\xE9_DE", '.' },
        { "de\xE9", '.' },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(std::string("name \"") + row.name + "\"");
        EXPECT_EQ(zarn::dezimaltrenner_von(row.name), row.trenner);
    }
}
