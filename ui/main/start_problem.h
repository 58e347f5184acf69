// What the operator is told when the till does not start (CKolvaroApp::reportProblem), or
// starts without some of its tables.
#pragma once

#include "app/startup.h"

// The text of the message.
TString StartProblemText(const StartProblem& problem);
// Shows it in a message box through the operator seam.
void ShowStartProblem(const StartProblem& problem);
// What the operator is told when the launcher could not enter the till's data folder: whose it is,
// and how an account joins its group.
TString NoDataFolderText(const std::string& folder);
// The main window's message when the till opened without these tables.
TString TablesNotOpenText(const std::vector<TString>& tables);
