// Receipts, the day's report and the last sale taken back: the main window's part. The till
// core numbers, lays out and keeps; the window prints (Qt's print support) and says what came
// of it. A receipt that cannot be printed never undoes its sale: the sale is booked first.
#include <string>

#include "app/day_report.h"
#include "app/password_check.h"
#include "app/printouts.h"
#include "app/receipt.h"
#include "app/sale_take_back.h"
#include "foundation/cp1251.h"
#include "resources/ids.h"
#include "resources/texts.h"
#include "ui/main/file_error_text.h"
#include "ui/main/kolvaro_dlg.h"
#include "ui/operations/day_report_dlg.h"
#include "ui/print/printout.h"

namespace {

// The fields are filled by position in Printout, once for the report and once for receipts, so
// their order here must match both initialisers.
struct PrintoutTexts {
    const char* notPrinted;  // then the queue and why
    const char* notSaved;    // then the file and why
    const char* savedTo;     // then the file, when it is said at all
};

}  // namespace

// Sends the lines either to the configured printer or, when no printer is named, to a PDF kept
// through SavePrintout. The result is the text for the operator, and empty means there is nothing
// to say; the callers show a message when its length is above zero. `stem` names the saved file
// and `report` picks the wording.
TString CKolvaroDlg::Printout(const std::vector<std::string>& lines, int columns,
                              const std::string& stem, bool sayWhere, bool report) {
    const PrintoutTexts texts =
        report
            ? PrintoutTexts{res::kReportNotPrinted, res::kReportNotSaved, res::kReportSavedTo}
            : PrintoutTexts{res::kReceiptNotPrinted, res::kReceiptNotSaved, res::kReceiptSavedTo};
    const ReceiptSettings settings = ReadReceiptSettings();
    std::string said;
    if (!settings.printer.empty()) {
        // With a printer named, no PDF is made, even when printing fails. A successful print
        // returns empty text whatever `sayWhere` is, because that flag concerns the saved file.
        ui::PrintedOut printed = ui::PrintLines(lines, columns, settings.widthMm, settings.printer);
        if (!printed.done)
            said =
                texts.notPrinted + cp1251::FromUtf8(settings.printer) + ": " + printed.error + ".";
        return TString(said.c_str());
    }
    ui::PrintedOut pdf = ui::PdfOfLines(lines, columns, settings.widthMm);
    // The PDF could not be made, so there is no path to name yet; the later failure message, from
    // saving, does name one.
    if (!pdf.done) return TString((texts.notSaved + std::string(": ") + pdf.error + ".").c_str());
    PrintoutSaved saved = SavePrintout(m_till, stem, pdf.pdf);
    if (saved.status != Status::kDone)
        said = texts.notSaved + cp1251::FromUtf8(saved.path) + " (" + FileErrorText(saved.error) +
               ").";
    else if (sayWhere)
        said = texts.savedTo + cp1251::FromUtf8(saved.path);
    return TString(said.c_str());
}

// The column count is worked out once and used both to lay out the text and to print it, so the
// two agree. Receipt number 12 gets the stem "receipt_12".
TString CKolvaroDlg::PrintReceipt(const Receipt& receipt, bool sayWhere) {
    const ReceiptSettings settings = ReadReceiptSettings();
    const int columns = ReceiptColumns(settings.widthMm);
    return Printout(ReceiptText(receipt, settings.header, columns), columns,
                    "receipt_" + std::to_string(receipt.number), sayWhere, false);
}

// Works whether or not receipt printing is switched on, since that setting is not consulted here.
// `true` asks for the place of a saved PDF; a receipt that went to a printer brings no message.
void CKolvaroDlg::OnReprintReceipt() {
    std::optional<Receipt> last = LastReceipt(m_till);
    if (!last) {
        MessageBox(res::kNoReceiptYet, res::kVendorCaption);
        return;
    }
    TString said = PrintReceipt(*last, true);
    if (said.Length() > 0) MessageBox(said, res::kVendorCaption);
}

