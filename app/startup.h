// CKolvaroApp: the whole life of a run in one sequence. InitInstance first copies the store and
// the settings (app/backup.h), then declares the settings with their defaults and saves them,
// rolls the day's takings over when the local date has changed (app/money.h), makes sure the
// database exists, runs the main window, and returns 0 when it closes.
#pragma once

#include <functional>

#include "app/backup.h"
#include "app/money.h"
#include "app/settings.h"
#include "app/till.h"

class CKolvaroApp {
  public:
    // Runs the main window modally over the till; set by the window layer before InitInstance.
    std::function<void(TTill&)> runMainDialog;
    // Tells the operator that this start's backup could not be made; the start goes on.
    std::function<void(const BackupOutcome&)> reportBackupFailure;

    int InitInstance();
    // What this start's backup did; read by the window layer while the main window runs.
    const BackupOutcome& LastBackup() const { return m_backup; }

  private:
    BackupOutcome m_backup;
};

// The eleven settings with their defaults, in file order. `now` is the default of DT_SUMM_DAY.
void DeclareSettings(TSettings& settings, uint32_t now);
