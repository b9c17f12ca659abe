// The drawing benchmarks with a summary against QPainter at the end. Takes Google Benchmark's
// options, e.g. --benchmark_filter=line/ --benchmark_repetitions=5.

#include "ZeichnenBench.h"
#include "Zusammenfassung.h"

#include <benchmark/benchmark.h>

#include <iostream>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::registriere_benchmarks();
    bench::Sammler sammler;
    benchmark::RunSpecifiedBenchmarks(&sammler);
    benchmark::Shutdown();
    bench::drucke_zusammenfassung(std::cout, sammler.ergebnisse());
    return 0;
}
