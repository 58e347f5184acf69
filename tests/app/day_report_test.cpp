// The day's report over a day of a real till: sales, take-backs, incomes and refunds from the
// journal, the cash collections from their side file, and the totals, adding up.
#include "app/day_report.h"

#include <gtest/gtest.h>

#include "app/cash_collection.h"
#include "app/goods_changes.h"
#include "app/income_refund.h"
#include "app/price_reset.h"
#include "app/sale.h"
#include "app/sale_take_back.h"
#include "foundation/cp1251.h"
#include "tests/support/till_fixture.h"

namespace {

using testing_support::kTestNow;
constexpr uint32_t kDay = 86400;

class DayReportTest : public testing_support::TillFixture {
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
    void Sell(int32_t id, int32_t level, int32_t count) {
        std::optional<SaleItem> item = FindSaleItem(till, id, level);
        ASSERT_TRUE(item);
        ASSERT_EQ(AddOrderLine(till, *item, count).status, LineOutcome::Status::kStored);
        ASSERT_EQ(PayOrder(till).status, PaymentOutcome::Status::kPaid);
    }
    // A day: two sales of tea, one of coffee taken back whole, one cup of tea taken back in the
    // totals view, an income, a refund, money taken out and put in.
    void WorkADay() {
        Sell(1, 1, 3);  // 75.00
        m_clock.Set(kTestNow + 600);
        Sell(1, 2, 1);  // 60.00
        m_clock.Set(kTestNow + 1200);
        Sell(2, 1, 2);  // 39.98
        m_clock.Set(kTestNow + 1800);
        ASSERT_EQ(TakeBackLastSale(till).status, SaleTakeBackOutcome::Status::kTakenBack);
        ASSERT_EQ(TakeBackSold(till, 1, 1, 1).status, TakeBackOutcome::Status::kTakenBack);
        m_clock.Set(kTestNow + 2400);
        ASSERT_EQ(BookMoneyEntry(till, IncomeEntry(), 100, TString("Размен"_w)).status,
                  MoneyEntryOutcome::Status::kBooked);
        m_clock.Set(kTestNow + 3000);
        ASSERT_EQ(BookMoneyEntry(till, RefundEntry(), 5, TString("Сдача"_w)).status,
                  MoneyEntryOutcome::Status::kBooked);
        ASSERT_EQ(BookCashCollection(till, -30), Status::kDone);
        ASSERT_EQ(BookCashCollection(till, 12.5), Status::kDone);
    }

