/*
 * Feeds scripted answers, first in first out, to the places where the program would wait for a
 * person, and sends made-up key and mouse events to widgets. Each request is logged before its
 * queue is read, so the log also holds requests that had no scripted answer. An empty queue fails
 * the test only for a dialog; a message, a menu and a file choice fall back to a default.
 */
#include "tests/support/scripted_operator.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPointer>
#include <QTest>

namespace testing_support {

void Activate(QWidget* widget) {
    QWidget* window = widget->window();
    window->show();
    QApplication::setActiveWindow(window);
}

void TypeText(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        // The key code stays 0 and the character travels as the event's text, which is what a line
        // edit inserts.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

void DoubleClick(QWidget* widget, QPoint at) {
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

std::vector<std::string> ScriptedOperator::Messages() const {
    std::vector<std::string> texts;
    for (const Shown& shown : m_log) {
        if (shown.kind == "message") texts.push_back(shown.text);
    }
    return texts;
}

int ScriptedOperator::RunModal(ui::Dialog& dialog) {
    dialog.Initialize();
    m_log.push_back({"dialog", dialog.windowTitle().toStdString(), ""});
    if (m_dialogs.empty()) {
        ADD_FAILURE() << "a dialog opened that the script did not expect";
        dialog.EndDialog(ui::kIdCancel);
        return dialog.EndResult();
    }
    // Taken off the queue before it runs, so a script that opens a further dialog meets the next
    // script and not itself.
    DialogScript script = std::move(m_dialogs.front());
    m_dialogs.pop_front();
    // As on a desktop, the window under the dialog is the active one again once it has closed,
    // with the focus where it was.
    QPointer<QWidget> under = QApplication::activeWindow();
    Activate(&dialog);
    script(dialog);
    // A script that returns with the dialog still open counts as a cancel.
    if (!dialog.HasEnded()) dialog.EndDialog(ui::kIdCancel);
    if (under && under->isVisible()) QApplication::setActiveWindow(under);
    return dialog.EndResult();
}

int ScriptedOperator::MessageBox(QWidget*, const TString& text, const TString& caption,
                                 ui::MessageButtons buttons) {
    m_log.push_back({"message", text.CStr(), caption.CStr(), buttons});
    int answer = ui::kIdOk;
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    }
    // A box with only an OK button still uses up a queued answer, but returns kIdOk whatever that
    // answer was.
    return buttons == ui::MessageButtons::Ok ? ui::kIdOk : answer;
}

int ScriptedOperator::PopupMenu(QWidget*, const ui::MenuSpec& menu, QPoint at) {
    m_log.push_back({"menu", menu.empty() || !menu[0].text ? "" : menu[0].text, ""});
    m_lastMenuAt = at;
    m_lastMenuSize = menu.size();
    if (m_menus.empty()) return 0;
    int command = m_menus.front();
    m_menus.pop_front();
    bool offered = false;
    for (const ui::MenuItem& item : menu) offered |= item.command == command;
    EXPECT_TRUE(offered) << "command " << command << " is not in the menu";
    // A command that the menu lacks fails the test and then counts as nothing picked, 0.
    return offered ? command : 0;
}

TString ScriptedOperator::OpenFile(QWidget*, const TString& filter) {
    m_log.push_back({"file", filter.CStr(), ""});
    if (m_files.empty()) return TString();
    std::string path = m_files.front();
    m_files.pop_front();
    return TString(path.c_str());
}

}  // namespace testing_support
