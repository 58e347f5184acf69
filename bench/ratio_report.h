// The comparisons that every benchmark program runs and the table it prints at the end. A
// comparison has sides: the till's own (the subject, first) and its references (SQLite doing the
// same work with the same promise, a large-block copy of the same bytes), or the subject alone
// against a fixed budget. Each side makes its fixture once (its own directory, its files, its
// open store) and then gives samples; the samples are taken in turn, one of each side per round
// (subject, reference, subject, reference, ...), so that whatever the machine does meanwhile
// falls on both alike. Each side's median is reported, and the ratio of the medians.
//
//   program [--filter=REGEX] [--samples=N] [--list]
// --filter runs the comparisons whose id matches; --samples sets the rounds of every comparison
// that has no fixed number of its own.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One sample of one side: the time between Start and Stop (several spans add up; what the side
// does outside them is not timed), and counters that the side reports of it (its flushes, say).
class Sample {
  public:
    void Start() { m_began = std::chrono::steady_clock::now(); }
    void Stop() { m_elapsed += std::chrono::steady_clock::now() - m_began; }
    // Adds a span measured elsewhere (for example by the process that did the work).
    void AddMs(double ms) {
        m_elapsed += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double, std::milli>(ms));
    }
    void Set(const std::string& counter, double value) { m_counters[counter] = value; }
    // The sample timed `n` operations: its time is that of one.
    void Operations(int n) { m_operations = n; }
    // The comparison stops and reports why.
    void Fail(const std::string& why) { m_failure = why; }

    double Ms() const {
        return std::chrono::duration<double, std::milli>(m_elapsed).count() / m_operations;
    }
    const std::map<std::string, double>& Counters() const { return m_counters; }
    const std::string& Failure() const { return m_failure; }

  private:
    std::chrono::steady_clock::time_point m_began{};
    std::chrono::steady_clock::duration m_elapsed{};
    std::map<std::string, double> m_counters;
    std::string m_failure;
    int m_operations = 1;
};

// What takes one sample of a side.
using SampleRun = std::function<void(Sample&)>;
// Makes a side's fixture, once before its first sample, and returns what samples it; the fixture
// lives as long as that does (hold it in a shared_ptr captured by the returned function).
using SideMaker = std::function<SampleRun()>;

class Comparison {
  public:
    Comparison(std::string id, std::string label, int rounds)
        : m_id(std::move(id)), m_label(std::move(label)), m_rounds(rounds) {}

    // The subject first, then its references; the first reference is the one the goal is for.
    Comparison& Side(const std::string& name, SideMaker make);
    // The subject's median over the first reference's, to be at most `goal`.
    Comparison& RatioGoal(double goal);
    // The reference's median over the subject's (the subject's speed as a fraction of the
    // reference's), to be at least `goal`.
    Comparison& SpeedGoal(double goal);
    // The subject's median against a budget in milliseconds (no reference side).
    Comparison& BudgetMs(double budget);
    // The rounds stay as given whatever --samples says (a sample that is one row of a table being
    // filled: the number of rows is the table's size).
    Comparison& FixedRounds();
    // A row of its own for a counter of the subject (the median of its samples) against a budget.
    Comparison& CounterBudget(const std::string& label, const std::string& counter, double budget,
                              const std::string& unit);
    // A row of its own for one counter of the subject over another of its counters.
    Comparison& CounterRatio(const std::string& label, const std::string& counter,
                             const std::string& reference, double goal, const std::string& unit);
    // The flushes of one operation ("flushes" counter of each side) with the subject's goal
    // (at most that many; 0: none), in the table of flushes.
    Comparison& Flushes(double goal = 0);

    struct SideEntry {
        std::string name;
        SideMaker make;
    };
    struct CounterRow {
        std::string label, counter, reference, unit;
        double goal;
    };

    std::string m_id, m_label;
    int m_rounds;
    bool m_fixedRounds = false;
    std::vector<SideEntry> m_sides;
    enum class Goal { kNone, kRatio, kSpeed, kBudget } m_goal = Goal::kNone;
    double m_goalValue = 0;
    std::vector<CounterRow> m_counterRows;
    bool m_flushes = false;
    double m_flushGoal = 0;
};

// Registers a comparison, to be run in the order registered.
Comparison& Compare(const std::string& id, const std::string& label, int rounds);

// Runs the registered comparisons (the flags above) and prints the tables under `title`; 1 when
// a flag is not known or a comparison failed.
int RunComparisons(int argc, char** argv, const std::string& title);

// The median of the values (the upper one of the middle two for an even count); -1 for none.
double Median(std::vector<double> values);
