/*
 * Builds a window from a layout of control entries, keeps the controls in place as the window
 * grows, and moves texts and numbers between them and a derived class's members. The constructor
 * sets only font, size and frame; Initialize makes the controls, and until then lookups by id find
 * nothing, setters do nothing and getters give empty values. Clicks, command keys, Enter and
 * Escape lead to OnCommand, where by default OK reads the controls through UpdateData before
 * closing and Cancel closes without reading. Modal runs, menus and messages go through
 * CurrentOperator, so whoever stands behind it gives the answers.
 */
#include "toolkit/dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/c_number.h"
#include "foundation/cp1251.h"
#include "toolkit/canvas.h"
#include "toolkit/edit_box.h"
#include "toolkit/list_box.h"
#include "toolkit/metrics.h"
#include "toolkit/operator.h"
#include "toolkit/picture_button.h"
#include "toolkit/text.h"

namespace ui {

namespace {

const char* const kNotANumber = "Введите число."_w;

// Built on first use, so it does not depend on the order of static initialisation. It is empty
// until SetProgramTitle is called, and FailExchange uses it as the caption of its message.
TString& ProgramTitle() {
    static TString title;
    return title;
}

// A text keeps the bytes it was given, CR LF line ends included; Qt breaks lines at LF alone.
void SetLabelText(QLabel* label, const TString& text) {
    // LabelText reads this property, so a text with CR LF comes back unchanged although the label
    // shows it with LF alone.
    label->setProperty("controlText", QByteArray(text.CStr()));
    label->setText(ToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// A label that never went through SetLabelText, such as a picture, lacks the property and gives an
// empty text.
TString LabelText(const QLabel* label) {
    return TString(label->property("controlText").toByteArray().constData());
}

// A text that does not fit its rectangle in the dialog's font (a line too wide, or lines too
// many) is drawn smaller, down to two thirds of that size, so that no part of it is cut off.
void FitText(QLabel* label) {
    if (!label->parentWidget() || !label->pixmap().isNull()) return;
    // Each call starts again from the parent's font, so a label shrunk for a long text grows back
    // when its text gets shorter or its rectangle larger.
    QFont fitted = label->parentWidget()->font();
    int size = fitted.pixelSize();
    // Integer division: 20 pixels may shrink to 13, and there the loop stops even if the text is
    // still too large. A font set in points reports a pixel size of -1, and then the loop does not
    // run.
    int smallest = size * 2 / 3;
    label->setFont(fitted);
    // A wrapped text is measured by the height it needs at the label's width. Any other text is
    // measured by its widest line plus frame and margin on both sides; its height is not checked.
    auto tooLarge = [label] {
        if (label->wordWrap()) return label->heightForWidth(label->width()) > label->height();
        QFontMetrics metrics(label->font());
        int margins = 2 * label->frameWidth() + 2 * label->margin();
        return metrics.boundingRect(QRect(), 0, label->text()).width() + margins > label->width();
    };
    while (size > smallest && tooLarge()) {
        fitted.setPixelSize(--size);
        label->setFont(fitted);
    }
}

}  // namespace

void SetProgramTitle(const TString& title) {
    ProgramTitle() = title;
}

Dialog::Dialog(DialogTemplate layout, QWidget* owner)
    : QDialog(owner), m_layout(std::move(layout)) {
    setFont(DialogFont(m_layout.font.points));
    // The window looks the same whether it is the active one or not: a dialog opened over it and
    // closed again repaints nothing of it, only what the dialog's answer changed.
    QPalette same = palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        same.setColor(QPalette::Inactive, r, same.color(QPalette::Active, r));
    }
    setPalette(same);
    // The base units depend on the font set above, and MapDialogRect below depends on the base
    // units, so these steps must stay in this order.
    m_baseUnits = BaseUnits(font());
    // The size stays fixed unless SetResizable lifts the limits.
    setFixedSize(MapDialogRect(0, 0, m_layout.width, m_layout.height).size());
    if (m_layout.caption) {
        setWindowTitle(ToQString(m_layout.caption));
    } else {
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    }
}

Dialog::~Dialog() {
    // Attached controls belong to whoever made them; the dialog must not delete them.
    for (auto& [id, control] : m_attached) {
        // Done in this destructor because QWidget's, which runs later, deletes whatever is still a
        // child.
        if (control) control->setParent(nullptr);
    }
}

int Dialog::DoModal() {
    return CurrentOperator().RunModal(*this);
}

// An attached control takes the place of whatever kind the entry names, and this method applies
// neither the entry's text nor its style to it. A null result makes Initialize skip the entry.
QWidget* Dialog::MakeControl(const ControlSpec& entry) {
    auto found = m_attached.find(entry.id);
    if (found != m_attached.end()) return found->second;
    QString text = ToQString(entry.text);
    switch (entry.kind) {
        case ControlKind::Static: {
            auto* label = new QLabel(this);
            SetLabelText(label, entry.text);
            // Centre wins when both the centre and the right bit are set.
            Qt::Alignment align = entry.style & kAlignCenter  ? Qt::AlignHCenter
                                  : entry.style & kAlignRight ? Qt::AlignRight
                                                              : Qt::AlignLeft;
            bool lines = entry.style & kWordWrap;
            label->setAlignment(align | (lines ? Qt::AlignTop : Qt::AlignVCenter));
            label->setWordWrap(lines);
            if (entry.style & kBorder) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            // Controls keep the toolkit's colours whatever the dialog's background.
            label->setAutoFillBackground(true);
            return label;
        }
        case ControlKind::Picture: {
            auto* label = new QLabel(this);
            // The picture is stretched to the control's rectangle, so its proportions follow the
            // layout and not the image.
            label->setScaledContents(true);
            return label;
        }
        case ControlKind::PushButton: {
            auto* button = new QPushButton(text, this);
            button->setAutoDefault(false);
            button->setDefault(entry.style & kDefaultButton);
            return button;
        }
        case ControlKind::RadioButton: {
            auto* button = new QRadioButton(text, this);
            button->setAutoFillBackground(true);
            // The style draws the round mark at its own fixed size; it grows with the scaled
            // font here, so that it can be seen and hit beside its text.
            int mark = font().pixelSize() * 2 / 3;
            button->setStyleSheet(
                QString("QRadioButton::indicator { width: %1px; height: %1px; }").arg(mark));
            return button;
        }
        case ControlKind::PictureButton:
            return new PictureButton(this);
        case ControlKind::Edit: {
            auto* edit = new EditBox(this);
            edit->setText(text);
            if (entry.style & kPassword) edit->setEchoMode(QLineEdit::Password);
            if (entry.style & kDigitsOnly) edit->SetDigitsOnly(true);
            return edit;
        }
        case ControlKind::ListBox:
            return new ListBox(this);
        case ControlKind::ReportList:
            return new ReportList(this);
    }
    return nullptr;
}

// Does its work once; the flag is set first, so a call made from inside, say from OnInitDialog,
// returns at once. The controls must be registered before they are placed and grouped, and
// OnInitDialog comes last so that it finds them already filled from the members.
void Dialog::Initialize() {
    if (m_initialized) return;
    m_initialized = true;
    for (const ControlSpec& entry : m_layout.controls) {
        QWidget* control = MakeControl(entry);
        if (!control) continue;
        // An attached control may arrive with another parent. Changing the parent hides a widget,
        // so setVisible has to come after this.
        control->setParent(this);
        control->setFont(font());
        m_placed.emplace_back(control, entry);
        // NotifyOwner reads this id back when a control reports to its dialog.
        control->setProperty("controlId", entry.id);
        int id = entry.id;
        if (auto* button = dynamic_cast<QAbstractButton*>(control)) {
            if (entry.kind == ControlKind::PictureButton) button->setText(ToQString(entry.text));
            connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
        }
        // Connected after MakeControl has set the initial text, so that text causes no
        // OnEditChange. The UpdateData call below can cause one, which means OnEditChange may run
        // before OnInitDialog.
        if (auto* edit = dynamic_cast<QLineEdit*>(control); edit && entry.kind == ControlKind::Edit)
            connect(edit, &QLineEdit::textChanged, this, [this, id] { OnEditChange(id); });
        control->setVisible(!(entry.style & kHidden));
        if (entry.style & kDisabled) control->setEnabled(false);
        // Entries with kIdStatic cannot be looked up, but m_placed still lays them out. If two
        // entries share another id, the later one is found here, while MoveControl moves both.
        if (entry.id != kIdStatic) m_controls[entry.id] = control;
    }
    PlaceControls();
    GroupRadioButtons();
    m_ring = new FocusRing(this);
    UpdateData(false);
    OnInitDialog();
}

// Leaves one Tab stop in each group of radio buttons: the checked button, or the first when none
// is checked. The others take the focus by click only. A group starts at an entry with
// kGroupStart, and other kinds of control between two radio buttons do not end it.
void Dialog::GroupRadioButtons() {
    std::vector<std::vector<QRadioButton*>> groups;
    for (const ControlSpec& entry : m_layout.controls) {
        if (entry.kind != ControlKind::RadioButton) continue;
        auto* button = dynamic_cast<QRadioButton*>(Control(entry.id));
        if (!button) continue;
        if (groups.empty() || (entry.style & kGroupStart)) groups.emplace_back();
        groups.back().push_back(button);
    }
    for (const std::vector<QRadioButton*>& group : groups) {
        // Captures a copy of the group, because the local vectors are gone by the time a button is
        // toggled.
        auto stops = [group] {
            QRadioButton* stop = group.front();
            for (QRadioButton* b : group) {
                if (b->isChecked()) stop = b;
            }
            for (QRadioButton* b : group)
                b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
        };
        // Both the button that loses the mark and the one that gains it emit toggled, so the last
        // call sees the final state.
        for (QRadioButton* b : group) connect(b, &QAbstractButton::toggled, this, stops);
        stops();
    }
}

// Climbs to the nearest Dialog above the control, which need not be its direct parent. A control
// without the controlId property is reported with id 0, and false is returned when there is no
// dialog above.
bool NotifyOwner(QWidget* control, ListNotification code, int item, int subItem) {
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        if (auto* dialog = dynamic_cast<Dialog*>(w))
            return dialog->OnNotify(control->property("controlId").toInt(), code, item, subItem);
    }
    return false;
}

// The keys are written in Qt's portable form, such as "Ctrl+F5". Call it after Initialize: the
// shortcut looks its control up when pressed, but the tooltip is set only if the control exists
// now.
void Dialog::AddCommandKey(int command, const char* keys, const TString& tip) {
    QKeySequence sequence =
        QKeySequence::fromString(QString::fromLatin1(keys), QKeySequence::PortableText);
    // A key of the window, not of one control; a modal dialog or a menu over the window is a
    // window of its own, so the key does not reach this one then.
    auto* shortcut = new QShortcut(sequence, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, command] { PressCommand(command); });
    if (QWidget* control = Control(command)) {
        QString key = sequence.toString(QKeySequence::NativeText);
        // A tip "Pay" with the key F5 reads "Pay (F5)"; without a tip the key stands alone.
        control->setToolTip(tip.Length() > 0 ? ToQString(tip) + " (" + key + ")" : key);
    }
}

