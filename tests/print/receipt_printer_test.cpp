// The till's receipts on a real printer: the main window worked by keys with RECEIPT_PRINTER
// naming the CUPS queue of the test program (tests/print/test_server.h); the receipt comes out of
// the queue as a PDF read back with pdftotext, on a page of its roll's width.
#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>

#include "foundation/cp1251.h"
#include "resources/ids.h"
#include "tests/print/test_server.h"
#include "tests/ui/main_window_keys.h"

namespace {

using testing_support::CupsServer;
using testing_support::Press;
using testing_support::TypeText;

class ReceiptPrinterTest : public testing_support::MainWindowTest {
  protected:
    static void SetUpTestSuite() { s_server = testing_support::SharedCupsServer(s_error); }

    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_NE(s_server, nullptr) << "the CUPS server did not start: " << s_error;
        s_server->ForgetPdfs();
        AddGoods({{1, "Напитки"_w, "Чай"_w, {"чашка"_w, "чайник"_w, ""}, {25, 60, 0}, {10, 3, 0}},
                  {2, "Выпечка"_w, "Булка"_w, {"шт."_w, "", ""}, {18.5, 0, 0}, {40, 0, 0}}});
        SetSetting(kKeyReceiptPrint, TVariant("1"));
        SetSetting(kKeyReceiptPrinter, TVariant(s_server->Queue().c_str()));
        SetSetting(kKeyReceiptHeader, TVariant("Лавка \"Угол\""_w));
    }

    static CupsServer* s_server;
    static std::string s_error;
};

CupsServer* ReceiptPrinterTest::s_server = nullptr;
std::string ReceiptPrinterTest::s_error;

TEST_F(ReceiptPrinterTest, APaymentsReceiptComesOffThePrinter) {
    struct Case {
        const char* width;
        double points;
    } cases[] = {{"58", 58 / 25.4 * 72}, {"80", 80 / 25.4 * 72}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        s_server->ForgetPdfs();
        SetSetting(kKeyReceiptWidth, TVariant(c.width));
        Run([&](CKolvaroDlg& d) {
            Answer("3");
            Press(Qt::Key_Return);  // three cups of tea
            op.OnDialog([](ui::Dialog&) {
                TypeText(QApplication::focusWidget(), "100");
                Press(Qt::Key_Return);
            });
            Press(Qt::Key_F4);
            EXPECT_EQ(Sum(d), "0.00");
        });
        EXPECT_TRUE(op.Messages().empty()) << op.Messages().front();
        std::vector<std::filesystem::path> pdfs =
            s_server->WaitForPdfs(1, std::chrono::seconds(10));
        ASSERT_EQ(pdfs.size(), 1u) << s_server->Logs();
        const std::string text = CupsServer::PdfText(pdfs[0]);
        for (const char* wanted : {"Лавка \"Угол\"", "Чай чашка", "3 x 25.00 = 75.00", "ИТОГО",
                                   "75.00", "ПОЛУЧЕНО", "100.00", "СДАЧА", "25.00"})
            EXPECT_NE(text.find(wanted), std::string::npos) << wanted << " in\n" << text;
        std::optional<CupsServer::PageSize> size = CupsServer::PdfPageSize(pdfs[0]);
        ASSERT_TRUE(size);
        EXPECT_NEAR(size->width, c.points, 1.0);
        EXPECT_LT(size->height, 300.0);  // a roll as long as the receipt, no A4 page
    }
    // Nothing was kept as a file: the printer had it.
    EXPECT_FALSE(std::filesystem::exists(Dir() / "FlashDisk" / "receipts"));
}

}  // namespace
