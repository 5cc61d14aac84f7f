#pragma once
// What the benchmark programs share: their ratios are taken from the median
// of each benchmark's repetitions, whatever the command line asks to be shown
// (every repetition, or only the aggregate rows), and the number of
// repetitions is the command line's (--benchmark_repetitions=N), with a
// default of the program's own.
//
// Every ratio a program holds to a limit is printed as one verdict line,
//   "held | <ratio> | <measured> | <floor> | <r> | <limit> | within" (or "OVER"),
// a ratio it aims at but does not yet hold as a goal line,
//   "goal | <ratio> | <measured> | <floor> | <r> | <goal> | goal, not held",
// and the program exits 1 when a held ratio is over its limit, was not
// measured, or a check of the program's own failed (scripts/bench.sh --all
// gathers the lines into one table). VELMAR_BENCH_PLANT_SLEEP_MS=N plants a
// sleep of N ms in the timed part of what each program measures (not its
// floor): the self-check that shows a slower program fails
// (scripts/bench.sh --selfcheck).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vm::bench {

// The sleep a self-check plants (VELMAR_BENCH_PLANT_SLEEP_MS); 0 without one.
inline int PlantedSleepMs()
{
    static const int ms = [] {
        const char *v = std::getenv("VELMAR_BENCH_PLANT_SLEEP_MS");
        return v ? std::atoi(v) : 0;
    }();
    return ms;
}

