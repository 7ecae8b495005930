// The short summary `make bench` prints after every benchmark has run: each benchmark program
// prints its lines after its own table and appends them to the file VELDMOOR_BENCH_SUMMARY
// names, when it names one.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
inline void
Summary(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::printf("%s\n", line);
    if (const char* path = std::getenv("VELDMOOR_BENCH_SUMMARY")) {
        if (std::FILE* file = std::fopen(path, "a")) {
            std::fprintf(file, "%s\n", line);
            std::fclose(file);
        }
    }
}

// Google Benchmark's console table, keeping every finished run by its name for `finish`,
// which writes the summary lines after the table.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    using Runs = std::map<std::string, Run>;
    explicit SummaryReporter(std::function<void(const Runs&)> finish)
        : finish_(std::move(finish)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0) runs_[run.benchmark_name()] = run;
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        finish_(runs_);
    }

    // A counter of a run, or 0 when there is none.
    static double Counter(const Run& run, const std::string& name) {
        auto it = run.counters.find(name);
        return it == run.counters.end() ? 0 : it->second.value;
    }
    // Time per iteration in `run`'s own time unit's seconds (CPU time).
    static double CpuSeconds(const Run& run) {
        return run.cpu_accumulated_time / static_cast<double>(run.iterations);
    }
    static double RealSeconds(const Run& run) {
        return run.real_accumulated_time / static_cast<double>(run.iterations);
    }

private:
    std::function<void(const Runs&)> finish_;
    Runs runs_;
};

}  // namespace bench
