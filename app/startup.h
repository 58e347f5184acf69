// CKolvaroApp: the whole life of a run in one sequence. InitInstance takes the store for this run
// (one till on one store), copies the store and the settings (app/backup.h), undoes what a crash
// left half-done, checks every row and the settings file against their checksums
// (app/damage_check.h), declares the settings with their defaults and saves them, rolls the day's
// takings over when the local date has changed (app/money.h), makes sure the database exists,
// gives the tables of a store from before their checksums, runs the main window, and returns 0
// when it closes.
//
// The till does not start, and says why, when another instance holds the store, when a file of the
// till is held by another program or may not be opened by this account (nothing is touched then:
// neither is damage), when a half-done unit of work cannot be undone or its journal names a file
// that is not the till's, or when a table or the settings file is damaged -- rows or settings
// that fail their checksums, an empty or cut settings file (only a missing one is a new till), a
// table the store cannot read: a till shown empty or with its totals reset would let the
// operator sell on top of data it cannot see. On damage found by the checksums nothing is
// changed.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/backup.h"
#include "app/damage_check.h"
#include "app/money.h"
#include "app/settings.h"
#include "app/till.h"
#include "platform/file_access.h"

// Why the till did not start.
struct StartProblem {
    enum Kind {
        kAlreadyRunning,  // another instance holds the store
        kNotRestored,     // the journal of an unfinished unit could not be played back
        kForeignJournal,  // that journal names `foreign`, which is not a file of the till's
        kDamagedTables,   // `tables` (or the settings file) hold bytes that the till did not write:
                          // `damage` says which rows and how when the checksums found it
        kUnusableFiles,   // `files` are held by another program or may not be opened
    };
    explicit StartProblem(Kind what, std::vector<TString> damaged = {})
        : kind(what), tables(std::move(damaged)) {}

    Kind kind;
    std::vector<TString> tables;
    std::vector<platform::AccessProblem> files;
    std::string foreign;
    TillDamage damage;
    // For a damaged store: the newest backup of an earlier start (a file-system path; empty when
    // there is none), the one to restore, since this start's copy holds the damage too.
    std::string backup;
};

class CKolvaroApp {
  public:
    // Runs the main window modally over the till; set by the window layer before InitInstance.
    std::function<void(TTill&)> runMainDialog;
    // Tells the operator why the till does not start; set by the window layer.
    std::function<void(const StartProblem&)> reportProblem;
    // Tells the operator that this start's backup could not be made; the start goes on.
    std::function<void(const BackupOutcome&)> reportBackupFailure;

    int InitInstance();
    // What this start's backup did; read by the window layer while the main window runs.
    const BackupOutcome& LastBackup() const { return m_backup; }

  private:
    void Report(StartProblem problem);

    BackupOutcome m_backup;
};

// The eleven settings with their defaults, in file order. `now` is the default of DT_SUMM_DAY.
void DeclareSettings(TSettings& settings, uint32_t now);
// The keys the till has beside them (KIOSK=0), each a line added after them: a file of an older
// till keeps every line it has.
void DeclareAddedSettings(TSettings& settings);
