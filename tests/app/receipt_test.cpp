// Receipts in the till core: a payment's receipt and its number kept beside the tables, the last
// sale taken back whole, the receipt's lines at 58 and 80 mm, and where a printout's PDF goes.
#include "app/receipt.h"

#include <gtest/gtest.h>

#include "app/journal_export.h"
#include "app/printouts.h"
#include "app/sale.h"
#include "app/sale_take_back.h"
#include "foundation/cp1251.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/till_fixture.h"

namespace {

using testing_support::kTestNow;

class ReceiptTest : public testing_support::TillFixture {
  protected:
    void SetUp() override {
        TillFixture::SetUp();
        AddGoods({{1, "Напитки"_w, "Чай"_w, {"чашка"_w, "чайник"_w, ""}, {25, 60, 0}, {10, 3, 0}},
                  {2, "Напитки"_w, "Кофе"_w, {"чашка"_w, "", ""}, {19.99, 0, 0}, {8, 0, 0}}});
        ASSERT_EQ(till.Open(), Status::kDone);
        till.state.currentGroup = TString("Напитки"_w);
    }
    void TearDown() override {
        till.Close();
        TillFixture::TearDown();
    }
    void Add(int32_t id, int32_t level, int32_t count) {
        std::optional<SaleItem> item = FindSaleItem(till, id, level);
        ASSERT_TRUE(item);
        ASSERT_EQ(AddOrderLine(till, *item, count).status, LineOutcome::Status::kStored);
    }
    std::string SideFile() { return ReadAll(Dir() / "FlashDisk/brelmot_db/sales.$sid$"); }

    TTill till;
};

// Each payment has a receipt with the next number, its lines (name with the level's name), the
// total, the money given and the change; the side file keeps the number and the last sale.
TEST_F(ReceiptTest, EachPaymentHasTheNextNumberAndItsLines) {
    Add(1, 1, 2);
    Add(2, 1, 1);
    PaymentOutcome paid = PayOrder(till, 100.0);
    ASSERT_EQ(paid.status, PaymentOutcome::Status::kPaid);
    ASSERT_TRUE(paid.receipt);
    const Receipt& first = *paid.receipt;
    EXPECT_EQ(first.number, 1u);
    EXPECT_EQ(first.moment, kTestNow);
    ASSERT_EQ(first.lines.size(), 2u);
    EXPECT_STREQ(first.lines[0].name.CStr(), "Чай чашка"_w);  // the order table's order
    EXPECT_EQ(first.lines[0].count, 2);
    EXPECT_STREQ(first.lines[1].name.CStr(), "Кофе чашка"_w);
    EXPECT_DOUBLE_EQ(first.total, 69.99);
    EXPECT_DOUBLE_EQ(first.given, 100.0);
    EXPECT_NEAR(first.change, 30.01, 1e-9);

    Add(1, 2, 1);
    paid = PayOrder(till);  // no money given: the total
    ASSERT_TRUE(paid.receipt);
    EXPECT_EQ(paid.receipt->number, 2u);
    EXPECT_DOUBLE_EQ(paid.receipt->given, 60.0);
    EXPECT_DOUBLE_EQ(paid.receipt->change, 0.0);

    SalesRecord record = ReadSalesRecord(till);
    EXPECT_EQ(record.nextNumber, 3u);
    ASSERT_TRUE(record.sale);
    EXPECT_EQ(record.sale->number, 2u);
    EXPECT_STREQ(record.sale->lines.at(0).name.CStr(), "Чай чайник"_w);
    EXPECT_FALSE(record.takeBack);
    EXPECT_EQ(SideFile().rfind("NEXT=3\r\nSALE=2;", 0), 0u) << SideFile();
}

// The record reads back as written, names with the separator included; what does not read is
// left out, never taken for something else.
TEST_F(ReceiptTest, TheRecordReadsBackAsWritten) {
    SalesRecord record;
    record.nextNumber = 42;
    Receipt sale;
    sale.number = 41;
    sale.moment = kTestNow;
    sale.lines = {{7, 2, TString("Сок; яблоко 0,5"_w), 3, 0.1}, {9, 1, TString("Вода"_w), 1, 35}};
    sale.total = 35.3;
    sale.given = 50;
    sale.change = 14.7;
    record.sale = sale;
    SalesRecord back = ReadSalesRecordText(SalesRecordText(record));
    EXPECT_EQ(back.nextNumber, 42u);
    ASSERT_TRUE(back.sale);
    EXPECT_EQ(SalesRecordText(back), SalesRecordText(record));
    EXPECT_STREQ(back.sale->lines[0].name.CStr(), "Сок; яблоко 0,5"_w);
    EXPECT_EQ(back.sale->lines[0].price, 0.1);  // to the last bit

    EXPECT_EQ(ReadSalesRecordText("").nextNumber, 1u);
    SalesRecord cut = ReadSalesRecordText("NEXT=5\r\nSALE=4;1131364800;10\r\nLINE=1;1;1;10;x\r\n");
    EXPECT_EQ(cut.nextNumber, 5u);
    EXPECT_FALSE(cut.sale);  // a sale line cut short: no sale, and no lines without one
}

// The last sale taken back whole: stock and sold counts and the three totals as before the
// sale, a journal row of money paid out for each line, a receipt "ВОЗВРАТ" numbered after it;
// and only once.
TEST_F(ReceiptTest, TheLastSaleTakenBackLeavesAllAsBefore) {
    SetSetting(kKeyCash, TVariant(500.0));
    SetSetting(kKeySales, TVariant(500.0));
    SetSetting(kKeyDaySales, TVariant(500.0));
    const Counts tea = CountsOf(1), coffee = CountsOf(2);
    Add(1, 1, 2);
    Add(1, 2, 1);
    Add(2, 1, 3);
    PaymentOutcome paid = PayOrder(till, 200.0);
    ASSERT_TRUE(paid.receipt);
    EXPECT_EQ(Setting(kKeyCash), "669.97");

    ASSERT_EQ(CheckSaleTakeBack(till).status, SaleTakeBackOutcome::Status::kTakenBack);
    m_clock.Set(kTestNow + 60);
    SaleTakeBackOutcome back = TakeBackLastSale(till);
    ASSERT_EQ(back.status, SaleTakeBackOutcome::Status::kTakenBack);
    EXPECT_EQ(CountsOf(1).stock, tea.stock);
    EXPECT_EQ(CountsOf(1).sold, tea.sold);
    EXPECT_EQ(CountsOf(2).stock, coffee.stock);
    EXPECT_EQ(CountsOf(2).sold, coffee.sold);
    for (const char* key : {kKeyCash, kKeySales, kKeyDaySales}) EXPECT_EQ(Setting(key), "500.00");
    ASSERT_TRUE(back.receipt);
    EXPECT_EQ(back.receipt->kind, Receipt::Kind::kReturn);
    EXPECT_EQ(back.receipt->number, paid.receipt->number + 1);
    EXPECT_DOUBLE_EQ(back.receipt->total, paid.receipt->total);

    std::vector<testing_support::JournalRow> journal = Journal();
    ASSERT_EQ(journal.size(), 6u);
    double in = 0, out = 0;
    for (const auto& row : journal) {
        (row.uid == 1 ? in : out) += row.count * row.price;
        if (row.uid == 0) {
            EXPECT_EQ(row.time, static_cast<int32_t>(kTestNow + 60));
        }
    }
    EXPECT_NEAR(in, out, 1e-9);

    EXPECT_EQ(TakeBackLastSale(till).status, SaleTakeBackOutcome::Status::kTakenBackOnce);
    EXPECT_EQ(Setting(kKeyCash), "500.00");
    // The receipt given last is the taking back's.
    std::optional<Receipt> last = LastReceipt(till);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->kind, Receipt::Kind::kReturn);
    // The next sale is numbered after the taking back, and may be taken back in turn.
    Add(2, 1, 1);
    EXPECT_EQ(PayOrder(till).receipt->number, 3u);
    EXPECT_EQ(CheckSaleTakeBack(till).status, SaleTakeBackOutcome::Status::kTakenBack);
}

