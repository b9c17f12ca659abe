/*
 * Prints the benchmark rows as a table while they arrive, then writes a Markdown summary that
 * compares the libraries and checks the targets. Sammler files each successful run under its row
 * name, ergebnisse reduces the runs to one Messung per row, and drucke_zusammenfassung pairs the
 * rows by their suffix, writes both tables and returns whether the measured targets hold.
 * ergebnisse therefore belongs after the last run. Rows and counters are found by name alone, so
 * the strings here must match those used at registration.
 */
#include "Zusammenfassung.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <limits>
#include <sstream>
#include <thread>

namespace bench {

namespace {

// A counter the case didn't set reads as 0, which the summary takes as "no such figure" for ns/px.
double zaehler(benchmark::BenchmarkReporter::Run const& lauf, char const* name)
{
    auto const gefunden = lauf.counters.find(name);
    return gefunden == lauf.counters.end() ? 0 : gefunden->second.value;
}

// Takes the values by copy because it sorts them. An even count averages the middle two: 4, 1, 3,
// 2 gives (2 + 3) / 2 = 2.5. An empty list gives 0, so no caller has to test for it.
double median(std::vector<double> werte)
{
    if (werte.empty())
        return 0;
    std::sort(werte.begin(), werte.end());
    std::size_t const haelfte = werte.size() / 2;
    return werte.size() % 2 ? werte[haelfte] : (werte[haelfte - 1] + werte[haelfte]) / 2;
}

std::string zahl(double wert)
{
    char text[32];
    if (wert >= 100)
        std::snprintf(text, sizeof text, "%.0f", wert);
    else if (wert >= 10)
        std::snprintf(text, sizeof text, "%.1f", wert);
    else
        std::snprintf(text, sizeof text, "%.2f", wert);
    // Thousands apart, for the long rows.
    std::string const ziffern = text;
    // Without a decimal point find returns npos, and min turns that into the length, so grouping
    // counts back from the end of the digits.
    std::size_t const punkt = std::min(ziffern.find('.'), ziffern.size());
    std::string gruppiert;
    for (std::size_t i = 0; i < ziffern.size(); ++i) {
        // A comma goes before a digit when a multiple of three digits is left up to the point: in
        // 1234567 at i = 1 and i = 4, giving 1,234,567. The test i < punkt leaves the decimals
        // alone.
        if (i > 0 && i < punkt && (punkt - i) % 3 == 0)
            gruppiert += ',';
        gruppiert += ziffern[i];
    }
    return gruppiert;
}

std::string faktor(double wert)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f×", wert);
    return text;
}

// One case with our row and its peers. A pair is made when at least one peer exists, so the other
// may be an empty Messung; test its laeufe before using its times.
struct Paar {
    std::string name;
    Messung zarn;
    Messung qpainter;
    Messung agg; // runs == 0: no AGG row
    // Above 1 we are faster: 30 ns against our 10 ns gives 3. If our own time is 0 the result is 0
    // and not a division by zero, which counts as the slowest case and misses its target.
    double beschleunigung() const { return zarn.ns_stueck > 0 ? qpainter.ns_stueck / zarn.ns_stueck : 0; }
    double beschleunigung_agg() const { return zarn.ns_stueck > 0 ? agg.ns_stueck / zarn.ns_stueck : 0; }
};

// Writes the table of targets row by row and remembers whether one was missed. The constructor
// already prints the table's head, so the object must be created after the table of cases is
// finished, and nothing else may write to the stream until the last target is out.
class Ziele {
public:
    explicit Ziele(std::ostream& ausgabe)
        : m_ausgabe(ausgabe)
    {
        m_ausgabe << "\n| target | measured | goal | |\n| --- | ---: | --- | --- |\n";
    }

    void mindestens(std::string const& was, double wert, double ziel, std::string const& gezeigt)
    {
        // The comparison uses the unrounded value and the row shows the rounded text. A factor of
        // 1.499 against 1.5 is printed as 1.50× and still missed.
        zeile(was, gezeigt, "≥ " + faktor(ziel), wert >= ziel);
    }

    void hoechstens(std::string const& was, double wert, double ziel, std::string const& gezeigt, std::string const& ziel_gezeigt)
    {
        zeile(was, gezeigt, "≤ " + ziel_gezeigt, wert <= ziel);
    }

