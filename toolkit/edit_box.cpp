#include "toolkit/edit_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

#include "toolkit/metrics.h"
#include "toolkit/text.h"

namespace ui {

EditBox::EditBox(QWidget* parent) : QLineEdit(parent) {}

TString EditBox::GetText() const {
    return FromQString(text());
}

void EditBox::SetText(const TString& value) {
    setText(ToQString(value));
}

void EditBox::GetSel(int& start, int& end) const {
    if (hasSelectedText()) {
        start = selectionStart();
        end = selectionEnd();
    } else {
        start = end = cursorPosition();
    }
}

void EditBox::SetSel(int start, int end) {
    if (start == end) {
        deselect();
        setCursorPosition(start);
    } else {
        setSelection(start, end - start);
    }
}

void EditBox::SetDigitsOnly(bool on) {
    setValidator(on ? new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this)
                    : nullptr);
}

void EditBox::UseLightFont() {
    QFont light = parentWidget() ? parentWidget()->font() : DialogFont();
    light.setWeight(QFont::ExtraLight);
    setFont(light);
}

void EditBox::Open(int x, int y, int width, int height) {
    setGeometry(x, y, width, height);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

bool EditBox::OnKeyDown(int) {
    return false;
}

bool EditBox::OnChar(char16_t) {
    return false;
}

void EditBox::OnKillFocus(QWidget*) {}

void EditBox::keyPressEvent(QKeyEvent* event) {
    int key = 0;
    if (event->key() == Qt::Key_Delete) key = kKeyDelete;
    if (key && OnKeyDown(key)) return;
    QString text = event->text();
    if (event->key() == Qt::Key_Backspace) text = QString(QChar(u'\b'));
    bool control = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (text.size() == 1 && !control && OnChar(text.at(0).unicode())) return;
    QLineEdit::keyPressEvent(event);
}

void EditBox::focusOutEvent(QFocusEvent* event) {
    OnKillFocus(QApplication::focusWidget() != this ? QApplication::focusWidget() : nullptr);
    QLineEdit::focusOutEvent(event);
}

}  // namespace ui
