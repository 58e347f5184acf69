// Receipts, the day's report and the last sale taken back, worked through the real main window
// by keys: the receipt a payment prints as a PDF read back as text, printed again, a printer that
// fails after a booked sale, the report's window and its CSV, and the taking back with the
// password.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "foundation/cp1251.h"
#include "resources/ids.h"
#include "resources/texts.h"
#include "tests/ui/main_window_keys.h"
#include "toolkit/report_list.h"
#include "ui/operations/day_report_dlg.h"

namespace {

using testing_support::Press;
using testing_support::TypeText;
namespace fs = std::filesystem;

// What a command prints on its standard output.
std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, n);
        ::pclose(pipe);
    }
    return text;
}

// The PDF's text laid out as on the page (poppler's pdftotext), in UTF-8.
std::string PdfText(const fs::path& pdf) {
    return Output("pdftotext -layout '" + pdf.string() + "' - 2>&1");
}

// "Page size:      226.77 x 198.43 pts" of pdfinfo: the page's width in points.
double PageWidthPoints(const fs::path& pdf) {
    const std::string info = Output("pdfinfo '" + pdf.string() + "' 2>&1");
    double width = 0, height = 0;
    const std::size_t at = info.find("Page size:");
    if (at != std::string::npos)
        std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &width, &height);
    return width;
}

// With KOLVARO_SHOTS set, a copy of the PDF goes there (the guide's pictures are made of them).
void KeepCopy(const fs::path& pdf, const char* name) {
    if (const char* dir = std::getenv("KOLVARO_SHOTS"))
        fs::copy_file(pdf, fs::path(dir) / name, fs::copy_options::overwrite_existing);
}

class ReceiptWindowTest : public testing_support::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        AddGoods({{1, "Напитки"_w, "Чай"_w, {"чашка"_w, "чайник"_w, ""}, {25, 60, 0}, {10, 3, 0}},
                  {2, "Напитки"_w, "Кофе"_w, {"чашка"_w, "", ""}, {19.99, 0, 0}, {8, 0, 0}}});
        SetSetting(kKeyReceiptPrint, TVariant("1"));
        SetSetting(kKeyReceiptHeader, TVariant("Лавка \"Угол\"|ул. Мира, 1"_w));
    }
    fs::path Receipts() { return Dir() / "FlashDisk" / "receipts"; }

    // From the first goods row: `count` of its first level, then paid with `money`.
    void SellAndPay(const char* count, const char* money) {
        Answer(count);
        Press(Qt::Key_Return);
        op.OnDialog([money](ui::Dialog&) {
            TypeText(QApplication::focusWidget(), money);
            Press(Qt::Key_Return);
        });
        Press(Qt::Key_F4);
    }
    // A password prompt answered by keys.
    void AnswerPassword(const char* password) {
        op.OnDialog([password](ui::Dialog&) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            TypeText(QApplication::focusWidget(), password);
            Press(Qt::Key_Return);
        });
    }
};

TEST_F(ReceiptWindowTest, APaymentPrintsItsReceiptAsAPdfAndItPrintsAgain) {
    Run([&](CKolvaroDlg& d) {
        SellAndPay("2", "100");
        EXPECT_EQ(Sum(d), "0.00");
        // "Печать последнего чека" writes it again, and says where.
        op.AnswerMessage(ui::kIdOk);
        Press(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    });
    const fs::path first = Receipts() / "receipt_1.pdf", again = Receipts() / "receipt_1-2.pdf";
    ASSERT_TRUE(fs::exists(first));
    ASSERT_TRUE(fs::exists(again));
    EXPECT_EQ(op.Messages(),
              (std::vector<std::string>{res::kReceiptSavedTo + cp1251::FromUtf8(again.string())}));
    const std::string text = PdfText(first);
    for (const char* wanted :
         {"Лавка \"Угол\"", "ул. Мира, 1", "ЧЕК № 1", "07.11.2005 15:00", "Чай чашка",
          "2 x 25.00 = 50.00", "ИТОГО", "50.00", "ПОЛУЧЕНО", "100.00", "СДАЧА"})
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted << " in\n" << text;
    EXPECT_EQ(PdfText(again), text);
    EXPECT_NEAR(PageWidthPoints(first), 80 / 25.4 * 72, 0.5);  // the 80 mm roll by default
    KeepCopy(first, "receipt_80.pdf");
    EXPECT_EQ(Setting(kKeyCash), "50.00");
}

TEST_F(ReceiptWindowTest, A58MillimetreRollCarriesTheSameLinesNarrower) {
    SetSetting(kKeyReceiptWidth, TVariant("58"));
    Run([&](CKolvaroDlg&) { SellAndPay("1", "30"); });
    const fs::path pdf = Receipts() / "receipt_1.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_NEAR(PageWidthPoints(pdf), 58 / 25.4 * 72, 0.5);
    KeepCopy(pdf, "receipt_58.pdf");
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("1 x 25.00 = 25.00"), std::string::npos) << text;
    EXPECT_NE(text.find("5.00"), std::string::npos) << text;  // the change
}

