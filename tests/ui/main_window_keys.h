// The main window worked by keys, for the window tests: real key events sent to whichever
// widget has the focus, the dialogs over the window answered by keys, and what the window shows
// of the order.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "resources/ids.h"
#include "tests/support/scripted_operator.h"
#include "tests/support/till_fixture.h"
#include "toolkit/list_box.h"
#include "toolkit/text.h"
#include "ui/main/kolvaro_dlg.h"
#include "ui/operations/incass_dlg.h"
#include "ui/operations/payment_dlg.h"
#include "ui/operations/select_count_dlg.h"

namespace testing_support {

using Lines = std::vector<std::string>;

// A key pressed where the focus is, as the keyboard delivers it.
inline void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
}

// Characters (Windows-1251) typed one by one where the focus is at each, as a keyboard types them.
inline void Type(const std::string& cp1251) {
    for (QChar c : ui::ToQString(cp1251.c_str())) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        TypeText(focus, QString(c));
    }
}

inline std::string Prompt(ui::Dialog& d) {
    auto* count = dynamic_cast<CSelectCountDlg*>(&d);
    return count ? count->m_strPrompt.CStr() : "";
}

// Which dialog opened: the payment, the cash dialog, or the first line of a number's prompt.
inline std::string What(ui::Dialog& d) {
    if (dynamic_cast<COplataDlg*>(&d)) return "payment";
    if (dynamic_cast<CIncassDlg*>(&d)) return "cash";
    if (auto* count = dynamic_cast<CSelectCountDlg*>(&d)) {
        std::string prompt = count->m_strPrompt.CStr();
        return prompt.substr(0, prompt.find('\r'));
    }
    return "?";
}

class MainWindowTest : public TillFixture {
  protected:
    void TearDown() override {
        till.Close();
        EXPECT_EQ(op.Unused(), 0u);
        TillFixture::TearDown();
    }

    void Run(std::function<void(CKolvaroDlg&)> script, bool wholeScreen = false) {
        op.OnDialog([script](ui::Dialog& d) { script(static_cast<CKolvaroDlg&>(d)); });
        CKolvaroDlg dialog(till, wholeScreen);
        dialog.DoModal();
        till.Close();
    }

    // A dialog answered by keys: the text typed where its focus is, then Enter.
    void Answer(const char* typed, std::string* what = nullptr) {
        op.OnDialog([typed, what](ui::Dialog& q) {
            if (what) *what = What(q);
            TypeText(QApplication::focusWidget(), ui::ToQString(typed));
            Press(Qt::Key_Return);
        });
    }

    static ui::ListBox& Order(CKolvaroDlg& d) { return *d.ControlAs<ui::ListBox>(res::kOrderList); }
    static Lines Entries(CKolvaroDlg& d) {
        Lines out;
        for (int i = 0; i < Order(d).GetCount(); ++i) out.push_back(Order(d).GetText(i).CStr());
        return out;
    }
    static std::string Sum(CKolvaroDlg& d) { return d.GetControlText(res::kSumText).CStr(); }
    static std::string Status(CKolvaroDlg& d) { return d.GetControlText(res::kStatusText).CStr(); }

    ScriptedOperator op;
    TTill till;
};

}  // namespace testing_support
