#pragma once

// The catalogues compiled in where there is no gettext (WebAssembly): each po/LANG.po as msgfmt
// compiles it, generated at build time (po/CMakeLists.txt).

#include <cstddef>
#include <span>

namespace igel {

struct Eingebauter_katalog {
    char const* sprache; // "de"
    char const* daten; // the .mo file's bytes
    std::size_t laenge;
};

std::span<Eingebauter_katalog const> eingebaute_kataloge();

}
