#include "toolkit/edit_box.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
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

namespace {

bool MovesTheCaret(const QKeyEvent* event) {
    if (event->modifiers() & Qt::AltModifier) return false;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            return false;
    }
}

// Enter, Escape and Tab come with a control character as their text; they are keys, not
// characters to type.
QString TypedText(const QKeyEvent* event) {
    if (event->key() == Qt::Key_Backspace) return QString(QChar(u'\b'));
    QString text = event->text();
    if (text.size() == 1 && text.at(0).unicode() < 0x20) text.clear();
    return text;
}

// A key that the box has no use for and that its dialog may want (Enter, Escape, Tab).
bool PassesToTheDialog(const QKeyEvent* event) {
    bool control = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    return !control && TypedText(event).isEmpty() && event->key() != Qt::Key_Insert &&
           event->key() != Qt::Key_Backspace;
}

}  // namespace

void EditBox::keyPressEvent(QKeyEvent* event) {
    int key = 0;
    if (event->key() == Qt::Key_Delete) key = kKeyDelete;
    if (key && OnKeyDown(key)) return;
    QString text = TypedText(event);
    bool control = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (text.size() == 1 && !control && OnChar(text.at(0).unicode())) return;
    if (OwnsInput() && !MovesTheCaret(event)) {
        // Keys that the box has no use for (Enter, Escape) go on to the dialog; every other key
        // is dropped.
        if (PassesToTheDialog(event)) {
            event->ignore();
        } else {
            event->accept();
        }
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void EditBox::contextMenuEvent(QContextMenuEvent* event) {
    if (OwnsInput()) return;
    QLineEdit::contextMenuEvent(event);
}

void EditBox::mousePressEvent(QMouseEvent* event) {
    if (OwnsInput() && event->button() == Qt::MiddleButton) return;
    QLineEdit::mousePressEvent(event);
}

void EditBox::mouseReleaseEvent(QMouseEvent* event) {
    // A middle-click pastes the selection of the X11 desktop.
    if (OwnsInput() && event->button() == Qt::MiddleButton) return;
    QLineEdit::mouseReleaseEvent(event);
}

void EditBox::dragEnterEvent(QDragEnterEvent* event) {
    if (OwnsInput()) {
        event->ignore();
        return;
    }
    QLineEdit::dragEnterEvent(event);
}

void EditBox::dropEvent(QDropEvent* event) {
    if (OwnsInput()) {
        event->ignore();
        return;
    }
    QLineEdit::dropEvent(event);
}

void EditBox::inputMethodEvent(QInputMethodEvent* event) {
    if (!OwnsInput()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // Text composed by an input method arrives as characters, each by the box's own rules.
    for (QChar c : event->commitString()) OnChar(c.unicode());
    event->accept();
}

void EditBox::focusOutEvent(QFocusEvent* event) {
    OnKillFocus(QApplication::focusWidget() != this ? QApplication::focusWidget() : nullptr);
    QLineEdit::focusOutEvent(event);
}

}  // namespace ui
