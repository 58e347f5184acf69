// What the operator is told when the start could not copy the store and the settings.
#pragma once

#include "app/backup.h"
#include "foundation/tstring.h"

// The message's text: what could not be copied, why, and that the till works on without a copy.
TString BackupFailureText(const BackupOutcome& outcome);
// Shows it in a message box with an OK button.
void ShowBackupFailure(const BackupOutcome& outcome);
