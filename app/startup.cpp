#include "app/startup.h"

#include "app/schema.h"
#include "app/settings_keys.h"
#include "foundation/date_time.h"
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

bool RollDayOver(TSettings& settings) {
    uint32_t started = static_cast<uint32_t>(settings.Get(kKeyDayStarted, kVtLong).RawLong());
    TDateTimeParts then, today;
    SecondsToLocalTime(started, then);
    SecondsToLocalTime(platform::NowSeconds(), today);
    if (then.day == today.day) return false;
    settings.Set(kKeyDayStarted,
                 TVariant(static_cast<long>(static_cast<int32_t>(platform::NowSeconds()))));
    settings.Set(kKeyDaySales, TVariant(0.0));
    return true;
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
    if (RollDayOver(settings)) settings.Save();
    EnsureSchema();
    TTill till;
    if (runMainDialog) runMainDialog(till);
    return 0;
}
