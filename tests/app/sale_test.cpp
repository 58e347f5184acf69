// The sale in the till core, without a window: order lines, their texts, paying and cancelling.
#include "app/sale.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/cp1251.h"
#include "platform/files.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/till_fixture.h"

namespace {

using testing_support::GoodsRow;
using testing_support::JournalRow;
using testing_support::kTestNow;
using testing_support::StoredLine;
using namespace std::string_literals;

class SaleTest : public testing_support::TillFixture {
  protected:
    void SetUp() override {
        TillFixture::SetUp();
        AddGoods({{1, "Напитки"_w, "Чай"_w, {"чашка"_w, "чайник"_w, ""}, {25, 60, 0}, {10, 3, 0}},
                  {2,
                   "Напитки"_w,
                   "Кофе"_w,
                   {"чашка"_w, "двойной"_w, "с собой"_w},
                   {19.99, 35.5, 0},
                   {65537, 4, 2}},
                  {3, "Выпечка"_w, "Булка"_w, {"шт."_w, "", ""}, {0, 0, 0}, {1, 0, 0}}});
    }
    void TearDown() override {
        till.Close();
        TillFixture::TearDown();
    }
    void Open() {
        ASSERT_EQ(till.Open(), Status::kDone);
        till.state.currentGroup = TString("Напитки"_w);
    }
    OrderLine Add(int32_t id, int32_t level, int32_t count) {
        std::optional<SaleItem> item = FindSaleItem(till, id, level);
        EXPECT_TRUE(item.has_value());
        LineOutcome added = AddOrderLine(till, *item, count);
        EXPECT_EQ(added.status, LineOutcome::Status::kStored);
        return added.line;
    }

    TTill till;
};

TEST_F(SaleTest, ALineIsStoredWithItsTextAndUid) {
    Open();
    std::optional<SaleItem> item = FindSaleItem(till, 2, 2);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->price, 35.5);
    EXPECT_EQ(item->stock, 4);
    EXPECT_TRUE(item->Sellable());
    TString head = LineHead(till.state.currentGroup, *item);
    EXPECT_STREQ(head.CStr(), "Напитки Кофе двойной "_w);
    EXPECT_STREQ(AddLinePrompt(head, *item).CStr(),
                 "----- ДОБАВИТЬ ПОЗИЦИЮ -----\r\nНапитки Кофе двойной \r\nцена: 35.50\r\n"
                 "остаток: 4шт"_w);
    EXPECT_STREQ(ChangeLinePrompt(head, 35.5).CStr(),
                 "----- ПОМЕНЯТЬ ПОЗИЦИЮ -----\r\nНапитки Кофе двойной \r\nцена: 35.50\r\n"
                 "для удаления поставить 0"_w);

    // Two lines of the same goods stay two lines, each with its own uid.
    OrderLine first = Add(2, 2, 3);
    OrderLine second = Add(2, 2, 3);
    EXPECT_STREQ(first.text.CStr(), "Напитки Кофе двойной 3шт. 106.50"_w);
    EXPECT_EQ(first.uid, 1);
    EXPECT_EQ(second.uid, 2);
    EXPECT_EQ(till.state.nextLineUid, 3);
    std::vector<StoredLine> stored = StoredOrder();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].id, 2);
    EXPECT_EQ(stored[0].text, std::string("Напитки Кофе двойной 3шт. 106.50"_w));
    EXPECT_EQ(stored[0].level, 2);
    EXPECT_EQ(stored[0].price, 35.5);
    EXPECT_EQ(stored[0].count, 3);
    EXPECT_EQ(stored[1].uid, 2);

    // A level without a price name cannot be sold; a row that is gone is not found.
    EXPECT_FALSE(FindSaleItem(till, 3, 2)->Sellable());
    EXPECT_FALSE(FindSaleItem(till, 9, 1).has_value());
}