// Called inside the timed part of what a program measures: sleeps for the
// planted time, if any.
inline void PlantedSleep()
{
    if (const int ms = PlantedSleepMs(); ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The verdicts of one program: its held ratios, its goals, its own checks.
class Verdicts {
public:
    // `measured` against `floor`, both in `unit`, held to `limit`. A figure
    // that is 0 was not measured: over, unless the command line picked only
    // some benchmarks (--benchmark_filter).
    void held(const std::string &ratio, double measured, double floor, const char *unit, double limit)
    {
        if (measured <= 0 || floor <= 0) {
            std::printf("held | %s | - | - | - | %.2f | %s\n", ratio.c_str(), limit,
                        filtered_ ? "not measured (filtered)" : "OVER: not measured");
            if (!filtered_)
                over_.push_back(ratio + " (not measured)");
            return;
        }
        const double r = measured / floor;
        const bool within = r <= limit;
        std::printf("held | %s | %.1f %s | %.1f %s | %.2f | %.2f | %s\n", ratio.c_str(), measured, unit, floor, unit, r,
                    limit, within ? "within" : "OVER");
        if (!within)
            over_.push_back(ratio);
    }
    // A ratio the program aims at and does not hold: printed, never failing.
    void goal(const std::string &ratio, double measured, double floor, const char *unit, double goal)
    {
        if (measured <= 0 || floor <= 0)
            return;
        std::printf("goal | %s | %.1f %s | %.1f %s | %.2f | %.2f | goal, not held\n", ratio.c_str(), measured, unit,
                    floor, unit, measured / floor, goal);
    }
    // A figure the program aims at (a latency), printed against its goal,
    // never failing.
    void goalFigure(const std::string &what, double value, const char *unit, double goal)
    {
        std::printf("goal | %s | %.1f %s | - | - | %.1f %s | %s\n", what.c_str(), value, unit, goal, unit,
                    value <= goal ? "goal met" : "goal, not met");
    }
    // A check of the program's own (the standings after a pass, a page on
    // the site): failing makes the program fail.
    void check(const std::string &what, bool ok)
    {
        std::printf("check | %s | %s\n", what.c_str(), ok ? "passed" : "FAILED");
        if (!ok)
            over_.push_back(what);
    }
    void setFiltered(bool filtered) { filtered_ = filtered; }
    // 0 when every held ratio is within its limit and every check passed;
    // else 1, after a line naming each that is not.
    int exitStatus() const
    {
        if (over_.empty())
            return 0;
        std::printf("over its limit or failed:");
        for (std::size_t i = 0; i < over_.size(); ++i)
            std::printf("%s %s", i ? ";" : "", over_[i].c_str());
        std::printf("\n");
        std::fflush(stdout);
        return 1;
    }

private:
    std::vector<std::string> over_;
    bool filtered_ = false;
};

inline Verdicts &verdicts()
{
    static Verdicts v;
    return v;
}

// A console reporter that keeps each benchmark's times per repetition, or,
// when only aggregates reach it, its median row. Runs that met an error are
// left out.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    // Coloured on a terminal only, so that a log or a pipe holds plain text.
    MedianReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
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

    // "in turns, N of each: median <a> X us, <b> Y us (means ...)", the
    // ratio of the means, and the verdict of the medians' ratio: held to
    // `limit`, or a goal when `held` is false.
    void print(const char *a, const char *b, double limit, bool held = true) const
    {
        const std::string ratio = std::string(a) + " / " + b;
        if (first.empty()) {
            if (held)
                verdicts().held(ratio, 0, 0, "us", limit);
            return;
        }
        double sumFirst = 0, sumSecond = 0;
        for (std::size_t j = 0; j < first.size(); ++j) {
            sumFirst += first[j];
            sumSecond += second[j];
        }
        const double medianFirst = MedianReporter::median(first);
        const double medianSecond = MedianReporter::median(second);
        std::printf("in turns, %zu of each: median %s %.1f us, %s %.1f us (means %.1f us and %.1f us)\n", first.size(),
                    a, medianFirst, b, medianSecond, sumFirst / first.size(), sumSecond / second.size());
        std::printf("ratio %s / %s of the means: %.2f\n", a, b, sumFirst / sumSecond);
        if (held)
            verdicts().held(ratio, medianFirst, medianSecond, "us", limit);
        else
            verdicts().goal(ratio, medianFirst, medianSecond, "us", limit);
    }
};

// One ratio a benchmark program reports: the median of `measured` against
// the median of `floor`, held to `limit` (or a goal line when not `held`),
// as a verdict line of "<name> / <floorName> floor".
struct RatioReport {
    const char *name;
    const char *measured;
    const char *floorName;
    const char *floor;
    double limit;
    bool held = true; // false: a goal the program does not yet meet, never failing
};

// A time in `unit` ("ns", "us", "ms", "s") in microseconds.
inline double InMicroseconds(double t, const char *unit)
{
    const std::string u = unit;
    return u == "ns" ? t / 1000 : u == "ms" ? t * 1000 : u == "s" ? t * 1e6 : t;
}

// The median real time of benchmark `name` in microseconds; 0 when it did
// not run.
inline double MedianUs(const MedianReporter &reporter, const std::string &name)
{
    return InMicroseconds(reporter.medianReal(name), reporter.unit(name));
}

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
    for (std::size_t i = 1; i < args.size(); ++i)
        if (std::strncmp(args[i], "--benchmark_filter", 18) == 0)
            verdicts().setFiltered(true);
    int n = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    prepare();
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

// The main of a benchmark program that reports ratios: shuffled runs and
// nine repetitions unless the command line says otherwise, `prepare` before
// the first run (the scratch event), `finish` after the last, then the
// verdict of each ratio; the program's exit status.
inline int RunRatioBenchmarks(int argc, char **argv, const std::function<void()> &prepare,
                              std::initializer_list<RatioReport> ratios, const std::function<void()> &finish)
{
    static char repetitions[] = "--benchmark_repetitions=9";
    MedianReporter reporter;
    RunMedianBenchmarks(argc, argv, repetitions, prepare, reporter);
    for (const RatioReport &r : ratios) {
        const std::string ratio = std::string(r.name) + " / " + r.floorName + " floor";
        if (r.held)
            verdicts().held(ratio, MedianUs(reporter, r.measured), MedianUs(reporter, r.floor), "us", r.limit);
        else
            verdicts().goal(ratio, MedianUs(reporter, r.measured), MedianUs(reporter, r.floor), "us", r.limit);
    }
    benchmark::Shutdown();
    finish();
    return verdicts().exitStatus();
}

} // namespace vm::bench
