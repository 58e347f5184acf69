#include "ui/main/start_problem.h"

#include <string>

#include "app/settings_checksum.h"
#include "foundation/cp1251.h"
#include "platform/file_access.h"
#include "platform/files.h"
#include "resources/texts.h"
#include "toolkit/operator.h"

namespace {

// Points the operator at the backup to restore, when there is one.
TString WithBackup(TString text, const std::string& backup) {
    if (backup.empty()) return text;
    text.Append(res::kRestoreBackup);
    text.Append(cp1251::FromUtf8(backup).c_str());
    return text;
}

// `head` and the tables' names, separated by commas.
TString Listed(const char* head, const std::vector<TString>& tables) {
    TString text(head);
    for (std::size_t i = 0; i < tables.size(); ++i) {
        if (i > 0) text.Append(", ");
        text.Append(tables[i]);
    }
    return text;
}

// "rw-rw----" for the permission bits of a mode.
std::string ModeText(uint32_t mode) {
    std::string text;
    for (int shift = 6; shift >= 0; shift -= 3) {
        text += (mode >> shift) & 4 ? 'r' : '-';
        text += (mode >> shift) & 2 ? 'w' : '-';
        text += (mode >> shift) & 1 ? 'x' : '-';
    }
    return text;
}

// One line per file: whose it is and its rights, or what holds it; then what to do.
TString UnusableFilesText(const std::vector<platform::AccessProblem>& files) {
    std::string text = res::kUnusableFiles;
    for (const platform::AccessProblem& file : files) {
        text += '\n';
        text += cp1251::FromUtf8(file.path);
        if (file.kind == platform::AccessProblem::Kind::kHeld) {
            text += res::kFileHeld;
            if (!file.holder.empty()) text += ": " + cp1251::FromUtf8(file.holder);
        } else {
            text += res::kFileNoAccess;
            text += cp1251::FromUtf8(file.ownership.owner);
            text += res::kFileGroup;
            text += cp1251::FromUtf8(file.ownership.group);
            text += res::kFileMode;
            text += ModeText(file.ownership.mode);
        }
    }
    text += '\n';
    text += res::kAskForAccess;
    return TString(text.c_str());
}

// What is wrong with the settings file, after its name.
const char* SettingsFault(SettingsCheck check) {
    switch (check) {
        case SettingsCheck::kEmpty:
            return res::kSettingsEmpty;
        case SettingsCheck::kChecksumBroken:
            return res::kSettingsChecksumBroken;
        default:
            return res::kSettingsChanged;
    }
}

// The damaged tables, then the settings file; then that the till did not start; then each
// table's file on a line of its own with its first failing row and how many fail.
TString DamagedText(const StartProblem& problem) {
    const TillDamage& damage = problem.damage;
    TString text;
    if (!problem.tables.empty()) {
        bool many = problem.tables.size() > 1;
        text = Listed(many ? res::kTablesDamaged : res::kTableDamaged, problem.tables);
    }
    if (IsDamage(damage.settings)) {
        if (text.Length() > 0) text.Append(". ");
        text.Append(res::kSettingsDamaged);
        text.Append(cp1251::FromUtf8(damage.settingsFile).c_str());
        text.Append(SettingsFault(damage.settings));
    }
    text.Append(res::kNotStarted);
    for (const RowDamage& rows : damage.rows) {
        text.Append("\n");
        text.Append(cp1251::FromUtf8(rows.file).c_str());
        text.Append(res::kDamagedRow);
        text.Append(std::to_string(static_cast<uint64_t>(rows.firstRow) + 1).c_str());
        text.Append(res::kDamagedRows);
        text.Append(std::to_string(rows.rows).c_str());
        text.Append(res::kDamagedRowsEnd);
    }
    // A shop may have changed a setting by hand: its checksum file removed, the next start
    // takes the file as it is.
    if (damage.settings == SettingsCheck::kChanged) {
        const std::string name = cp1251::FromUtf8(damage.settingsFile);
        text.Append(res::kSettingsByHand);
        text.Append(name.c_str());
        text.Append(res::kSettingsByHandRemove);
        text.Append(SettingsChecksumPath(TString(name.c_str())));
        text.Append(res::kSettingsByHandEnd);
    }
    return text;
}

}  // namespace

TString StartProblemText(const StartProblem& problem) {
    switch (problem.kind) {
        case StartProblem::kAlreadyRunning:
            return TString(res::kAlreadyRunning);
        case StartProblem::kNotRestored:
            return WithBackup(TString(res::kNotRestored), problem.backup);
        case StartProblem::kForeignJournal: {
            TString text(res::kForeignJournal);
            text.Append(cp1251::FromUtf8(problem.foreign).c_str());
            text.Append(res::kNotStarted);
            return WithBackup(text, problem.backup);
        }
        case StartProblem::kUnusableFiles:
            return UnusableFilesText(problem.files);
        case StartProblem::kDamagedTables:
            break;
    }
    return WithBackup(DamagedText(problem), problem.backup);
}

TString NoDataFolderText(const std::string& folder) {
    platform::FileOwnership ownership;
    platform::Ownership(folder, ownership);
    std::string text = res::kNoDataFolder;
    text += cp1251::FromUtf8(folder);
    text += res::kFolderOwner;
    text += cp1251::FromUtf8(ownership.owner);
    text += res::kFileGroup;
    text += cp1251::FromUtf8(ownership.group);
    text += ").\n";
    text += res::kJoinGroup;
    text += cp1251::FromUtf8(platform::CurrentUserName());
    text += res::kJoinGroupIn;
    text += cp1251::FromUtf8(ownership.group);
    text += res::kJoinGroupEnd;
    return TString(text.c_str());
}

TString TablesNotOpenText(const std::vector<TString>& tables) {
    bool many = tables.size() > 1;
    TString text = Listed(many ? res::kTablesNotOpen : res::kTableNotOpen, tables);
    text.Append(many ? res::kTablesNotOpenEnd : res::kTableNotOpenEnd);
    return text;
}

void ShowStartProblem(const StartProblem& problem) {
    ui::CurrentOperator().MessageBox(nullptr, StartProblemText(problem), res::kVendorCaption,
                                     ui::MessageButtons::Ok);
}
