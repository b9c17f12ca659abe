/*
 * Presents the recorded strokes of a run in two forms, as a German description and as an SVG
 * picture. The description counts strokes by colour and measures their extent in one pass, then
 * adds the printed lines that Gedrucktes::merke collected. The SVG takes a finished description as
 * an argument and escapes it through xml. Both write colours through hex, which turns the stored
 * order, red in the lowest byte, into #RRGGBB.
 */
#include "Zeichnung.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

namespace igel {

namespace {

// 0x00A5FF gives "#FFA500". The buffer holds exactly the seven characters and the NUL.
std::string hex(platform::Color c)
{
    char puffer[8];
    std::snprintf(puffer, sizeof puffer, "#%02X%02X%02X", unsigned(c & 0xFF), unsigned((c >> 8) & 0xFF), unsigned((c >> 16) & 0xFF));
    return puffer;
}

// "Blau (#0000FF)" for the colours with a plain name, else "#123456".
std::string farbname(platform::Color c)
{
    // The keys are in the stored byte order, so 0x0000FF is red and 0xFF0000 blue. Only an exact
    // match gets a name.
    static constexpr std::pair<platform::Color, char const*> namen[]
        = { { 0x000000, "Schwarz" }, { 0xFFFFFF, "Wei\u00DF" }, { 0x0000FF, "Rot" }, { 0x00FF00, "Gr\u00FCn" }, { 0xFF0000, "Blau" },
              { 0x00FFFF, "Gelb" }, { 0xFFFF00, "T\u00FCrkis" }, { 0xFF00FF, "Magenta" }, { 0x808080, "Grau" }, { 0x00A5FF, "Orange" } };
    for (auto const& [farbe, name] : namen)
        if (farbe == c)
            return std::string(name) + " (" + hex(c) + ")";
    return hex(c);
}

std::string linien(std::size_t n)
{
    return std::to_string(n) + (n == 1 ? " Linie" : " Linien");
}

void xml(std::string& ziel, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '&':
            ziel += "&amp;";
            break;
        case '<':
            ziel += "&lt;";
            break;
        case '>':
            ziel += "&gt;";
            break;
        case '"':
            ziel += "&quot;";
            break;
        // The cast matters where char is signed: without it the bytes of umlauts would be negative
        // and be dropped as control characters.
        default:
            // Control characters are not allowed in XML; none is in a description, but none slips through.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\t')
                ziel += c;
        }
    }
}

}

// Only the first gezeigt lines are kept but each one is counted, so zeilen is never less than the
// size of erste as long as both change only here. A single trailing newline is removed.
void Gedrucktes::merke(std::string_view zeile)
{
    if (!zeile.empty() && zeile.back() == '\n')
        zeile.remove_suffix(1);
    if (erste.size() < gezeigt)
        erste.emplace_back(zeile);
    ++zeilen;
}

