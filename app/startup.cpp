#include "app/startup.h"

#include "app/schema.h"
#include "app/settings_keys.h"
#include "platform/clock.h"
#include "storage/file.h"
#include "storage/paths.h"
#include "storage/rollback_journal.h"
#include "storage/store_lock.h"
#include "storage/table_rewrite.h"

#ifndef KOLVARO_DEFAULT_PASSWORD
#error "KOLVARO_DEFAULT_PASSWORD comes from the build configuration"
#endif

void DeclareSettings(TSettings& settings, uint32_t now) {
    settings.Declare(kKeyDatabase, TVariant("Kolvaro"));
    settings.Declare(kKeyPassword, TVariant(KOLVARO_DEFAULT_PASSWORD));
    settings.Declare(kKeyCash, TVariant(0.0));
    settings.Declare(kKeySales, TVariant(0.0));
    settings.Declare(kKeyDaySales, TVariant(0.0));
    settings.Declare(kKeyImportSeparator, TVariant(","));
    settings.Declare(kKeyExportSeparator, TVariant(","));
    settings.Declare(kKeyImportExtension, TVariant("txt"));
    settings.Declare(kKeyExportExtension, TVariant("txt"));
    settings.Declare(kKeyDayStarted, TVariant(static_cast<long>(static_cast<int32_t>(now))));
    settings.Declare(kKeyMinimumStock, TVariant(2L));
}

void CKolvaroApp::Report(StartProblem problem) {
    if (problem.kind != StartProblem::kAlreadyRunning) problem.backup = m_backup.previous;
    if (reportProblem) reportProblem(problem);
}

int CKolvaroApp::InitInstance() {
    // First of all, and held until the run ends: a second till on this store touches nothing.
    // Should the store directory be impossible to make, there is nothing to share, and the
    // tables' own failures say what is wrong.
    TStoreLock lock;
    if (!lock.Acquire() && lock.HeldElsewhere()) {
        Report({StartProblem::kAlreadyRunning, {}, {}});
        return 0;
    }
    // Before anything is written: the settings save and the schema below already change files.
    // A journal left by a crash is copied too, so that a restored copy is undone the same way.
    m_backup = BackUpAtStart(platform::NowSeconds());
    if (m_backup.result == BackupOutcome::kFailed && reportBackupFailure) {
        reportBackupFailure(m_backup);
    }
    // Before the settings are read: the journal may hold their old bytes.
    if (!PlayBackJournal(JournalPath(kDatabaseName))) {
        Report({StartProblem::kNotRestored, {}, {}});
        return 0;
    }
    // The new goods table of an import that stopped before taking the old one's place, the old
    // table's second name of one that stopped after its commit.
    RemoveReplaceLeftovers(TablePath(kGoodsTable));
    TSettings settings;
    OpenSettings(kSettingsName, settings);
    DeclareSettings(settings, platform::NowSeconds());
    settings.Save();
    if (RollDayOver(settings, platform::NowSeconds())) settings.Save();
    EnsureSchema();
    std::vector<TString> damaged = DamagedTables();
    if (!damaged.empty()) {
        Report({StartProblem::kDamagedTables, damaged, {}});
        return 0;
    }
    TTill till;
    if (runMainDialog) runMainDialog(till);
    return 0;
}
