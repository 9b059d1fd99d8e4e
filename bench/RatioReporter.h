#pragma once

// lib
#include <benchmark/benchmark.h>

// Std
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// Google Benchmark's console table, followed by every benchmark's time as a ratio to a
// baseline measured in the same run, so that figures compare across machines.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::string baseline)
        : m_baseline(std::move(baseline))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                m_seconds.emplace_back(run.benchmark_name(),
                                       run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit));
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        double baseline = 0.0;
        for (const auto& [name, seconds] : m_seconds)
            if (name == m_baseline)
                baseline = seconds;
        if (baseline <= 0.0)
            return;
        std::printf("\nratios to %s (%.3f ms):\n", m_baseline.c_str(), baseline * 1e3);
        for (const auto& [name, seconds] : m_seconds)
            std::printf("  %-40s %8.2f x  (%.3f ms)\n", name.c_str(), seconds / baseline, seconds * 1e3);
    }

private:
    std::string m_baseline;
    std::vector<std::pair<std::string, double>> m_seconds;
};
