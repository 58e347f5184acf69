#include "app/startup.h"

#include "app/schema.h"
#include "app/settings_checksum.h"
#include "app/settings_keys.h"
#include "db/database.h"
#include "foundation/system_path.h"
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
    // A backup helps only against what is wrong in the files themselves.
    bool damage = problem.kind == StartProblem::kNotRestored ||
                  problem.kind == StartProblem::kForeignJournal ||
                  problem.kind == StartProblem::kDamagedTables;
    if (damage) problem.backup = m_backup.previous;
    if (reportProblem) reportProblem(problem);
}

namespace {

// The files of the till that this account may not open or that another program holds: the
// store's, the settings file and the column list (which is only read).
std::vector<platform::AccessProblem> UnusableFiles(STORE_API& store) {
    std::vector<platform::AccessProblem> files = store.AccessProblems(kDatabaseName);
    const TString settings = SettingsPath(kSettingsName);
    for (const TString& path : {settings, SettingsChecksumPath(settings)}) {
        if (auto problem = platform::ProblemOpening(SystemPath(path), false))
            files.push_back(*problem);
    }
    if (auto problem = platform::ProblemOpening(SystemPath(SettingsPath(kImportColumnsName)), true))
        files.push_back(*problem);
    return files;
}

}  // namespace

int CKolvaroApp::InitInstance() {
    // One moment for the whole start: the backup's name, the settings' defaults, the day rollover.
    const uint32_t now = platform::NowSeconds();
    // First of all, and held until the run ends: a second till on this store touches nothing.
    // Should the store directory be impossible to make, there is nothing to share, and the
    // check of the files below says what is wrong.
    std::unique_ptr<STORE_API> store = NewStoreApi(kBuildBackend);
    if (!store) return 0;
    int error = 0;
    if (store->Hold(error) != Status::kDone && error == platform::kErrorSharingViolation) {
        Report(StartProblem(StartProblem::kAlreadyRunning));
        return 0;
    }
    // Before anything is read or written: a file held by another program or closed to this
    // account is not damage, and the start changes nothing until it can use them all.
    if (std::vector<platform::AccessProblem> files = UnusableFiles(*store); !files.empty()) {
        StartProblem problem(StartProblem::kUnusableFiles);
        problem.files = std::move(files);
        Report(problem);
        return 0;
    }
    // Before anything is written: the settings save and the schema below already change files.
    // A journal left by a crash is copied too, so that a restored copy is undone the same way.
    m_backup = BackUpAtStart(*store, now);
    if (m_backup.status == BackupOutcome::Status::kFailed && reportBackupFailure) {
        reportBackupFailure(m_backup);
    }
    // Before the settings are read: the journal may hold their old bytes. What an import that a
    // crash stopped left of the goods table goes too.
    RecoverOutcome recovered = store->Recover(kDatabaseName);
    if (recovered.status == RecoverOutcome::Status::kForeign) {
        StartProblem problem(StartProblem::kForeignJournal);
        problem.foreign = recovered.foreign;
        Report(problem);
        return 0;
    }
    if (recovered.status != RecoverOutcome::Status::kRecovered) {
        Report(StartProblem(StartProblem::kNotRestored));
        return 0;
    }
    // What the journal put back is what the till wrote. Before the settings are saved and the
    // schema made: on damage nothing changes, so the backup to restore is told with the files
    // still as they were found.
    if (TillDamage damage = CheckTillFiles(*store); damage.Any()) {
        StartProblem problem(StartProblem::kDamagedTables, damage.Tables());
        problem.damage = std::move(damage);
        Report(problem);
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
        Report(StartProblem(StartProblem::kDamagedTables, damaged));
        return 0;
    }
    // A store from before, or a new one: its rows get their checksums as they are now. Should
    // that fail, the next start makes them.
    store->MakeRowChecksums(kDatabaseName, SchemaTables());
    TTill till;
    if (runMainDialog) runMainDialog(till);
    return 0;
}
