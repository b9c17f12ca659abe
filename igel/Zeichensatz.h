#pragma once

// Qt needs a UTF-8 character set and says so on standard error when the locale has another.
// Under the plain C or POSIX locale (a fresh system, a service, LC_ALL=C) the window (before
// Qt starts) and the tools switch the character set alone to C.UTF-8: the environment then
// names C.UTF-8 for LC_CTYPE and whatever was in force before for everything else, so numbers
// keep the decimal separator they had.

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include <langinfo.h>

namespace igel {

inline void utf8_zeichensatz()
{
    char const* const name = std::setlocale(LC_CTYPE, "");
    bool const schlicht = name && (std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0);
    bool const utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    std::setlocale(LC_CTYPE, "C");
    if (!schlicht || utf8)
        return;
    // LC_ALL would outrank LC_CTYPE: its value moves to LANG, and the other categories, which
    // it outranked, are cleared so that they follow LANG as they followed LC_ALL.
    char const* const alle = std::getenv("LC_ALL");
    if (alle && *alle) {
        std::string const wert = alle;
        for (char const* kategorie : { "LC_ALL", "LC_NUMERIC", "LC_TIME", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES", "LC_PAPER", "LC_NAME",
                 "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION" })
            unsetenv(kategorie);
        setenv("LANG", wert.c_str(), 1);
    }
    setenv("LC_CTYPE", "C.UTF-8", 1);
}

}
