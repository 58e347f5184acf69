// The main window's size: the handheld's is the smallest, a larger window gives the lists the
// room and the name column what the numbers leave; the kiosk mode covers the screen, everything
// scaled to it.
#include <gtest/gtest.h>

#include <QScreen>

#include "foundation/cp1251.h"
#include "resources/main_dialog.h"
#include "tests/ui/main_window_keys.h"
#include "toolkit/metrics.h"

namespace {

class WindowSizeTest : public testing_support::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        AddGoods({{1,
                   "Выпечка"_w,
                   "Пирожок с картошкой и луком"_w,
                   {"шт."_w, "пара"_w, ""},
                   {22, 42, 0},
                   {30, 0, 0}},
                  {2,
                   "Выпечка"_w,
                   "Пирожок с капустой и яйцом"_w,
                   {"шт."_w, "пара"_w, ""},
                   {22, 1042.5, 0},
                   {30, 0, 0}}});
    }
};

TEST_F(WindowSizeTest, TheHandheldsSizeIsTheSmallestAndALargerWindowGivesTheListsTheRoom) {
    Run([&](CKolvaroDlg& d) {
        const QSize smallest = d.MapDialogRect(0, 0, 160, 179).size();
        EXPECT_EQ(d.minimumSize(), smallest);
        EXPECT_EQ(d.size(), smallest);
        // A window of the desktop's, with a caption and the buttons to make it larger.
        EXPECT_FALSE(d.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(d.windowFlags() & Qt::WindowMaximizeButtonHint);

        CDBListCtrl2& list = d.GoodsList();
        auto rightGap = [&](int id) { return d.width() - d.Control(id)->geometry().right(); };
        const QRect goods = list.geometry(), order = d.Control(res::kOrderList)->geometry();
        const int payGap = rightGap(res::kButtonPay), lastGroupGap = rightGap(res::kGroupUpper4);
        const int bottomGap = d.height() - d.Control(res::kGroupLower1)->geometry().bottom();
        const int nameWidth = list.GetColumnWidth(0);

        d.resize(smallest.width() * 2, smallest.height() * 3 / 2);
        const int dx = d.width() - smallest.width(), dy = d.height() - smallest.height();
        EXPECT_EQ(list.geometry().size(), goods.size() + QSize(dx, dy));
        EXPECT_EQ(d.Control(res::kOrderList)->geometry(),
                  order.translated(0, dy).adjusted(0, 0, dx, 0));
        EXPECT_EQ(rightGap(res::kButtonPay), payGap);  // the order's buttons stay at the right
        EXPECT_EQ(d.height() - d.Control(res::kGroupLower1)->geometry().bottom(), bottomGap);
        // The group buttons share the width: the last one ends near the right edge still.
        EXPECT_NEAR(rightGap(res::kGroupUpper4), lastGroupGap * 2, 2);
        EXPECT_NEAR(d.Control(res::kGroupUpper1)->width() * 2 - 1,
                    d.Control(res::kGroupUpper2)->width() * 2 - 1, 3);
        // The levels keep what they need; the name takes the rest, whole names now.
        EXPECT_EQ(list.GetColumnWidth(0), list.InnerWidth() - list.GetColumnWidth(1) -
                                              list.GetColumnWidth(2) - list.GetColumnWidth(3));
        EXPECT_EQ(list.GetColumnWidth(0), nameWidth + dx);
        QFontMetrics metrics(list.font());
        EXPECT_GT(list.GetColumnWidth(0),
                  metrics.horizontalAdvance(ui::ToQString("Пирожок с картошкой и луком"_w)));
        EXPECT_GE(list.GetColumnWidth(2), metrics.horizontalAdvance("1042.50"));
    });
}

// The kiosk mode: no caption, no border, the screen's whole size.
TEST_F(WindowSizeTest, TheKioskModeCoversTheScreen) {
    Run(
        [&](CKolvaroDlg& d) {
            EXPECT_TRUE(d.windowState() & Qt::WindowFullScreen);
            EXPECT_TRUE(d.windowFlags() & Qt::FramelessWindowHint);
            EXPECT_EQ(d.geometry(), QApplication::primaryScreen()->geometry());
            const int dx = d.width() - d.MapDialogRect(0, 0, 160, 179).width();
            EXPECT_EQ(d.GoodsList().width(), d.MapDialogRect(1, 13, 156, 103).width() + dx);
        },
        true);
}

// The scale that fits the handheld's layout to a screen: the largest step at which it fits.
TEST(DisplayScale, TheLayoutScaledToFitAScreen) {
    const ui::DialogTemplate main = res::MainDialogLayout();
    for (QSize screen : {QSize(1920, 1080), QSize(1280, 1024), QSize(1024, 768), QSize(800, 600)}) {
        SCOPED_TRACE(screen.width());
        double scale = ui::ScaleToFit(screen, main.width, main.height);
        double before = ui::DisplayScale();
        auto size = [&](double s) {
            ui::SetDisplayScale(s);
            QSize at = ui::DialogUnitsToPixels(0, 0, main.width, main.height).size();
            ui::SetDisplayScale(before);
            return at;
        };
        QSize fitted = size(scale), larger = size(scale + 0.05);
        EXPECT_LE(fitted.width(), screen.width());
        EXPECT_LE(fitted.height(), screen.height());
        EXPECT_TRUE(larger.width() > screen.width() || larger.height() > screen.height());
    }
    EXPECT_EQ(ui::ScaleToFit(QSize(100, 100), main.width, main.height), 1.0);  // never below 1
}

}  // namespace
