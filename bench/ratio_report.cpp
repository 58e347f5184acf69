#include "bench/ratio_report.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

enum class Kind { kTime, kSpeed, kBudget, kCounter, kCounters, kSum };

struct Comparison {
    Kind kind;
    std::string label, subject, reference;  // for a counter, `reference` is its name
    double goal;
    std::string unit;
    std::vector<Term> terms;         // kSum: what the reference adds up
    std::string referenceCounter{};  // kCounters: the counter that `reference` is compared with
};

std::vector<Comparison>& Comparisons() {
    static std::vector<Comparison> list;
    return list;
}

double ToMs(double value, benchmark::TimeUnit unit) {
    switch (unit) {
        case benchmark::kNanosecond:
            return value / 1e6;
        case benchmark::kMicrosecond:
            return value / 1e3;
        case benchmark::kMillisecond:
            return value;
        case benchmark::kSecond:
            return value * 1e3;
    }
    return value;
}

// Google Benchmark's console output, keeping each run's real time per iteration.
class Collector : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Each repetition's own run, or (with --benchmark_report_aggregates_only) their median.
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median)) continue;
            const std::string& name = run.run_name.function_name;
            times[name].push_back(ToMs(run.GetAdjustedRealTime(), run.time_unit));
            for (const auto& [counter, value] : run.counters)
                counters[name + "#" + counter].push_back(value.value);
        }
    }
    // The median of the runs of a benchmark, or a negative number when it did not run.
    double Median(const std::string& name) const { return MedianOf(times, name); }
    double CounterMedian(const std::string& name, const std::string& counter) const {
        return MedianOf(counters, name + "#" + counter);
    }
    std::map<std::string, std::vector<double>> times, counters;

  private:
    static double MedianOf(const std::map<std::string, std::vector<double>>& all,
                           const std::string& name) {
        auto found = all.find(name);
        if (found == all.end() || found->second.empty()) return -1;
        std::vector<double> v = found->second;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

std::string TimeText(double ms) {
    char text[32];
    if (ms < 0) return "-";
    if (ms < 0.01)
        std::snprintf(text, sizeof text, "%.2f µs", ms * 1e3);
    else if (ms < 1)
        std::snprintf(text, sizeof text, "%.1f µs", ms * 1e3);
    else if (ms < 1000)
        std::snprintf(text, sizeof text, "%.2f ms", ms);
    else
        std::snprintf(text, sizeof text, "%.2f s", ms / 1e3);
    return text;
}

}  // namespace

void CompareTime(const std::string& label, const std::string& subject, const std::string& reference,
                 double goal) {
    Comparisons().push_back({Kind::kTime, label, subject, reference, goal, "", {}});
}

void CompareSpeed(const std::string& label, const std::string& subject,
                  const std::string& reference, double goal) {
    Comparisons().push_back({Kind::kSpeed, label, subject, reference, goal, "", {}});
}

void CompareToSum(const std::string& label, const std::string& subject,
                  const std::vector<Term>& terms) {
    Comparisons().push_back({Kind::kSum, label, subject, "", 1.0, "", terms});
}

void CompareBudget(const std::string& label, const std::string& subject, double budgetMs) {
    Comparisons().push_back({Kind::kBudget, label, subject, "", budgetMs, "ms", {}});
}

void CompareCounter(const std::string& label, const std::string& subject,
                    const std::string& counter, double budget, const std::string& unit) {
    Comparisons().push_back({Kind::kCounter, label, subject, counter, budget, unit, {}});
}

void CompareCounters(const std::string& label, const std::string& subject,
                     const std::string& counter, const std::string& reference, double goal,
                     const std::string& unit) {
    Comparisons().push_back({Kind::kCounters, label, subject, counter, goal, unit, {}, reference});
}

int RunAndReport(int argc, char** argv, const std::string& title) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    std::printf("\n%s\n\n", title.c_str());
    std::printf("| operation | kolvaro | reference | ratio | goal | met |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const Comparison& c : Comparisons()) {
        bool fixed = c.kind == Kind::kBudget || c.kind == Kind::kCounter;
        bool counted = c.kind == Kind::kCounter || c.kind == Kind::kCounters;
        double subject =
            counted ? collector.CounterMedian(c.subject, c.reference) : collector.Median(c.subject);
        double reference = c.kind == Kind::kCounters
                               ? collector.CounterMedian(c.subject, c.referenceCounter)
                           : fixed ? c.goal
                                   : collector.Median(c.reference);
        if (c.kind == Kind::kSum) {
            reference = 0;
            for (const Term& t : c.terms) {
                double time = collector.Median(t.benchmark);
                reference = time < 0 || reference < 0 ? -1 : reference + t.factor * time;
            }
        }
        if (subject < 0 || reference < 0) continue;  // filtered out of this run
        double ratio = 0;
        bool met = false;
        std::string goal;
        char text[64];
        switch (c.kind) {
            case Kind::kTime:
            case Kind::kCounters:
                ratio = subject / reference;
                met = ratio <= c.goal;
                std::snprintf(text, sizeof text, "≤ %.2f", c.goal);
                break;
            case Kind::kSpeed:
                ratio = reference / subject;
                met = ratio >= c.goal;
                std::snprintf(text, sizeof text, "≥ %.2f (speed)", c.goal);
                break;
            case Kind::kBudget:
                ratio = subject / reference;
                met = ratio <= 1.0;
                std::snprintf(text, sizeof text, "≤ 1.00");
                break;
            case Kind::kSum:
                ratio = subject / reference;
                met = ratio <= 1.0;
                std::snprintf(text, sizeof text, "≤ 1.00");
                break;
            case Kind::kCounter:
                ratio = subject / reference;
                met = ratio <= 1.0;
                std::snprintf(text, sizeof text, "≤ 1.00");
                break;
        }
        goal = text;
        std::string shown = TimeText(subject);
        std::string against = TimeText(reference);
        if (counted) {
            std::snprintf(text, sizeof text, "%.1f %s", subject, c.unit.c_str());
            shown = text;
            std::snprintf(text, sizeof text, "%.1f %s", reference, c.unit.c_str());
            against = text;
        }
        if (c.kind == Kind::kBudget) against = "budget " + TimeText(c.goal);
        if (c.kind == Kind::kCounter) {
            std::snprintf(text, sizeof text, "budget %.0f %s", c.goal, c.unit.c_str());
            against = text;
        }
        std::printf("| %s | %s | %s | %.2f | %s | %s |\n", c.label.c_str(), shown.c_str(),
                    against.c_str(), ratio, goal.c_str(), met ? "yes" : "no");
    }
    return 0;
}
