/*
 * Puts a file system between the tested program and the real one that can make a chosen
 * file-changing step fail, kill the process, fill the disk or cut the power. The functions at the
 * end act on one process-wide object, which each call also installs as the file system in use.
 * Operations that change files mostly pass through TakeStep first, which numbers them from 1 and
 * strikes at the chosen number. While a power cut is set, what succeeded is also told to a
 * DiskModel, which at the cut leaves the files in the state it worked out.
 */
#include "tests/support/fault_file_system.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <optional>

#include "platform/file_system.h"
#include "tests/support/power_cut.h"

namespace testing_support {
namespace {

// A step is taken before the real call, so a crash at step 5 leaves steps 1 to 4 done and the
// fifth not begun. The model hears of a change only after the real call, and of names and files
// about to change before it.
class FaultFileSystem : public platform::PosixFileSystem {
  public:
    // Starts a new run: counter, kinds, freed space and model begin again. The write budget,
    // denied paths, program path and counting switch stay as they were.
    void Set(Fault fault, int64_t step) {
        m_fault = fault;
        m_faultStep = fault == Fault::kNone ? 0 : step;
        m_steps = 0;
        m_kinds.clear();
        m_freed = 0;
        m_model.Reset();
        m_way = 0;
        m_reportFd = -1;
    }
    void SetWay(int way, int reportFd) {
        m_way = way;
        m_reportFd = reportFd;
    }
    // For a run that ends before the chosen step: with the cut set at 10 and 7 steps taken, the
    // power fails here, and the model is still given 10 as the step.
    void CutNow() {
        if (m_fault == Fault::kPowerCut && m_steps < m_faultStep) PowerCut();
    }
    int64_t Steps() const { return m_steps; }
    const std::string& Kinds() const { return m_kinds; }
    void SetBudget(int64_t bytes) { m_budget = bytes; }
    void SetCounting(bool counting) { m_counting = counting; }
    void SetPath(const std::string& path) { m_programPath = path; }
    void Deny(const std::string& path, bool writing) {
        if (path.empty()) {
            m_denied.clear();
        } else {
            m_denied[path] = writing;
        }
    }

    int OpenFile(const std::string& path, int access, int creation, int share,
                 platform::FileHandle& handle) override {
        handle = platform::kNoFile;
        // A denied open returns before TakeStep, so it uses up no step number. An entry that
        // denies only writing still lets kAccessRead through.
        if (auto denied = m_denied.find(path);
            denied != m_denied.end() && (!denied->second || access != platform::kAccessRead))
            return platform::kErrorAccessDenied;
        bool creates = creation == platform::kCreateNew || creation == platform::kCreateAlways ||
                       creation == platform::kOpenAlways;
        if (creates) {
            if (int error = TakeStep('c')) return error;
            // An existing file can still be opened on a full disk; only a new one is refused.
            // TakeStep has already counted this open, so the disk is full for the very step
            // chosen.
            if (DiskFull() && !FileExists(path)) return platform::kErrorDiskFull;
        }
        const bool empties =
            creation == platform::kCreateAlways || creation == platform::kTruncateExisting;
        bool existed = false;
        if (Modelled() && (creates || empties)) {
            struct stat info {};
            // Must be asked before the open, which may itself create the file and so hide whether
            // it was there.
            existed = ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
            m_model.Meet(path);
        }
        int error = PosixFileSystem::OpenFile(path, access, creation, share, handle);
        if (error == 0 && Modelled()) {
            if (creates && !existed) {
                // Opening an existing file with kCreateAlways is told as an open and a truncation
                // to 0, not as a creation.
                m_model.Created(static_cast<int>(handle), path);
            } else {
                m_model.Opened(static_cast<int>(handle), path);
                if (existed && empties) m_model.Truncated(static_cast<int>(handle), 0);
            }
            Settled();
        }
        return error;
    }

    // Takes no step, so copies don't shift the numbers of the steps around them.
    int CreateCopy(const std::string& path, platform::FileHandle& handle) override {
        int error = PosixFileSystem::CreateCopy(path, handle);
        if (error == 0 && Modelled()) {
            m_model.Created(static_cast<int>(handle), path);
            Settled();
        }
        return error;
    }

