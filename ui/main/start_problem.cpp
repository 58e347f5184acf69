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

// `head` and the tables' names, separated by commas.
TString Listed(const char* head, const std::vector<TString>& tables) {
    TString text(head);
    for (std::size_t i = 0; i < tables.size(); ++i) {
        if (i > 0) text.Append(", ");
        text.Append(tables[i]);
    }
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
    bool many = problem.tables.size() > 1;
    TString text = Listed(many ? res::kTablesDamaged : res::kTableDamaged, problem.tables);
    text.Append(res::kNotStarted);
    return WithBackup(text, problem.backup);
}

TString TablesNotOpenText(const std::vector<TString>& tables) {
    bool many = tables.size() > 1;
    TString text = Listed(many ? res::kTablesNotOpen : res::kTableNotOpen, tables);
    text.Append(many ? res::kTablesNotOpenEnd : res::kTableNotOpenEnd);
    return text;
}

void ShowStartProblem(const StartProblem& problem) {
    ui::CurrentOperator().MessageBox(nullptr, StartProblemText(problem), res::kVendorCaption,
                                     ui::MessageButtons::Ok);
}
