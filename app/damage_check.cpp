/*
 * Collects into one TillDamage what the store says of the tables' rows and what the settings
 * file's own check says; it judges nothing itself, and callers ask Any().
 */
#include "app/damage_check.h"

#include "app/schema.h"
#include "app/settings.h"
#include "app/settings_keys.h"
#include "foundation/system_path.h"
#include "platform/files.h"

std::vector<TString> TillDamage::Tables() const {
    std::vector<TString> tables;
    for (const RowDamage& damage : rows) tables.push_back(damage.table);
    return tables;
}

TillDamage CheckTillFiles(STORE_API& store) {
    TillDamage damage;
    RowCheck rows = store.CheckRows(kDatabaseName, SchemaTables());
    damage.rows = std::move(rows.damaged);
    damage.unchecked = std::move(rows.unchecked);
    const TString settings = SettingsPath(kSettingsName);
    damage.settings = CheckSettingsFile(settings);
    const std::string path = SystemPath(settings);
    const std::string::size_type slash = path.rfind(platform::kPathSeparator);
    // Keeps what follows the last separator; a path without one is kept whole.
    damage.settingsFile = slash == std::string::npos ? path : path.substr(slash + 1);
    return damage;
}
