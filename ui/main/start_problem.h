// What the operator is told when the till does not start (CKolvaroApp::reportProblem).
#pragma once

#include "app/startup.h"

// The text of the message.
TString StartProblemText(const StartProblem& problem);
// Shows it in a message box through the operator seam.
void ShowStartProblem(const StartProblem& problem);
