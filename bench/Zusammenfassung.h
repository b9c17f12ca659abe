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
    double ns_stueck = 0;
    double ns_pixel = 0;
    int laeufe = 0;
};

// Rows ordered by name with numbers compared as numbers: picture/N:3 before picture/N:100.
struct NatuerlicheOrdnung {
    bool operator()(std::string const& a, std::string const& b) const;
};
using Ergebnisse = std::map<std::string, Messung, NatuerlicheOrdnung>;

// Shows every run on the console and keeps the figures for the summary. Counters are printed
// as plain numbers, their unit in the column's name (the library would print 24,000 ns/item
// as "24.0k"):
//   Benchmark                        Time    CPU   Iterations   Mpx/s   ns/item   ns/px
//   picture/N:100/zarn/process_time  49.4 us 49.0 us    14196    3854     49004   0.259
class Sammler : public benchmark::ConsoleReporter {
public:
    Sammler()
        : benchmark::ConsoleReporter(OO_Tabular)
    {
    }
    void ReportRuns(std::vector<Run> const& laeufe) override;
    Ergebnisse ergebnisse() const;

protected:
    void PrintHeader(Run const& lauf) override;
    void PrintRunData(Run const& lauf) override;

private:
    std::map<std::string, std::vector<Messung>> m_laeufe;
    Ergebnisse m_mediane;
};

// The rows side by side with QPainter, the ratios, and whether each target holds, as Markdown.
// Returns false when a target does not hold.
bool drucke_zusammenfassung(std::ostream& ausgabe, Ergebnisse const& messungen);

}
