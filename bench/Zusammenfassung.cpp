#include "Zusammenfassung.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <sstream>
#include <limits>
#include <thread>

namespace bench {

namespace {

double zaehler(benchmark::BenchmarkReporter::Run const& run, char const* name)
{
    auto const found = run.counters.find(name);
    return found == run.counters.end() ? 0 : found->second.value;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    std::size_t const half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

std::string zahl(double value)
{
    char text[32];
    if (value >= 100)
        std::snprintf(text, sizeof text, "%.0f", value);
    else if (value >= 10)
        std::snprintf(text, sizeof text, "%.1f", value);
    else
        std::snprintf(text, sizeof text, "%.2f", value);
    // Thousands apart, for the long rows.
    std::string const digits = text;
    std::size_t const point = std::min(digits.find('.'), digits.size());
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && i < point && (point - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string faktor(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f×", value);
    return text;
}

struct Paar {
    std::string name;
    Messung zarn;
    Messung qpainter;
    Messung agg; // runs == 0: no AGG row
    double speedup() const { return zarn.ns_item > 0 ? qpainter.ns_item / zarn.ns_item : 0; }
    double speedup_agg() const { return zarn.ns_item > 0 ? agg.ns_item / zarn.ns_item : 0; }
};

class Ziele {
public:
    explicit Ziele(std::ostream& out)
        : m_out(out)
    {
        m_out << "\n| target | measured | goal | |\n| --- | ---: | --- | --- |\n";
    }

    void mindestens(std::string const& what, double value, double goal, std::string const& shown)
    {
        zeile(what, shown, "≥ " + faktor(goal), value >= goal);
    }

    void hoechstens(std::string const& what, double value, double goal, std::string const& shown, std::string const& goal_shown)
    {
        zeile(what, shown, "≤ " + goal_shown, value <= goal);
    }

    void zwischen(std::string const& what, double value, double low, double high, std::string const& shown, std::string const& goal_shown)
    {
        zeile(what, shown, goal_shown, value >= low && value <= high);
    }

    void fehlt(std::string const& what) { m_out << "| " << what << " | not measured | | |\n"; }

    bool alle_gehalten() const { return m_all; }

private:
    void zeile(std::string const& what, std::string const& shown, std::string const& goal, bool held)
    {
        m_all = m_all && held;
        m_out << "| " << what << " | " << shown << " | " << goal << " | " << (held ? "holds" : "**missed**") << " |\n";
    }

    std::ostream& m_out;
    bool m_all = true;
};

// The row's name as registered, without what the library appends ("/process_time").
std::string zeilenname(benchmark::BenchmarkReporter::Run const& run)
{
    std::string name = run.run_name.str();
    std::string const suffix = "/process_time";
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return name;
}

}

bool NatuerlicheOrdnung::operator()(std::string const& a, std::string const& b) const
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            std::size_t const i0 = i, j0 = j;
            while (i < a.size() && digit(a[i]))
                ++i;
            while (j < b.size() && digit(b[j]))
                ++j;
            // Without leading zeros the longer number is the larger.
            if (i - i0 != j - j0)
                return i - i0 < j - j0;
            if (int const c = a.compare(i0, i - i0, b, j0, j - j0); c != 0)
                return c < 0;
        } else {
            if (a[i] != b[j])
                return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    return a.size() - i < b.size() - j;
}

void Sammler::ReportRuns(std::vector<Run> const& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (Run const& run : runs) {
        if (run.error_occurred)
            continue;
        Messung const m { zaehler(run, "ns/item"), zaehler(run, "ns/px"), 1 };
        if (run.run_type == Run::RT_Iteration)
            m_runs[zeilenname(run)].push_back(m);
        else if (run.aggregate_name == "median")
            m_medians[zeilenname(run)] = m;
    }
}

namespace {

constexpr int zahlbreite = 13;

// A counter's column: its name, with the library's own name for items per second spelled out.
std::string spaltenname(std::string const& counter)
{
    return counter == "items_per_second" ? "items/s" : counter;
}

int spaltenbreite(std::string const& counter)
{
    return std::max(zahlbreite, int(spaltenname(counter).size()) + 1);
}

std::string klartext(double value, char const* format)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Three significant digits or more: 0.0123, 2.31, 23.6, 434, 41235.
std::string zahl_klar(double value)
{
    double const magnitude = std::fabs(value);
    return klartext(value, magnitude >= 100 || magnitude == 0 ? "%.0f" : magnitude >= 10 ? "%.1f" : magnitude >= 1 ? "%.2f" : "%.3g");
}

}

void Sammler::PrintHeader(Run const& run)
{
    std::ostringstream line;
    line << std::left << std::setw(int(name_field_width_)) << "Benchmark" << std::right;
    for (char const* column : { "Time", "CPU", "Iterations" })
        line << std::setw(zahlbreite) << column;
    for (auto const& [name, counter] : run.counters)
        line << std::setw(spaltenbreite(name)) << spaltenname(name);
    std::string const text = line.str();
    GetOutputStream() << text << "\n" << std::string(text.size(), '-') << "\n";
}

void Sammler::PrintRunData(Run const& run)
{
    std::ostream& out = GetOutputStream();
    out << std::left << std::setw(int(name_field_width_)) << run.benchmark_name() << std::right;
    if (run.error_occurred) {
        out << " ERROR: " << run.error_message << "\n";
        return;
    }
    // The coefficient of variation keeps its ratios in the accumulated times and the counters.
    bool const percent = run.run_type == Run::RT_Aggregate && run.aggregate_unit == benchmark::kPercentage;
    if (percent) {
        out << std::setw(zahlbreite) << klartext(run.real_accumulated_time * 100, "%.2f %%") << std::setw(zahlbreite)
            << klartext(run.cpu_accumulated_time * 100, "%.2f %%") << std::setw(zahlbreite) << "";
    } else {
        std::string const unit = std::string(" ") + benchmark::GetTimeUnitString(run.time_unit);
        out << std::setw(zahlbreite) << zahl_klar(run.GetAdjustedRealTime()) + unit << std::setw(zahlbreite)
            << zahl_klar(run.GetAdjustedCPUTime()) + unit << std::setw(zahlbreite)
            << (run.run_type == Run::RT_Aggregate ? "" : std::to_string(run.iterations));
    }
    for (auto const& [name, counter] : run.counters)
        out << std::setw(spaltenbreite(name)) << (percent ? klartext(counter.value * 100, "%.2f %%") : zahl_klar(counter.value));
    out << "\n";
}

Ergebnisse Sammler::ergebnisse() const
{
    // The runs themselves where they were shown, else the medians the library computed.
    Ergebnisse results = m_medians;
    for (auto const& [name, runs] : m_runs) {
        std::vector<double> item, px;
        for (Messung const& m : runs) {
            item.push_back(m.ns_item);
            px.push_back(m.ns_px);
        }
        results[name] = { median(item), median(px), int(runs.size()) };
    }
    return results;
}

bool drucke_zusammenfassung(std::ostream& out, Ergebnisse const& results)
{
    std::vector<Paar> pairs;
    int runs = 0;
    for (auto const& [name, zarn] : results) {
        runs = std::max(runs, zarn.runs);
        std::string const suffix = "/zarn";
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::string const base = name.substr(0, name.size() - suffix.size());
        auto const anchor = results.find(base + "/qpainter");
        auto const agg = results.find(base + "/agg");
        if (anchor != results.end() || agg != results.end())
            pairs.push_back(
                { base, zarn, anchor == results.end() ? Messung {} : anchor->second, agg == results.end() ? Messung {} : agg->second });
    }
    if (results.empty())
        return true;

    out << "\n## Summary\n\nCPU time, median of " << runs << (runs == 1 ? " run" : " runs") << " per row, "
        << std::thread::hardware_concurrency() << " cores; speed-up = the other library's time / ours.\n\n"
        << "| case | ns/item | QPainter ns/item | AGG ns/item | ns/px | QPainter ns/px | speed-up over QPainter | over AGG |\n"
        << "| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: |\n";
    for (Paar const& p : pairs)
        out << "| " << p.name << " | " << zahl(p.zarn.ns_item) << " | " << (p.qpainter.runs > 0 ? zahl(p.qpainter.ns_item) : "") << " | "
            << (p.agg.runs > 0 ? zahl(p.agg.ns_item) : "") << " | " << zahl(p.zarn.ns_px) << " | "
            << (p.qpainter.runs > 0 ? zahl(p.qpainter.ns_px) : "") << " | " << (p.qpainter.runs > 0 ? faktor(p.speedup()) : "") << " | "
            << (p.agg.runs > 0 ? faktor(p.speedup_agg()) : "") << " |\n";
    for (auto const& [name, m] : results) {
        bool const paired = std::any_of(pairs.begin(), pairs.end(), [&](Paar const& p) {
            return name == p.name + "/zarn" || (p.qpainter.runs > 0 && name == p.name + "/qpainter")
                || (p.agg.runs > 0 && name == p.name + "/agg");
        });
        // A row of ours alone: its own ns/item and ns/px, the other libraries' columns empty.
        if (!paired)
            out << "| " << name << " | " << zahl(m.ns_item) << " | | | " << (m.ns_px > 0 ? zahl(m.ns_px) : "") << " | | | |\n";
    }

    Ziele ziele(out);
    // The slowest of a group of rows against QPainter, and the slowest per pixel.
    auto group = [&](std::string const& prefix, std::string const& what, double goal = 1.5, std::string const& except = "") {
        double slowest = std::numeric_limits<double>::infinity();
        std::string which;
        for (Paar const& p : pairs)
            if (p.name.rfind(prefix, 0) == 0 && p.name != except && p.qpainter.runs > 0 && p.speedup() < slowest) {
                slowest = p.speedup();
                which = p.name;
            }
        if (which.empty())
            ziele.fehlt(what);
        else
            ziele.mindestens(what + " (slowest: " + which + ")", slowest, goal, faktor(slowest));
    };
    group("line/long/", "long lines against QPainter");
    group("line/short/", "short lines against QPainter");
    group("ellipse/", "the circle's ellipse against QPainter");
    // With three corners clearing and the circle's fill bound the ratio.
    group("picture/N:3", "the picture with N = 3 against QPainter", 2.5);
    group("picture/", "the picture with N >= 100 against QPainter", 3.0, "picture/N:3");
    // Against AGG's aliased Bresenham, the fastest library for such lines: every N.
    {
        double slowest = std::numeric_limits<double>::infinity();
        std::string which;
        for (Paar const& p : pairs)
            if (p.name.rfind("picture/", 0) == 0 && p.agg.runs > 0 && p.speedup_agg() < slowest) {
                slowest = p.speedup_agg();
                which = p.name;
            }
        if (which.empty())
            ziele.fehlt("the picture against AGG");
        else
            ziele.mindestens("the picture against AGG, every N (slowest: " + which + ")", slowest, 1.5, faktor(slowest));
    }

    double long_px = 0;
    for (Paar const& p : pairs)
        if (p.name.rfind("line/long/", 0) == 0)
            long_px = std::max(long_px, p.zarn.ns_px);
    if (long_px > 0)
        ziele.hoechstens("long lines, ns per drawn pixel (slowest octant)", long_px, 1.0, zahl(long_px), "1");
    else
        ziele.fehlt("long lines, ns per drawn pixel");

    auto const far = results.find("line/far/zarn");
    auto const across = results.find("line/across/zarn");
    if (far != results.end() && across != results.end() && across->second.ns_item > 0) {
        double const ratio = far->second.ns_item / across->second.ns_item;
        ziele.hoechstens("line with ends 10^9 px away / line across the bitmap", ratio, 2.0, faktor(ratio), faktor(2));
    } else {
        ziele.fehlt("line with ends 10^9 px away / line across the bitmap");
    }

    // The script reader: at least 2 million commands a second, 500 ns a command.
    for (char const* row : { "script/linie", "script/vw_li" }) {
        auto const found = results.find(row);
        if (found != results.end() && found->second.ns_item > 0)
            ziele.hoechstens(std::string(row) + ", ns per command", found->second.ns_item, 500, zahl(found->second.ns_item), "500");
        else
            ziele.fehlt(std::string(row) + ", ns per command");
    }

    // Linear growth: the cost of each further corner is the same from 100 to 10,000 corners as
    // from 10,000 to 100,000. (Per corner, not per pixel: lines that repeat pixels already
    // drawn are left out, more of them the more corners there are.)
    auto picture = [&](int n) { return results.find("picture/N:" + std::to_string(n) + "/zarn"); };
    auto const p100 = picture(100), p10k = picture(10'000), p100k = picture(100'000);
    if (p100 != results.end() && p10k != results.end() && p100k != results.end()) {
        double const low = (p10k->second.ns_item - p100->second.ns_item) / (10'000 - 100);
        double const high = (p100k->second.ns_item - p10k->second.ns_item) / (100'000 - 10'000);
        double const ratio = high / low;
        ziele.zwischen("picture: ns per further corner, N 10,000→100,000 over N 100→10,000 (" + zahl(high) + " / " + zahl(low) + ")", ratio,
            0.8, 1.25, faktor(ratio), "0.80× … 1.25×");
    } else {
        ziele.fehlt("picture: linear growth from N = 100 to 100,000");
    }
    return ziele.alle_gehalten();
}

}
