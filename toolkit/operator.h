// The operator seam: every place where the program waits for a person goes through the current
// Operator: running a modal dialog, a message box, a choice from a pop-up menu, the file-open
// dialog. The real operator is Qt's; tests install a scripted one that works the real, initialised
// dialogs and records what was shown.
#pragma once

#include <QPoint>

#include "foundation/tstring.h"
#include "toolkit/menu.h"

class QMenu;
class QWidget;

namespace ui {

class Dialog;

// A question whose OK deletes data (OkCancelDefaultCancel) takes Enter as Cancel: one careless
// key keeps the data.
enum class MessageButtons { Ok, OkCancel, OkCancelDefaultCancel };

class Operator {
  public:
    virtual ~Operator() = default;
    // The dialog is initialised (controls made, OnInitDialog run) before the person sees it.
    // Returns the dialog's end result.
    virtual int RunModal(Dialog& dialog) = 0;
    // Returns kIdOk or kIdCancel.
    virtual int MessageBox(QWidget* owner, const TString& text, const TString& caption,
                           MessageButtons buttons) = 0;
    // The command chosen, or 0 when the menu was closed without a choice. `at` is in screen
    // coordinates: the menu's top left corner.
    virtual int PopupMenu(QWidget* owner, const MenuSpec& menu, QPoint at) = 0;
    // `filter` in the platform's form: pairs of description and pattern, e.g. "Text (*.txt)".
    // Returns the chosen path, empty when cancelled.
    virtual TString OpenFile(QWidget* owner, const TString& filter) = 0;
};

Operator& CurrentOperator();
// nullptr returns to the real operator. The caller keeps ownership.
void SetOperator(Operator* op);

// The items of a pop-up menu as actions, each with its command as data and its key shown beside it.
void FillMenu(QMenu& menu, const MenuSpec& items);

// The real operator, on Qt's dialogs.
class QtOperator : public Operator {
  public:
    int RunModal(Dialog& dialog) override;
    int MessageBox(QWidget* owner, const TString& text, const TString& caption,
                   MessageButtons buttons) override;
    int PopupMenu(QWidget* owner, const MenuSpec& menu, QPoint at) override;
    TString OpenFile(QWidget* owner, const TString& filter) override;
};

}  // namespace ui