TEST_F(ReceiptTest, NoSaleOrAnExportedOneIsNotTakenBack) {
    EXPECT_EQ(TakeBackLastSale(till).status, SaleTakeBackOutcome::Status::kNoSale);
    Add(1, 1, 1);
    ASSERT_TRUE(PayOrder(till).receipt);
    TSettings settings;
    OpenSettings(kSettingsName, settings);
    ASSERT_EQ(ExportJournal(till.journal, settings).rowsWritten, 1);
    const std::string before = Setting(kKeyCash);
    EXPECT_EQ(TakeBackLastSale(till).status, SaleTakeBackOutcome::Status::kNotInJournal);
    EXPECT_EQ(Setting(kKeyCash), before);
    EXPECT_EQ(CountsOf(1).sold[0], 1);
}

// A taking back that cannot be written (a full disk) changes nothing, and goes through once
// there is room.
TEST_F(ReceiptTest, ATakingBackThatFailsChangesNothing) {
    Add(1, 1, 2);
    ASSERT_TRUE(PayOrder(till).receipt);
    const std::string record = SideFile(), cash = Setting(kKeyCash);
    const Counts counts = CountsOf(1);
    testing_support::SetWriteBudget(0);
    EXPECT_EQ(TakeBackLastSale(till).status, SaleTakeBackOutcome::Status::kNotBooked);
    testing_support::SetWriteBudget(-1);
    EXPECT_EQ(SideFile(), record);
    EXPECT_EQ(Setting(kKeyCash), cash);
    EXPECT_EQ(CountsOf(1).sold, counts.sold);
    EXPECT_EQ(Journal().size(), 1u);
    EXPECT_EQ(TakeBackLastSale(till).status, SaleTakeBackOutcome::Status::kTakenBack);
}

