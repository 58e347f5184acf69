#include "app/exchange_commands.h"

#include "app/settings_keys.h"
#include "foundation/cp1251.h"
#include "foundation/system_path.h"
#include "platform/file.h"
#include "platform/files.h"

namespace {

// The column list as the installation left it, read only (it may be the administrator's file, or
// a link to one). A missing list is not created empty, so that the installation can still put one
// in its place.
std::vector<ImportColumn> ImportColumnList() {
    TSettings list;
    if (!OpenSettingsToRead(TString(kImportColumnsName), list)) return {};
    return ReadColumnList(list);
}

}  // namespace

TString GoodsFileFilter() {
    TSettings settings;
    OpenSettings(kSettingsName, settings);
    TString extension = settings.Get(kKeyImportExtension, kVtText).ToText();
    TString filter("Файлы товаров (*."_w);
    filter.Append(extension);
    filter.Append(")");
    // What a spreadsheet saves as text, and any file for a name of the shop's own.
    if (!extension.Equals(TString("csv"))) filter.Append(";;Таблицы CSV (*.csv)"_w);
    filter.Append(";;Все файлы (*)"_w);
    return filter;
}

GoodsImportOutcome CheckGoodsImport(TTill& till) {
    if (till.state.editorMode) {
        GoodsImportOutcome outcome;
        outcome.status = GoodsImportStatus::kEditorMode;
        return outcome;
    }
    GoodsImportOutcome outcome =
        CheckGoodsImport(till.goods, till.order, till.journal, ImportColumnList(), true);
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
    outcome = ImportGoods(till.goods, till.order, till.journal, settings, ImportColumnList(), path,
                          journalMayBeEmptied);
    if (outcome.status == GoodsImportStatus::kLoaded) till.state.currentGroup = outcome.firstGroup;
    return outcome;
}

JournalExportOutcome ExportJournal(TTill& till) {
    if (till.state.editorMode) {
        JournalExportOutcome outcome;
        outcome.status = JournalExportOutcome::Status::kLockedByEditor;
        return outcome;
    }
    TSettings settings;
    if (!OpenSettings(kSettingsName, settings)) {
        JournalExportOutcome outcome;
        outcome.status = JournalExportOutcome::Status::kNoSettings;
        outcome.rowsKept = till.journal.GetRecordCount();
        return outcome;
    }
    return ExportJournal(till.journal, settings);
}
