// The pictures of the README's guide, rendered from the real windows over the sample goods as an
// operator works them by keys: the main window in each view, with a level chosen, a code typed,
// a search, in editor mode, larger, and with each menu open, and every dialog. Each is checked for
// what it shows; KOLVARO_SHOTS=<dir> saves them (scripts/pictures puts them into docs/).
#include <gtest/gtest.h>

#include <QMenu>
#include <QPainter>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "app/sample_goods.h"
#include "foundation/cp1251.h"
#include "resources/ids.h"
#include "resources/main_dialog.h"
#include "resources/texts.h"
#include "tests/support/scripted_operator.h"
#include "tests/support/till_fixture.h"
#include "toolkit/list_box.h"
#include "toolkit/text.h"
#include "ui/main/kolvaro_dlg.h"

namespace {

using testing_support::ScriptedOperator;
using testing_support::TypeText;

void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
}

void Save(const QPixmap& picture, const char* name) {
    if (const char* dir = std::getenv("KOLVARO_SHOTS"))
        picture.save(QString(dir) + "/" + name + ".png");
}

uint32_t Corner(QWidget& w) {
    QImage image = w.grab().toImage();
    return image.pixelColor(2, image.height() - 2).rgb() & 0xFFFFFFu;
}

class GuidePictures : public testing_support::TillFixture {
  protected:
    void SetUp() override {
        TillFixture::SetUp();
        ASSERT_GT(FillSampleGoods(), 0);
    }
    void TearDown() override {
        till.Close();
        EXPECT_EQ(op.Unused(), 0u);
        TillFixture::TearDown();
    }
    void Run(std::function<void(CKolvaroDlg&)> script) {
        op.OnDialog([script](ui::Dialog& d) { script(static_cast<CKolvaroDlg&>(d)); });
        CKolvaroDlg dialog(till);
        dialog.DoModal();
    }
    // The next dialog: its picture (none without a name), the start of what a control of it shows,
    // then `typed` and Enter, or Escape when there is nothing to type.
    void Dialog(const char* name, std::string shows, int control, const char* typed) {
        op.OnDialog([=](ui::Dialog& q) {
            if (typed && *typed) TypeText(QApplication::focusWidget(), ui::ToQString(typed));
            EXPECT_EQ(std::string(q.GetControlText(control).CStr()).substr(0, shows.size()), shows)
                << name;
            if (name) Save(q.grab(), name);
            Press(typed ? Qt::Key_Return : Qt::Key_Escape);
        });
    }

    ScriptedOperator op;
    TTill till;
};