// Enter on the goods list acts on the first level that has a price name, whichever it is.
TEST_F(SaleTest, TheFirstNamedLevel) {
    AddGoods({{4, "Напитки"_w, "Сок"_w, {"", "", "литр"_w}, {0, 0, 90}, {0, 0, 5}},
              {5, "Напитки"_w, "Вода"_w, {"", "", ""}, {10, 0, 0}, {3, 0, 0}}});
    Open();
    EXPECT_EQ(FirstNamedLevel(till, 1), 1);
    EXPECT_EQ(FirstNamedLevel(till, 4), 3);
    EXPECT_EQ(FirstNamedLevel(till, 5), std::nullopt);  // nothing to sell
    EXPECT_EQ(FirstNamedLevel(till, 9), std::nullopt);  // no such row
}

// A text longer than the row's slot is cut in its head; the quantity and the amount stay whole,
// and the stored text is the shown one.
TEST_F(SaleTest, ALongLineTextIsShortenedInItsHead) {
    std::string longName(150, 'x');
    AddGoods({{7, "G", longName, {"level", "", ""}, {2.5, 0, 0}, {100, 0, 0}}});
    Open();
    till.state.currentGroup = TString("G");
    OrderLine line = Add(7, 1, 2147483647);
    std::string text = line.text.CStr();
    std::string tail = "2147483647шт. 5368709117.50"_w;
    EXPECT_EQ(text.size(), kOrderTextMax);
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_EQ(text.substr(0, 4), "G xx");
    EXPECT_EQ(text[text.size() - tail.size() - 1], ' ');
    ASSERT_EQ(StoredOrder().size(), 1u);
    EXPECT_EQ(StoredOrder()[0].text, text);

    // The limit is the store's: one byte more does not fit a row.
    TString fits(std::string(kOrderTextMax, 'y').c_str());
    TString over(std::string(kOrderTextMax + 1, 'y').c_str());
    for (const TString* t : {&fits, &over}) {
        ASSERT_EQ(till.order.AddNew(), 1);
        ExchangeText(kOrderText, const_cast<TString&>(*t), till.order.GetRecordset(), 1);
        EXPECT_EQ(till.order.Update(), t == &fits ? 1 : 0) << t->Length();
    }
}

TEST_F(SaleTest, QuantitiesAndTheSum) {
    struct Case {
        double number;
        QuantityCheck check;
        int32_t count;
    } cases[] = {
        {1, QuantityCheck::kWhole, 1},
        {2.9, QuantityCheck::kWhole, 2},
        {0.5, QuantityCheck::kZero, 0},
        {0, QuantityCheck::kZero, 0},
        {-0.5, QuantityCheck::kZero, 0},
        {-1, QuantityCheck::kOutOfRange, 0},
        {2147483647.9, QuantityCheck::kWhole, 2147483647},
        {2147483648.0, QuantityCheck::kOutOfRange, 0},
        {1e300, QuantityCheck::kOutOfRange, 0},
    };
    for (const Case& c : cases) {
        int32_t count = 0;
        EXPECT_EQ(CheckQuantity(c.number, count), c.check) << c.number;
        EXPECT_EQ(count, c.count) << c.number;
    }
    EXPECT_EQ(SumAfterChange(50, 20, 30), 60);
    EXPECT_EQ(SumAfterChange(10, 25, 5), 5);  // the old amount takes it to 0, not below
    EXPECT_EQ(SumAfterChange(10, 25, 0), 0);
}

TEST_F(SaleTest, ChangingAndDeletingALine) {
    Open();
    OrderLine tea = Add(1, 1, 2);
    OrderLine coffee = Add(2, 1, 1);
    till.state.currentGroup = TString();  // the text takes the group selected now
    LineOutcome changed =
        ChangeOrderLine(till, static_cast<uint32_t>(tea.uid), *FindSaleItem(till, 1, 1), 5);
    ASSERT_EQ(changed.status, LineOutcome::Status::kStored);
    EXPECT_STREQ(changed.line.text.CStr(), " Чай чашка 5шт. 125.00"_w);
    std::optional<OrderLine> found = FindOrderLine(till, static_cast<uint32_t>(tea.uid));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->count, 5);
    EXPECT_STREQ(found->text.CStr(), changed.line.text.CStr());
    EXPECT_EQ(DeleteOrderLine(till, static_cast<uint32_t>(coffee.uid)), Status::kDone);
    EXPECT_FALSE(FindOrderLine(till, static_cast<uint32_t>(coffee.uid)));
    // The last row.
    EXPECT_EQ(DeleteOrderLine(till, static_cast<uint32_t>(tea.uid)), Status::kDone);
    EXPECT_TRUE(StoredOrder().empty());
    EXPECT_EQ(DeleteOrderLine(till, static_cast<uint32_t>(tea.uid)), Status::kNothingDone);
}

