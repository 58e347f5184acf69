// Runs a change of files in a child process with a fault of the platform seam at one step
// (testing_support::SetFault), for the crash-point sweeps: how the child ended.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>

#include "platform/files.h"
#include "tests/support/fault_file_system.h"

namespace testing_support {

enum class Ended { kKilled, kSucceeded, kFailed };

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
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return Ended::kKilled;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Ended::kSucceeded : Ended::kFailed;
}

}  // namespace testing_support
