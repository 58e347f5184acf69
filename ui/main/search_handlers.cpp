// The search in the main window: Ctrl+F, or a letter typed where the focus is, opens a field over
// the goods list; as the operator types, the list shows the goods of every group whose name holds
// the text, in the current view (app/goods_search.h). The arrows and the pages move in the list
// from the field, Enter acts on the row as in its group, Escape or a group button ends it.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "app/goods_search.h"
#include "resources/ids.h"
#include "resources/main_dialog.h"
#include "ui/main/kolvaro_dlg.h"

bool CKolvaroDlg::SearchFieldShown() const {
    return IsControlVisible(res::kSearchEdit);
}

void CKolvaroDlg::OnSearch(const QString& typed) {
    if (!SearchFieldShown()) {
        const res::UnitRect& r = res::kGoodsListUnderSearch;
        MoveControl(res::kGoodsList, r.x, r.y, r.width, r.height);
        ShowControl(res::kSearchEdit, true);
    }
    auto* field = ControlAs<QLineEdit>(res::kSearchEdit);
    if (typed.isEmpty()) {
        FocusControl(res::kSearchEdit);
        return;
    }
    // A letter typed in the list goes on in the field, the caret after it.
    field->setFocus(Qt::OtherFocusReason);
    field->setText(field->text() + typed);
}

void CKolvaroDlg::OnEditChange(int id) {
    if (id == res::kSearchEdit) OnSearchChange();
}

void CKolvaroDlg::OnSearchChange() {
    TString text = GetControlText(res::kSearchEdit);
    if (text.Equals(m_till.state.search)) return;
    SetSearch(m_till, text);
    m_statusMessage = TString();
    // The list refilled would take the focus from the field being typed in.
    KeepingTheFocus(res::kSearchEdit, [this] { ShowView(m_till.state.viewMode); });
}

void CKolvaroDlg::HideSearchField() {
    if (!SearchFieldShown()) return;
    bool focused = Control(res::kSearchEdit)->hasFocus();
    ShowControl(res::kSearchEdit, false);
    const res::UnitRect& r = res::kGoodsListPlace;
    MoveControl(res::kGoodsList, r.x, r.y, r.width, r.height);
    if (focused) m_goodsList.TakeFocus();
}

void CKolvaroDlg::CloseSearch() {
    // The empty text ends the search and shows the selected group again.
    SetControlText(res::kSearchEdit, TString());
    HideSearchField();
}

bool CKolvaroDlg::OnSearchFieldKey(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The list takes the focus when its row changes; typing goes on in the field.
            KeepingTheFocus(res::kSearchEdit,
                            [&] { QApplication::sendEvent(&m_goodsList, event); });
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OnReturnGoodsList(m_goodsList.GetSelectionMark(), m_goodsList.CurrentColumn());
            return true;
        case Qt::Key_Escape:
            CloseSearch();
            return true;
        default:
            return false;
    }
}
