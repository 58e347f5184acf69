// The file system of the tests: the operating system's, with faults put at a chosen step. A step
// is one call that changes a file: a write, a truncation, a flush of a file or a directory, a
// rename, a link, a removal, or an open that may create a file. SetFault(fault, n) restarts the
// count and puts the fault at step n (counted from 1):
//   kCrash      the process is killed (SIGKILL) before step n does anything;
//   kTornCrash  as kCrash, but a write at step n first writes half of its bytes;
//   kFailOnce   step n fails with an I/O error (17) and does nothing; later steps work;
//   kDiskFull   from step n on, what needs new space fails with "disk full" (20): a write past
//               the end of its file (cut short there), a truncation that grows a file, an open
//               that creates one. Writes inside a file, shrinking, flushes, renames, links and
//               removals go on, as on a full disk.
//   kPowerCut   (set by SetPowerCut) the power fails before step n does anything: the process is
//               killed, and first the files are rewritten to what the disk kept of the changes
//               not yet flushed, in one of kPowerCutWays ways (tests/support/power_cut.h).
// kNone with any n only counts. After SetWriteBudget(n), writes succeed for n more bytes in all
// and then fail with "disk full" (a write that crosses the budget is cut short); -1 lifts the
// limit. SetProgramPath places the program's own path (empty: the real executable's).
//
// Each of these puts the test file system in place of the operating system's for the rest of the
// process; it behaves exactly as the operating system's until a fault, a budget or a path is set.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/power_cut.h"

namespace testing_support {

enum class Fault { kNone, kCrash, kTornCrash, kFailOnce, kDiskFull, kPowerCut };
void SetFault(Fault fault, int64_t step);
// A power cut at step n in way `way` (0 to kPowerCutWays - 1). When `reportFd` is an open file,
// the cut writes its PowerCutReport there before it rewrites the files.
void SetPowerCut(int64_t step, int way, int reportFd = -1);
// The power cut that SetPowerCut set, now, when its step has not come: a cut after the change's
// last step (n one past its steps), before anything else reaches the disk.
void CutPowerNow();
// The steps taken since the last SetFault, and what each was, one letter per step: 'c' an open
// that may create, 'w' a write, 't' a truncation, 's' a file flush, 'd' a flush of a folder,
// 'r' a rename, 'l' a link, 'u' a removal.
int64_t FaultSteps();
const std::string& FaultStepKinds();
void SetWriteBudget(int64_t bytes);
void SetProgramPath(const std::string& path);
// Opens of the file at `path` fail with "access denied" (12) as for an account without the right:
// every open, or (`writing`) those for writing alone. An empty path lifts every such denial.
// (Tests run as root too, whom the system never denies.)
void DenyAccess(const std::string& path, bool writing);

// While one lives, calls are neither counted as steps nor given a fault: for what a change needs
// done before it (opening the till) but that is not part of the change swept.
class UncountedSteps {
  public:
    UncountedSteps();
    ~UncountedSteps();
    UncountedSteps(const UncountedSteps&) = delete;
    UncountedSteps& operator=(const UncountedSteps&) = delete;
};

}  // namespace testing_support
