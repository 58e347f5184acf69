#include "app/startup.h"

#include "app/schema.h"
#include "app/settings_keys.h"
#include "db/database.h"
#include "platform/clock.h"
#include "platform/files.h"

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

void DeclareAddedSettings(TSettings& settings) {
    settings.Declare(kKeyKiosk, TVariant(0L));
}

void CKolvaroApp::Report(StartProblem problem) {
    if (problem.kind != StartProblem::kAlreadyRunning) problem.backup = m_backup.previous;
    if (reportProblem) reportProblem(problem);
}

int CKolvaroApp::InitInstance() {
    // First of all, and held until the run ends: a second till on this store touches nothing.
    // Should the store directory be impossible to make, there is nothing to share, and the
    // tables' own failures say what is wrong.
    // One moment for the whole start: the backup's name, the settings' defaults, the day rollover.
    const uint32_t now = platform::NowSeconds();
    std::unique_ptr<STORE_API> store = NewStoreApi(kBuildBackend);
    int error = 0;
    if (store && store->Hold(error) != Status::kDone && error == platform::kErrorSharingViolation) {
        Report({StartProblem::kAlreadyRunning, {}, {}});
        return 0;
    }
    // Before anything is written: the settings save and the schema below already change files.
    // A journal left by a crash is copied too, so that a restored copy is undone the same way.
    if (store) m_backup = BackUpAtStart(*store, now);
    if (m_backup.status == BackupOutcome::Status::kFailed && reportBackupFailure) {
        reportBackupFailure(m_backup);
    }
    // Before the settings are read: the journal may hold their old bytes. What an import that a
    // crash stopped left of the goods table goes too.
    if (store && store->Recover(kDatabaseName) != Status::kDone) {
        Report({StartProblem::kNotRestored, {}, {}});
        return 0;
    }
    TSettings settings;
    OpenSettings(kSettingsName, settings);
    DeclareSettings(settings, now);
    DeclareAddedSettings(settings);
    settings.Save();
    if (RollDayOver(settings, now)) settings.Save();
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
