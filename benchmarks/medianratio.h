#pragma once

// The ratios of the benchmark programs that hold a subject against a
// baseline measured in the same run: the subject's median time per iteration
// over the baseline's median, each over its own repetitions. Dividing each
// repetition by the baseline's latest one instead lets one slow baseline
// hide a subject that misses its goal.
//
// runWithMedianRatios runs the program's benchmarks with a console reporter
// that collects the wall-clock time per iteration of every repetition (or
// the median aggregate, where only aggregates are reported) and, after the
// table, prints one line per pair:
//
//   ratio remote_call_shared_memory / bare_shared_memory = 1.92 (medians 41.2 us / 21.5 us, 5 and 5 runs)
//
// A pair is named by its benchmarks' names as registered (without the
// suffixes the library adds, such as "/real_time"). Pairs whose benchmark
// did not run (a filter, an error) are left out. Repetitions come from the
// benchmark's registration or --benchmark_repetitions.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct MedianRatio
{
    std::string subject;
    std::string baseline;
};

class MedianRatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit MedianRatioReporter(std::vector<MedianRatio> pairs) : pairs(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.error_occurred || run.iterations <= 0)
                continue;
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            Times& times = collected[run.run_name.function_name];
            if (run.run_type == Run::RT_Iteration)
                times.runs.push_back(seconds);
            else if (run.aggregate_name == "median")
                times.reportedMedian = seconds;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                times.repetitions = static_cast<int>(run.repetitions);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        for (const MedianRatio& pair : pairs)
        {
            const auto subject = collected.find(pair.subject);
            const auto baseline = collected.find(pair.baseline);
            if (subject == collected.end() || baseline == collected.end())
                continue;
            const double top = subject->second.median();
            const double bottom = baseline->second.median();
            if (top <= 0 || bottom <= 0)
                continue;
            std::fprintf(stdout, "ratio %s / %s = %.2f (medians %.4g us / %.4g us, %d and %d runs)\n",
                         pair.subject.c_str(), pair.baseline.c_str(), top / bottom, top * 1e6, bottom * 1e6,
                         subject->second.count(), baseline->second.count());
        }
        std::fflush(stdout);
        ConsoleReporter::Finalize();
    }

private:
    struct Times
    {
        std::vector<double> runs;
        double reportedMedian = 0;
        int repetitions = 0;

        double median() const
        {
            if (runs.empty())
                return reportedMedian;
            std::vector<double> sorted = runs;
            std::sort(sorted.begin(), sorted.end());
            const std::size_t n = sorted.size();
            return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
        }
        int count() const { return runs.empty() ? repetitions : static_cast<int>(runs.size()); }
    };

    std::vector<MedianRatio> pairs;
    std::map<std::string, Times> collected;
};

// The body of main for such a program: the library's start, the run with
// the reporter above, its end. Answers main's result.
//
// The repetitions of all the benchmarks run interleaved in a random order,
// so that a machine that slows down or speeds up during the run (another
// load, a clock that changes) weighs on a subject and its baseline alike
// rather than on whichever ran at the time. A command line's own
// --benchmark_enable_random_interleaving comes later and wins.
inline int runWithMedianRatios(int argc, char** argv, std::vector<MedianRatio> pairs)
{
    static char interleaved[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), interleaved);
    arguments.push_back(nullptr);
    int count = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    MedianRatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
