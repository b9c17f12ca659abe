#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace igel {

// A message in the user's language. The English text is the message's key in the catalogue
// (po/*.po); where the catalogue has no translation, or the language is English, it is the text.
//   text("unknown command {}") -> "unknown command {}" (English), "unbekannter Befehl {}" (German)
// Marked for xgettext with the keyword text.
// The language is the environment's, as gettext reads it (LANGUAGE, LC_ALL, LC_MESSAGES, LANG;
// the program calls setlocale first, or has it called by bereite_texte_vor), from the catalogue
// zarn.mo installed with the programs
// (share/locale/LANG/LC_MESSAGES beside the program's bin/, or the build tree's share/locale).
// Where there is no gettext (WebAssembly) the catalogues are compiled in, and a program picks
// one with nimm_eingebauten_katalog; English until it does.
char const* text(char const* englisch);

// What the program does once before the first text is looked up or the system's first message
// made (std::strerror): the tools read the environment's locale there rather than at their
// start, so that a run that says nothing does not load it. bereite_texte_vor runs it, once;
// text() calls it, and so must whoever asks the system for a message.
void setze_textvorbereitung(void (*vorbereitung)());
void bereite_texte_vor();

// The {} of a pattern filled with the values in turn; a {} without a value stays.
//   fuelle("{} takes {} arguments", { "vw", "1" }) -> "vw takes 1 arguments"
std::string fuelle(std::string_view muster, std::initializer_list<std::string_view> werte);

// From now on every text from this catalogue (the bytes of a .mo file as msgfmt writes it),
// whatever the environment says; an empty one gives English. For the man pages' generator.
// False, and English, when the bytes are no catalogue.
bool nimm_katalog(std::string mo);

// The catalogue of the language sprache ("de") compiled into the WebAssembly build, as
// nimm_katalog takes it; false, and the texts unchanged, where there is none (every other build).
bool nimm_eingebauten_katalog(std::string_view sprache);

}