void CKolvaroDlg::OnReceiptPrinting() {
    // The command is a toggle: the stored setting is read and its opposite written. The new state
    // is announced after the write succeeded.
    const bool on = !ReadReceiptSettings().print;
    if (SetReceiptPrinting(m_till, on) != Status::kDone) {
        MessageBox(res::kReceiptsNotSet, res::kVendorCaption);
        return;
    }
    MessageBox(on ? res::kReceiptsOn : res::kReceiptsOff, res::kVendorCaption);
}

void CKolvaroDlg::OnDayReport() {
    // The report is made once, before the dialog opens, so the rows shown, the printout and the
    // CSV all come from the same figures.
    const DayReport report = MakeDayReport(m_till);
    CDayReportDlg dialog(DayReportRows(report), this);
    dialog.SetBackground(Background());
    // Both callbacks capture the report and the dialog by reference, which holds because DoModal
    // runs while these locals are alive. The printing settings are read again at each press.
    dialog.onPrint = [&] {
        const int columns = ReceiptColumns(ReadReceiptSettings().widthMm);
        TString said = Printout(DayReportText(report, columns), columns,
                                "report_" + std::to_string(report.made), true, true);
        // The message goes through the dialog, not the main window, because the dialog is the one
        // open in front.
        if (said.Length() > 0) dialog.MessageBox(said, res::kVendorCaption);
    };
    dialog.onSave = [&] {
        DayReportSaved saved = SaveDayReportCsv(report);
        std::string said = saved.status == Status::kDone
                               ? res::kReportSavedTo + cp1251::FromUtf8(saved.path)
                               : res::kReportNotSaved + cp1251::FromUtf8(saved.path) + " (" +
                                     FileErrorText(saved.error) + ").";
        dialog.MessageBox(TString(said.c_str()), res::kVendorCaption);
    };
    dialog.DoModal();
}

void CKolvaroDlg::OnTakeBackSale() {
    if (RefusedInEditorMode()) return;
    // The check comes before the password, so a sale that can't be taken back is refused without
    // asking for one. Nothing is booked until TakeBackLastSale below.
    SaleTakeBackOutcome check = CheckSaleTakeBack(m_till);
    switch (check.status) {
        case SaleTakeBackOutcome::Status::kNoSale:
            MessageBox(res::kNoSaleToTakeBack, res::kVendorCaption);
            return;
        case SaleTakeBackOutcome::Status::kTakenBackOnce:
            MessageBox(res::kSaleTakenBackOnce, res::kVendorCaption);
            return;
        case SaleTakeBackOutcome::Status::kNotInJournal:
            MessageBox(res::kSaleNotInJournal, res::kVendorCaption);
            return;
        default:
            break;
    }
    // The refusals above have returned by now, so `check.sale` is read after them. Closing the
    // password prompt without an answer ends the handler silently.
    std::optional<double> typed = AskPassword(TakeBackSalePrompt(*check.sale));
    if (!typed) return;
    if (!CheckTypedPassword(*typed)) {
        MessageBox(res::kWrongPassword, res::kVendorCaption);
        return;
    }
    // The booking reports its own outcome, separate from the earlier check; a status other than
    // kTakenBack leaves the view as it was.
    SaleTakeBackOutcome back = TakeBackLastSale(m_till);
    if (back.status != SaleTakeBackOutcome::Status::kTakenBack) {
        MessageBox(res::kNothingBooked, res::kVendorCaption);
        return;
    }
    ShowCurrentView();
    std::string said = res::kSaleTakenBack + std::string(MoneyText(back.receipt->total).CStr());
    if (ReadReceiptSettings().print) {
        // `false` leaves out where a PDF was saved, so text comes back just for a failure. It is
        // added on a new line under the amount taken back, and both show in one message.
        TString printed = PrintReceipt(*back.receipt, false);
        if (printed.Length() > 0) said += std::string("\n") + printed.CStr();
    }
    MessageBox(TString(said.c_str()), res::kVendorCaption);
}