// A printer that fails never undoes the sale: it is booked, and the operator is told after.
TEST_F(ReceiptWindowTest, APrinterThatFailsIsToldAfterTheBookedSale) {
    SetSetting(kKeyReceiptPrinter, TVariant("no-such-queue"));
    Run([&](CKolvaroDlg&) {
        op.AnswerMessage(ui::kIdOk);
        SellAndPay("1", "25");
    });
    EXPECT_EQ(Setting(kKeyCash), "25.00");
    EXPECT_EQ(Journal().size(), 1u);
    ASSERT_EQ(op.Messages().size(), 1u);
    EXPECT_EQ(op.Messages()[0], res::kReceiptNotPrinted + std::string("no-such-queue: ") +
                                    res::kNoSuchPrinter + "." + res::kSaleBookedAnyway);
    EXPECT_FALSE(fs::exists(Receipts() / "receipt_1.pdf"));
}

TEST_F(ReceiptWindowTest, PrintingIsTurnedOffFromTheServiceMenu) {
    Run([&](CKolvaroDlg& d) {
        op.AnswerMessage(ui::kIdOk);
        op.PickMenu(res::kCmdReceiptPrinting);
        QTest::mouseClick(d.ControlAs<QAbstractButton>(res::kButtonMenu3), Qt::LeftButton);
        SellAndPay("1", "25");
    });
    EXPECT_EQ(op.Messages(), (std::vector<std::string>{res::kReceiptsOff}));
    EXPECT_EQ(Setting(kKeyReceiptPrint), "0");
    EXPECT_FALSE(fs::exists(Receipts()));
}

// The day's report: its window shows the sale and that the journal and the totals agree; its CSV
// is saved into the working folder.
TEST_F(ReceiptWindowTest, TheDaysReportShowsTheDayAndSavesItsCsv) {
    std::vector<std::string> labels;
    Run([&](CKolvaroDlg& d) {
        SellAndPay("2", "50");
        op.OnDialog([&](ui::Dialog& report) {
            auto* list = report.ControlAs<ui::ReportList>(res::kReportList);
            ASSERT_NE(list, nullptr);
            for (int row = 0; row < list->GetItemCount(); ++row)
                labels.push_back(list->GetItemText(row, 0).CStr() + std::string("|") +
                                 list->GetItemText(row, 1).CStr() + "|" +
                                 list->GetItemText(row, 2).CStr());
            op.AnswerMessage(ui::kIdOk);
            QTest::mouseClick(report.ControlAs<QAbstractButton>(res::kReportSave), Qt::LeftButton);
            Press(Qt::Key_Escape);
        });
        Press(Qt::Key_D, Qt::ControlModifier);
        EXPECT_FALSE(d.HasEnded());
    });
    auto has = [&](const std::string& row) {
        return std::find(labels.begin(), labels.end(), row) != labels.end();
    };
    EXPECT_TRUE(has("Чай чашка|2|50.00"_w)) << labels.size();
    EXPECT_TRUE(has("Итого продано||50.00"_w));
    EXPECT_TRUE(has("За день (SUMM_DAY)||50.00"_w));
    EXPECT_TRUE(has("Журнал и итоги сходятся||"_w));
    const fs::path csv = Dir() / "report_2005-11-07_15-00-00.csv";
    ASSERT_TRUE(fs::exists(csv));
    EXPECT_NE(ReadAll(csv).find("Продажа,,1,Чай чашка,1,2,50.00\r\n"_w), std::string::npos);
    EXPECT_EQ(op.Messages(),
              (std::vector<std::string>{res::kReportSavedTo + cp1251::FromUtf8(csv.string())}));
}

// The last sale taken back with the password: the stock, the sold counts and the totals as
// before it, its receipt "ВОЗВРАТ"; a second time is refused, and so is a wrong password.
TEST_F(ReceiptWindowTest, TheLastSaleIsTakenBackWithThePassword) {
    const Counts before = CountsOf(1);
    Run([&](CKolvaroDlg&) {
        SellAndPay("3", "100");
        AnswerPassword("1");
        op.AnswerMessage(ui::kIdOk);
        Press(Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Setting(kKeyCash), "75.00");
        AnswerPassword("905");
        op.AnswerMessage(ui::kIdOk);
        Press(Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
        op.AnswerMessage(ui::kIdOk);
        Press(Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
    });
    ASSERT_EQ(op.Messages().size(), 3u);
    EXPECT_EQ(op.Messages()[0], "Не правильный пароль"_w);
    EXPECT_EQ(op.Messages()[1], res::kSaleTakenBack + std::string("75.00"));
    EXPECT_EQ(op.Messages()[2], res::kSaleTakenBackOnce);
    EXPECT_EQ(CountsOf(1).stock, before.stock);
    EXPECT_EQ(CountsOf(1).sold, before.sold);
    for (const char* key : {kKeyCash, kKeySales, kKeyDaySales}) EXPECT_EQ(Setting(key), "0.00");
    const std::string text = PdfText(Receipts() / "receipt_2.pdf");
    EXPECT_NE(text.find("ВОЗВРАТ"), std::string::npos) << text;
    EXPECT_NE(text.find("ИТОГО ВОЗВРАТ"), std::string::npos) << text;
    EXPECT_NE(text.find("3 x 25.00 = 75.00"), std::string::npos) << text;
    KeepCopy(Receipts() / "receipt_2.pdf", "receipt_return.pdf");
}

}  // namespace