    void zwischen(
        std::string const& was, double wert, double unten, double oben, std::string const& gezeigt, std::string const& ziel_gezeigt)
    {
        zeile(was, gezeigt, ziel_gezeigt, wert >= unten && wert <= oben);
    }

    // Leaves m_alle as it is: a target without its rows doesn't count as missed, so a run filtered
    // to a few cases can still succeed.
    void fehlt(std::string const& was) { m_ausgabe << "| " << was << " | not measured | | |\n"; }

    bool alle_gehalten() const { return m_alle; }

private:
    void zeile(std::string const& was, std::string const& gezeigt, std::string const& ziel, bool gehalten)
    {
        // Once false it stays false, whatever the later targets give.
        m_alle = m_alle && gehalten;
        m_ausgabe << "| " << was << " | " << gezeigt << " | " << ziel << " | " << (gehalten ? "holds" : "**missed**") << " |\n";
    }

    std::ostream& m_ausgabe;
    bool m_alle = true;
};

// The row's name as registered, without what the library appends ("/process_time").
std::string zeilenname(benchmark::BenchmarkReporter::Run const& lauf)
{
    std::string name = lauf.run_name.str();
    std::string const endung = "/process_time";
    // The size test comes first because the subtraction is unsigned and would wrap for a name
    // shorter than the suffix.
    if (name.size() > endung.size() && name.compare(name.size() - endung.size(), endung.size(), endung) == 0)
        name.resize(name.size() - endung.size());
    return name;
}

}