// The stock and sold counts, the journal, the warning and the totals of one payment.
TEST_F(SaleTest, PayingSellsEveryLine) {
    Open();
    Add(2, 2, 2);   // Кофе двойной: stock 4 to 2 with MIN_COUNT 2: warned
    Add(1, 2, 1);   // Чай чайник: stock 3 to 2: warned
    Add(1, 1, 12);  // Чай чашка: stock 10 to -2: warned with its minus sign
    Add(2, 1, 1);   // Кофе чашка: stock 65537 to 65536: a full count, not low
    uint32_t moment = kTestNow - 60;
    m_clock.Set(moment);
    PaymentOutcome paid = PayOrder(till);
    EXPECT_EQ(paid.status, PaymentOutcome::Status::kPaid);
    EXPECT_EQ(paid.lines, 4);
    EXPECT_DOUBLE_EQ(paid.total, 2 * 35.5 + 60 + 12 * 25 + 19.99);
    // The store keeps the lines in goods order, so the warning follows it.
    EXPECT_STREQ(
        paid.warning.CStr(),
        "товара: Чай осталось: 2\r\nтовара: Чай осталось: -2\r\nтовара: Кофе осталось: 2\r\n"_w);
    EXPECT_EQ(CountsOf(1).stock, (std::array<int32_t, 3>{-2, 2, 0}));
    EXPECT_EQ(CountsOf(1).sold, (std::array<int32_t, 3>{12, 1, 0}));
    EXPECT_EQ(CountsOf(2).stock, (std::array<int32_t, 3>{65536, 2, 2}));
    EXPECT_EQ(CountsOf(2).sold, (std::array<int32_t, 3>{1, 2, 0}));

    // One journal row per line, all at the moment of the payment, money taken in (uid 1).
    std::vector<std::string> journal;
    for (const JournalRow& row : Journal()) {
        EXPECT_EQ(row.time, static_cast<int32_t>(moment));
        EXPECT_EQ(row.uid, 1);
        EXPECT_EQ(row.type, 0);
        journal.push_back(std::to_string(row.id) + " " + row.name + " " +
                          std::to_string(row.level) + " " + MoneyText(row.price).CStr() + " x" +
                          std::to_string(row.count));
    }
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "1 "s + "Чай"_w + " 1 25.00 x12", "1 "s + "Чай"_w + " 2 60.00 x1",
                           "2 "s + "Кофе"_w + " 1 19.99 x1", "2 "s + "Кофе"_w + " 2 35.50 x2"}));

    EXPECT_TRUE(StoredOrder().empty());
    EXPECT_TRUE(paid.booked);
    EXPECT_EQ(Setting(kKeyCash), "450.99");
    EXPECT_EQ(Setting(kKeySales), "450.99");
    EXPECT_EQ(Setting(kKeyDaySales), "450.99");
    EXPECT_STREQ(MoneyText(paid.totals.cash).CStr(), "450.99");
}

