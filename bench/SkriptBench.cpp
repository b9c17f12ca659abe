// The script reader: a generated script held in memory, run through the igel tool's runner on
// a 1 x 1 picture, so that drawing costs nothing and the reading is what is measured.
//   script/linie   "linie -123.456 78.901 -4.560 ..." lines of six numbers with three decimals
//   script/vw_li   "vw 12.345" and "li 67.891" alternating
// items/s is commands per second, ns/item nanoseconds per command.

#include "skript/Skriptlauf.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <streambuf>
#include <string>

namespace {

constexpr int befehle = 200'000;

// Three decimals, signs mixed, up to three digits before the point.
std::string zahl(std::mt19937& zufall)
{
    std::uniform_int_distribution<int> verteilung(-999'999, 999'999);
    int const v = verteilung(zufall);
    char puffer[32];
    std::snprintf(puffer, sizeof puffer, "%s%d.%03d", v < 0 ? "-" : "", std::abs(v) / 1000, std::abs(v) % 1000);
    return puffer;
}

std::string linien_skript()
{
    std::mt19937 zufall(17);
    std::string text;
    for (int i = 0; i < befehle; ++i) {
        text += "linie";
        for (int k = 0; k < 6; ++k) {
            text += ' ';
            text += zahl(zufall);
        }
        text += "\n";
    }
    return text;
}

std::string vw_li_skript()
{
    std::mt19937 zufall(18);
    std::string text;
    for (int i = 0; i < befehle; ++i) {
        text += i % 2 == 0 ? "vw " : "li ";
        text += zahl(zufall);
        text += '\n';
    }
    return text;
}

class Nichts : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

void lesen(benchmark::State& state, std::string const& skript)
{
    Nichts senke;
    std::ostream ausgabe(&senke);
    igel::tigel turtle;
    for (auto _ : state) {
        igel::Skriptlauf lauf(skript, igel::Groesse { 1, 1 });
        if (lauf.fuehre_aus(turtle, ausgabe) != igel::Skriptlauf::Ende::Fertig) {
            state.SkipWithError(lauf.meldung("bench").c_str());
            break;
        }
        benchmark::DoNotOptimize(turtle.pos);
    }
    state.SetItemsProcessed(state.iterations() * befehle);
    state.counters["ns/item"]
        = benchmark::Counter(double(state.iterations()) * befehle * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void linien_lesen(benchmark::State& state)
{
    static std::string const skript = linien_skript();
    lesen(state, skript);
}

void vw_li_lesen(benchmark::State& state)
{
    static std::string const skript = vw_li_skript();
    lesen(state, skript);
}

int registriere()
{
    benchmark::RegisterBenchmark("script/linie", linien_lesen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("script/vw_li", vw_li_lesen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
    return 0;
}

[[maybe_unused]] int const registriert = registriere();

}
