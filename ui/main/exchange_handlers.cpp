// The main window's two commands of the exchange with the desktop: the file dialog, the question
// about unexported sales, and the messages. The work is the till core's (app/exchange_commands.h).
#include "app/exchange_commands.h"
#include "foundation/cp1251.h"
#include "foundation/number_text.h"
#include "platform/files.h"
#include "resources/texts.h"
#include "toolkit/operator.h"
#include "ui/main/kolvaro_dlg.h"

namespace {

TString Number(int64_t value) {
    char text[100];
    return TString(IntToText(text, static_cast<int32_t>(value), true, 10));
}

TString Joined(std::initializer_list<TString> parts) {
    TString text;
    for (const TString& part : parts) text.Append(part);
    return text;
}

// A path shown to the operator: the file system's bytes through the code page.
TString Shown(const TString& path) {
    return TString(cp1251::FromUtf8(std::string(path.CStr(), path.Length())).c_str());
}

// The message of a refusal; empty for kLoaded and kJournalHasRows.
TString RefusalText(const GoodsImportOutcome& outcome, const TString& path) {
    switch (outcome.status) {
        case GoodsImportStatus::kEditorMode:
            return res::kLockedByEditor;
        case GoodsImportStatus::kOrderOpen:
            return res::kImportOrderOpen;
        case GoodsImportStatus::kNoColumns:
            return res::kImportNoColumns;
        case GoodsImportStatus::kFileNotOpened:
            return Joined({res::kImportFileNotOpened, Shown(path)});
        case GoodsImportStatus::kFileNotRead:
            return res::kImportFileNotRead;
        case GoodsImportStatus::kTooManyRows:
            return Joined(
                {res::kImportTooManyRows, Number(kMaxImportRows), res::kImportTooManyRowsEnd});
        case GoodsImportStatus::kNoGoods:
            return res::kImportNoGoods;
        case GoodsImportStatus::kStoreFailed:
            return res::kImportStoreFailed;
        case GoodsImportStatus::kNoSettings:
            return res::kNoSettings;
        case GoodsImportStatus::kLoaded:
        case GoodsImportStatus::kJournalHasRows:
            break;
    }
    return TString();
}

}  // namespace

void CKolvaroDlg::OnImportGoods() {
    GoodsImportOutcome outcome = CheckGoodsImport(m_till);
    if (outcome.status != GoodsImportStatus::kLoaded) {
        MessageBox(RefusalText(outcome, TString()), res::kVendorCaption);
        return;
    }
    TString path = ui::CurrentOperator().OpenFile(this, GoodsFileFilter());
    if (path.Length() == 0) return;
    outcome = ImportGoodsFile(m_till, path, false);
    if (outcome.status == GoodsImportStatus::kJournalHasRows) {
        TString question = Joined({res::kImportJournalQuestion, Number(outcome.journalRows),
                                   res::kImportJournalQuestionEnd});
        // OK deletes the sales: Enter alone keeps them.
        if (MessageBox(question, res::kVendorCaption, ui::MessageButtons::OkCancelDefaultCancel) !=
            ui::kIdOk)
            return;
        outcome = ImportGoodsFile(m_till, path, true);
    }
    if (outcome.status != GoodsImportStatus::kLoaded) {
        MessageBox(RefusalText(outcome, path), res::kVendorCaption);
        return;
    }
    ShowView(m_till.state.viewMode);
    ShowGroupPage();
    TString text(res::kImportDone);
    if (outcome.linesNotLoaded > 0)
        text = Joined({text, "\n", res::kImportLinesNotLoaded, Number(outcome.linesNotLoaded)});
    MessageBox(text, res::kExchangeCaption);
}

void CKolvaroDlg::OnExportJournal() {
    JournalExportOutcome outcome = ExportJournal(m_till);
    if (outcome.status == JournalExportOutcome::Status::kLockedByEditor) {
        MessageBox(res::kLockedByEditor, res::kVendorCaption);
        return;
    }
    if (outcome.status == JournalExportOutcome::Status::kNoSettings) {
        MessageBox(res::kNoSettings, res::kVendorCaption);
        return;
    }
    TString text(res::kExportDone);
    if (outcome.rowsKept > 0)
        text = Joined({res::kExportRowsKept, Number(outcome.rowsKept), res::kExportRowsKeptEnd});
    // A link or anything but a plain file where an export file should be is never written
    // through: the operator learns which one it is.
    if (outcome.fileError == platform::kErrorBadPath)
        text = Joined({text, res::kExportNotAFile, Shown(TString(outcome.failedFile.c_str())),
                       res::kExportNotAFileEnd});
    if (!outcome.journalUpdated) text.Append(res::kExportJournalNotUpdated);
    MessageBox(text, res::kExchangeCaption);
}