// The rows a payment changes are kept in the unit's journal together, flushed once: a payment
// of many lines flushes no more often than one of a single line.
TEST_F(SaleTest, APaymentOfManyLinesFlushesAsOftenAsOneOfOne) {
    Open();
    auto flushesOfPayment = [&](int32_t lines) {
        testing_support::SetFault(testing_support::Fault::kNone, 0);
        PaymentOutcome paid = PayOrder(till);
        EXPECT_EQ(paid.status, PaymentOutcome::Status::kPaid);
        EXPECT_EQ(paid.lines, lines);
        const std::string& kinds = testing_support::FaultStepKinds();
        return std::count(kinds.begin(), kinds.end(), 's') +
               std::count(kinds.begin(), kinds.end(), 'd');
    };
    Add(1, 1, 1);
    flushesOfPayment(
        1);  // the first payment makes the side file of the receipts, flushing its folder
    Add(1, 1, 1);
    const auto one = flushesOfPayment(1);
    Add(1, 1, 1);
    Add(1, 2, 1);
    Add(2, 1, 1);
    Add(2, 2, 1);
    Add(3, 1, 1);
    EXPECT_EQ(flushesOfPayment(5), one);
    EXPECT_EQ(CountsOf(1).sold, (std::array<int32_t, 3>{3, 1, 0}));
    EXPECT_EQ(CountsOf(2).sold, (std::array<int32_t, 3>{1, 1, 0}));
    EXPECT_EQ(Journal().size(), 7u);
}

// The warning compares the whole new stock count with MIN_COUNT: at or below it warns, above it
// does not, and a count past 16 bits is not read as its low half.
TEST_F(SaleTest, TheLowStockWarningAtTheMinimum) {
    struct Case {
        int32_t stock;
        int32_t minimum;
        const char* warning;
    } cases[] = {
        {3, 2, "товара: Сок осталось: 2\r\n"_w},
        {4, 2, ""},
        {65538, 2, ""},  // 65 537 left: its low 16 bits would read 1
        {5, 4, "товара: Сок осталось: 4\r\n"_w},
        {0, 2, "товара: Сок осталось: -1\r\n"_w},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stock);
        AddGoods({{20, "G", "Сок"_w, {"x", "", ""}, {1, 0, 0}, {c.stock, 0, 0}}});
        SetSetting(kKeyMinimumStock, TVariant(static_cast<long>(c.minimum)));
        Open();
        Add(20, 1, 1);
        EXPECT_STREQ(PayOrder(till).warning.CStr(), c.warning);
        till.Close();
        TWcConnection goods;
        goods.Connect(kBuildBackend, kDatabaseName, kGoodsTable, "", "");
        goods.OpenTable();
        TVariant key(20L);
        ASSERT_EQ(goods.Find(&key, kGoodsId, 0, 0), 1);
        goods.Delete();
    }
}

// Lines as an earlier run left them: a level stored as 0 or 4 sells from level 1 and keeps its
// level in the journal; a line whose goods row is gone is journalled with its own text and moves
// no stock and no money.
TEST_F(SaleTest, OddLinesAreSoldAsTheyAreStored) {
    StoreLine({1, "a", 0, 25, 1, 1});
    StoreLine({1, "b", 4, 25, 1, 2});
    StoreLine({9, "gone goods 1шт. 7.00"_w, 1, 7, 1, 3});
    Open();
    PaymentOutcome paid = PayOrder(till);
    EXPECT_EQ(paid.lines, 3);
    EXPECT_DOUBLE_EQ(paid.total, 50);
    EXPECT_EQ(CountsOf(1).stock, (std::array<int32_t, 3>{8, 3, 0}));
    std::vector<JournalRow> journal = Journal();
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[0].level, 0);
    EXPECT_EQ(journal[1].level, 4);
    EXPECT_EQ(journal[2].id, 9);
    EXPECT_EQ(journal[2].name, "gone goods 1шт. 7.00"_w);
    EXPECT_EQ(Setting(kKeyCash), "50.00");
}

TEST_F(SaleTest, AJournalNameIsShortenedToItsSlot) {
    AddGoods({{8, "G", std::string(200, 'n'), {"x", "", ""}, {1, 0, 0}, {5, 0, 0}}});
    Open();
    Add(8, 1, 1);
    PayOrder(till);
    ASSERT_EQ(Journal().size(), 1u);
    EXPECT_EQ(Journal()[0].name, std::string(kJournalTextMax, 'n'));
}

