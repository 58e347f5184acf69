// Dialogs built from a layout table in dialog units. Controls are addressed by their numeric ids;
// push buttons and menu picks arrive as commands (OnCommand), list notifications as OnNotify,
// and the data exchange between members and controls runs in DoDataExchange.
//
// Each template is laid out in the units of its own font (DialogTemplate::font). The data
// exchange runs until a control's text does not read as its member wants it: then the operator
// is told ("Введите число."), the focus goes back to that control, and UpdateData(true)
// returns false, so the default OnOK keeps the dialog open.
//
// The control that has the focus wears a ring that can be seen from a step away (FocusRing). Radio
// buttons of one group (from one with kGroupStart to the next) are one Tab stop, the checked one;
// the arrow keys move the choice among them.
//
// Enter presses the push button that has the focus; elsewhere it presses the default button
// (nothing while that is disabled), or sends OK when the dialog has none. Escape sends Cancel.
// A list may take Enter first (ListNotification::Return). A command may have a key of its own
// (AddCommandKey), which works from whichever control of the dialog has the focus, and never
// while another window (a dialog over this one, a menu) has it.
//
// A derived dialog may put controls of its own classes in place of the standard ones by
// attaching them (AttachControl) before the dialog is initialised. Initialize builds every
// control at its place, runs DoDataExchange towards the controls and then OnInitDialog; the
// operator seam (DoModal) calls it, so a scripted operator meets the dialog as a person would.
#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/tstring.h"
#include "toolkit/focus_ring.h"
#include "toolkit/layout.h"
#include "toolkit/menu.h"
#include "toolkit/operator.h"
#include "toolkit/report_list.h"
#include "toolkit/window.h"

namespace ui {

// The caption of the framework's own messages ("Введите число."): the program's name.
void SetProgramTitle(const TString& title);

// Hands a list's notification to the dialog that holds the list; whether the dialog handled it.
bool NotifyOwner(QWidget* control, ListNotification code, int item, int subItem);

class Dialog : public QDialog, public Window {
  public:
    explicit Dialog(DialogTemplate layout, QWidget* owner = nullptr);
    ~Dialog() override;

    // Runs the dialog through the current operator; returns the end result.
    int DoModal();
    // Builds the controls once and runs OnInitDialog.
    void Initialize();
    bool IsInitialized() const { return m_initialized; }
    const FocusRing* Ring() const { return m_ring; }
    void EndDialog(int result);
    bool HasEnded() const { return m_ended; }
    int EndResult() const { return m_result; }

    QWidget* Control(int id) const;
    template <typename T>
    T* ControlAs(int id) const {
        return dynamic_cast<T*>(Control(id));
    }
    int ControlId(const QWidget* control) const;
    void ShowControl(int id, bool visible);
    bool IsControlVisible(int id) const;
    void SetControlText(int id, const TString& text);
    TString GetControlText(int id) const;
    bool IsChecked(int id) const;
    void SetChecked(int id, bool checked);
    // Gives the control the keyboard focus; an edit box gets its whole text selected, so that
    // typing replaces it.
    void FocusControl(int id);
    void EnableControl(int id, bool enabled);
    bool IsControlEnabled(int id) const;
    // An edit box that shows what is typed as dots (a password), or its text again.
    void SetMasked(int id, bool masked);
    bool IsMasked(int id) const;

    // Pictures from XPM data: a static picture control, a picture button's two pictures, the
    // dialog's icon.
    void SetPicture(int id, const char* const* xpm);
    void SetButtonPictures(int id, const char* const* up, const char* const* pressed);
    void SetIcon(const char* const* xpm);

    // A control's edges in screen coordinates.
    struct ScreenRect {
        int left, top, right, bottom;
    };
    ScreenRect GetControlScreenRect(int id) const;
    // Shows a pop-up menu with its top left corner at (x, y) on the screen; the command chosen,
    // or 0.
    int TrackPopupMenu(const MenuSpec& menu, int x, int y);
    int MessageBox(const TString& text, const TString& caption,
                   MessageButtons buttons = MessageButtons::Ok);

