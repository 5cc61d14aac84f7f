#pragma once
// What the benchmark programs share: their ratios are taken from the median
// of each benchmark's repetitions, whatever the command line asks to be shown
// (every repetition, or only the aggregate rows), and the number of
// repetitions is the command line's (--benchmark_repetitions=N), with a
// default of the program's own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <initializer_list>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vm::bench {

// A console reporter that keeps each benchmark's times per repetition, or,
// when only aggregates reach it, its median row. Runs that met an error are
// left out.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            if (r.error_occurred)
                continue;
            Times &t = times_[r.run_name.function_name];
            t.unit = r.time_unit;
            if (r.run_type == Run::RT_Iteration) {
                t.real.push_back(r.GetAdjustedRealTime());
                t.cpu.push_back(r.GetAdjustedCPUTime());
            } else if (r.aggregate_name == "median" && r.aggregate_unit == benchmark::kTime) {
                t.medianReal = r.GetAdjustedRealTime();
                t.medianCpu = r.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The median real (wall) and CPU time of a benchmark in its own unit; 0
    // when it did not run.
    double medianReal(const std::string &name) const { return pick(name, true); }
    double medianCpu(const std::string &name) const { return pick(name, false); }
    // The unit those times are in ("us", "ms").
    const char *unit(const std::string &name) const
    {
        const auto it = times_.find(name);
        return benchmark::GetTimeUnitString(it == times_.end() ? benchmark::kMicrosecond : it->second.unit);
    }

    static double median(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }

private:
    struct Times {
        std::vector<double> real, cpu;
        double medianReal = 0, medianCpu = 0;
        benchmark::TimeUnit unit = benchmark::kNanosecond;
    };
    double pick(const std::string &name, bool real) const
    {
        const auto it = times_.find(name);
        if (it == times_.end())
            return 0;
        const Times &t = it->second;
        // Every repetition seen: their median. Else the aggregate's.
        if (!t.real.empty())
            return median(real ? t.real : t.cpu);
        return real ? t.medianReal : t.medianCpu;
    }
    std::map<std::string, Times> times_;
};

// Adds `flag` ("--name=value") to the arguments unless they name it already.
inline void addDefaultFlag(std::vector<char *> &args, char *flag)
{
    const char *eq = std::strchr(flag, '=');
    const std::size_t n = eq ? std::size_t(eq - flag) : std::strlen(flag);
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] && std::strncmp(args[i], flag, n) == 0 && (args[i][n] == '=' || args[i][n] == '\0'))
            return;
    }
    args.push_back(flag);
}

// Microseconds since `start`.
inline double UsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// Two ways of doing one piece of work, timed in turns: one of each after the
// other, the one first in a turn changing from turn to turn, so that both
// meet the disk as it is at that moment (this machine's syncs swing from one
// second to the next, far more than two such ways differ). Each way returns
// false when it failed, and puts the wall time of its timed part, in
// microseconds, into its argument.
struct InTurns {
    std::vector<double> first, second;

    // Once per iteration of `state`, a turn: `a` and `b` once each. The
    // iteration's time is the two together (the benchmark uses manual time).
    void run(benchmark::State &state, const std::function<bool(double *)> &a, const std::function<bool(double *)> &b)
    {
        for (auto _ : state) {
            double us[2] = {0, 0};
            const bool aFirst = first.size() % 2 == 0;
            const bool ok = aFirst ? a(&us[0]) && b(&us[1]) : b(&us[1]) && a(&us[0]);
            if (!ok) {
                state.SkipWithError("a turn failed");
                break;
            }
            first.push_back(us[0]);
            second.push_back(us[1]);
            state.SetIterationTime((us[0] + us[1]) / 1e6);
        }
    }

    // "in turns, N of each: median <a> X us, <b> Y us (means ...)" and
    // "ratio <a> / <b>: R (limit L; of the means M)", the held ratio being
    // that of the medians; nothing when no turn was timed.
    void print(const char *a, const char *b, double limit) const
    {
        if (first.empty())
            return;
        double sumFirst = 0, sumSecond = 0;
        for (std::size_t j = 0; j < first.size(); ++j) {
            sumFirst += first[j];
            sumSecond += second[j];
        }
        const double medianFirst = MedianReporter::median(first);
        const double medianSecond = MedianReporter::median(second);
        std::printf("in turns, %zu of each: median %s %.1f us, %s %.1f us (means %.1f us and %.1f us)\n", first.size(),
                    a, medianFirst, b, medianSecond, sumFirst / first.size(), sumSecond / second.size());
        std::printf("ratio %s / %s: %.2f (limit %.2f; of the means %.2f)\n", a, b, medianFirst / medianSecond, limit,
                    sumFirst / sumSecond);
    }
};

// One ratio a benchmark program reports: the median of `measured` against
// the median of `floor`, printed as
// "median <name> <t> us, <floorName> floor <f> us; ratio <name> / floor: <r> (limit <limit>)"
// (each time in its benchmark's own unit).
struct RatioReport {
    const char *name;
    const char *measured;
    const char *floorName;
    const char *floor;
    double limit;
};

// Runs the benchmarks the command line selects into `reporter`: shuffled
// runs and `repetitions` ("--benchmark_repetitions=N") unless the command
// line says otherwise, `prepare` once before the first run (the scratch
// event). The caller reads the medians, then calls benchmark::Shutdown().
inline void RunMedianBenchmarks(int argc, char **argv, char *repetitions, const std::function<void()> &prepare,
                                MedianReporter &reporter)
{
    std::vector<char *> args(argv, argv + argc);
    static char shuffle[] = "--benchmark_enable_random_interleaving=true";
    addDefaultFlag(args, shuffle);
    addDefaultFlag(args, repetitions);
    int n = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    prepare();
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

// The main of a benchmark program that reports ratios: shuffled runs and
// nine repetitions unless the command line says otherwise, `prepare` before
// the first run (the scratch event), `finish` after the last, then each
// ratio whose two medians were measured.
inline int RunRatioBenchmarks(int argc, char **argv, const std::function<void()> &prepare,
                              std::initializer_list<RatioReport> ratios, const std::function<void()> &finish)
{
    static char repetitions[] = "--benchmark_repetitions=9";
    MedianReporter reporter;
    RunMedianBenchmarks(argc, argv, repetitions, prepare, reporter);
    for (const RatioReport &r : ratios) {
        const double measured = reporter.medianReal(r.measured);
        const double floor = reporter.medianReal(r.floor);
        if (measured > 0 && floor > 0)
            std::printf("median %s %.1f %s, %s floor %.1f %s; ratio %s / floor: %.2f (limit %.2f)\n", r.name, measured,
                        reporter.unit(r.measured), r.floorName, floor, reporter.unit(r.floor), r.name, measured / floor,
                        r.limit);
    }
    benchmark::Shutdown();
    finish();
    return 0;
}

} // namespace vm::bench
