// kolvaro-office: the shop's desktop side of its tills (office/command_line.h).
#include <cstdio>
#include <string>
#include <vector>

#include "office/command_line.h"
#include "office/commands.h"
#include "office/progress.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    CommandLine line = ParseCommandLine(arguments);
    // A command line in error ends here, before any command runs or the progress bar exists.
    if (!line.error.empty()) {
        std::fprintf(stderr, "kolvaro-office: %s\n(kolvaro-office --help: как пользоваться)\n",
                     line.error.c_str());
        return kExitUsage;
    }
    // The standard error is what counts, since the bar is drawn there: it still shows when the
    // standard output goes to a file.
    Progress progress(platform::IsTerminal(platform::StandardStream::kError));
    switch (line.command) {
        case CommandLine::Command::kGather:
            return RunGather(line, stdout, stderr, progress);
        case CommandLine::Command::kReport:
            return RunReport(line, stdout, stderr, progress);
        case CommandLine::Command::kGoods:
            return RunGoods(line, stdout, stderr, progress);
        // Help leaves the switch for the usage text below; the other commands return their own
        // exit codes.
        case CommandLine::Command::kHelp:
            break;
    }
    std::fputs(UsageText().c_str(), stdout);
    return kExitDone;
}
