// A single-line edit box whose keys, characters and loss of focus a derived class can take over
// before the box's own handling. A box that owns its input (OwnsInput) lets nothing but its own
// handlers change the text: shortcuts (cut, paste, undo, select all), Insert, the context menu,
// a middle-click paste, a drop and input-method text never reach the edit box; only the keys
// that move the caret do.
#pragma once

#include <QLineEdit>

#include "foundation/tstring.h"

namespace ui {

enum Key : int {
    kKeyBackspace = 8,
    kKeyDelete = 46,
};

class EditBox : public QLineEdit {
  public:
    explicit EditBox(QWidget* parent = nullptr);

    TString GetText() const;
    void SetText(const TString& text);
    // Selection start and end (equal when nothing is selected: the caret).
    void GetSel(int& start, int& end) const;
    void SetSel(int start, int end);
    void SetDigitsOnly(bool on);
    // The light version of the font of the box's parent.
    void UseLightFont();
    // Shows the box at a rectangle of its parent and gives it the keyboard focus.
    void Open(int x, int y, int width, int height);
    void Close() { hide(); }
    bool IsOpen() const { return isVisible(); }

  protected:
    // Return true when the key or character was handled; false passes it to the edit box.
    virtual bool OnKeyDown(int key);
    virtual bool OnChar(char16_t character);
    // The window that gets the focus, or null.
    virtual void OnKillFocus(QWidget* next);
    virtual bool OwnsInput() const { return false; }

    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};

}  // namespace ui
