#include "ui/main/start_problem.h"

#include "resources/texts.h"
#include "toolkit/operator.h"

TString StartProblemText(const StartProblem& problem) {
    switch (problem.kind) {
        case StartProblem::kAlreadyRunning:
            return TString(res::kAlreadyRunning);
        case StartProblem::kNotRestored:
            return TString(res::kNotRestored);
        case StartProblem::kDamagedTables:
            break;
    }
    TString text(problem.tables.size() > 1 ? res::kTablesDamaged : res::kTableDamaged);
    for (std::size_t i = 0; i < problem.tables.size(); ++i) {
        if (i > 0) text.Append(", ");
        text.Append(problem.tables[i]);
    }
    text.Append(res::kNotStarted);
    return text;
}

void ShowStartProblem(const StartProblem& problem) {
    ui::CurrentOperator().MessageBox(nullptr, StartProblemText(problem), res::kVendorCaption,
                                     ui::MessageButtons::Ok);
}
