#include "app/startup.h"

#include "app/schema.h"
#include "app/settings_keys.h"
#include "platform/clock.h"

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

int CKolvaroApp::InitInstance() {
    // Before anything is written: the settings save and the schema below already change files.
    m_backup = BackUpAtStart(platform::NowSeconds());
    if (m_backup.result == BackupOutcome::kFailed && reportBackupFailure) {
        reportBackupFailure(m_backup);
    }
    TSettings settings;
    OpenSettings(kSettingsName, settings);
    DeclareSettings(settings, platform::NowSeconds());
    settings.Save();
    if (RollDayOver(settings, platform::NowSeconds())) settings.Save();
    EnsureSchema();
    TTill till;
    if (runMainDialog) runMainDialog(till);
    return 0;
}
