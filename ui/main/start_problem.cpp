#include "ui/main/start_problem.h"

#include "foundation/cp1251.h"
#include "resources/texts.h"
#include "toolkit/operator.h"

namespace {

// Points the operator at the backup to restore, when there is one.
TString WithBackup(TString text, const std::string& backup) {
    if (backup.empty()) return text;
    text.Append(res::kRestoreBackup);
    text.Append(cp1251::FromUtf8(backup).c_str());
    return text;
}

}  // namespace

TString StartProblemText(const StartProblem& problem) {
    switch (problem.kind) {
        case StartProblem::kAlreadyRunning:
            return TString(res::kAlreadyRunning);
        case StartProblem::kNotRestored:
            return WithBackup(TString(res::kNotRestored), problem.backup);
        case StartProblem::kDamagedTables:
            break;
    }
    TString text(problem.tables.size() > 1 ? res::kTablesDamaged : res::kTableDamaged);
    for (std::size_t i = 0; i < problem.tables.size(); ++i) {
        if (i > 0) text.Append(", ");
        text.Append(problem.tables[i]);
    }
    text.Append(res::kNotStarted);
    return WithBackup(text, problem.backup);
}

void ShowStartProblem(const StartProblem& problem) {
    ui::CurrentOperator().MessageBox(nullptr, StartProblemText(problem), res::kVendorCaption,
                                     ui::MessageButtons::Ok);
}
