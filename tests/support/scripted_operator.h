// The scripted operator: answers every place where the program waits for a person from a script,
// synchronously, and records what was shown. A dialog script receives the real, initialised and
// shown dialog and works its real widgets (typing, clicking buttons, which run the dialog's own
// handlers). No test waits or races a timer.
#pragma once

#include <QApplication>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/dialog.h"
#include "toolkit/operator.h"

namespace testing_support {

class ScriptedOperator : public ui::Operator {
  public:
    using DialogScript = std::function<void(ui::Dialog&)>;

    struct Shown {
        std::string kind;  // "dialog", "message", "menu", "file"
        std::string text;  // Windows-1251 as shown
        std::string caption;
        ui::MessageButtons buttons = ui::MessageButtons::Ok;  // of a message
    };

    ScriptedOperator() { ui::SetOperator(this); }
    ~ScriptedOperator() override { ui::SetOperator(nullptr); }

    void OnDialog(DialogScript script) { m_dialogs.push_back(std::move(script)); }
    void AnswerMessage(int answer) { m_answers.push_back(answer); }
    void PickMenu(int command) { m_menus.push_back(command); }
    void ChooseFile(std::string path) { m_files.push_back(std::move(path)); }

    const std::vector<Shown>& Log() const { return m_log; }
    std::vector<std::string> Messages() const;
    // Scripted answers that nothing asked for: a test that leaves some has gone wrong.
    std::size_t Unused() const {
        return m_dialogs.size() + m_answers.size() + m_menus.size() + m_files.size();
    }
    QPoint LastMenuPosition() const { return m_lastMenuAt; }
    std::size_t LastMenuSize() const { return m_lastMenuSize; }

    int RunModal(ui::Dialog& dialog) override;
    int MessageBox(QWidget* owner, const TString& text, const TString& caption,
                   ui::MessageButtons buttons) override;
    int PopupMenu(QWidget* owner, const ui::MenuSpec& menu, QPoint at) override;
    TString OpenFile(QWidget* owner, const TString& filter) override;

  private:
    std::deque<DialogScript> m_dialogs;
    std::deque<int> m_answers;
    std::deque<int> m_menus;
    std::deque<std::string> m_files;
    std::vector<Shown> m_log;
    QPoint m_lastMenuAt;
    std::size_t m_lastMenuSize = 0;
};

// Makes a shown widget's window the active one, so that focus changes happen at once.
void Activate(QWidget* widget);
// Types a text key by key into the widget, as a keyboard does (also letters QTest has no key for).
void TypeText(QWidget* widget, const QString& text);
// A double-click as a mouse makes it: press, release, double-click, release.
void DoubleClick(QWidget* widget, QPoint at);

}  // namespace testing_support