TEST_F(SaleTest, ATotalOfZeroBooksNothing) {
    SetSetting(kKeyDayStarted, TVariant(static_cast<long>(kTestNow - 86400)));
    Open();
    Add(3, 1, 2);  // a price of 0
    PaymentOutcome paid = PayOrder(till);
    EXPECT_EQ(paid.lines, 1);
    EXPECT_FALSE(paid.booked);
    EXPECT_EQ(Setting(kKeyCash), "0.00");
    // Not even the day rolls over: no money total changes.
    EXPECT_EQ(Setting(kKeyDayStarted), std::to_string(kTestNow - 86400));
    EXPECT_EQ(CountsOf(3).stock[0], -1);  // 1 less 2
}

// Settings that cannot be opened: the payment is refused before anything changes, so the order
// can be paid once they open again.
TEST_F(SaleTest, PaymentWithoutSettingsChangesNothing) {
    Open();
    Add(1, 1, 1);
    std::filesystem::remove(SettingsFile());
    std::filesystem::create_directories(SettingsFile());
    PaymentOutcome refused = PayOrder(till);
    EXPECT_EQ(refused.status, PaymentOutcome::Status::kSettingsUnavailable);
    EXPECT_EQ(StoredOrder().size(), 1u);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(CountsOf(1).stock[0], 10);
    std::filesystem::remove(SettingsFile());
    EXPECT_EQ(PayOrder(till).lines, 1);
}

TEST_F(SaleTest, CancellingEmptiesTheOrder) {
    Open();
    Add(1, 1, 1);
    Add(2, 1, 1);
    EXPECT_EQ(CancelOrder(till), Status::kDone);
    EXPECT_TRUE(StoredOrder().empty());
    EXPECT_EQ(CountsOf(1).stock[0], 10);
    EXPECT_TRUE(Journal().empty());
}

// An order outlives a restart: its lines come back highest uid first with their total, new lines
// are numbered above them, and paying sells them all.
TEST_F(SaleTest, AnOrderIsRestoredAfterARestart) {
    StoreLine({1, "Чай 1шт. 25.00"_w, 1, 25, 1, 3});
    StoreLine({2, "Кофе 2шт. 39.98"_w, 1, 19.99, 2, 7});
    StoreLine({1, "Чай 1шт. 25.00"_w, 1, 25, 1, 5});
    Open();
    EXPECT_EQ(till.state.nextLineUid, 8);
    std::vector<OrderLine> lines = ReadOrder(till);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].uid, 7);
    EXPECT_EQ(lines[1].uid, 5);
    EXPECT_EQ(lines[2].uid, 3);
    EXPECT_STREQ(lines[0].text.CStr(), "Кофе 2шт. 39.98"_w);
    EXPECT_STREQ(MoneyText(OrderTotal(lines)).CStr(), "89.98");
    EXPECT_EQ(Add(1, 1, 1).uid, 8);
    PaymentOutcome paid = PayOrder(till);
    EXPECT_EQ(paid.lines, 4);
    EXPECT_STREQ(MoneyText(paid.total).CStr(), "114.98");
    EXPECT_EQ(CountsOf(1).sold[0], 3);

    till.Close();
    ASSERT_EQ(till.Open(), Status::kDone);
    EXPECT_EQ(till.state.nextLineUid, 1);  // an empty order numbers from 1 again
}

