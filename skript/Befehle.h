#pragma once

#include <span>
#include <string_view>

namespace igel {

// What a script can say: every command and keyword, as the help, the man pages, the web page and
// the fuzz target list them. The help line is the English text, the catalogue's key (Texte.h).
//   { "vw", "S", "forward by S, drawing while the pen is down", fuellt_bild = false }
struct Befehlseintrag {
    std::string_view name;
    std::string_view argumente; // as the help shows them: "X Y Z"
    char const* hilfe;
    bool fuellt_bild = false; // clear, clearscreen
    bool schluesselwort = false; // a word of the language, not a turtle operation
};

std::span<Befehlseintrag const> befehlsliste();

}
