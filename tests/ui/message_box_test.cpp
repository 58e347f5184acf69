// The real message box and the file dialog as the operator meets them: Qt's texts in Russian,
// the button that Enter presses, lines that do not break, the file types offered.
#include "toolkit/message_box.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "foundation/cp1251.h"
#include "tests/support/scripted_operator.h"
#include "toolkit/metrics.h"
#include "toolkit/text.h"

namespace {

using ui::MessageButtons;

// The box as the real operator shows it, answered by one key.
int AnswerByKey(MessageButtons buttons, Qt::Key key) {
    std::unique_ptr<QMessageBox> box =
        ui::MakeMessageBox(nullptr, TString("Удалить?"_w), TString("Kolvaro"), buttons);
    box->show();
    testing_support::Activate(box.get());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box.get(), key);
    EXPECT_FALSE(box->isVisible());
    return ui::MessageBoxAnswer(*box);
}

TEST(MessageBox, EnterKeepsTheDataOfAQuestionWhoseOkDeletesIt) {
    struct Case {
        MessageButtons buttons;
        Qt::Key key;
        int answer;
    } cases[] = {
        {MessageButtons::OkCancelDefaultCancel, Qt::Key_Return, ui::kIdCancel},
        {MessageButtons::OkCancelDefaultCancel, Qt::Key_Enter, ui::kIdCancel},
        {MessageButtons::OkCancelDefaultCancel, Qt::Key_Escape, ui::kIdCancel},
        {MessageButtons::OkCancel, Qt::Key_Return, ui::kIdOk},
        {MessageButtons::OkCancel, Qt::Key_Escape, ui::kIdCancel},
        {MessageButtons::Ok, Qt::Key_Return, ui::kIdOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        SCOPED_TRACE(c.key);
        EXPECT_EQ(AnswerByKey(c.buttons, c.key), c.answer);
    }
}

TEST(MessageBox, QtsButtonsSpeakRussian) {
    std::unique_ptr<QMessageBox> box =
        ui::MakeMessageBox(nullptr, TString("?"), TString("Kolvaro"), MessageButtons::OkCancel);
    EXPECT_EQ(box->button(QMessageBox::Ok)->text().remove('&'), QString::fromUtf8("ОК"));
    EXPECT_EQ(box->button(QMessageBox::Cancel)->text().remove('&'), QString::fromUtf8("Отмена"));
}

// A line is broken only where a phrase ends, and only when the box cannot be as wide as the line
// on this screen; Qt breaks none of the lines again.
TEST(MessageBox, LinesBreakOnlyBetweenPhrases) {
    QWidget owner;
    owner.setFont(ui::DialogFont());
    const std::string texts[] = {
        "В журнале есть невыгруженные продажи: 12.\r\nЗагрузить товары?"_w,
        "Не удалось записать изменения: сброс не произведен, ничего не изменено"_w,
        "Заказ не закрыт. Оплатите или отмените его, затем загружайте товары."_w,
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        std::unique_ptr<QMessageBox> box = ui::MakeMessageBox(
            &owner, TString(text.c_str()), TString("Kolvaro"), MessageButtons::Ok);
        box->show();
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        QString given = ui::ToQString(text.c_str()).replace("\r\n", "\n");
        QStringList lines = label->text().split('\n');
        QString rejoined;
        for (const QString& line : lines) {
            if (!rejoined.isEmpty()) {
                // Either a line end of the text itself, or a phrase's end that became one.
                QChar next = given.at(rejoined.size());
                EXPECT_TRUE(next == '\n' ||
                            (next == ' ' && QString(".?!:;,").contains(rejoined.back())))
                    << ui::FromQString(rejoined).CStr();
                rejoined += next;
            }
            rejoined += line;
        }
        EXPECT_EQ(rejoined, given);
        EXPECT_EQ(label->heightForWidth(label->width()), label->heightForWidth(QWIDGETSIZE_MAX));
    }
    // Where the box is wide enough, a line stays whole.
    std::unique_ptr<QMessageBox> box = ui::MakeMessageBox(&owner, TString(texts[0].c_str()),
                                                          TString("Kolvaro"), MessageButtons::Ok);
    EXPECT_EQ(box->text().split('\n').size(), 2);
}

// The file dialog is Qt's own, in Russian, and offers each file type of the import's filter.
TEST(FileDialog, OffersTheFileTypesInRussian) {
    QFileDialog dialog(
        nullptr, QString(), QString(),
        ui::ToQString("Файлы товаров (*.txt);;Таблицы CSV (*.csv);;Все файлы (*)"_w));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->count(), 3);
    QStringList buttons;
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) buttons << b->text().remove('&');
    EXPECT_TRUE(buttons.contains(QString::fromUtf8("Открыть"))) << buttons.join('|').toStdString();
    EXPECT_TRUE(buttons.contains(QString::fromUtf8("Отмена"))) << buttons.join('|').toStdString();
}

}  // namespace