    int CloseFile(platform::FileHandle handle) override {
        // Told before the close, while the descriptor still belongs to this file; once closed, its
        // number can be given to another one.
        if (Modelled()) m_model.Closed(static_cast<int>(handle));
        return PosixFileSystem::CloseFile(handle);
    }

    int WriteFile(platform::FileHandle handle, const void* data, uint32_t count,
                  uint32_t& done) override {
        return Write(handle, std::nullopt, data, count, done);
    }

    int WriteFileAt(platform::FileHandle handle, uint64_t offset, const void* data, uint32_t count,
                    uint32_t& done) override {
        return Write(handle, offset, data, count, done);
    }

    int TruncateFile(platform::FileHandle handle, uint32_t size) override {
        if (int error = TakeStep('t')) return error;
        if (DiskFull()) {
            uint32_t length = 0;
            if (int error = FileLength(handle, length)) return error;
            if (size > length && size - length > m_freed) return platform::kErrorDiskFull;
            // The cast keeps the difference signed, so shrinking adds room and growing takes it.
            // Cutting 100 bytes to 40 frees 60; growing to 90 then takes 50 and leaves 10.
            m_freed -= static_cast<int64_t>(size) - length;
        }
        if (Modelled()) m_model.MeetOpen(static_cast<int>(handle));
        int error = PosixFileSystem::TruncateFile(handle, size);
        if (error == 0 && Modelled()) {
            m_model.Truncated(static_cast<int>(handle), size);
            Settled();
        }
        return error;
    }

    int SyncFile(platform::FileHandle handle) override {
        if (int error = TakeStep('s')) return error;
        int error = PosixFileSystem::SyncFile(handle);
        if (error == 0 && Modelled()) m_model.Flushed(static_cast<int>(handle));
        return error;
    }

    int SyncDirectoryOf(const std::string& path) override {
        // Goes through the SyncDirectory override, which takes the step, so this counts once.
        return SyncDirectory(platform::DirectoryOf(path));
    }

    int SyncDirectory(const std::string& path) override {
        if (int error = TakeStep('d')) return error;
        int error = PosixFileSystem::SyncDirectory(path);
        if (error == 0 && Modelled()) m_model.DirectoryFlushed(path);
        return error;
    }

    int RenameFile(const std::string& from, const std::string& to) override {
        if (int error = TakeStep('r')) return error;
        if (Modelled()) {
            // Both names are met before the rename, because afterwards a file that stood at the
            // target name is gone.
            m_model.Meet(from);
            m_model.Meet(to);
        }
        int error = PosixFileSystem::RenameFile(from, to);
        if (error == 0 && Modelled()) {
            m_model.Renamed(from, to);
            Settled();
        }
        return error;
    }

    int CreateUniqueFile(const std::string& prefix, platform::FileHandle& handle,
                         std::string& path) override {
        // Set before the step, so that a failing step leaves the caller no stale handle.
        handle = platform::kNoFile;
        if (int error = TakeStep('c')) return error;
        if (DiskFull()) return platform::kErrorDiskFull;
        int error = PosixFileSystem::CreateUniqueFile(prefix, handle, path);
        if (error == 0 && Modelled()) {
            m_model.Created(static_cast<int>(handle), path);
            Settled();
        }
        return error;
    }

    int LinkUnique(const std::string& from, const std::string& prefix, std::string& path) override {
        if (int error = TakeStep('l')) return error;
        // Only the source can be met here: the new name is not known until the real call has
        // chosen it.
        if (Modelled()) m_model.Meet(from);
        int error = PosixFileSystem::LinkUnique(from, prefix, path);
        if (error == 0 && Modelled()) {
            m_model.Linked(from, path);
            Settled();
        }
        return error;
    }

    int LinkFile(const std::string& from, const std::string& to) override {
        if (int error = TakeStep('l')) return error;
        if (Modelled()) {
            m_model.Meet(from);
            m_model.Meet(to);
        }
        int error = PosixFileSystem::LinkFile(from, to);
        if (error == 0 && Modelled()) {
            m_model.Linked(from, to);
            Settled();
        }
        return error;
    }