// The lines at 58 mm (32 characters) and 80 mm (48), every one of them within the width.
TEST_F(ReceiptTest, TheReceiptsLinesAt58And80Millimetres) {
    Receipt sale;
    sale.number = 7;
    sale.moment = kTestNow;  // 15:00 in the tests' zone
    sale.lines = {{1, 1, TString("Чай чашка"_w), 2, 25},
                  {2, 1, TString(std::string(40, 'x').c_str()), 1, 1100.5}};
    sale.total = 1150.5;
    sale.given = 1200;
    sale.change = 49.5;
    const std::vector<std::string> header = ReceiptHeader("Лавка \"Угол\"|ул. Мира, 1"_w);
    ASSERT_EQ(header.size(), 2u);
    std::vector<std::string> narrow = ReceiptText(sale, header, ReceiptColumns(58));
    std::vector<std::string> expected = {
        "          Лавка \"Угол\""_w,
        "          ул. Мира, 1"_w,
        std::string(32, '-'),
        "ЧЕК № 7         07.11.2005 15:00"_w,
        std::string(32, '-'),
        "Чай чашка"_w,
        "               2 x 25.00 = 50.00",
        std::string(32, 'x'),
        "           1 x 1100.50 = 1100.50",
        std::string(32, '-'),
        "ИТОГО                    1150.50"_w,
        "ПОЛУЧЕНО                 1200.00"_w,
        "СДАЧА                      49.50"_w,
    };
    EXPECT_EQ(narrow, expected);
    std::vector<std::string> wide = ReceiptText(sale, header, ReceiptColumns(80));
    for (const std::string& line : wide) EXPECT_LE(line.size(), 48u) << line;
    EXPECT_EQ(wide[3], "ЧЕК № 7"_w + std::string(48 - 7 - 16, ' ') + "07.11.2005 15:00");
    Receipt back = sale;
    back.kind = Receipt::Kind::kReturn;
    std::vector<std::string> returned = ReceiptText(back, {}, 32);
    EXPECT_EQ(returned[1], std::string(12, ' ') + "ВОЗВРАТ"_w);
    EXPECT_EQ(returned.back(), "ИТОГО ВОЗВРАТ            1150.50"_w);
}

// A printout's PDF goes into FlashDisk/receipts; printed again, it is a file of its own.
TEST_F(ReceiptTest, APrintoutIsKeptAsANewFileEachTime) {
    PrintoutSaved first = SavePrintout(till, "receipt_7", "%PDF-1.4 one");
    ASSERT_EQ(first.status, Status::kDone) << first.error;
    EXPECT_EQ(first.path, (Dir() / "FlashDisk/receipts/receipt_7.pdf").string());
    PrintoutSaved again = SavePrintout(till, "receipt_7", "%PDF-1.4 two");
    ASSERT_EQ(again.status, Status::kDone);
    EXPECT_EQ(again.path, (Dir() / "FlashDisk/receipts/receipt_7-2.pdf").string());
    EXPECT_EQ(ReadAll(first.path), "%PDF-1.4 one");
    EXPECT_EQ(ReadAll(again.path), "%PDF-1.4 two");
    // A link planted under the next name is not written through.
    WriteAll(Dir() / "victim", "mine");
    std::filesystem::create_symlink(Dir() / "victim", Dir() / "FlashDisk/receipts/receipt_8.pdf");
    PrintoutSaved planted = SavePrintout(till, "receipt_8", "%PDF");
    EXPECT_EQ(ReadAll(Dir() / "victim"), "mine");
    EXPECT_NE(planted.path, (Dir() / "FlashDisk/receipts/receipt_8.pdf").string());
}

TEST_F(ReceiptTest, ReceiptSettingsAreReadWithTheirDefaults) {
    ReceiptSettings none = ReadReceiptSettings();
    EXPECT_FALSE(none.print);
    EXPECT_EQ(none.printer, "");
    EXPECT_EQ(none.widthMm, 80);
    EXPECT_TRUE(none.header.empty());
    const std::string file = ReadAll(SettingsFile());
    EXPECT_EQ(file.find("RECEIPT"), std::string::npos);  // nothing added until one is set
    ASSERT_EQ(SetReceiptPrinting(till, true), Status::kDone);
    SetSetting(kKeyReceiptWidth, TVariant("58"));
    SetSetting(kKeyReceiptHeader, TVariant("A|B"));
    ReceiptSettings set = ReadReceiptSettings();
    EXPECT_TRUE(set.print);
    EXPECT_EQ(set.widthMm, 58);
    EXPECT_EQ(set.header, (std::vector<std::string>{"A", "B"}));
    SetSetting(kKeyReceiptWidth, TVariant("0"));
    EXPECT_EQ(ReadReceiptSettings().widthMm, 0);
    EXPECT_EQ(ReadAll(SettingsFile()).rfind(file, 0), 0u);  // the old lines as they were
}

}  // namespace
