#pragma once

// Std
#include <string>
#include <utility>
#include <vector>

// Runs the registered benchmarks and then prints, for each pair (measured, baseline), the
// ratio of their real times per iteration, both measured in this run.
int RunBenchmarksWithRatios(int argc, char** argv,
                            const std::vector<std::pair<std::string, std::string>>& ratios);
