/*
 * Gives a QListWidget access by index, with bad indexes caught here or by a null item, and offers
 * Enter to the owning dialog before the widget handles it.
 */
#include "toolkit/list_box.h"

#include <QKeyEvent>

#include "toolkit/dialog.h"
#include "toolkit/text.h"

namespace ui {

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

int ListBox::AddString(const TString& text) {
    return InsertString(-1, text);
}

int ListBox::InsertString(int index, const TString& text) {
    if (index < 0 || index > count()) index = count();
    insertItem(index, ToQString(text));
    return index;
}

int ListBox::DeleteString(int index) {
    if (index < 0 || index >= count()) return -1;
    // takeItem passes ownership to the caller, so without the delete the entry would leak.
    delete takeItem(index);
    return count();
}

TString ListBox::GetText(int index) const {
    QListWidgetItem* entry = item(index);
    return entry ? FromQString(entry->text()) : TString();
}

uint32_t ListBox::GetItemData(int index) const {
    QListWidgetItem* entry = item(index);
    // An entry whose data was never set reads as 0, the same as a bad index.
    return entry ? entry->data(Qt::UserRole).toUInt() : 0;
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, so that bit is masked out; with Shift, Ctrl or Alt the
    // key goes straight to the widget.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        NotifyOwner(this, ListNotification::Return, currentRow(), 0)) {
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void ListBox::SetItemData(int index, uint32_t data) {
    if (QListWidgetItem* entry = item(index)) entry->setData(Qt::UserRole, data);
}

}  // namespace ui