// A key does what a click would do, so a hidden or disabled button swallows it and the command
// does not run. An id without a button goes straight to OnCommand.
void Dialog::PressCommand(int id) {
    if (auto* button = dynamic_cast<QAbstractButton*>(Control(id))) {
        if (button->isVisible() && button->isEnabled()) button->click();
        return;
    }
    OnCommand(id);
}

// Has to come before Initialize, which asks for attached controls once while it makes the entries;
// one attached later is neither placed nor connected. The caller keeps ownership, and the
// destructor releases the control from the dialog.
void Dialog::AttachControl(int id, QWidget* control) {
    m_attached[id] = control;
}

// Null before Initialize, for an unknown id and for kIdStatic, so callers must test the result.
QWidget* Dialog::Control(int id) const {
    auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

int Dialog::ControlId(const QWidget* control) const {
    for (auto& [id, widget] : m_controls) {
        if (widget == control) return id;
    }
    return 0;
}

void Dialog::ShowControl(int id, bool visible) {
    if (QWidget* control = Control(id)) control->setVisible(visible);
}

bool Dialog::IsControlVisible(int id) const {
    QWidget* control = Control(id);
    // Tests the control's own flag. isVisible would be false for a control as long as the dialog
    // itself is not shown.
    return control && !control->isHidden();
}

void Dialog::SetControlText(int id, const TString& text) {
    QWidget* control = Control(id);
    QString value = ToQString(text);
    if (auto* label = dynamic_cast<QLabel*>(control)) {
        SetLabelText(label, text);
        // The new text may need another size than the old one.
        FitText(label);
    } else if (auto* button = dynamic_cast<QAbstractButton*>(control)) {
        button->setText(value);
    } else if (auto* edit = dynamic_cast<QLineEdit*>(control)) {
        // A changed text emits textChanged, so OnEditChange runs for texts set by the program as
        // well as for typed ones.
        edit->setText(value);
    }
}

TString Dialog::GetControlText(int id) const {
    QWidget* control = Control(id);
    if (auto* label = dynamic_cast<QLabel*>(control)) return LabelText(label);
    if (auto* button = dynamic_cast<QAbstractButton*>(control)) return FromQString(button->text());
    if (auto* edit = dynamic_cast<QLineEdit*>(control)) return FromQString(edit->text());
    return TString();
}

bool Dialog::IsChecked(int id) const {
    auto* button = dynamic_cast<QAbstractButton*>(Control(id));
    return button && button->isChecked();
}

void Dialog::SetChecked(int id, bool checked) {
    if (auto* button = dynamic_cast<QAbstractButton*>(Control(id))) button->setChecked(checked);
}

void Dialog::FocusControl(int id) {
    QWidget* control = Control(id);
    if (!control) return;
    control->setFocus(Qt::OtherFocusReason);
    // With everything selected, the next key typed replaces the old text.
    if (auto* edit = dynamic_cast<QLineEdit*>(control)) edit->selectAll();
}

void Dialog::EnableControl(int id, bool enabled) {
    if (QWidget* control = Control(id)) control->setEnabled(enabled);
}

bool Dialog::IsControlEnabled(int id) const {
    QWidget* control = Control(id);
    return control && control->isEnabled();
}

void Dialog::SetMasked(int id, bool masked) {
    if (auto* edit = dynamic_cast<QLineEdit*>(Control(id)))
        edit->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

bool Dialog::IsMasked(int id) const {
    auto* edit = dynamic_cast<QLineEdit*>(Control(id));
    return edit && edit->echoMode() == QLineEdit::Password;
}

// Once a field has failed, the remaining Ddx calls of the same exchange do nothing, so the
// operator gets one message and the focus stays on the first bad field.
void Dialog::DdxText(bool save, int id, TString& member) {
    if (m_exchangeFailed) return;
    if (save) {
        member = GetControlText(id);
    } else if (!GetControlText(id).Equals(member)) {
        // An equal text is not written again, because setText would drop the selection and move
        // the cursor to the end.
        SetControlText(id, member);
    }
}

void Dialog::DdxDouble(bool save, int id, double& member) {
    if (m_exchangeFailed) return;
    if (save) {
        if (!ReadTypedNumber(GetControlText(id).CStr(), member)) FailExchange(id, kNotANumber);
        return;
    }
    TString text = NumberText(member, 15);
    if (!GetControlText(id).Equals(text)) SetControlText(id, text);
}

// The flag stops the rest of the exchange. The focus is set after the message has closed, so the
// operator lands on the field with its text selected.
void Dialog::FailExchange(int id, const TString& message) {
    m_exchangeFailed = true;
    MessageBox(message, ProgramTitle());
    FocusControl(id);
}

// With save true the controls are read into the members, otherwise the members are written to the
// controls. False means a field failed; members read before that field already hold their new
// values.
bool Dialog::UpdateData(bool save) {
    m_exchangeFailed = false;
    DoDataExchange(save);
    bool read = !m_exchangeFailed;
    // Cleared again so that a Ddx call made outside an exchange is not skipped.
    m_exchangeFailed = false;
    return read;
}

void Dialog::CenterWindow() {
    QRect area;
    if (QWidget* owner = parentWidget()) {
        area = owner->frameGeometry();
    } else if (QScreen* screen = QApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    // An area from 0 to 799 has its centre at 399 and a dialog 200 wide has its own at 99, so the
    // left edge goes to 300.
    if (area.isValid()) move(area.center() - rect().center());
}

void Dialog::PlaceAtOwnerTopLeft() {
    if (QWidget* owner = parentWidget()) move(owner->mapToGlobal(QPoint(0, 0)));
}

QRect Dialog::MapDialogRect(int x, int y, int width, int height) const {
    return DialogUnitsToPixels(m_baseUnits, x, y, width, height);
}

// Lifts the fixed size set by the constructor but keeps the layout's size as the minimum, below
// which the controls would no longer fit.
void Dialog::SetResizable() {
    setMinimumSize(MapDialogRect(0, 0, m_layout.width, m_layout.height).size());
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// The rectangle is in dialog units at the layout's own size. It is stored in m_placed, so later
// resizes keep it, and PlaceControls still adds the stretch that the entry's style asks for.
void Dialog::MoveControl(int id, int x, int y, int width, int height) {
    for (auto& [control, entry] : m_placed) {
        if (entry.id != id) continue;
        entry.x = x, entry.y = y, entry.width = width, entry.height = height;
    }
    PlaceControls();
}

// Starts from the layout's rectangles and not from the current geometry, so rounding does not add
// up over many resizes. Example: the base width is 480 and the window 960, so dx is 480 and spread
// 2. A control at 100, 50 wide, goes to 200 with width 100 under kSpreadWidth, to 580 under
// kAnchorRight, and gets width 530 under kStretchWidth.
void Dialog::PlaceControls() {
    const QSize base = MapDialogRect(0, 0, m_layout.width, m_layout.height).size();
    const int dx = std::max(width() - base.width(), 0);
    const int dy = std::max(height() - base.height(), 0);
    const double spread = static_cast<double>(base.width() + dx) / base.width();
    for (auto& [control, entry] : m_placed) {
        // Initialize stores no null control, so a null here means that the control has been
        // deleted since.
        if (!control) continue;
        QRect r = MapDialogRect(entry.x, entry.y, entry.width, entry.height);
        // Spreading replaces the two other horizontal rules; the vertical ones below apply in
        // either case.
        if (entry.style & kSpreadWidth) {
            // Both edges in proportion, so that neighbours still meet.
            int left = static_cast<int>(std::lround(r.left() * spread));
            // left plus width is the edge one past the last pixel, unlike QRect::right, so the
            // difference of the two edges is the new width.
            int right = static_cast<int>(std::lround((r.left() + r.width()) * spread));
            // setLeft keeps the right edge and so changes the width, which is why setWidth
            // follows.
            r.setLeft(left);
            r.setWidth(right - left);
        } else {
            if (entry.style & kAnchorRight) r.translate(dx, 0);
            if (entry.style & kStretchWidth) r.setWidth(r.width() + dx);
        }
        if (entry.style & kAnchorBottom) r.translate(0, dy);
        if (entry.style & kStretchHeight) r.setHeight(r.height() + dy);
        control->setGeometry(r);
        // FitText measures against the label's present size, so the geometry has to be set first.
        if (auto* label = dynamic_cast<QLabel*>(control.data())) FitText(label);
    }
}

void Dialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (m_initialized) PlaceControls();
}

void Dialog::Repaint() {
    update();
}

void Dialog::EndDialog(int result) {
    done(result);
}

void Dialog::done(int result) {
    // Set before QDialog::done, which hides the window and emits its signals, so code run by these
    // already sees the result.
    m_ended = true;
    m_result = result;
    QDialog::done(result);
}

// True means the id was handled, not that the dialog closed: OnOK leaves it open when a field
// cannot be read.
bool Dialog::OnCommand(int id) {
    if (id == kIdOk) {
        OnOK();
        return true;
    }
    if (id == kIdCancel) {
        OnCancel();
        return true;
    }
    return false;
}

void Dialog::OnOK() {
    if (UpdateData(true)) EndDialog(kIdOk);
}

void Dialog::OnCancel() {
    EndDialog(kIdCancel);
}

bool Dialog::OnNotify(int, ListNotification, int, int) {
    return false;
}

// A push or picture button with the focus goes before the default button; a radio button does not
// count. A disabled default button is still returned, so that keyPressEvent swallows Enter instead
// of falling back to OK.
QAbstractButton* Dialog::EnterButton() const {
    QWidget* focus = focusWidget();
    bool pushType = qobject_cast<QPushButton*>(focus) || dynamic_cast<PictureButton*>(focus);
    if (pushType && focus->isVisible() && focus->isEnabled())
        return static_cast<QAbstractButton*>(focus);
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->isDefault() && button->isVisible()) return button;
    }
    return nullptr;
}

// The push buttons do not take Enter themselves (they are not auto-default), so it arrives here
// from whichever control has the focus.
void Dialog::keyPressEvent(QKeyEvent* event) {
    bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the number pad carries KeypadModifier, which must not count here. With Shift or
    // Ctrl the key goes on to QDialog.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (QAbstractButton* button = EnterButton()) {
            if (button->isEnabled()) button->click();
        } else {
            OnCommand(kIdOk);
        }
        return;
    }
    // Escape reaches reject through this call.
    QDialog::keyPressEvent(event);
}

