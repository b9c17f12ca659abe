#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace igel {

// A message in the user's language. The English text is the message's key in the catalogue
// (po/*.po); where the catalogue has no translation, or the language is English, it is the text.
//   text("unknown command {}") -> "unknown command {}" (English), "unbekannter Befehl {}" (German)
// Marked for xgettext with the keyword text.
char const* text(char const* englisch);

// The {} of a pattern filled with the values in turn; a {} without a value stays.
//   fuelle("{} takes {} arguments", { "vw", "1" }) -> "vw takes 1 arguments"
std::string fuelle(std::string_view muster, std::initializer_list<std::string_view> werte);

}
