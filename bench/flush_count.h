// The flushes of this process: every fsync and fdatasync call that reaches the C library, from
// the till's store, from SQLite's library or from anything else linked in. This program's own
// definitions of the two functions take the place of the C library's (the linker exports them to
// the shared libraries that call them, SQLite's among them); each counts the call, tells a
// directory from a file by the descriptor, and makes the same system call. It counts what
// `strace -f -e trace=fsync,fdatasync` would show, inside the process and per operation.
#pragma once

#include <cstdint>

#include "bench/ratio_report.h"

struct FlushTally {
    int64_t files = 0;
    int64_t directories = 0;
    int64_t Total() const { return files + directories; }
};

// The flushes since the process began.
FlushTally FlushesSoFar();

// Counts the flushes of one operation: Start before it, Report after it.
class FlushWatch {
  public:
    // `store`: the till's store works under the test file system (tests/support/
    // fault_file_system.h), whose own count of the flushes is restarted here and reported beside
    // the calls ("store_flushes"), so that each count checks the other.
    void Start(bool store);
    // Sets "flushes", "file_flushes", "directory_flushes" (and "store_flushes") of the sample.
    void Report(Sample& sample) const;

  private:
    FlushTally m_before;
    bool m_store = false;
};