// Compares runs of digits by their value and everything else character by character, so
// "picture/N:100" comes before "picture/N:10000" and "N:3" before "N:100", where plain string
// order would put "N:3" last. The numbers are not converted, so their length can't overflow an
// integer type.
bool NatuerlicheOrdnung::operator()(std::string const& a, std::string const& b) const
{
    auto ziffer = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (ziffer(a[i]) && ziffer(b[j])) {
            std::size_t const i0 = i, j0 = j;
            while (i < a.size() && ziffer(a[i]))
                ++i;
            while (j < b.size() && ziffer(b[j]))
                ++j;
            // Without leading zeros the longer number is the larger.
            if (i - i0 != j - j0)
                return i - i0 < j - j0;
            // Digit runs of equal length sort by value as text does. If they are equal too, both
            // indices already stand behind them and the loop goes on.
            if (int const c = a.compare(i0, i - i0, b, j0, j - j0); c != 0)
                return c < 0;
        } else {
            if (a[i] != b[j])
                return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // One name is used up here, and the one with less left is the smaller. Equal names give 0 < 0,
    // false, as a strict order requires.
    return a.size() - i < b.size() - j;
}

void Sammler::ReportRuns(std::vector<Run> const& laeufe)
{
    // The base class does the printing and calls PrintHeader and PrintRunData below. What follows
    // only stores.
    ConsoleReporter::ReportRuns(laeufe);
    for (Run const& lauf : laeufe) {
        if (lauf.error_occurred)
            continue;
        // The 1 marks the row as present, since a Messung with laeufe == 0 stands for a missing
        // row in the summary.
        Messung const m { zaehler(lauf, "ns/item"), zaehler(lauf, "ns/px"), 1 };
        // Single runs are collected, and of the aggregates just the median is kept; mean,
        // deviation and the like are passed over. Both are filed under the run's name without the
        // aggregate's suffix, so they meet under the same key in ergebnisse.
        if (lauf.run_type == Run::RT_Iteration)
            m_laeufe[zeilenname(lauf)].push_back(m);
        else if (lauf.aggregate_name == "median")
            m_mediane[zeilenname(lauf)] = m;
    }
}

namespace {

constexpr int zahlbreite = 13;

// A counter's column: its name, with the library's own name for items per second spelled out.
std::string spaltenname(std::string const& zaehlerwert)
{
    return zaehlerwert == "items_per_second" ? "items/s" : zaehlerwert;
}

int spaltenbreite(std::string const& zaehlerwert)
{
    // The extra character keeps a blank before a name longer than the usual column: 15 letters get
    // a width of 16, while "ns/item" stays at 13.
    return std::max(zahlbreite, int(spaltenname(zaehlerwert).size()) + 1);
}

// The format must take exactly one double. Output beyond 63 characters is cut off by snprintf.
std::string klartext(double wert, char const* format)
{
    char text[64];
    std::snprintf(text, sizeof text, format, wert);
    return text;
}

// Three significant digits or more: 0.0123, 2.31, 23.6, 434, 41235.
std::string zahl_klar(double wert)
{
    double const betrag = std::fabs(wert);
    // The zero is caught by the first case, so it prints as 0. Below 1, %.3g counts significant
    // digits instead of decimals and turns to exponents for very small values, 0.0000123 becoming
    // 1.23e-05.
    return klartext(wert, betrag >= 100 || betrag == 0 ? "%.0f" : betrag >= 10 ? "%.1f" : betrag >= 1 ? "%.2f" : "%.3g");
}

}

void Sammler::PrintHeader(Run const& lauf)
{
    std::ostringstream kopfzeile;
    kopfzeile << std::left << std::setw(int(name_field_width_)) << "Benchmark" << std::right;
    for (char const* spalte : { "Time", "CPU", "Iterations" })
        kopfzeile << std::setw(zahlbreite) << spalte;
    // The counters' columns must have the widths and the order PrintRunData uses. Both loop over
    // the run's counters and call spaltenbreite, so a change to one belongs in the other.
    for (auto const& [name, zaehlerwert] : lauf.counters)
        kopfzeile << std::setw(spaltenbreite(name)) << spaltenname(name);
    std::string const text = kopfzeile.str();
    GetOutputStream() << text << "\n" << std::string(text.size(), '-') << "\n";
}

void Sammler::PrintRunData(Run const& lauf)
{
    std::ostream& ausgabe = GetOutputStream();
    ausgabe << std::left << std::setw(int(name_field_width_)) << lauf.benchmark_name() << std::right;
    if (lauf.error_occurred) {
        ausgabe << " ERROR: " << lauf.error_message << "\n";
        // A failed run has no figures to show. ReportRuns skips it as well, so it doesn't reach
        // the summary.
        return;
    }
    // The coefficient of variation keeps its ratios in the accumulated times and the counters.
    bool const prozent = lauf.run_type == Run::RT_Aggregate && lauf.aggregate_unit == benchmark::kPercentage;
    if (prozent) {
        // A ratio of 0.0213 prints as 2.13 %. The empty string fills the iterations column, so the
        // counters stay under their headings.
        ausgabe << std::setw(zahlbreite) << klartext(lauf.real_accumulated_time * 100, "%.2f %%") << std::setw(zahlbreite)
                << klartext(lauf.cpu_accumulated_time * 100, "%.2f %%") << std::setw(zahlbreite) << "";
    } else {
        std::string const einheit = std::string(" ") + benchmark::GetTimeUnitString(lauf.time_unit);
        // The unit is joined to the number before the output, because setw applies to just the
        // next item written; written separately, the unit would push the columns apart.
        ausgabe << std::setw(zahlbreite) << zahl_klar(lauf.GetAdjustedRealTime()) + einheit << std::setw(zahlbreite)
                << zahl_klar(lauf.GetAdjustedCPUTime()) + einheit << std::setw(zahlbreite)
                << (lauf.run_type == Run::RT_Aggregate ? "" : std::to_string(lauf.iterations));
    }
    for (auto const& [name, zaehlerwert] : lauf.counters)
        ausgabe << std::setw(spaltenbreite(name))
                << (prozent ? klartext(zaehlerwert.value * 100, "%.2f %%") : zahl_klar(zaehlerwert.value));
    ausgabe << "\n";
}

Ergebnisse Sammler::ergebnisse() const
{
    // The runs themselves where they were shown, else the medians the library computed.
    Ergebnisse messungen = m_mediane;
    for (auto const& [name, laeufe] : m_laeufe) {
        std::vector<double> stueck, px;
        for (Messung const& m : laeufe) {
            stueck.push_back(m.ns_stueck);
            px.push_back(m.ns_pixel);
        }
        // Replaces the library's median if both exist for a row and records how many runs stand
        // behind the figure. Time per item and time per pixel get their medians independently of
        // each other.
        messungen[name] = { median(stueck), median(px), int(laeufe.size()) };
    }
    return messungen;
}

bool drucke_zusammenfassung(std::ostream& ausgabe, Ergebnisse const& messungen)
{
    // Our rows lead: a case enters the pairs through its "/zarn" row and then looks for the two
    // peers. A peer without our row forms no pair and is listed among the single rows further
    // down.
    std::vector<Paar> paare;
    int laeufe = 0;
    for (auto const& [name, zarn] : messungen) {
        // Taken over all rows before the suffix test, so the heading names the largest number of
        // runs behind any row.
        laeufe = std::max(laeufe, zarn.laeufe);
        std::string const endung = "/zarn";
        if (name.size() <= endung.size() || name.compare(name.size() - endung.size(), endung.size(), endung) != 0)
            continue;
        std::string const basis = name.substr(0, name.size() - endung.size());
        auto const anker = messungen.find(basis + "/qpainter");
        auto const agg = messungen.find(basis + "/agg");
        if (anker != messungen.end() || agg != messungen.end())
            paare.push_back(
                { basis, zarn, anker == messungen.end() ? Messung {} : anker->second, agg == messungen.end() ? Messung {} : agg->second });
    }
    // With no results there is nothing to print and nothing missed, so the caller gets success.
    if (messungen.empty())
        return true;

    ausgabe << "\n## Summary\n\nCPU time, median of " << laeufe << (laeufe == 1 ? " run" : " runs") << " per row, "
            << std::thread::hardware_concurrency() << " cores; speed-up = the other library's time / ours.\n\n"
            << "| case | ns/item | QPainter ns/item | AGG ns/item | ns/px | QPainter ns/px | speed-up over QPainter | over AGG |\n"
            << "| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: |\n";
    for (Paar const& p : paare)
        ausgabe << "| " << p.name << " | " << zahl(p.zarn.ns_stueck) << " | " << (p.qpainter.laeufe > 0 ? zahl(p.qpainter.ns_stueck) : "")
                << " | " << (p.agg.laeufe > 0 ? zahl(p.agg.ns_stueck) : "") << " | " << zahl(p.zarn.ns_pixel) << " | "
                << (p.qpainter.laeufe > 0 ? zahl(p.qpainter.ns_pixel) : "") << " | "
                << (p.qpainter.laeufe > 0 ? faktor(p.beschleunigung()) : "") << " | "
                << (p.agg.laeufe > 0 ? faktor(p.beschleunigung_agg()) : "") << " |\n";
    for (auto const& [name, m] : messungen) {
        // A row counts as shown when it filled a column of some pair. The rest, such as
        // "/lehrbuch", "script/" and "turtle/", get a line of their own, so no measured row drops
        // out of the table.
        bool const gepaart = std::any_of(paare.begin(), paare.end(), [&](Paar const& p) {
            return name == p.name + "/zarn" || (p.qpainter.laeufe > 0 && name == p.name + "/qpainter")
                || (p.agg.laeufe > 0 && name == p.name + "/agg");
        });
        // A row of ours alone: its own ns/item and ns/px, the other libraries' columns empty.
        if (!gepaart)
            ausgabe << "| " << name << " | " << zahl(m.ns_stueck) << " | | | " << (m.ns_pixel > 0 ? zahl(m.ns_pixel) : "") << " | | | |\n";
    }

    Ziele ziele(ausgabe);
    // The slowest of a group of rows against QPainter, and the slowest per pixel.
    auto gruppe = [&](std::string const& praefix, std::string const& was, double ziel = 1.5, std::string const& ausser = "") {
        // Starting at infinity lets the first matching pair win. The comparison is strict, so of
        // two equally slow cases the first one is named. If no pair with a QPainter row matches
        // the prefix, welche stays empty and the target is reported as not measured.
        double langsamste = std::numeric_limits<double>::infinity();
        std::string welche;
        for (Paar const& p : paare)
            if (p.name.rfind(praefix, 0) == 0 && p.name != ausser && p.qpainter.laeufe > 0 && p.beschleunigung() < langsamste) {
                langsamste = p.beschleunigung();
                welche = p.name;
            }
        if (welche.empty())
            ziele.fehlt(was);
        else
            ziele.mindestens(was + " (slowest: " + welche + ")", langsamste, ziel, faktor(langsamste));
    };
    gruppe("line/long/", "long lines against QPainter");
    gruppe("line/short/", "short lines against QPainter");
    gruppe("ellipse/", "the circle's ellipse against QPainter");
    // With three corners clearing and the circle's fill bound the ratio.
    gruppe("picture/N:3", "the picture with N = 3 against QPainter", 2.5);
    // "picture/" also matches the case with three corners, which has its lower goal above; leaving
    // it out keeps it from deciding this group.
    gruppe("picture/", "the picture with N >= 100 against QPainter", 3.0, "picture/N:3");
    // Against AGG's aliased Bresenham, the fastest library for such lines: every N.
    {
        double langsamste = std::numeric_limits<double>::infinity();
        std::string welche;
        for (Paar const& p : paare)
            if (p.name.rfind("picture/", 0) == 0 && p.agg.laeufe > 0 && p.beschleunigung_agg() < langsamste) {
                langsamste = p.beschleunigung_agg();
                welche = p.name;
            }
        if (welche.empty())
            ziele.fehlt("the picture against AGG");
        else
            ziele.mindestens("the picture against AGG, every N (slowest: " + welche + ")", langsamste, 1.5, faktor(langsamste));
    }

    // Takes the worst octant, so a single slow direction is enough to miss the goal. Zero after
    // the loop means that no long-line row carried a pixel count.
    double long_px = 0;
    for (Paar const& p : paare)
        if (p.name.rfind("line/long/", 0) == 0)
            long_px = std::max(long_px, p.zarn.ns_pixel);
    if (long_px > 0)
        ziele.hoechstens("long lines, ns per drawn pixel (slowest octant)", long_px, 1.0, zahl(long_px), "1");
    else
        ziele.fehlt("long lines, ns per drawn pixel");

    // Checks that a line's cost follows the part inside the bitmap and not its full length. If the
    // far row takes 900 ns per line and the across row 600 ns, the ratio is 1.50 and the goal of 2
    // holds.
    auto const weit = messungen.find("line/far/zarn");
    auto const quer = messungen.find("line/across/zarn");
    if (weit != messungen.end() && quer != messungen.end() && quer->second.ns_stueck > 0) {
        double const verhaeltnis = weit->second.ns_stueck / quer->second.ns_stueck;
        ziele.hoechstens("line with ends 10^9 px away / line across the bitmap", verhaeltnis, 2.0, faktor(verhaeltnis), faktor(2));
    } else {
        ziele.fehlt("line with ends 10^9 px away / line across the bitmap");
    }

    // The script reader: at least 2 million commands a second, 500 ns a command.
    for (char const* reihe : { "script/linie", "script/vw_li" }) {
        // These rows carry no library suffix and are in no pair, so they are looked up in the
        // results directly.
        auto const gefunden = messungen.find(reihe);
        if (gefunden != messungen.end() && gefunden->second.ns_stueck > 0)
            ziele.hoechstens(
                std::string(reihe) + ", ns per command", gefunden->second.ns_stueck, 500, zahl(gefunden->second.ns_stueck), "500");
        else
            ziele.fehlt(std::string(reihe) + ", ns per command");
    }

    // Linear growth: the cost of each further corner is the same from 100 to 10,000 corners as
    // from 10,000 to 100,000. (Per corner, not per pixel: lines that repeat pixels already
    // drawn are left out, more of them the more corners there are.)
    auto bild = [&](int n) { return messungen.find("picture/N:" + std::to_string(n) + "/zarn"); };
    auto const p100 = bild(100), p10k = bild(10'000), p100k = bild(100'000);
    if (p100 != messungen.end() && p10k != messungen.end() && p100k != messungen.end()) {
        // Differences cancel the fixed cost of clearing and the circle. With 20,000, 1,010,000 and
        // 10,910,000 ns for the three pictures, unten is 990,000 / 9,900 = 100 and oben 9,900,000
        // / 90,000 = 110 ns per corner; the ratio 1.10 lies between 0.8 and 1.25.
        double const unten = (p10k->second.ns_stueck - p100->second.ns_stueck) / (10'000 - 100);
        double const oben = (p100k->second.ns_stueck - p10k->second.ns_stueck) / (100'000 - 10'000);
        double const verhaeltnis = oben / unten;
        // Bounded on both sides: a ratio well below 1 also says that the cost per corner isn't
        // constant.
        ziele.zwischen("picture: ns per further corner, N 10,000→100,000 over N 100→10,000 (" + zahl(oben) + " / " + zahl(unten) + ")",
            verhaeltnis, 0.8, 1.25, faktor(verhaeltnis), "0.80× … 1.25×");
    } else {
        ziele.fehlt("picture: linear growth from N = 100 to 100,000");
    }
    return ziele.alle_gehalten();
}

}