void Dialog::accept() {
    OnCommand(kIdOk);
}

// Escape and the window's close button arrive here. Going through OnCommand gives them the same
// path as the Cancel button and, by default, the result kIdCancel.
void Dialog::reject() {
    OnCommand(kIdCancel);
}

void Dialog::paintEvent(QPaintEvent* event) {
    if (std::optional<uint32_t> colour = Background()) {
        QPainter painter(this);
        painter.fillRect(rect(), ColorOf(*colour));
    } else {
        QDialog::paintEvent(event);
    }
}

}  // namespace ui

namespace ui {

// A null xpm clears the picture. Setting a pixmap also replaces the text shown, but GetControlText
// still returns the text stored by SetLabelText.
void Dialog::SetPicture(int id, const char* const* xpm) {
    if (auto* label = dynamic_cast<QLabel*>(Control(id)))
        label->setPixmap(xpm ? QPixmap(xpm) : QPixmap());
}

void Dialog::SetButtonPictures(int id, const char* const* up, const char* const* pressed) {
    if (auto* button = dynamic_cast<PictureButton*>(Control(id))) {
        button->SetPictures(up ? QPixmap(up) : QPixmap(), pressed ? QPixmap(pressed) : QPixmap());
    }
}

// Null leaves the present icon in place, unlike SetPicture, where it clears.
void Dialog::SetIcon(const char* const* xpm) {
    if (xpm) setWindowIcon(QIcon(QPixmap(xpm)));
}

// Gives left, top, right and bottom, the last two one past the final pixel: a control at (100, 50)
// of 80 by 30 gives 100, 50, 180, 80. An unknown id gives four zeros.
Dialog::ScreenRect Dialog::GetControlScreenRect(int id) const {
    QWidget* control = Control(id);
    if (!control) return {0, 0, 0, 0};
    QPoint topLeft = control->mapToGlobal(QPoint(0, 0));
    return {topLeft.x(), topLeft.y(), topLeft.x() + control->width(),
            topLeft.y() + control->height()};
}

int Dialog::TrackPopupMenu(const MenuSpec& menu, int x, int y) {
    return CurrentOperator().PopupMenu(this, menu, QPoint(x, y));
}

int Dialog::MessageBox(const TString& text, const TString& caption, MessageButtons buttons) {
    return CurrentOperator().MessageBox(this, text, caption, buttons);
}

}  // namespace ui
