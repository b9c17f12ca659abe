#pragma once

// The picture's file: its format from the name's suffix, checked before the picture is drawn,
// written whole into a temporary file, and put in place once what was printed before it has
// arrived. Each step gives nothing, or why not, as "NAME: reason".

#include "igel/Fortschritt.h"
#include "platform/Bitmap.h"
#include "werkzeug/Werkzeug.h"

#include <optional>
#include <string>

namespace werkzeug {

enum class Bildformat { Unbekannt, Png, Ppm };
// From the suffix of the name's last part, in any case: "a/b.PNG" -> Png, "a.png/b" -> Unbekannt.
Bildformat bildformat(std::string const& pfad);

class Bilddatei {
public:
    // path: the name as given, bytes as the system takes them.
    explicit Bilddatei(std::string pfad)
        : m_pfad(std::move(pfad))
    {
    }

    // Whether the picture can be written there, asked before drawing it: a known format and a
    // file that can be made or replaced there. Nothing is opened, nothing is left behind.
    std::optional<std::string> pruefe() const;
    // Writes the bitmap into the temporary file (or the fifo, the device); discarded if that fails.
    std::optional<std::string> schreibe(platform::Bitmap const& bitmap, igel::Fortschritt const& fortschritt = {});
    // Puts the written file in place.
    std::optional<std::string> uebernimm();

private:
    std::optional<std::string> grund(int fehler) const;
    std::string m_pfad;
    Zieldatei m_ziel;
};

}
