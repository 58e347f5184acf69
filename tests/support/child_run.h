// Runs a change of files in a child process with a fault of the platform seam at one step
// (testing_support::SetFault, SetPowerCut), for the crash-point sweeps: how the child ended.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>

#include "platform/files.h"
#include "tests/support/fault_file_system.h"

namespace testing_support {

enum class Ended { kKilled, kSucceeded, kFailed };

// Waits for the child and tells how it ended.
inline Ended EndOf(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return Ended::kKilled;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Ended::kSucceeded : Ended::kFailed;
}

// `change` returns 1 when it reports success.
inline Ended RunInChild(const std::function<int()>& change, testing_support::Fault fault,
                        int64_t step) {
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        testing_support::SetFault(fault, step);
        int result = change();
        ::_exit(result == 1 ? 0 : 1);
    }
    return EndOf(child);
}

// Runs `change` in a child process whose power fails at `step` in way `way`
// (testing_support::SetPowerCut), or once it has returned when it took fewer steps. `report` gets
// what the cut told of every way; `reported` is false when none came.
inline Ended RunToPowerCut(const std::function<int()>& change, int64_t step, int way,
                           PowerCutReport& report, bool& reported) {
    report = PowerCutReport();
    reported = false;
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return Ended::kFailed;
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        testing_support::SetPowerCut(step, way, pipe[1]);
        int result = change();
        testing_support::CutPowerNow();
        ::_exit(result == 1 ? 0 : 1);
    }
    ::close(pipe[1]);
    char* to = reinterpret_cast<char*>(&report);
    std::size_t got = 0;
    while (got < sizeof report) {
        ssize_t n = ::read(pipe[0], to + got, sizeof report - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(pipe[0]);
    reported = got == sizeof report;
    return EndOf(child);
}

}  // namespace testing_support