    // Gives no room back on a full disk; only truncation adds to m_freed.
    int RemoveFile(const std::string& path) override {
        if (int error = TakeStep('u')) return error;
        if (Modelled()) m_model.Meet(path);
        int error = PosixFileSystem::RemoveFile(path);
        if (error == 0 && Modelled()) {
            m_model.Removed(path);
            Settled();
        }
        return error;
    }

    std::string ProgramPath() override {
        return m_programPath.empty() ? PosixFileSystem::ProgramPath() : m_programPath;
    }

  private:
    // SIGKILL can't be caught, so no destructor, exit handler or buffered stream gets to run. Data
    // already written stays visible in the files, since the kernel holds it.
    [[noreturn]] static void Crash() {
        ::kill(::getpid(), SIGKILL);
        ::_exit(137);
    }

    bool Modelled() const { return m_fault == Fault::kPowerCut; }

    // What runs uncounted comes before the change: it is on the disk at once.
    void Settled() {
        if (!m_counting) m_model.FlushAll();
    }

    // The power fails: the files are left as the disk kept them, and the process goes.
    [[noreturn]] void PowerCut() {
        PowerCutReport report = m_model.Report(m_faultStep);
        if (m_reportFd >= 0) {
            const char* p = reinterpret_cast<const char*>(&report);
            std::size_t left = sizeof report;
            // Goes on after a partial write. A failing one ends the loop, and the cut goes ahead
            // without the full report.
            while (left > 0) {
                ssize_t n = ::write(m_reportFd, p, left);
                if (n <= 0) break;
                p += n;
                left -= static_cast<std::size_t>(n);
            }
        }
        m_model.Leave(m_way, m_faultStep);
        Crash();
    }

    // Counts one step that changes a file. A crash fault kills the process here; a failing step
    // returns its error code; otherwise 0.
    int TakeStep(char kind) {
        // Uncounted calls get no number, so no fault strikes them.
        if (!m_counting) return platform::kErrorNone;
        ++m_steps;
        // The record stops at 1,048,576 letters while the count goes on, so it can be shorter than
        // Steps().
        if (m_kinds.size() < (1u << 20)) m_kinds.push_back(kind);
        // Only the exact number matches. With kFailOnce at 3, the third step returns an error
        // before touching the file, and the fourth works again.
        if (m_steps != m_faultStep) return platform::kErrorNone;
        switch (m_fault) {
            case Fault::kCrash:
            // Reached for steps other than writes, which have no half to leave; Write handles a
            // torn write before it gets here.
            case Fault::kTornCrash:
                Crash();
            case Fault::kPowerCut:
                PowerCut();
            case Fault::kFailOnce:
                return platform::kErrorHardwareIo;
            // kDiskFull passes here, because the callers ask DiskFull() after the step is counted.
            default:
                return platform::kErrorNone;
        }
    }

    // A write at the position (no `at`) or at `at`: one step, torn, cut short by a full disk or
    // a budget, and kept in the model of the disk as any other.
    int Write(platform::FileHandle handle, std::optional<uint64_t> at, const void* data,
              uint32_t count, uint32_t& done) {
        done = 0;
        const char* p = static_cast<const char*>(data);
        // The qualified calls go past this class's overrides, which would lead straight back into
        // Write.
        auto put = [&](uint32_t n, uint32_t& put) {
            return at ? PosixFileSystem::WriteFileAt(handle, *at, p, n, put)
                      : PosixFileSystem::WriteFile(handle, p, n, put);
        };
        // Looks one step ahead, since TakeStep would kill the process before any byte was written.
        // A write of 101 bytes leaves 50, a write of 1 leaves none.
        if (m_counting && m_fault == Fault::kTornCrash && m_steps + 1 == m_faultStep) {
            ++m_steps;
            m_kinds.push_back('w');
            uint32_t half = 0;
            if (count / 2 > 0) put(count / 2, half);
            Crash();
        }
        if (int error = TakeStep('w')) return error;
        uint32_t allowed = count;
        // With 10 bytes of budget, a write of 25 puts down 10 and returns kErrorDiskFull; the next
        // puts down none. The budget also holds while counting is off.
        if (m_budget >= 0 && m_budget < count) allowed = static_cast<uint32_t>(m_budget);
        uint32_t offset = 0;
        if (at) {
            offset = static_cast<uint32_t>(*at);
        } else if (DiskFull() || Modelled()) {
            // The position is read before the write moves it.
            if (int error = SeekFile(handle, 1, 0, offset)) return error;
        }
        if (DiskFull()) allowed = RoomOnFullDisk(handle, offset, allowed);
        if (Modelled()) m_model.MeetOpen(static_cast<int>(handle));
        int error = put(allowed, done);
        if (Modelled()) {
            // Told even when the write failed, with the bytes that did get down.
            m_model.Wrote(static_cast<int>(handle), offset, p, done);
            Settled();
        }
        if (error) return error;
        if (m_budget >= 0) m_budget -= done;
        return done < count ? platform::kErrorDiskFull : platform::kErrorNone;
    }