    // Members to controls (save false) or controls to members (save true). False when a control
    // did not read as its member; the operator has been told and the control has the focus.
    bool UpdateData(bool save);
    // Centres the dialog over its owner (over the screen when it has none).
    void CenterWindow();
    // Puts the dialog's top left corner at the top left corner of its owner's inside.
    void PlaceAtOwnerTopLeft();
    // A rectangle of the template's dialog units in pixels.
    QRect MapDialogRect(int x, int y, int width, int height) const;
    // The dialog may be made larger than its template, which is its smallest size; its controls
    // follow their anchors (toolkit/layout.h).
    void SetResizable();
    // A control's place in dialog units from now on, as in the template.
    void MoveControl(int id, int x, int y, int width, int height);
    void Repaint();

    // What happens when a command arrives; the default sends OK to OnOK and Cancel to OnCancel.
    virtual bool OnCommand(int id);
    virtual bool OnNotify(int id, ListNotification code, int item, int subItem);
    // The text of an edit box has changed, by typing or by the program.
    virtual void OnEditChange(int id) { (void)id; }
    // The default OK reads the controls into the members and ends the dialog when they read.
    virtual void OnOK();
    virtual void OnCancel();
    // The colour of the dialog itself (0x00RRGGBB); none means the toolkit's default. The default
    // is what SetBackground gave.
    virtual std::optional<uint32_t> Background() const { return m_background; }
    void SetBackground(std::optional<uint32_t> rgb) { m_background = rgb; }

    // Sends a command as a button click or a menu pick would.
    void SendCommand(int id) { OnCommand(id); }
    // Gives a command a key (in the portable text of key sequences, "F4", "Ctrl+1"). When the
    // command is a control's, the control shows the key in its tooltip, after `tip` if there is
    // one.
    void AddCommandKey(int command, const char* keys, const TString& tip = TString());
    // What the key of a command does: a button's command presses the button, only while it is
    // shown and enabled; any other command is sent.
    virtual void PressCommand(int id);

  protected:
    virtual bool OnInitDialog() { return true; }
    virtual void DoDataExchange(bool save) { (void)save; }
    // The exchange of a control's text with a member: to the control only when it differs.
    void DdxText(bool save, int id, TString& member);
    // A number: written "%.*g" with precision 15 (1.0 shows as 1); read back only when the whole
    // text is one finite number, "," or "." its decimal point (ReadTypedNumber), otherwise the
    // exchange fails with "Введите число.".
    void DdxDouble(bool save, int id, double& member);
    // Ends the current exchange with a message; the control gets the focus.
    void FailExchange(int id, const TString& message);

    // Puts a control of the dialog's own class in place of the standard one for this id.
    void AttachControl(int id, QWidget* control);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void accept() override;
    void reject() override;
    void done(int result) override;

  private:
    QWidget* MakeControl(const ControlSpec& entry);

    // The push button that Enter presses: the focused one, else the default one.
    QAbstractButton* EnterButton() const;
    // Each group of radio buttons takes Tab at its checked button only (its first while none is).
    void GroupRadioButtons();
    // Every control at its place for the dialog's size.
    void PlaceControls();

    DialogTemplate m_layout;
    QSize m_baseUnits;
    std::optional<uint32_t> m_background;
    bool m_exchangeFailed = false;
    std::map<int, QWidget*> m_controls;
    std::map<int, QPointer<QWidget>> m_attached;
    // Every control made, with its place and anchors.
    std::vector<std::pair<QPointer<QWidget>, ControlSpec>> m_placed;
    FocusRing* m_ring = nullptr;
    bool m_initialized = false;
    bool m_ended = false;
    int m_result = 0;
};

}  // namespace ui
