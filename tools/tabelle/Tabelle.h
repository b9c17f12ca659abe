#pragma once

// zarn-bild's worksheet: the corners of a list and ranges ("6,12,24", "3..20", mixed) read
// without spelling out the ranges, and one table row per N with the inscribed and the
// circumscribed polygon's perimeter and quotient.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabelle {

// One item of the list: from von to bis, both included (von == bis for a single N).
struct Bereich {
    std::int32_t von = 0;
    std::int32_t bis = 0;
};

// The list as given; the numbers are taken item by item in the order written.
struct Eckenliste {
    std::vector<Bereich> bereiche;
    // A list or a range was written (not just one number).
    bool reihe = false;

    // How many N in all (a range up to 2^31 - 1 counts as that many rows).
    std::int64_t anzahl() const;
    // The largest N.
    std::int32_t groesstes() const;

    // Calls f(N) for every N in order; stops when f returns false. False then.
    template <typename F>
    bool fuer_jedes(F&& f) const
    {
        for (Bereich const b : bereiche)
            for (std::int64_t n = b.von; n <= b.bis; ++n)
                if (!f(std::int32_t(n)))
                    return false;
        return true;
    }
};

// Reads "N", "N,M,...", "A..B" and mixtures; every N of a list or range from 3 to 2^31 - 1,
// a single N from 2. The list, or the message after "--ecken 'text': ".
//   "6,12,24" -> 6, 12, 24;  "3..5,10" -> 3, 4, 5, 10;  "20..3" -> "the range 20..3 falls"
struct Gelesen {
    std::optional<Eckenliste> liste;
    std::string fehler;
};
Gelesen lies_ecken(std::string_view text);

enum class Format { Spalten, Csv, Markdown };
// "csv", "markdown", or nothing for anything else.
std::optional<Format> lies_format(std::string_view text);

// One row: corners, then inscribed perimeter and quotient, then circumscribed perimeter and
// quotient, the numbers as the window's panel shows them ("###.#", "#.######"), then the mean
// (2 innen + aussen) / 3 ("#.######") and the inner bound's error pi - innen (four significant
// digits, zarn::wissenschaftlich), both from the quotients in extended precision.
//   r = 120, N = 6: "6", "720", "3", "831.4", "3.464102", "3.154701", "1.416e-01"
std::vector<std::string> zeilenwerte(double radius, std::int32_t ecken, char trennzeichen);

// Writes the rows of a table: the header first, then one line per row.
class Schreiber {
public:
    // groesstes: the largest N, so that aligned columns stay aligned without reading ahead.
    Schreiber(Format format, char trennzeichen, std::int32_t groesstes);
    std::string kopf() const;
    std::string zeile(std::vector<std::string> const& felder) const;

private:
    std::string verbinde(std::vector<std::string> const& felder) const;
    Format m_format;
    char m_trenner;
    std::vector<std::size_t> m_breiten;
};

}
