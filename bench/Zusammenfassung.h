#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace bench {

// The medians of one row over its repetitions: CPU time per item and per drawn pixel (0 where
// no pixels are counted).
struct Messung {
    double ns_item = 0;
    double ns_px = 0;
    int runs = 0;
};

// Rows ordered by name with numbers compared as numbers: picture/N:3 before picture/N:100.
struct NatuerlicheOrdnung {
    bool operator()(std::string const& a, std::string const& b) const;
};
using Ergebnisse = std::map<std::string, Messung, NatuerlicheOrdnung>;

// Shows every run on the console as usual and keeps the figures for the summary.
class Sammler : public benchmark::ConsoleReporter {
public:
    using benchmark::ConsoleReporter::ConsoleReporter;
    void ReportRuns(std::vector<Run> const& runs) override;
    Ergebnisse ergebnisse() const;

private:
    std::map<std::string, std::vector<Messung>> m_runs;
    Ergebnisse m_medians;
};

// The rows side by side with QPainter, the ratios, and whether each target holds, as Markdown.
// Returns false when a target does not hold.
bool drucke_zusammenfassung(std::ostream& out, Ergebnisse const& results);

}
