// The code entry in the main window: digits and "*" typed where the focus is (a barcode scanner
// types the same) collect into a code that the status line shows; Enter adds its goods to the
// order, Backspace takes a key back, Escape drops the code. The work is the till core's
// (app/code_entry.h). Letters open the search (ui/main/search_handlers.cpp).
#include <QApplication>
#include <QKeyEvent>

#include "app/code_entry.h"
#include "app/goods_search.h"
#include "resources/ids.h"
#include "resources/texts.h"
#include "toolkit/list_box.h"
#include "ui/main/kolvaro_dlg.h"

namespace {

bool IsCodeKey(QChar c) {
    return (c >= u'0' && c <= u'9') || c == u'*';
}

}  // namespace

bool CKolvaroDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return ui::Dialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Escape ends what is being typed before it ends the program.
        bool typing = !m_till.state.code.Empty() || SearchFieldShown();
        if (key->key() == Qt::Key_Escape && typing) {
            event->accept();
            return true;
        }
        return false;
    }
    if (watched == Control(res::kSearchEdit)) return OnSearchFieldKey(key);
    return OnTypedKey(key);
}

void CKolvaroDlg::keyPressEvent(QKeyEvent* event) {
    if (!OnTypedKey(event)) ui::Dialog::keyPressEvent(event);
}

bool CKolvaroDlg::OnTypedKey(QKeyEvent* event) {
    bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    QString text = event->text();
    QChar typed = plain && text.size() == 1 ? text.at(0) : QChar();
    if (IsCodeKey(typed)) {
        // A code key is never a control's own: the lists do not jump to a row by its text.
        if (TypeCodeKey(m_till, static_cast<char>(typed.unicode()))) {
            m_statusMessage = TString();
            m_codePause.start();
            ShowStatus();
        }
        return true;
    }
    if (!m_till.state.code.Empty()) {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                OnEnterCode();
                return true;
            case Qt::Key_Backspace:
                EraseCodeKey(m_till);
                ShowStatus();
                return true;
            case Qt::Key_Escape:
                DropCode(m_till);
                ShowStatus();
                return true;
            default:
                break;
        }
    }
    if (typed.isLetter()) {
        OnSearch(QString(typed));
        return true;
    }
    if (event->key() == Qt::Key_Escape && SearchFieldShown()) {
        CloseSearch();
        return true;
    }
    return false;
}

void CKolvaroDlg::OnEnterCode() {
    m_codePause.stop();
    CodeOutcome outcome = EnterCode(m_till);
    if (outcome.status == CodeOutcome::Status::kAskFirst) {
        // A scanned code typed as a quantity is a number of this size: Enter alone adds nothing.
        if (MessageBox(LargeQuantityQuestion(outcome.count), res::kVendorCaption,
                       ui::MessageButtons::OkCancelDefaultCancel) == ui::kIdOk) {
            outcome = EnterCode(m_till, true);
        } else {
            DropCode(m_till);
        }
    }
    switch (outcome.status) {
        case CodeOutcome::Status::kUnknownCode: {
            TString text(res::kCodeUnknown);
            text.Append(outcome.code);
            SayInStatus(text);
            return;
        }
        case CodeOutcome::Status::kNotSellable: {
            TString text(res::kCodeNotSellable);
            text.Append(outcome.code);
            text.Append(res::kCodeNotSellableEnd);
            SayInStatus(text);
            return;
        }
        case CodeOutcome::Status::kLockedByEditor:
            MessageBox(res::kLockedByEditor, res::kVendorCaption);
            break;
        case CodeOutcome::Status::kOutOfRange:
            MessageBox(res::kQuantityOutOfRange, res::kVendorCaption);
            break;
        case CodeOutcome::Status::kNotStored:
            MessageBox(res::kLineNotStored, res::kVendorCaption);
            break;
        case CodeOutcome::Status::kAdded:
        case CodeOutcome::Status::kRaised:
            ShowLine(outcome.line, outcome.status == CodeOutcome::Status::kAdded);
            ShowSum();
            m_statusMessage = outcome.line.text;  // what the scan added, until the next key
            break;
        case CodeOutcome::Status::kNoCode:
        case CodeOutcome::Status::kAskFirst:
            break;
    }
    ShowStatus();
}

void CKolvaroDlg::ShowLine(const OrderLine& line, bool added) {
    ui::ListBox& list = OrderList();
    int at = 0;
    if (!added) {
        for (at = 0; at < list.GetCount(); ++at) {
            if (list.GetItemData(at) == static_cast<uint32_t>(line.uid)) break;
        }
        if (at < list.GetCount()) list.DeleteString(at);
    }
    list.InsertString(at, line.text);
    list.SetItemData(at, static_cast<uint32_t>(line.uid));
    list.SetCurSel(at);
}

void CKolvaroDlg::ShowStatus() {
    TString text = CodeEntryText(m_till.state);
    if (text.Length() == 0) text = m_statusMessage;
    int row = m_goodsList.GetSelectionMark();
    if (text.Length() == 0 && row >= 0 && row < m_goodsList.GetItemCount())
        text = GoodsTitle(m_till, m_goodsList.GetItemData(row));
    SetControlText(res::kStatusText, text);
}

void CKolvaroDlg::SayInStatus(const TString& text) {
    m_statusMessage = text;
    QApplication::beep();
    ShowStatus();
}
