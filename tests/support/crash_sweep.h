// The crash-point sweep of one change of the till's files, for any change: a store call, a unit,
// an operation of the till core. The change runs in a child process that is killed at its Nth
// step that changes a file (testing_support::SetFault: a write -- also torn half-way --, a
// truncation, a flush, a rename, a link, a removal, an open that may create) for every N; the files
// are then read as a new start reads them and must be exactly as before the change or after it, row
// by row and setting by setting, with nothing left over. Then the power fails before every step and
// once after the last (SetPowerCut), in each of kPowerCutWays ways of losing what was not flushed
// (tests/support/power_cut.h), and the files are read and compared in the same way -- after the
// last step they must be those after the change, which has reported that it is on the disk. A way
// that leaves the same files as a plain crash at that step, or as an earlier way, is not tried
// again. Then the change runs with the disk filling up from the Nth step on, and with the Nth step
// failing: it must fail with the state as before (or succeed with the state after), leave nothing
// behind, and succeed once there is room.
//
// Each state is also checked as a start checks it (TillSnapshot::damage): the rows against their
// checksums, the settings file against its own; before and after must both pass.
//
// One line of figures is printed per area: "sweep <area>: N crash points, N consistent; power cut
// at N points x 11 ways: N states of their own, N consistent; ..."
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "storage/file.h"
#include "storage/paths.h"
#include "storage/table_rewrite.h"
#include "tests/support/child_run.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/till_files.h"

namespace testing_support {

// A change of the till's files; 1 when it reports success. It opens what it needs itself.
using Change = std::function<int()>;

struct SweepFigures {
    int crashes = 0, crashesConsistent = 0;
    int cuts = 0, cutStates = 0, cutStatesConsistent = 0;
    int full = 0, fullConsistent = 0;
    int failing = 0, failingConsistent = 0;
};

namespace detail {

// What a new start removes -- what a crashed settings save left (a saved setting removes it) and
// the new goods table of a crashed import, the old one's second name of an import stopped after
// its commit --; then only the till's own files remain.
inline bool NothingLeftOver(const TillFiles& files) {
    TSettings settings;
    OpenSettings(kSettingsName, settings);
    settings.Save();
    RemoveReplaceLeftovers(TablePath(kGoodsTable));
    return files.Strays().empty();
}

}  // namespace detail

// Sweeps `change` over the files that `files` made (TillFiles::Make before).
inline SweepFigures SweepChange(const char* area, TillFiles& files, const Change& change) {
    using testing_support::Fault;
    SweepFigures f;
    files.Restore();
    const TillSnapshot before = ReadTill();
    EXPECT_TRUE(before.opened) << area;
    files.Restore();
    testing_support::SetFault(Fault::kNone, 0);
    EXPECT_EQ(change(), 1) << area;
    const int64_t steps = testing_support::FaultSteps();
    const std::string kinds = testing_support::FaultStepKinds();
    const TillSnapshot after = ReadTill();
    EXPECT_NE(before, after) << area;
    // Both pass the start's check: so does every state a sweep finds equal to one of them.
    EXPECT_TRUE(before.damage.empty()) << area;
    EXPECT_TRUE(after.damage.empty()) << area;

    for (int64_t n = 1; n <= steps; ++n) {
        for (Fault fault : {Fault::kCrash, Fault::kTornCrash}) {
            if (fault == Fault::kTornCrash && kinds[n - 1] != 'w') continue;
            files.Restore();
            Ended ended = RunInChild(change, fault, n);
            TillSnapshot now = ReadTill();
            bool consistent = ended == Ended::kKilled && (now == before || now == after) &&
                              detail::NothingLeftOver(files);
            EXPECT_TRUE(consistent) << area << ": crash at step " << n << " of " << kinds
                                    << (fault == Fault::kTornCrash ? " (torn)" : "");
            ++f.crashes;
            f.crashesConsistent += consistent;
        }
    }

    // The power fails before step n, and at n = steps + 1 once the change has returned.
    for (int64_t n = 1; n <= steps + 1; ++n) {
        ++f.cuts;
        const bool done = n == steps + 1;
        PowerCutReport first;
        for (int way = 1; way < kPowerCutWays; ++way) {
            if (way > 1 && first.sameAs[way] != way) continue;
            files.Restore();
            PowerCutReport report;
            bool reported = false;
            Ended ended = RunToPowerCut(change, n, way, report, reported);
            if (way == 1) {
                // Its report tells which ways leave files of their own.
                first = report;
                EXPECT_TRUE(reported && report.modelHeld)
                    << area << ": the disk's model lost track of the files at step " << n << " of "
                    << kinds;
                if (!reported) {
                    ++f.cutStates;
                    break;
                }
                if (report.sameAs[way] != way) continue;  // the files of a plain crash
            }
            TillSnapshot now = ReadTill();
            bool consistent = ended == Ended::kKilled && reported && report.modelHeld &&
                              report.sameAs[way] == way &&
                              (now == after || (!done && now == before)) &&
                              detail::NothingLeftOver(files);
            ++f.cutStates;
            f.cutStatesConsistent += consistent;

            EXPECT_TRUE(consistent)
                << area << ": power cut " << (done ? "after the last step" : "at step ") << n
                << " of " << kinds << ", " << PowerCutWayName(way);
        }
    }

    for (int64_t n = 1; n <= steps; ++n) {
        for (Fault fault : {Fault::kDiskFull, Fault::kFailOnce}) {
            files.Restore();
            testing_support::SetFault(fault, n);
            int result = change();
            testing_support::SetFault(Fault::kNone, 0);
            // Before anything reads the files: the change itself put them back.
            bool clean = files.Strays().empty();
            TillSnapshot now = ReadTill();
            bool consistent = clean && now == (result == 1 ? after : before);
            if (result != 1) {  // room again: the same change goes through
                consistent = consistent && change() == 1 && ReadTill() == after;
            }
            EXPECT_TRUE(consistent)
                << area
                << (fault == Fault::kDiskFull ? ": disk full from step " : ": I/O error at step ")
                << n << " of " << kinds << ", result " << result;
            if (fault == Fault::kDiskFull) {
                ++f.full;
                f.fullConsistent += consistent;
            } else {
                ++f.failing;
                f.failingConsistent += consistent;
            }
        }
    }
    std::printf(
        "sweep %s: %d crash points, %d consistent; power cut at %d points x %d ways: %d states of "
        "their own, %d consistent; disk full at %d points, %d consistent; I/O error at %d "
        "points, %d consistent\n",
        area, f.crashes, f.crashesConsistent, f.cuts, kPowerCutWays, f.cutStates,
        f.cutStatesConsistent, f.full, f.fullConsistent, f.failing, f.failingConsistent);
    return f;
}

}  // namespace testing_support
