#include "toolkit/operator.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

#include "toolkit/dialog.h"
#include "toolkit/message_box.h"
#include "toolkit/text.h"

namespace ui {
namespace {

QtOperator g_qtOperator;
Operator* g_operator = &g_qtOperator;

// When a dialog, a message or a menu closes, its owner's window takes the keys again. A window
// manager does that on a desktop; without one (a kiosk session) the keys of the main window
// would stay dead until the operator clicks into it.
class GiveKeysBack {
  public:
    explicit GiveKeysBack(QWidget* owner) : m_window(owner ? owner->window() : nullptr) {}
    ~GiveKeysBack() {
        if (m_window) m_window->activateWindow();
    }
    GiveKeysBack(const GiveKeysBack&) = delete;
    GiveKeysBack& operator=(const GiveKeysBack&) = delete;

  private:
    QPointer<QWidget> m_window;
};

}  // namespace

Operator& CurrentOperator() {
    return *g_operator;
}

void SetOperator(Operator* op) {
    g_operator = op ? op : &g_qtOperator;
}

int QtOperator::RunModal(Dialog& dialog) {
    GiveKeysBack keys(dialog.parentWidget());
    dialog.Initialize();
    return dialog.exec();
}

int QtOperator::MessageBox(QWidget* owner, const TString& text, const TString& caption,
                           MessageButtons buttons) {
    std::unique_ptr<QMessageBox> box = MakeMessageBox(owner, text, caption, buttons);
    GiveKeysBack keys(owner);
    box->exec();
    return MessageBoxAnswer(*box);
}

void FillMenu(QMenu& menu, const MenuSpec& items) {
    for (const MenuItem& item : items) {
        if (item.command == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(ToQString(item.text));
        action->setData(item.command);
        // Shown beside the item; while the menu is open the key picks it there too.
        if (item.key) {
            action->setShortcut(QKeySequence::fromString(QString::fromLatin1(item.key),
                                                         QKeySequence::PortableText));
        }
    }
}

int QtOperator::PopupMenu(QWidget* owner, const MenuSpec& items, QPoint at) {
    QMenu menu(owner);
    menu.setFont(owner ? owner->font() : menu.font());
    FillMenu(menu, items);
    GiveKeysBack keys(owner);
    QAction* chosen = menu.exec(at);
    return chosen ? chosen->data().toInt() : 0;
}

TString QtOperator::OpenFile(QWidget* owner, const TString& filter) {
    GiveKeysBack keys(owner);
    // Qt's own dialog, whose texts are Qt's Russian ones whatever the desktop.
    QString path = QFileDialog::getOpenFileName(owner, QString(), QString(), ToQString(filter),
                                                nullptr, QFileDialog::DontUseNativeDialog);
    // The path goes on as the file system's bytes; only texts shown go through Windows-1251.
    QByteArray local = QFile::encodeName(path);
    TString chosen;
    chosen.Append(local.constData(), static_cast<uint32_t>(local.size()));
    return chosen;
}

}  // namespace ui
