/*
 * Runs registered benchmark comparisons and prints their results as Markdown tables. Compare puts
 * a comparison into a list shared by the process and returns it for its sides and goals to be
 * chained on, which must be done before RunComparisons walks the list. Each chosen comparison is
 * sampled by Run and printed at once by PrintRun, and PrintTables sums them up at the end. Sides
 * are known by position: the first is the subject, the second the reference, the third an extra
 * one. A missing figure travels as -1.
 */
#include "bench/ratio_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>

namespace {

// A static inside the function is built at its first use, so Compare also works from initializers
// of globals in other source files. The unique_ptr keeps a Comparison at one address while the
// vector grows, which the references from Compare and the pointers in Result rely on.
std::vector<std::unique_ptr<Comparison>>& Registered() {
    static std::vector<std::unique_ptr<Comparison>> list;
    return list;
}

// Takes milliseconds and picks the unit by size: 0.005 gives "5.00 µs", 0.25 gives "250.0 µs",
// 1500 gives "1.50 s". A negative time means there is none.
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

// Whole numbers lose their decimals: 3 prints as "3", 2.5 as "2.5".
std::string NumberText(double value) {
    char text[32];
    if (value == std::floor(value))
        std::snprintf(text, sizeof text, "%.0f", value);
    else
        std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Takes the nearest sample and doesn't interpolate: of 10 values, q = 0.25 gives 0.25 * 9 + 0.5 =
// 2.75, so index 2. The vector comes by value, so sorting leaves the caller's order alone.
double Quantile(std::vector<double> values, double q) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

// What one side gave over all its samples.
struct SideResult {
    std::string name;
    std::vector<double> times;
    // Holds a name once a sample has set it, so a list here can be shorter than times.
    std::map<std::string, std::vector<double>> counters;

    double Time() const { return Median(times); }
    // Gives -1 for a counter that no sample set, which keeps it apart from a real count of 0.
    double Counter(const std::string& name) const {
        auto found = counters.find(name);
        return found == counters.end() ? -1 : Median(found->second);
    }
};

struct Result {
    // Points into the registered list and doesn't own the comparison.
    const Comparison* comparison;
    std::vector<SideResult> sides;
    // Stays empty on success; otherwise it names the side and its error, and the tables leave the
    // comparison out.
    std::string failure;
};

// Takes the rounds of one comparison: each side's fixture made in turn, then one sample of each
// side per round, then the fixtures gone in the reverse order.
Result Run(const Comparison& c, int rounds) {
    Result result{&c, {}, {}};
    std::vector<SampleRun> runs;
    for (const Comparison::SideEntry& side : c.m_sides) {
        // The makers run for the whole set of sides before the first sample, so the fixtures exist
        // side by side while sampling goes on.
        runs.push_back(side.make());
        result.sides.push_back({side.name, {}, {}});
    }
    for (int round = 0; round < rounds && result.failure.empty(); ++round) {
        // The sides take turns within a round (A B, A B, not A A, B B), so a slow drift of the
        // machine falls on them alike.
        for (std::size_t i = 0; i < runs.size() && result.failure.empty(); ++i) {
            Sample sample;
            runs[i](sample);
            // A failed sample leaves no time or counter behind, and it ends the remaining rounds
            // too, since both loops test the failure text.
            if (!sample.Failure().empty()) {
                result.failure = result.sides[i].name + ": " + sample.Failure();
                break;
            }
            result.sides[i].times.push_back(sample.Ms());
            for (const auto& [name, value] : sample.Counters())
                result.sides[i].counters[name].push_back(value);
        }
    }
    while (!runs.empty()) runs.pop_back();
    return result;
}

// A failed comparison gets a single line without the medians of the samples it took before
// failing.
void PrintRun(const Result& r) {
    if (!r.failure.empty()) {
        std::printf("%-28s FAILED: %s\n", r.comparison->m_id.c_str(), r.failure.c_str());
        return;
    }
    for (const SideResult& side : r.sides) {
        std::printf("%-28s %-26s median %10s  (quartiles %s to %s, %zu samples)",
                    r.comparison->m_id.c_str(), side.name.c_str(), TimeText(side.Time()).c_str(),
                    TimeText(Quantile(side.times, 0.25)).c_str(),
                    TimeText(Quantile(side.times, 0.75)).c_str(), side.times.size());
        for (const auto& [name, values] : side.counters)
            std::printf("  %s %s", name.c_str(), NumberText(Median(values)).c_str());
        std::printf("\n");
    }
    // The test file system's count of the till's flushes and the system calls counted under it
    // must agree, or one of the two counts is wrong.
    const SideResult& subject = r.sides.front();
    double calls = subject.Counter("flushes"), counted = subject.Counter("store_flushes");
    // A side that lacks either count has -1 there, and then there is nothing to compare.
    if (calls >= 0 && counted >= 0 && calls != counted)
        std::printf(
            "%-28s NOTE: %s flush calls against %s flushes counted by the test file system\n",
            r.comparison->m_id.c_str(), NumberText(calls).c_str(), NumberText(counted).c_str());
    // Shows the result as soon as the comparison ends, even when the output goes to a pipe or a
    // file.
    std::fflush(stdout);
}

void PrintTables(const std::vector<Result>& results, const std::string& title) {
    bool second = false;
    std::string reference = "reference", secondName;
    for (const Result& r : results) {
        const Comparison& c = *r.comparison;
        // The table has one heading for the reference column, so the first comparison with a
        // second side names it; the word "reference" doubles as the mark that no name was found
        // yet.
        if (c.m_sides.size() > 1 && reference == "reference") reference = c.m_sides[1].name;
        if (c.m_sides.size() > 2) {
            // One comparison with a third side widens the whole table, and rows without one fill
            // the two extra columns with dashes.
            second = true;
            if (secondName.empty()) secondName = c.m_sides[2].name;
        }
    }
    std::printf("\n%s\n\n", title.c_str());
    std::printf("| operation | kolvaro | %s | ratio | goal | met |%s\n", reference.c_str(),
                second ? (" " + secondName + " | ratio |").c_str() : "");
    std::printf("|---|---|---|---|---|---|%s\n", second ? "---|---|" : "");
    // Prints one table row. A negative ratio shows as "-", and `more`, the cells of the third
    // side, is dropped when the table has no such columns.
    auto row = [&](const std::string& label, const std::string& shown, const std::string& against,
                   double ratio, const std::string& goal, const char* met,
                   const std::string& more) {
        char ratioText[32] = "-";
        if (ratio >= 0) std::snprintf(ratioText, sizeof ratioText, "%.2f", ratio);
        std::printf("| %s | %s | %s | %s | %s | %s |%s\n", label.c_str(), shown.c_str(),
                    against.c_str(), ratioText, goal.c_str(), met, second ? more.c_str() : "");
    };
    for (const Result& r : results) {
        if (!r.failure.empty()) continue;
        const Comparison& c = *r.comparison;
        double subject = r.sides[0].Time();
        std::string more = " - | - |";
        if (r.sides.size() > 2) {
            double other = r.sides[2].Time();
            char text[64];
            // This ratio is the subject's time over the third side's, whatever kind of goal the
            // comparison has.
            std::snprintf(text, sizeof text, " %s | %.2f |", TimeText(other).c_str(),
                          subject / other);
            more = text;
        }
        char goal[48] = "";
        switch (c.m_goal) {
            case Comparison::Goal::kNone:
            // Without a goal the ratio is still shown, but the goal and met cells stay empty. A
            // subject of 3 ms against 2 ms gives 1.50, and lower is better.
            case Comparison::Goal::kRatio: {
                double against = r.sides.size() > 1 ? r.sides[1].Time() : -1;
                double ratio = against > 0 ? subject / against : -1;
                bool goalSet = c.m_goal == Comparison::Goal::kRatio;
                if (goalSet) std::snprintf(goal, sizeof goal, "≤ %.2f", c.m_goalValue);
                row(c.m_label, TimeText(subject), TimeText(against), ratio, goalSet ? goal : "",
                    !goalSet                 ? ""
                    : ratio <= c.m_goalValue ? "yes"
                                             : "no",
                    more);
                break;
            }
            // Speed turns the division round, so higher is better and the goal is a floor: 2 ms
            // against the reference's 3 ms gives 1.50. It needs a second side, which is read here
            // directly.
            case Comparison::Goal::kSpeed: {
                double against = r.sides[1].Time();
                double ratio = against / subject;
                std::snprintf(goal, sizeof goal, "≥ %.2f (speed)", c.m_goalValue);
                row(c.m_label, TimeText(subject), TimeText(against), ratio, goal,
                    ratio >= c.m_goalValue ? "yes" : "no", more);
                break;
            }
            // The budget takes the reference's place in the row: a median of 15 ms under a budget
            // of 20 ms shows 0.75 against a fixed limit of 1.00.
            case Comparison::Goal::kBudget: {
                double ratio = subject / c.m_goalValue;
                row(c.m_label, TimeText(subject), "budget " + TimeText(c.m_goalValue), ratio,
                    "≤ 1.00", ratio <= 1.0 ? "yes" : "no", more);
                break;
            }
        }
        for (const Comparison::CounterRow& counter : c.m_counterRows) {
            double value = r.sides[0].Counter(counter.counter);
            // No sample set this counter, so its row is left out.
            if (value < 0) continue;
            char shown[48], against[48];
            std::snprintf(shown, sizeof shown, "%.1f %s", value, counter.unit.c_str());
            // An empty reference name marks a row added by CounterBudget, whose goal is an amount
            // in the counter's unit rather than a ratio.
            if (counter.reference.empty()) {
                std::snprintf(against, sizeof against, "budget %s %s",
                              NumberText(counter.goal).c_str(), counter.unit.c_str());
                row(counter.label, shown, against, value / counter.goal, "≤ 1.00",
                    value <= counter.goal ? "yes" : "no", " - | - |");
            } else {
                // The base is another counter of the same first side, not the reference side's
                // figure: 30 over a base of 20 gives 1.50.
                double base = r.sides[0].Counter(counter.reference);
                std::snprintf(against, sizeof against, "%.1f %s", base, counter.unit.c_str());
                // Reusing the buffer is fine because the row with the time goal is already
                // printed.
                std::snprintf(goal, sizeof goal, "≤ %.2f", counter.goal);
                row(counter.label, shown, against, value / base, goal,
                    value / base <= counter.goal ? "yes" : "no", " - | - |");
            }
        }
    }

    bool anyFlushes = false;
    // The second table appears only if a comparison that succeeded asked for it through Flushes.
    for (const Result& r : results) anyFlushes |= r.failure.empty() && r.comparison->m_flushes;
    if (!anyFlushes) return;
    std::printf(
        "\nFlushes (fsync and fdatasync calls, files and directories) of one operation\n\n");
    std::printf("| operation | kolvaro | %s |%s goal | met |\n", reference.c_str(),
                second ? (" " + secondName + " |").c_str() : "");
    std::printf("|---|---|---|%s---|---|\n", second ? "---|" : "");
    for (const Result& r : results) {
        const Comparison& c = *r.comparison;
        if (!r.failure.empty() || !c.m_flushes) continue;
        // Gives a cell such as "3 (2 + 1)", or "-" for a side that is absent or counted no
        // flushes. The three medians are taken separately, so the parts need not add up: samples
        // of 0 + 2, 1 + 0 and 2 + 3 show as "2 (1 + 2)".
        auto count = [&](std::size_t side) {
            if (side >= r.sides.size()) return std::string("-");
            double files = r.sides[side].Counter("file_flushes");
            double dirs = r.sides[side].Counter("directory_flushes");
            double all = r.sides[side].Counter("flushes");
            if (all < 0) return std::string("-");
            return NumberText(all) + " (" + NumberText(files) + " + " + NumberText(dirs) + ")";
        };
        double subject = r.sides[0].Counter("flushes");
        // A goal of 0 or less means none is set; the counts are still shown, with empty goal and
        // met cells.
        std::string goal = c.m_flushGoal > 0 ? "≤ " + NumberText(c.m_flushGoal) : "";
        const char* met = c.m_flushGoal <= 0 ? "" : subject <= c.m_flushGoal ? "yes" : "no";
        std::printf("| %s | %s | %s |%s %s | %s |\n", c.m_label.c_str(), count(0).c_str(),
                    count(1).c_str(), second ? (" " + count(2) + " |").c_str() : "", goal.c_str(),
                    met);
    }
    std::printf("\n(n (f + d): n flushes of which f of files and d of directories)\n");
}

}  // namespace

// The order of the calls gives the sides their roles. The maker is only stored here; Run calls it,
// so listing or filtering out a comparison builds no fixture.
Comparison& Comparison::Side(const std::string& name, SideMaker make) {
    m_sides.push_back({name, std::move(make)});
    return *this;
}

// The ratio, speed and budget goals share the same two fields, so the last one set replaces the
// others.
Comparison& Comparison::RatioGoal(double goal) {
    m_goal = Goal::kRatio;
    m_goalValue = goal;
    return *this;
}

Comparison& Comparison::SpeedGoal(double goal) {
    m_goal = Goal::kSpeed;
    m_goalValue = goal;
    return *this;
}

// The budget is in milliseconds, the unit of the sample times it is divided into.
Comparison& Comparison::BudgetMs(double budget) {
    m_goal = Goal::kBudget;
    m_goalValue = budget;
    return *this;
}

// Keeps the registered number of rounds even when --samples asks for another.
Comparison& Comparison::FixedRounds() {
    m_fixedRounds = true;
    return *this;
}

// The empty string stands where CounterRatio puts its reference counter, and PrintTables tells the
// two kinds of row apart by it.
Comparison& Comparison::CounterBudget(const std::string& label, const std::string& counter,
                                      double budget, const std::string& unit) {
    m_counterRows.push_back({label, counter, "", unit, budget});
    return *this;
}

Comparison& Comparison::CounterRatio(const std::string& label, const std::string& counter,
                                     const std::string& reference, double goal,
                                     const std::string& unit) {
    m_counterRows.push_back({label, counter, reference, unit, goal});
    return *this;
}

// Asks for a row in the flush table; the figures come from counters that the samples must set, as
// FlushWatch::Report does.
Comparison& Comparison::Flushes(double goal) {
    m_flushes = true;
    m_flushGoal = goal;
    return *this;
}

// The returned reference stays valid when more comparisons are registered. Ids aren't checked for
// duplicates: two comparisons with the same id both run.
Comparison& Compare(const std::string& id, const std::string& label, int rounds) {
    Registered().push_back(std::make_unique<Comparison>(id, label, rounds));
    return *Registered().back();
}

// With an even count this takes the upper of the two middle values and doesn't average them: 1, 2,
// 3, 4 gives 3. The result is therefore a value that was really measured, and an empty list gives
// -1.
double Median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Returns 1 for an unknown flag or a failed comparison. A missed goal shows only in the tables and
// leaves the result at 0.
int RunComparisons(int argc, char** argv, const std::string& title) {
    std::regex filter(".*");
    int samples = 0;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--filter=", 9) == 0) {
            filter = std::regex(argv[i] + 9);
        } else if (std::strncmp(argv[i], "--samples=", 10) == 0) {
            // Text that isn't a number gives 0, which leaves the registered rounds in force.
            samples = std::atoi(argv[i] + 10);
        } else if (std::strcmp(argv[i], "--list") == 0) {
            list = true;
        } else {
            std::fprintf(stderr, "unknown flag %s (--filter=REGEX, --samples=N, --list)\n",
                         argv[i]);
            return 1;
        }
    }
    std::vector<Result> results;
    bool failed = false;
    for (const std::unique_ptr<Comparison>& c : Registered()) {
        // The expression may match any part of the id, so a whole id needs ^ and $ around it.
        if (!std::regex_search(c->m_id, filter)) continue;
        int rounds = samples > 0 && !c->m_fixedRounds ? samples : c->m_rounds;
        // Listing shows the rounds that would be run, with --samples already applied, and takes no
        // samples.
        if (list) {
            std::printf("%s: %s (%d rounds)\n", c->m_id.c_str(), c->m_label.c_str(), rounds);
            continue;
        }
        results.push_back(Run(*c, rounds));
        PrintRun(results.back());
        // A failure is remembered for the exit code, but the remaining comparisons still run.
        failed |= !results.back().failure.empty();
    }
    if (!list) PrintTables(results, title);
    return failed ? 1 : 0;
}