TEST_F(GuidePictures, TheMainWindowAndItsDialogs) {
    Run([&](CKolvaroDlg& d) {
        // A sale: black tea by the cup, a large coffee (its level chosen with Right), a bun
        // scanned by its barcode and changed to two, the money typed in the payment.
        Dialog("guide_quantity", "----- ДОБАВИТЬ ПОЗИЦИЮ -----"_w, res::kPromptText, "3");
        Press(Qt::Key_Return);
        Press(Qt::Key_Down);
        Press(Qt::Key_Down);
        Press(Qt::Key_Right);
        Press(Qt::Key_Right);
        Save(d.grab(), "guide_level");
        Dialog(nullptr, "", res::kPromptText, "1");
        Press(Qt::Key_Return);
        TypeText(QApplication::focusWidget(), "4607000003015");
        EXPECT_STREQ(d.GetControlText(res::kStatusText).CStr(), "Код: 4607000003015"_w);
        Save(d.grab(), "guide_code");
        Press(Qt::Key_Return);
        Dialog("guide_change_line", "----- ПОМЕНЯТЬ ПОЗИЦИЮ -----"_w, res::kPromptText, "2");
        Press(Qt::Key_F6);
        ASSERT_EQ(d.ControlAs<ui::ListBox>(res::kOrderList)->GetCount(), 3);
        EXPECT_STREQ(d.GetControlText(res::kSumText).CStr(), "182.00");
        EXPECT_EQ(Corner(d), 0x646464u);
        Save(d.grab(), "guide_sales");
        Dialog("guide_payment", "182.00", res::kToPayText, "200");
        Press(Qt::Key_F4);
        EXPECT_STREQ(d.GetControlText(res::kSumText).CStr(), "0.00");

        // The search over every group, from the first letters typed.
        d.GoodsList().setFocus();
        TypeText(QApplication::focusWidget(), "п");
        TypeText(QApplication::focusWidget(), ui::ToQString("ирож"_w));
        EXPECT_EQ(d.GoodsList().GetItemCount(), 2);
        Press(Qt::Key_Down);
        Save(d.grab(), "guide_search");
        Press(Qt::Key_Escape);

        // The menus, each drawn open under its button.
        for (int popup = 0; popup < 3; ++popup) {
            QMenu menu(&d);
            menu.setFont(d.font());
            ui::FillMenu(menu, res::MainMenuPopup(popup));
            QPixmap picture = d.grab();
            QPainter painter(&picture);
            QWidget* button = d.Control(res::kButtonMenu1 + popup);
            painter.drawPixmap(button->x() + button->width() / 4, button->geometry().bottom(),
                               menu.grab());
            painter.end();
            Save(picture, popup == 0 ? "guide_menu1" : popup == 1 ? "guide_menu2" : "guide_menu3");
        }

        // The stock view with the stock change of form 134; the totals view.
        Press(Qt::Key_F8);
        EXPECT_EQ(Corner(d), 0xE9DA00u);
        Save(d.grab(), "guide_stock");
        Dialog("guide_stock_change", "----- ПОМЕНЯТЬ ОСТАТОК -----"_w, res::kPromptText, nullptr);
        Press(Qt::Key_Return);
        Press(Qt::Key_F9);
        EXPECT_EQ(Corner(d), 0xD70202u);
        EXPECT_STREQ(d.GoodsList().GetItemText(0, 1).CStr(), "3");  // the tea sold
        Save(d.grab(), "guide_totals");
        Press(Qt::Key_F7);

        // Money outside a sale, cash collection, the password prompt, editor mode.
        Dialog("guide_income", "----- ПРИНЯТЬ ПЛАТЕЖ -----"_w, res::kPromptText, nullptr);
        Press(Qt::Key_P, Qt::ControlModifier);
        Dialog("guide_cash", "182.00", res::kCashMoneyText, nullptr);
        Press(Qt::Key_I, Qt::ControlModifier);
        Dialog("guide_password", "ВКЛЮЧИТЬ РЕДАКТИР"_w, res::kPromptText, "905");
        Press(Qt::Key_F12);
        EXPECT_TRUE(d.Till().state.editorMode);
        Press(Qt::Key_Return);  // the editor over the first price
        EXPECT_TRUE(d.GoodsList().IsEditing());
        Save(d.grab(), "guide_editor");
        Press(Qt::Key_Return);
        Press(Qt::Key_F12);
        EXPECT_FALSE(d.Till().state.editorMode);

        // A larger window, as in the kiosk mode on a wide screen: the names have the room.
        QSize smallest = d.size();
        d.resize(smallest.width() * 8 / 5, smallest.height() * 6 / 5);
        EXPECT_GT(d.GoodsList().GetColumnWidth(0), d.GoodsList().InnerWidth() / 2);
        Save(d.grab(), "guide_large");
    });
}

// The receipt of a payment on both rolls (its PDF drawn as a picture), the day's report and the
// password prompt of the last sale taken back.
TEST_F(GuidePictures, ReceiptsTheDaysReportAndTheTakingBack) {
    SetSetting(kKeyReceiptPrint, TVariant("1"));
    SetSetting(kKeyReceiptHeader, TVariant("Лавка \"Угол\"|ул. Мира, 1"_w));
    const std::filesystem::path receipts = Dir() / "FlashDisk" / "receipts";
    auto picture = [&](const char* pdf, const char* name) {
        const std::filesystem::path file = receipts / pdf;
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        if (const char* dir = std::getenv("KOLVARO_SHOTS")) {
            const std::string command = "pdftoppm -png -r 150 -singlefile '" + file.string() +
                                        "' '" + dir + "/" + name + "'";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
        }
    };
    for (const char* width : {"58", "80"}) {
        SetSetting(kKeyReceiptWidth, TVariant(width));
        Run([&](CKolvaroDlg&) {
            Dialog(nullptr, "----- ДОБАВИТЬ ПОЗИЦИЮ -----"_w, res::kPromptText, "2");
            Press(Qt::Key_Return);
            Press(Qt::Key_Down);
            Dialog(nullptr, "", res::kPromptText, "1");
            Press(Qt::Key_Return);
            Dialog(nullptr, "", res::kToPayText, "500");
            Press(Qt::Key_F4);
        });
        till.Close();
    }
    picture("receipt_1.pdf", "guide_receipt_58");
    picture("receipt_2.pdf", "guide_receipt_80");
    Run([&](CKolvaroDlg& d) {
        op.OnDialog([](ui::Dialog& report) {
            Save(report.grab(), "guide_report");
            Press(Qt::Key_Escape);
        });
        Press(Qt::Key_D, Qt::ControlModifier);
        Dialog("guide_take_back", "ОТМЕНА ПОСЛЕДНЕЙ ПРОДАЖИ"_w, res::kPromptText, "905");
        op.AnswerMessage(ui::kIdOk);
        Press(Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_FALSE(d.HasEnded());
    });
    picture("receipt_3.pdf", "guide_receipt_return");
    EXPECT_EQ(op.Messages().size(), 1u);
}

}  // namespace