std::string zeichnung_beschreibung(Striche const& striche, Groesse groesse, Gedrucktes const& gedruckt)
{
    std::string text = "Bild von " + std::to_string(groesse.breite) + " \u00D7 " + std::to_string(groesse.hoehe) + " Pixeln, Hintergrund "
        + farbname(striche.hintergrund) + ".";
    std::vector<std::pair<platform::Color, std::size_t>> farben; // in the order first drawn
    // The limits start inverted, so the first stroke replaces all four. With no strokes they stay
    // that way and are not used.
    std::int64_t x0 = std::numeric_limits<std::int64_t>::max(), y0 = x0, x1 = std::numeric_limits<std::int64_t>::min(), y1 = x1;
    for (Striche::Strich const& s : striche.liste) {
        // A linear search in a vector rather than a map, which would lose the order in which the
        // colours first appear.
        auto const f = std::find_if(farben.begin(), farben.end(), [&](auto const& p) { return p.first == s.farbe; });
        if (f == farben.end())
            farben.emplace_back(s.farbe, 1);
        else
            ++f->second;
        x0 = std::min({ x0, s.von.x, s.nach.x });
        x1 = std::max({ x1, s.von.x, s.nach.x });
        y0 = std::min({ y0, s.von.y, s.nach.y });
        y1 = std::max({ y1, s.von.y, s.nach.y });
    }
    std::size_t const n = striche.liste.size();
    if (n == 0) {
        text += " Keine Linien.";
    } else {
        // When voll is set, the list's size is given as a lower bound.
        text += " " + (striche.voll ? "Mehr als " + linien(n) : linien(n));
        if (farben.size() == 1) {
            text += n == 1 ? ", " : n == 2 ? ", beide " : ", alle ";
            text += farbname(farben.front().first);
        } else {
            text += ": ";
            for (std::size_t i = 0; i < farben.size(); ++i) {
                // Commas between the colours and "und" before the last, as in "3 Rot (#FF0000), 2
                // Blau (#0000FF) und 1 Gelb (#FFFF00)".
                if (i > 0)
                    text += i + 1 == farben.size() ? " und " : ", ";
                text += std::to_string(farben[i].second) + " " + farbname(farben[i].first);
            }
        }
        // The region in the picture's pixels, x from the left, y from the top.
        std::int64_t const bx0 = std::max<std::int64_t>(x0, 0), bx1 = std::min<std::int64_t>(x1, groesse.breite - 1);
        std::int64_t const by0 = std::max<std::int64_t>(y0, 0), by1 = std::min<std::int64_t>(y1, groesse.hoehe - 1);
        // Clipping turns a range outside the picture round: x from 210 to 250 at width 200 becomes
        // 210 to 199. A range that is partly inside, such as -20 to 250, becomes 0 to 199.
        if (bx0 > bx1 || by0 > by1)
            text += ", alle au\u00DFerhalb des Bildes.";
        else
            text += ", im Bereich von x " + std::to_string(bx0) + " bis " + std::to_string(bx1) + " und y " + std::to_string(by0) + " bis "
                + std::to_string(by1) + " (von links oben gez\u00E4hlt).";
    }
    if (gedruckt.zeilen > 0) {
        text += " Ausgegeben: ";
        for (std::size_t i = 0; i < gedruckt.erste.size(); ++i)
            text += (i > 0 ? ", \u201E" : "\u201E") + gedruckt.erste[i] + "\u201C";
        // With 8 printed lines, 5 are quoted and "und 3 weitere Zeilen" follows.
        if (std::size_t(gedruckt.zeilen) > gedruckt.erste.size())
            text += " und " + std::to_string(gedruckt.zeilen - std::int64_t(gedruckt.erste.size())) + " weitere Zeilen";
        text += ".";
    }
    return text;
}

std::string zeichnung_svg(Striche const& striche, Groesse groesse, std::string_view beschreibung)
{
    std::string const b = std::to_string(groesse.breite), h = std::to_string(groesse.hoehe);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + b + "\" height=\""
        + h + "\" viewBox=\"0 0 " + b + " " + h + "\" shape-rendering=\"crispEdges\" role=\"img\">\n<title>Igel-Bild, " + b + " \u00D7 " + h
        + " Pixel</title>\n<desc>";
    xml(svg, beschreibung);
    svg += "</desc>\n<rect width=\"" + b + "\" height=\"" + h + "\" fill=\"" + hex(striche.hintergrund) + "\"/>\n";
    char puffer[96];
    // The inner loop advances i, by at least one since the first stroke has the colour just read.
    // Only neighbouring strokes are joined, because later ones paint over earlier ones: red, blue,
    // red must stay three paths.
    for (std::size_t i = 0; i < striche.liste.size();) {
        // Lines of one colour in a row make one path.
        platform::Color const farbe = striche.liste[i].farbe;
        svg += "<path fill=\"none\" stroke=\"" + hex(farbe) + "\" stroke-width=\"1\" stroke-linecap=\"square\" d=\"";
        for (; i < striche.liste.size() && striche.liste[i].farbe == farbe; ++i) {
            Striche::Strich const& s = striche.liste[i];
            // Adding 0.5 moves a pixel's corner to its centre: (100, 25) becomes "100.5 25.5".
            // Each stroke begins with its own M, so strokes in one path are not connected.
            std::snprintf(puffer, sizeof puffer, "M%.1f %.1fL%.1f %.1f", double(s.von.x) + 0.5, double(s.von.y) + 0.5,
                double(s.nach.x) + 0.5, double(s.nach.y) + 0.5);
            svg += puffer;
        }
        svg += "\"/>\n";
    }
    svg += "</svg>\n";
    return svg;
}

}