    // Unlike the other faults, this one lasts: the disk stays full from the chosen step on, except
    // while counting is off.
    bool DiskFull() const {
        return m_counting && m_fault == Fault::kDiskFull && m_steps >= m_faultStep;
    }

    // The bytes a write at `position` may put down on a full disk: those inside the file, and
    // past its end as many as truncations have freed since it filled (which they then take).
    uint32_t RoomOnFullDisk(platform::FileHandle handle, uint32_t position, uint32_t count) {
        // With a length of 100, position 90, count 30 and 5 bytes freed, 10 fit inside and 5
        // beyond: 15 are allowed and m_freed drops to 0.
        uint32_t length = 0;
        if (FileLength(handle, length) != 0) return 0;
        int64_t inside = position < length ? int64_t{length} - position : 0;
        if (inside >= count) return count;
        int64_t beyond = static_cast<int64_t>(count) - inside;
        if (beyond > m_freed) beyond = m_freed;
        m_freed -= beyond;
        return static_cast<uint32_t>(inside + beyond);
    }

    Fault m_fault = Fault::kNone;
    int64_t m_faultStep = 0;
    int64_t m_steps = 0;
    std::string m_kinds;
    int64_t m_freed = 0;  // space that truncations freed on a full disk
    // Bytes that writes may still put down; below zero there is no limit.
    int64_t m_budget = -1;
    std::string m_programPath;
    bool m_counting = true;
    std::map<std::string, bool> m_denied;  // a path, and whether only writing is denied
    DiskModel m_model;                     // what the disk keeps, while a power cut is set
    int m_way = 0;
    int m_reportFd = -1;
};

FaultFileSystem& InPlace() {
    static FaultFileSystem fs;
    platform::UseFileSystem(&fs);
    return fs;
}

}  // namespace

void SetFault(Fault fault, int64_t step) {
    InPlace().Set(fault, step);
}

void SetPowerCut(int64_t step, int way, int reportFd) {
    InPlace().Set(Fault::kPowerCut, step);
    // Has to follow Set, which clears the way and the report descriptor.
    InPlace().SetWay(way, reportFd);
}

void CutPowerNow() {
    InPlace().CutNow();
}

// A run with Fault::kNone still counts, so its total gives the range of steps at which a fault can
// then be set.
int64_t FaultSteps() {
    return InPlace().Steps();
}

// Refers to the live record: later steps extend it and SetFault empties it.
const std::string& FaultStepKinds() {
    return InPlace().Kinds();
}

void SetWriteBudget(int64_t bytes) {
    InPlace().SetBudget(bytes);
}

void SetProgramPath(const std::string& path) {
    InPlace().SetPath(path);
}

// The path is compared as text, so only an open with the same spelling is refused. An empty path
// lifts every denial.
void DenyAccess(const std::string& path, bool writing) {
    InPlace().Deny(path, writing);
}

// While it lives, steps go unnumbered and modelled changes are flushed at once, but denied paths
// still apply.
UncountedSteps::UncountedSteps() {
    InPlace().SetCounting(false);
}

// Numbering goes on where it stood: after 3 counted steps, the next one is 4, however many went
// uncounted.
UncountedSteps::~UncountedSteps() {
    InPlace().SetCounting(true);
}

}  // namespace testing_support
