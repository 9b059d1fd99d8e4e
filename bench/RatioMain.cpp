/*
 * Runs every registered benchmark through a reporter that prints the usual console table and
 * records each finished run's real time per iteration, in seconds, under its full name. Each
 * (measured, baseline) pair is then looked up in that record and printed as a ratio. A pair is
 * skipped without a message when either name did not run, ended in error, or the baseline is zero,
 * so names must match exactly, suffixes such as "/real_time" included.
 */
#include "bench/RatioMain.h"

// Std
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

// Prints as the console reporter does and keeps each benchmark's time per iteration, in seconds.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Aggregate rows and failed runs are left out; a name reported twice keeps its last time.
        // Dividing by the unit multiplier turns e.g. 2.5 in milliseconds into 0.0025 s.
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_times[run.benchmark_name()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    const std::map<std::string, double>& times() const { return m_times; }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int RunBenchmarksWithRatios(int argc, char** argv,
                            const std::vector<std::pair<std::string, std::string>>& ratios)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [measured, baseline] : ratios) {
        const auto& times = reporter.times();
        const auto m = times.find(measured);
        const auto b = times.find(baseline);
        if (m == times.end() || b == times.end() || b->second <= 0)
            continue;
        // Seconds are printed back as milliseconds: 0.004 s over 0.002 s prints ratio 2.00 (4.0000
        // ms / 2.0000 ms).
        std::printf("ratio %s / %s = %.2f  (%.4f ms / %.4f ms)\n", measured.c_str(),
                    baseline.c_str(), m->second / b->second, m->second * 1e3, b->second * 1e3);
    }
    benchmark::Shutdown();
    return 0;
}
