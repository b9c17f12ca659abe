#pragma once

// For the separator's generator and its test against Qt: every code Qt takes for each
// language, two or three letters in lower case, indexed by QLocale::Language:
//   sprachcodes()[QLocale::German] holds "de", "deu" and any other code Qt takes for German

#include <QLocale>
#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace zarn {

inline std::vector<std::vector<std::string>> sprachcodes()
{
    std::vector<std::vector<std::string>> codes(std::size_t(QLocale::LastLanguage) + 1);
    std::string const buchstaben = "abcdefghijklmnopqrstuvwxyz";
    auto nimm = [&](std::string const& code) {
        int const l = QLocale::codeToLanguage(QString::fromStdString(code));
        if (l > QLocale::C)
            codes[std::size_t(l)].push_back(code);
    };
    for (char a : buchstaben)
        for (char b : buchstaben) {
            nimm(std::string { a, b });
            for (char c : buchstaben)
                nimm(std::string { a, b, c });
        }
    return codes;
}

}
