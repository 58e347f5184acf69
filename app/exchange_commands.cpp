#include "app/exchange_commands.h"

#include "app/settings_keys.h"
#include "app/till_unit.h"
#include "platform/files.h"
#include "storage/file.h"

namespace {

// The column list as the installation left it. A missing list is not created empty, so that the
// installation can still put one in its place.
std::vector<ImportColumn> ColumnList() {
    TString path = SettingsDirectory();
    char separator = platform::kPathSeparator;
    path.Append(&separator, 1);
    path.Append(kImportColumnsName);
    path.Append(".$$$");
    {
        TFile existing;
        if (!existing.Open(path, platform::kAccessRead, platform::kOpenExisting,
                           platform::kShareRead))
            return {};
    }
    TSettings list;
    OpenSettings(kImportColumnsName, list);
    return ReadColumnList(list);
}

}  // namespace

TString GoodsFileFilter() {
    TSettings settings;
    OpenSettings(kSettingsName, settings);
    TString extension = settings.Get(kKeyImportExtension, kVtText).ToText();
    TString filter("Text Files (*.");
    filter.Append(extension);
    filter.Append(")");
    return filter;
}

GoodsImportOutcome CheckGoodsImport(TTill& till) {
    if (till.state.editorMode) {
        GoodsImportOutcome outcome;
        outcome.status = GoodsImportStatus::kEditorMode;
        return outcome;
    }
    GoodsImportOutcome outcome =
        CheckGoodsImport(till.goods, till.order, till.journal, ColumnList(), true);
    return outcome;
}

GoodsImportOutcome ImportGoodsFile(TTill& till, const TString& path, bool journalMayBeEmptied) {
    GoodsImportOutcome outcome = CheckGoodsImport(till);
    if (outcome.status != GoodsImportStatus::kLoaded) return outcome;
    TSettings settings;
    if (!OpenSettings(kSettingsName, settings)) {
        outcome.status = GoodsImportStatus::kNoSettings;
        return outcome;
    }
    TTillUnit unit(till);
    outcome = ImportGoods(till.goods, till.order, till.journal, settings, ColumnList(), path,
                          journalMayBeEmptied);
    // A refusal wrote nothing, and commits nothing.
    if (!unit.Commit() && outcome.status == GoodsImportStatus::kLoaded) {
        GoodsImportOutcome failed;
        failed.status = GoodsImportStatus::kStoreFailed;
        return failed;
    }
    if (outcome.status == GoodsImportStatus::kLoaded) till.state.currentGroup = outcome.firstGroup;
    return outcome;
}

JournalExportOutcome ExportJournal(TTill& till) {
    if (till.state.editorMode) {
        JournalExportOutcome outcome;
        outcome.lockedByEditor = true;
        return outcome;
    }
    TSettings settings;
    if (!OpenSettings(kSettingsName, settings)) {
        JournalExportOutcome outcome;
        outcome.noSettings = true;
        outcome.rowsKept = till.journal.GetRecordCount();
        return outcome;
    }
    TTillUnit unit(till);
    JournalExportOutcome outcome = ExportJournal(till.journal, settings);
    if (!unit.Commit() && outcome.rowsWritten > 0) outcome.journalUpdated = false;
    return outcome;
}
