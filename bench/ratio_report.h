// The table that every benchmark program prints after Google Benchmark's own lines: each measured
// operation of the till beside its reference, measured in the same run (SQLite doing the same
// work, a large-block copy of the same bytes, or a fixed time budget), with the ratio and its goal.
#pragma once

#include <string>
#include <vector>

// The subject's time over the reference's, to be at most `goal`.
void CompareTime(const std::string& label, const std::string& subject, const std::string& reference,
                 double goal);
// The reference's time over the subject's (the subject's speed as a fraction of the
// reference's), to be at least `goal`.
void CompareSpeed(const std::string& label, const std::string& subject,
                  const std::string& reference, double goal);
// A benchmark's time with the factor it counts with.
struct Term {
    std::string benchmark;
    double factor;
};
// The subject's time over the sum of the terms' times, to be at most 1.
void CompareToSum(const std::string& label, const std::string& subject,
                  const std::vector<Term>& terms);
// The subject's time against a fixed budget in milliseconds.
void CompareBudget(const std::string& label, const std::string& subject, double budgetMs);
// A counter that the subject reports (for example its peak memory) against a fixed budget, both
// in `unit`.
void CompareCounter(const std::string& label, const std::string& subject,
                    const std::string& counter, double budget, const std::string& unit);
// One counter of the subject over another of its counters (for example the room that its backups
// take over the size of what they hold a copy of), to be at most `goal`; both in `unit`.
void CompareCounters(const std::string& label, const std::string& subject,
                     const std::string& counter, const std::string& reference, double goal,
                     const std::string& unit);

// Runs the registered benchmarks (the usual Google Benchmark flags apply) and prints the table
// under `title`. With repetitions, each side's median is compared.
int RunAndReport(int argc, char** argv, const std::string& title);