    TTill till;
};

TEST_F(DayReportTest, TheDayAddsUpAndAgreesWithTheTotals) {
    WorkADay();
    DayReport report = MakeDayReport(till);
    ASSERT_EQ(report.items.size(), 3u);  // by goods id, then level
    const DayReportItem& cup = report.items[0];
    EXPECT_EQ(cup.goodsId, 1);
    EXPECT_EQ(cup.level, 1);
    EXPECT_EQ(cup.soldCount, 3);
    EXPECT_DOUBLE_EQ(cup.soldAmount, 75);
    EXPECT_EQ(cup.backCount, 1);
    EXPECT_DOUBLE_EQ(cup.backAmount, 25);
    EXPECT_EQ(report.items[1].level, 2);
    EXPECT_EQ(report.items[1].soldCount, 1);
    const DayReportItem& coffee = report.items[2];
    EXPECT_EQ(coffee.soldCount, 2);
    EXPECT_EQ(coffee.backCount, 2);
    EXPECT_DOUBLE_EQ(report.sold, 174.98);
    EXPECT_DOUBLE_EQ(report.takenBack, 64.98);
    EXPECT_DOUBLE_EQ(report.income, 100);
    EXPECT_DOUBLE_EQ(report.refunded, 5);
    ASSERT_EQ(report.incomes.size(), 1u);
    EXPECT_STREQ(report.incomes[0].name.CStr(), "Размен"_w);
    EXPECT_EQ(report.incomes[0].moment, kTestNow + 2400);
    EXPECT_NEAR(report.journalDay, 205, 1e-9);
    EXPECT_NEAR(report.totals.day, 205, 1e-9);
    EXPECT_NEAR(report.totals.cash, 205 - 30 + 12.5, 1e-9);
    EXPECT_TRUE(report.Agrees()) << report.difference;
    ASSERT_EQ(report.cash.size(), 2u);
    EXPECT_DOUBLE_EQ(report.cashOut, 30);
    EXPECT_DOUBLE_EQ(report.cashIn, 12.5);
    EXPECT_EQ(report.earlierRows, 0);

    // The rows the window and the printer show, and the sum that says they agree.
    std::vector<DayReportRow> rows = DayReportRows(report);
    auto has = [&](const std::string& label, const std::string& amount) {
        for (const DayReportRow& row : rows)
            if (label == row.label.CStr() && amount == row.amount.CStr()) return true;
        return false;
    };
    EXPECT_TRUE(has("Итого продано"_w, "174.98"));
    EXPECT_TRUE(has("По журналу за день"_w, "205.00"));
    EXPECT_TRUE(has("Журнал и итоги сходятся"_w, ""));
    for (const std::string& line : DayReportText(report, 32)) EXPECT_LE(line.size(), 32u) << line;
}

// Where the journal and SUMM_DAY part, the report says by how much: a price reset set the totals
// to 0 while the day's rows stay in the journal.
TEST_F(DayReportTest, ADifferenceIsToldByHowMuch) {
    Sell(1, 1, 2);
    ASSERT_EQ(ResetPricesAndSales(till), Status::kDone);
    DayReport report = MakeDayReport(till);
    EXPECT_FALSE(report.Agrees());
    EXPECT_NEAR(report.difference, -50, 1e-9);
    bool told = false;
    for (const DayReportRow& row : DayReportRows(report))
        told = told || (std::string("Расхождение (SUMM_DAY - журнал)"_w) == row.label.CStr() &&
                        std::string("-50.00") == row.amount.CStr());
    EXPECT_TRUE(told);
}

// A new day: yesterday's rows that no export took out are counted apart, the day starts empty,
// and yesterday's collections are let go at the next one.
TEST_F(DayReportTest, ANewDayStartsEmptyAndCountsWhatIsLeftOfEarlierOnes) {
    WorkADay();
    m_clock.Set(kTestNow + kDay);
    DayReport report = MakeDayReport(till);
    EXPECT_TRUE(report.items.empty());
    EXPECT_EQ(report.earlierRows, 7);
    EXPECT_NEAR(report.earlierAmount, 205, 1e-9);
    EXPECT_TRUE(report.cash.empty());
    EXPECT_TRUE(report.Agrees());
    ASSERT_EQ(BookCashCollection(till, -1), Status::kDone);
    EXPECT_EQ(ReadCashMovements(till).size(), 1u);
}

TEST_F(DayReportTest, TheCsvHasOneRecordARowWithDatesAndPointAmounts) {
    WorkADay();
    DayReport report = MakeDayReport(till);
    const std::string csv = DayReportCsv(report);
    const std::string expected =
        "Раздел,Время,Код,Товар,Уровень,Количество,Сумма\r\n"
        "Отчёт за день,2005-11-07 15:50:00,,,,,\r\n"
        "Продажа,,1,Чай чашка,1,3,75.00\r\n"
        "Возврат товара,,1,Чай чашка,1,1,25.00\r\n"
        "Продажа,,1,Чай чайник,2,1,60.00\r\n"
        "Продажа,,2,Кофе чашка,1,2,39.98\r\n"
        "Возврат товара,,2,Кофе чашка,1,2,39.98\r\n"
        "Приход,2005-11-07 15:40:00,,Размен,,,100.00\r\n"
        "Возврат денег,2005-11-07 15:50:00,,Сдача,,,5.00\r\n"
        "Инкасация,2005-11-07 15:50:00,,,,,-30.00\r\n"
        "Инкасация,2005-11-07 15:50:00,,,,,12.50\r\n"
        "Итого продано,,,,,,174.98\r\n"
        "Итого возвращено товара,,,,,,64.98\r\n"
        "Итого приход,,,,,,100.00\r\n"
        "Итого возврат денег,,,,,,5.00\r\n"
        "По журналу за день,,,,,,205.00\r\n"
        "SUMM_DAY,,,,,,205.00\r\n"
        "SUMM_REL,,,,,,205.00\r\n"
        "SUMM,,,,,,187.50\r\n"
        "Расхождение (SUMM_DAY - журнал),,,,,,0.00\r\n";
    EXPECT_EQ(csv, cp1251::FromUtf8(expected)) << csv;

    DayReportSaved saved = SaveDayReportCsv(report);
    ASSERT_EQ(saved.status, Status::kDone) << saved.error;
    EXPECT_EQ(saved.path, (Dir() / "report_2005-11-07_15-50-00.csv").string());
    EXPECT_EQ(ReadAll(saved.path), csv);
    // A file of that name is never written over.
    DayReportSaved again = SaveDayReportCsv(report);
    EXPECT_EQ(again.status, Status::kNothingDone);
    EXPECT_EQ(ReadAll(saved.path), csv);
}

}  // namespace
