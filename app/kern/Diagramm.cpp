/*
 * Builds the convergence picture as one SVG string, appended in painting order: grid and axis
 * numbers, the two limit lines, the curves, the mark of the current N, the legend; what comes
 * later lies on top. Corner counts and errors become positions through x_von and y_von, and zahl
 * writes the coordinates. The errors come from zarn::schranken, while ausduennen prepares the list
 * of N for a caller before it is passed to svg. Nothing is kept between calls.
 */
#include "Diagramm.h"

#include "Archimedes.h"

#include <algorithm>
#include <cmath>

namespace zarn::diagramm {

namespace {

double const lg3 = std::log10(3.0);
constexpr double unten_exponent = -18;
constexpr double oben_exponent = 1;

double zehn_hoch(int exponent)
{
    double p = 1;
    for (int i = 0; i < (exponent < 0 ? -exponent : exponent); ++i)
        p *= 10;
    return exponent < 0 ? 1 / p : p;
}

double x_von(double n)
{
    // lg 3 maps to the left edge and 6, the lg of a million, to the right one: n = 1000 gives 90 +
    // 2.5229 / 5.5229 * 600 = 364.083. An n below 3 would fall left of the frame.
    return links + (std::log10(n) - lg3) / (6 - lg3) * breite;
}

double y_von(double fehler)
{
    // An error of zero has no logarithm and is put at the bottom edge, as is anything below
    // 10^-18. SVG's y grows downward, so large errors lie at the top, each power of ten taking 20
    // units: 5e-7 gives 40 + 7.301 * 20 = 186.021.
    double const e = fehler > 0 ? std::clamp(std::log10(fehler), unten_exponent, oben_exponent) : unten_exponent;
    return oben + (oben_exponent - e) / (oben_exponent - unten_exponent) * hoehe;
}

// Three decimals and a point, whatever the locale.
std::string zahl(double wert)
{
    // Works on whole thousandths, so a carry from rounding reaches the integer part. The sign is
    // kept apart because -250 / 1000 would lose it: -0.25 becomes "-0.250". The remainder is
    // padded to three digits: 40.007 has the remainder 7, written "007".
    long long const tausendstel = std::llround(wert * 1000);
    long long const betrag = tausendstel < 0 ? -tausendstel : tausendstel;
    std::string rest = std::to_string(betrag % 1000);
    rest.insert(0, 3 - rest.size(), '0');
    return (tausendstel < 0 ? "-" : "") + std::to_string(betrag / 1000) + "." + rest;
}

std::string hoch(int exponent)
{
    // Strings rather than characters, since each superscript takes several bytes in UTF-8. -16
    // gives "10⁻¹⁶".
    static char const* const ziffern[] = { "⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹" };
    std::string text = exponent < 0 ? "⁻" : "";
    for (char const c : std::to_string(exponent < 0 ? -exponent : exponent))
        text += ziffern[c - '0'];
    return "10" + text;
}

std::string text(double x, double y, std::string const& inhalt, std::string const& attribute = {})
{
    // inhalt and attribute go in unchanged, so they must already be valid XML, with < and &
    // escaped.
    return "<text x=\"" + zahl(x) + "\" y=\"" + zahl(y) + "\"" + (attribute.empty() ? "" : " " + attribute) + ">" + inhalt + "</text>\n";
}

std::string linie(double x1, double y1, double x2, double y2, std::string const& attribute)
{
    return "<line x1=\"" + zahl(x1) + "\" y1=\"" + zahl(y1) + "\" x2=\"" + zahl(x2) + "\" y2=\"" + zahl(y2) + "\" " + attribute + "/>\n";
}

struct Reihe {
    char const* klasse;
    char const* farbe;
    char const* strich;
    char const* name;
};

// The position is the key: fehler_von and the loops in svg use 0, 1 and 2 for these rows, so a
// change of order has to be made there too. strich begins with a space because it is appended
// directly after the previous attribute.
constexpr Reihe reihen[] = {
    { "innen", "#0000FF", "", "innen: N · sin(180°/N)" },
    { "aussen", "#E69F00", "", "außen: N · tan(180°/N)" },
    { "mittel", "#009E73", " stroke-dasharray=\"6 3\"", "Mittel: (2 · innen + außen) / 3" },
};

double fehler_von(Schranken const& s, int reihe)
{
    return double(reihe == 0 ? s.fehler_innen() : reihe == 1 ? s.fehler_aussen() : s.fehler_mittel());
}

}

std::vector<std::int32_t> ausduennen(std::vector<std::int32_t> ecken, std::size_t hoechstens)
{
    std::sort(ecken.begin(), ecken.end());
    ecken.erase(std::unique(ecken.begin(), ecken.end()), ecken.end());
    // A limit below 2 returns the whole series, as the step's divisor hoechstens - 1 would be zero
    // or wrap around.
    if (ecken.size() <= hoechstens || hoechstens < 2)
        return ecken;
    double const von = std::log10(double(ecken.front()));
    double const schritt = (std::log10(double(ecken.back())) - von) / double(hoechstens - 1);
    std::vector<std::int32_t> duenn;
    duenn.push_back(ecken.front());
    double naechste = von + schritt;
    // Takes the first N at or past each step. For {10, 50, 200, 300, 1000} and a limit of 3 the
    // step is 1 and naechste starts at 2: 50 is passed over, 200 is taken, naechste moves to 3,
    // 300 is passed over. The ends are added outside the loop, so each appears once.
    for (std::size_t i = 1; i + 1 < ecken.size(); ++i) {
        if (std::log10(double(ecken[i])) >= naechste) {
            duenn.push_back(ecken[i]);
            // Moves past every step this N has reached; after a wide hole in the series the N that
            // follow would otherwise be taken one after another until naechste caught up.
            while (naechste <= std::log10(double(ecken[i])))
                naechste += schritt;
        }
    }
    duenn.push_back(ecken.back());
    return duenn;
}

std::string svg(std::vector<std::int32_t> const& ecken, std::optional<std::int32_t> aktuell, char trennzeichen)
{
    double const rechts = links + breite;
    double const unten = oben + hoehe;
    // Nothing but the curves, the grid, the two lines and the mark of N lies inside the frame: the
    // title and the mark's number above it, the values of the two lines to its right, the legend
    // below the axis, so that no curve and no position of the mark runs through a text.
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + zahl(svg_breite) + "\" height=\"" + zahl(svg_hoehe)
        + "\" viewBox=\"0 0 " + zahl(svg_breite) + " " + zahl(svg_hoehe)
        + "\" "
          "font-family=\"sans-serif\" font-size=\"13\">\n"
          "<title>Fehler der Schranken für π gegen die Zahl der Ecken</title>\n"
          "<desc>Beide Achsen logarithmisch. x = 90 + 600 · (lg N − lg 3) / (6 − lg 3), "
          "y = 40 + 380 · (1 − lg F) / 19.</desc>\n"
          "<rect x=\"0\" y=\"0\" width=\""
        + zahl(svg_breite) + "\" height=\"" + zahl(svg_hoehe) + "\" fill=\"#FFFFFF\"/>\n";
    s += text(links, 18, "Wie schnell sich die Schranken π nähern", "font-size=\"15\" font-weight=\"bold\"");
    // The grid and the axes' numbers: every power of ten of N, every second one of the error.
    for (int e = 1; e <= 6; ++e) {
        double const x = x_von(zehn_hoch(e));
        s += linie(x, oben, x, unten, "stroke=\"#DDDDDD\"");
        s += text(x, unten + 18, hoch(e), "text-anchor=\"middle\"");
    }
    // 3 is no power of ten, so the loop above does not label it; its grid line would coincide with
    // the frame's left edge.
    s += text(x_von(3), unten + 18, "3", "text-anchor=\"middle\"");
    for (int e = int(unten_exponent); e <= int(oben_exponent); ++e) {
        double const y = y_von(zehn_hoch(e));
        // For odd negative e the remainder is -1, not 1, so the test is against 0. Even powers get
        // the darker line and a number, which leaves 40 units between numbers.
        s += linie(links, y, rechts, y, e % 2 == 0 ? "stroke=\"#DDDDDD\"" : "stroke=\"#F0F0F0\"");
        if (e % 2 == 0)
            s += text(links - 6, y + 4, hoch(e), "text-anchor=\"end\"");
    }
    s += "<rect x=\"" + zahl(links) + "\" y=\"" + zahl(oben) + "\" width=\"" + zahl(breite) + "\" height=\"" + zahl(hoehe)
        + "\" fill=\"none\" stroke=\"#000000\"/>\n";
    s += text(links + breite / 2, unten + 40, "Zahl der Ecken N (logarithmisch)", "text-anchor=\"middle\"");
    s += text(20, oben + hoehe / 2, "Fehler |π − Näherung| (logarithmisch)",
        "text-anchor=\"middle\" transform=\"rotate(-90 20 " + zahl(oben + hoehe / 2) + ")\"");

    // The panel's seven digits: its last decimal is rounded, an error up to 5e-7.
    double const y_anzeige = y_von(5e-7);
    s += linie(links, y_anzeige, rechts, y_anzeige, "class=\"anzeige\" stroke=\"#C00000\" stroke-dasharray=\"2 3\"");
    s += text(rechts + 6, y_anzeige + 4, "5 · 10⁻⁷", "fill=\"#C00000\"");
    // pi in double precision, from which every angle is computed: the mean cannot come closer than that.
    double const double_fehler = double(platform::pi_extended - platform::extended(3.141592653589793));
    double const y_double = y_von(double_fehler);
    s += linie(links, y_double, rechts, y_double, "class=\"double\" stroke=\"#606060\" stroke-dasharray=\"1 2\"");
    // Used twice, beside the line and in the legend. The digits are fixed text, while the line's
    // position is computed.
    std::string const grenze = std::string("1") + trennzeichen + "2 · 10⁻¹⁶";
    s += text(rechts + 6, y_double + 4, grenze, "fill=\"#404040\"");

    // Filled in step with gezeigt, so index i means the same N in both. The three curves share the
    // values, and schranken runs once for each N.
    std::vector<Schranken> werte;
    std::vector<std::int32_t> gezeigt;
    for (std::int32_t const n : ecken)
        if (n >= 3 && n <= groesstes) {
            gezeigt.push_back(n);
            werte.push_back(schranken(n));
        }
    // The N of the points, for programs that read the picture back.
    std::string ecken_liste;
    for (std::int32_t const n : gezeigt)
        ecken_liste += (ecken_liste.empty() ? "" : " ") + std::to_string(n);
    for (int r = 0; r < 3; ++r) {
        Reihe const& reihe = reihen[r];
        // The i-th number in data-ecken belongs to the i-th pair in points. With no N in range the
        // three polylines are still written, with empty points.
        s += "<polyline class=\"" + std::string(reihe.klasse) + "\" fill=\"none\" stroke=\"" + reihe.farbe + "\" stroke-width=\"2\""
            + reihe.strich + " data-ecken=\"" + ecken_liste + "\" points=\"";
        for (std::size_t i = 0; i < gezeigt.size(); ++i)
            s += (i > 0 ? " " : "") + zahl(x_von(gezeigt[i])) + "," + zahl(y_von(fehler_von(werte[i], r)));
        s += "\"/>\n";
    }
    if (aktuell && *aktuell >= 3 && *aktuell <= groesstes) {
        double const x = x_von(*aktuell);
        // Computed separately because the marked N need not be among the N of the curves.
        Schranken const jetzt = schranken(*aktuell);
        s += "<g class=\"aktuell\">\n" + linie(x, oben, x, unten, "stroke=\"#000000\" stroke-dasharray=\"4 2\"");
        for (int r = 0; r < 3; ++r)
            s += "<circle cx=\"" + zahl(x) + "\" cy=\"" + zahl(y_von(fehler_von(jetzt, r))) + "\" r=\"4\" fill=\"" + reihen[r].farbe
                + "\"/>\n";
        // Above the frame over the mark, moved inward at the ends so that "N = 1000000" stays whole.
        s += text(std::clamp(x, links + 45, rechts - 45), oben - 6, "N = " + std::to_string(*aktuell), "text-anchor=\"middle\"") + "</g>\n";
    }
    // The legend below the axis: the three curves, then the two lines.
    double const ly = unten + 68;
    // The first two entries share a row at y = 488, with the second 300 units to the right; the
    // third starts the next row at 508, and the red line's entry fills the place beside it. Each
    // sample stroke is 4 units above the baseline, near the middle of the letters.
    for (int r = 0; r < 3; ++r) {
        double const x = r == 1 ? links + 300 : links;
        double const y = ly + (r == 2 ? 20 : 0);
        s += linie(x, y - 4, x + 24, y - 4, std::string("stroke=\"") + reihen[r].farbe + "\" stroke-width=\"2\"" + reihen[r].strich);
        s += text(x + 30, y, reihen[r].name);
    }
    s += linie(links + 300, ly + 16, links + 324, ly + 16, "stroke=\"#C00000\" stroke-dasharray=\"2 3\"");
    s += text(links + 330, ly + 20, "Anzeige mit 7 Stellen: Fehler bis 5 · 10⁻⁷");
    s += linie(links, ly + 36, links + 24, ly + 36, "stroke=\"#606060\" stroke-dasharray=\"1 2\"");
    s += text(links + 30, ly + 40, "Grenze der doppelten Genauigkeit: π in doppelter Genauigkeit ist " + grenze + " zu klein;");
    s += text(links + 30, ly + 58, "alle Winkel kommen von diesem π, an dieser Linie wird das Mittel flach");
    return s + "</svg>\n";
}

}
