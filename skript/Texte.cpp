#include "Texte.h"

namespace igel {

char const* text(char const* englisch)
{
    return englisch;
}

std::string fuelle(std::string_view muster, std::initializer_list<std::string_view> werte)
{
    std::string out;
    auto wert = werte.begin();
    for (std::size_t i = 0; i < muster.size(); ++i) {
        if (muster[i] == '{' && i + 1 < muster.size() && muster[i + 1] == '}' && wert != werte.end()) {
            out += *wert++;
            ++i;
        } else
            out += muster[i];
    }
    return out;
}

}