// The order's sum is the core's: every change of the order keeps it, as the window shows it
// (its money text read back), a payment above 0 and a cancellation set it to 0, and a restart
// sums the stored lines again.
TEST_F(SaleTest, TheOrdersSumFollowsEveryChangeOfTheOrder) {
    Open();
    auto sum = [&] { return std::string(MoneyText(till.state.orderSum).CStr()); };
    OrderLine tea = Add(1, 1, 2);  // 50.00
    EXPECT_EQ(sum(), "50.00");
    Add(2, 1, 3);  // 59.97
    EXPECT_EQ(sum(), "109.97");
    std::optional<SaleItem> item = FindSaleItem(till, 1, 1);
    ASSERT_TRUE(item);
    ASSERT_EQ(ChangeOrderLine(till, static_cast<uint32_t>(tea.uid), *item, 1).status,
              LineOutcome::Status::kStored);
    EXPECT_EQ(sum(), "84.97");
    till.Close();
    ASSERT_EQ(till.Open(), Status::kDone);
    EXPECT_EQ(sum(), "84.97");
    ASSERT_EQ(DeleteOrderLine(till, static_cast<uint32_t>(tea.uid)), Status::kDone);
    EXPECT_EQ(sum(), "59.97");
    ASSERT_EQ(CancelOrder(till), Status::kDone);
    EXPECT_EQ(sum(), "0.00");
    Add(2, 2, 1);
    EXPECT_EQ(PayOrder(till).status, PaymentOutcome::Status::kPaid);
    EXPECT_EQ(sum(), "0.00");
    // A change that is not stored leaves the sum as it was.
    Add(1, 1, 1);
    testing_support::SetWriteBudget(0);
    EXPECT_EQ(AddOrderLine(till, *item, 4).status, LineOutcome::Status::kNotStored);
    EXPECT_EQ(CancelOrder(till), Status::kNothingDone);
    testing_support::SetWriteBudget(-1);
    EXPECT_EQ(sum(), "25.00");
}

// Opening a till that is open already closes it first: nothing points at the database it had
// (sanitizers see any that does), and the till goes on as a fresh start would.
TEST_F(SaleTest, OpeningAnOpenTillAgainIsHarmless) {
    Open();
    Add(1, 1, 2);
    ASSERT_EQ(till.Open(), Status::kDone);
    ASSERT_EQ(till.Open(), Status::kDone);
    EXPECT_EQ(till.order.GetDatabase(), till.goods.GetDatabase());
    EXPECT_EQ(till.state.nextLineUid, 2);
    EXPECT_STREQ(MoneyText(till.state.orderSum).CStr(), "50.00");
    PaymentOutcome paid = PayOrder(till);
    EXPECT_EQ(paid.status, PaymentOutcome::Status::kPaid);
    EXPECT_EQ(paid.lines, 1);
    EXPECT_EQ(CountsOf(1).stock[0], 8);
}

// While another program holds the goods table, the till opens without it and says so; the
// payment then books nothing at all -- no journal row, no emptied order, no money -- until the
// table can be opened again, when the next payment opens it and sells the order once.
TEST_F(SaleTest, WhileTheGoodsTableIsHeldNothingIsSold) {
    Open();
    Add(1, 1, 2);
    Add(2, 1, 1);
    till.Close();
    const std::string goods = (Dir() / "FlashDisk/brelmot_db/[main_goods].$tab$").string();
    platform::FileHandle holder = platform::kNoFile;
    ASSERT_EQ(platform::OpenFile(goods, platform::kAccessReadWrite, platform::kOpenExisting,
                                 platform::kShareNone, holder),
              0);
    EXPECT_EQ(till.Open(), Status::kNothingDone);
    ASSERT_EQ(till.TablesNotOpen().size(), 1u);
    EXPECT_STREQ(till.TablesNotOpen()[0].CStr(), kGoodsTable);
    EXPECT_EQ(PayOrder(till).status, PaymentOutcome::Status::kNotBooked);
    EXPECT_EQ(StoredOrder().size(), 2u);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(Setting(kKeyCash), "0.00");
    platform::CloseFile(holder);

    PaymentOutcome paid = PayOrder(till);
    EXPECT_EQ(paid.status, PaymentOutcome::Status::kPaid);
    EXPECT_EQ(paid.lines, 2);
    EXPECT_TRUE(till.TablesNotOpen().empty());
    EXPECT_EQ(Journal().size(), 2u);
    EXPECT_EQ(CountsOf(1).stock[0], 8);
    EXPECT_EQ(Setting(kKeyCash), "69.99");
}

}  // namespace
