/*
 * Reads a list of polygon corner counts and lays out one row of results per count as aligned
 * columns, CSV or a Markdown table. lies_ecken checks the list and keeps each range as its two
 * ends, so a long range takes no more memory than a short one. zeilenwerte makes the cells of one
 * row in the order of the header's titles, and Schreiber sends header and rows through the same
 * joining function. Column widths are fixed when the Schreiber is built, so the largest count must
 * be known by then.
 */
#include "Tabelle.h"

#include "kern/Archimedes.h"
#include "kern/Figur.h"
#include "platform/Extended.h"
#include "platform/Numbers.h"
#include "skript/Texte.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace tabelle {

using platform::extended;

namespace {

// The order is shared with zeilenwerte and with the width indices 0 and 5 in the Schreiber
// constructor; a moved title needs all three changed.
constexpr std::string_view kopfzeile[]
    = { "Ecken", "Umfang innen", "Näherung innen", "Umfang außen", "Näherung außen", "Mittel", "Fehler innen" };

// Characters as a terminal shows them: UTF-8 continuation bytes take no column.
std::size_t spalten(std::string_view text)
{
    // "Näherung innen" has 15 bytes but takes 14 columns, as the second byte of ä is skipped.
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The whole text must be the number: "12x", " 12", "+12" and 2147483648 give nothing. "-5" is
// read, and the callers' lower limits refuse it.
std::optional<std::int32_t> zahl(std::string_view text)
{
    std::int32_t value = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc {} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}

std::int64_t Eckenliste::anzahl() const
{
    // 64 bits, because ranges add up: 3..2147483647 written twice makes 4294967290 rows. Repeated
    // numbers count each time.
    std::int64_t n = 0;
    for (Bereich const b : bereiche)
        n += std::int64_t(b.bis) - b.von + 1;
    return n;
}

std::int32_t Eckenliste::groesstes() const
{
    // Looking at bis is enough, since lies_ecken refuses falling ranges. An empty list gives 0.
    std::int32_t n = 0;
    for (Bereich const b : bereiche)
        n = std::max(n, b.bis);
    return n;
}

Gelesen lies_ecken(std::string_view text)
{
    Eckenliste liste;
    // Settled from the whole text before the first item, because the lower limit depends on it:
    // "2" passes, "2,6" does not.
    liste.reihe = text.find(',') != std::string_view::npos || text.find("..") != std::string_view::npos;
    std::string_view rest = text;
    for (;;) {
        std::size_t const komma = rest.find(',');
        std::string_view const item = rest.substr(0, komma);
        std::size_t const punkte = item.find("..");
        auto const von = zahl(item.substr(0, punkte));
        auto const bis = punkte == std::string_view::npos ? von : zahl(item.substr(punkte + 2));
        if (!liste.reihe) {
            if (!von || *von < 2)
                return { std::nullopt, igel::text("expected a whole number from 2 to 2147483647") };
        } else if (!von || !bis || *von < 3 || *bis < 3) {
            return { std::nullopt, igel::text("expected numbers from 3 to 2147483647 and ranges A..B, separated by commas") };
        } else if (*bis < *von) {
            return { std::nullopt,
                igel::fuelle(igel::text("the range {} falls; write it from the smaller number to the larger"), { item }) };
        }
        liste.bereiche.push_back({ *von, *bis });
        if (komma == std::string_view::npos)
            break;
        // After a trailing comma the rest is empty and the loop runs once more, so "6," is refused
        // like "6,,12".
        rest.remove_prefix(komma + 1);
    }
    return { liste, {} };
}

std::optional<Format> lies_format(std::string_view text)
{
    if (text == "csv")
        return Format::Csv;
    if (text == "markdown")
        return Format::Markdown;
    return std::nullopt;
}

std::vector<std::string> zeilenwerte(double radius, std::int32_t ecken, char trennzeichen)
{
    zarn::Anzeige const innen = zarn::auswertung(radius, ecken, trennzeichen);
    zarn::Werte const aussen = zarn::berechne_aussen(radius, ecken);
    zarn::Schranken const genau = zarn::schranken(ecken);
    return {
        innen.ecken,
        innen.umfang,
        innen.naeherung,
        platform::format_pattern(aussen.umfang, 1, trennzeichen),
        platform::format_pattern(aussen.naeherung, 6, trennzeichen),
        platform::format_pattern(double(genau.mittel()), 6, trennzeichen),
        zarn::wissenschaftlich(genau.fehler_innen(), trennzeichen),
    };
}

// With a decimal comma the CSV fields are parted by semicolons, so 831,4 stays one field without
// quotes.
Schreiber::Schreiber(Format format, char trennzeichen, std::int32_t groesstes)
    : m_format(format)
    , m_trenner(trennzeichen == ',' ? ';' : ',')
{
    // The widest numbers: 2r N tan(180/N) is at most 1558.8 (r = 150, N = 3), the quotient
    // at most 5.196152, the error like 5.435e-01; every header but the mean's is as wide.
    std::size_t const ecken = std::to_string(groesstes).size();
    for (std::string_view const titel : kopfzeile)
        m_breiten.push_back(spalten(titel));
    m_breiten[0] = std::max(m_breiten[0], ecken);
    m_breiten[5] = std::max(m_breiten[5], std::size_t(8));
}

std::string Schreiber::verbinde(std::vector<std::string> const& felder) const
{
    std::string line;
    for (std::size_t i = 0; i < felder.size(); ++i) {
        switch (m_format) {
        case Format::Csv:
            if (i > 0)
                line += m_trenner;
            line += felder[i];
            break;
        case Format::Markdown:
            line += "| " + felder[i] + " ";
            break;
        case Format::Spalten:
            if (i > 0)
                line += "  ";
            // The min keeps the unsigned difference from wrapping when a cell is wider than its
            // column; such a cell gets no padding.
            line.append(m_breiten[i] - std::min(m_breiten[i], spalten(felder[i])), ' ');
            line += felder[i];
            break;
        }
    }
    if (m_format == Format::Markdown)
        line += "|";
    return line + "\n";
}

std::string Schreiber::kopf() const
{
    std::string const titel = verbinde(std::vector<std::string>(std::begin(kopfzeile), std::end(kopfzeile)));
    if (m_format != Format::Markdown)
        return titel;
    std::string linie;
    for (std::size_t i = 0; i < std::size(kopfzeile); ++i)
        linie += "|---:";
    return titel + linie + "|\n";
}

std::string Schreiber::zeile(std::vector<std::string> const& felder) const
{
    return verbinde(felder);
}

}
