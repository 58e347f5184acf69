// The start's check of the bytes in the till's files: every row of the three tables against its
// checksum (STORE_API::CheckRows, storage/row_checksums.h) and the settings file against its own
// (app/settings_checksum.h). A file that fails was changed on the disk, not by the till: the till
// must not start on it. Nothing is changed.
#pragma once

#include <string>
#include <vector>

#include "app/settings_checksum.h"
#include "dbapi/store_api.h"

struct TillDamage {
    // Each table whose rows fail: its file, the first row that fails and how many.
    std::vector<RowDamage> rows;
    SettingsCheck settings = SettingsCheck::kSound;
    std::string settingsFile;        // the settings file's name, as the operator is told it
    std::vector<TString> unchecked;  // tables with rows and no checksums yet: not damage

    bool Any() const { return !rows.empty() || IsDamage(settings); }
    // The names of the tables whose rows fail.
    std::vector<TString> Tables() const;
};

// Checks the tables of the schema and the settings file; run once the journal of a crash has
// been played back.
TillDamage CheckTillFiles(STORE_API& store);
