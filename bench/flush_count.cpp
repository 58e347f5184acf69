/*
 * Tallies flushes in two counters for the whole process that only go up. A FlushWatch measures one
 * operation by keeping the tally at Start and subtracting it in Report, so Start must come first.
 */
#include "bench/flush_count.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "tests/support/fault_file_system.h"

namespace {

std::atomic<int64_t> g_files{0}, g_directories{0};

// A descriptor that fstat can't examine counts as a file, so a call adds to one counter or the
// other and none drops out of the total.
void Count(int fd) {
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
        ++g_directories;
    else
        ++g_files;
}

}  // namespace

extern "C" int fsync(int fd) {
    Count(fd);
    // Going through syscall avoids this program's own fsync, which would call itself without end;
    // the result and errno reach the caller as usual.
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd) {
    Count(fd);
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

FlushTally FlushesSoFar() {
    return {g_files.load(), g_directories.load()};
}

void FlushWatch::Start(bool store) {
    m_store = store;
    if (store) testing_support::SetFault(testing_support::Fault::kNone, 0);
    m_before = FlushesSoFar();
}

void FlushWatch::Report(Sample& sample) const {
    FlushTally now = FlushesSoFar();
    sample.Set("file_flushes", static_cast<double>(now.files - m_before.files));
    sample.Set("directory_flushes", static_cast<double>(now.directories - m_before.directories));
    sample.Set("flushes", static_cast<double>(now.Total() - m_before.Total()));
    if (m_store) {
        const std::string& kinds = testing_support::FaultStepKinds();
        sample.Set("store_flushes",
                   static_cast<double>(std::count(kinds.begin(), kinds.end(), 's') +
                                       std::count(kinds.begin(), kinds.end(), 'd')));
    }
}
