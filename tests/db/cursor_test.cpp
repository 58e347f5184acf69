/*
 * Runs the table cursor against a small store on disk: connecting, moving, searching, adding,
 * changing and deleting rows. Field values pass through the exchange functions, whose last
 * argument is 1 to write into the current record and 0 to read from it. A new row takes AddNew,
 * then the writing exchanges, then Update; reading needs a row that a move, a Find or OpenTable
 * has loaded. The goods cursor owns the database, and the order and journal cursors attach to it.
 */
#include "db/cursor.h"

#include <gtest/gtest.h>

#include "db/exchange.h"
#include "foundation/cp1251.h"
#include "tests/support/store_fixture.h"

namespace {

using testing_support::StoreTest;

// The tests address columns by position, here 0 for id to 3 for modify, so a column put in between
// shifts the numbers used further down.
const testing_support::ColumnList kGoods = {
    {"id", 3}, {"groupName", 8}, {"price1", 5}, {"modify", 1}};
const testing_support::ColumnList kOrder = {{"id", 3},
                                            {"realisationName", 8},
                                            {"realisationIndex", 3},
                                            {"realisationPrice", 5},
                                            {"realisationCount", 3},
                                            {"uid", 3},
                                            {"type", 3}};
const testing_support::ColumnList kJournal = {{"dt_rel", 3},
                                              {"id", 3},
                                              {"realisationName", 8},
                                              {"realisationIndex", 3},
                                              {"realisationPrice", 5},
                                              {"realisationCount", 3},
                                              {"uid", 3},
                                              {"type", 3}};

// Gives each test a fresh store with three empty tables and an open goods cursor. m_order stays
// unattached until a test needs it.
class CursorTest : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        MakeStore({{"[goods]", kGoods}, {"[order]", kOrder}, {"[journal]", kJournal}});
        ASSERT_EQ(m_goods.Connect(kBackendTextStore, "D", "[goods]", "", ""), 1);
        ASSERT_EQ(m_goods.OpenTable(), 1);
    }
    void TearDown() override {
        // The borrower lets go before the owner closes the database. Disconnect also runs here on
        // an m_order that was never attached or is already disconnected.
        m_order.Disconnect();
        m_goods.Disconnect();
        StoreTest::TearDown();
    }
    // Leaves the modify column unset.
    void AddGoods(int32_t id, const char* group, double price) {
        ASSERT_EQ(m_goods.AddNew(), 1);
        TString g(group);
        ASSERT_EQ(ExchangeLong(0, id, m_goods.GetRecordset(), 1), 1);
        ASSERT_EQ(ExchangeText(1, g, m_goods.GetRecordset(), 1), 1);
        ASSERT_EQ(ExchangeDouble(2, price, m_goods.GetRecordset(), 1), 1);
        ASSERT_EQ(m_goods.Update(), 1);
    }
    int32_t CurrentId() {
        // No test stores the id -1, so an exchange that leaves the variable alone cannot pass for
        // a row.
        int32_t id = -1;
        ExchangeLong(0, id, m_goods.GetRecordset(), 0);
        return id;
    }
    TWcConnection m_goods;
    TWcConnection m_order;
};

// Needs no store, hence no fixture. An unconnected cursor is at both ends at once, so a loop that
// runs until IsEOF stops before its first pass.
TEST(TWcConnection, EverythingFailsBeforeConnect) {
    TWcConnection cursor;
    TVariant key(1L);
    EXPECT_EQ(cursor.IsConnected(), 0);
    EXPECT_EQ(cursor.OpenTable("[t]"), 0);
    EXPECT_EQ(cursor.MoveFirst(), 0);
    EXPECT_EQ(cursor.MoveNext(), 0);
    EXPECT_EQ(cursor.AddNew(), 0);
    EXPECT_EQ(cursor.Update(), 0);
    EXPECT_EQ(cursor.Delete(), 0);
    EXPECT_EQ(cursor.ClearTable(), 0);
    EXPECT_EQ(cursor.Find(&key, 0, 0, 0), 0);
    EXPECT_EQ(cursor.GetRecordCount(), 0);
    EXPECT_EQ(cursor.IsEOF(), 1);
    EXPECT_EQ(cursor.IsBOF(), 1);
    int32_t v = 0;
    EXPECT_EQ(ExchangeLong(0, v, cursor.GetRecordset(), 0), 0);
}

TEST_F(CursorTest, AFailedConnectDropsItsParameters) {
    TWcConnection cursor;
    EXPECT_EQ(cursor.Connect(kBackendTextStore, "Missing", "[goods]", "", ""), 0);
    TString table;
    EXPECT_EQ(cursor.GetTableName(table), 0);
    // This store and table do exist, as SetUp connected to them, so it is the backend number 5
    // that is refused.
    EXPECT_EQ(cursor.Connect(5, "D", "[goods]", "", ""), 0);
}

TEST_F(CursorTest, OpenTableLoadsTheFirstRow) {
    // The higher id goes in first: loading 3 shows that the table is ordered by id and not by
    // insertion.
    AddGoods(15, "B", 1);
    AddGoods(3, "A", 2);
    ASSERT_EQ(m_goods.OpenTable("[goods]"), 1);
    int32_t id = 0;
    EXPECT_EQ(ExchangeLong(0, id, m_goods.GetRecordset(), 0), 1);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(m_goods.GetFieldIndex("price1"), 2);
    EXPECT_EQ(ExchangeLong(9, id, m_goods.GetRecordset(), 0), 0);  // no such column
}

TEST_F(CursorTest, FindInEachMode) {
    // In table order the rows are 3 "Молоко", 8 "Хлеб" and 15 "Молоко", at indexes 0, 1 and 2.
    // Mode 1 searches onward from the start index, so "Молоко" gives id 3 from index 0 but id 15
    // from index 1.
    for (int32_t id : {15, 3, 8}) AddGoods(id, id == 8 ? "Хлеб"_w : "Молоко"_w, id);
    struct Case {
        TVariant key;
        int32_t column;
        int mode;
        int32_t start;
        int found;
        int32_t id;
    };
    // With match mode 1 the beginning of a text is enough and case does not count: "хл" finds
    // "Хлеб".
    TVariant prefix("хл"_w);
    prefix.SetMatchMode(1);
    const Case cases[] = {
        {TVariant(8L), 0, 0, 0, 1, 8},
        {TVariant(9L), 0, 0, 0, 0, -1},
        {TVariant(3L), 0, 0, 0, 1, 3},
        {TVariant(15L), 0, 0, 0, 1, 15},
        {TVariant("Молоко"_w), 1, 1, 0, 1, 3},
        {TVariant("Молоко"_w), 1, 1, 1, 1, 15},
        {prefix, 1, 1, 0, 1, 8},
        {TVariant("Сыр"_w), 1, 1, 0, 0, -1},
        {TVariant(8L), 0, 2, 0, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_goods.Find(&c.key, c.column, c.mode, c.start), c.found)
            << c.key.ToText().CStr();
        // The -1 in the rows that expect no match is only a filler and is not compared.
        if (c.found) {
            EXPECT_EQ(CurrentId(), c.id);
        }
    }
    EXPECT_EQ(m_goods.Find(nullptr, 0, 0, 0), 0);
}

TEST_F(CursorTest, LinearFindOnAnOrderColumnTakesTheLowestIndex) {
    ASSERT_EQ(m_order.Attach(m_goods.GetDatabase()), 1);
    ASSERT_EQ(m_order.OpenTable("[order]"), 1);
    // Two rows carry uid 9, ids 2 and 3. The search from index 0 has to stop at the first of them.
    const int32_t rows[][2] = {{1, 7}, {2, 9}, {3, 9}};  // id, uid
    for (auto& row : rows) {
        ASSERT_EQ(m_order.AddNew(), 1);
        int32_t id = row[0], uid = row[1];
        ExchangeLong(0, id, m_order.GetRecordset(), 1);
        ExchangeLong(5, uid, m_order.GetRecordset(), 1);
        ASSERT_EQ(m_order.Update(), 1);
    }
    TVariant uid(9L);
    EXPECT_EQ(m_order.Find(&uid, 5, 1, 0), 1);
    int32_t id = 0;
    ExchangeLong(0, id, m_order.GetRecordset(), 0);
    EXPECT_EQ(id, 2);
    // Disconnecting the borrower leaves the owner's database open.
    m_order.Disconnect();
    EXPECT_EQ(m_goods.IsConnected(), 1);
    EXPECT_EQ(m_goods.MoveFirst(), 0);  // goods is empty here, but still usable
}

TEST_F(CursorTest, NewRowsTakeUnsetColumnsFromTheRowLastLoaded) {
    TWcConnection journal;
    ASSERT_EQ(journal.Attach(m_goods.GetDatabase()), 1);
    ASSERT_EQ(journal.OpenTable("[journal]"), 1);
    ASSERT_EQ(journal.AddNew(), 1);
    int32_t type = 77, when = 100;
    ExchangeLong(0, when, journal.GetRecordset(), 1);
    ExchangeLong(7, type, journal.GetRecordset(), 1);
    ASSERT_EQ(journal.Update(), 1);
    // Loads the row with type 77, whose values the next AddNew starts from.
    ASSERT_EQ(journal.MoveFirst(), 1);
    ASSERT_EQ(journal.AddNew(), 1);
    for (int32_t column = 0; column <= 6; ++column) {
        int32_t value = 200 + column;
        // Columns 2 and 4 hold a text and a double, so they get no integer. Column 7 lies beyond
        // the loop and is the one left unset on purpose.
        if (column == 2 || column == 4) continue;
        ExchangeLong(column, value, journal.GetRecordset(), 1);
    }
    ASSERT_EQ(journal.Update(), 1);
    ASSERT_EQ(journal.MoveLast(), 1);
    int32_t got = 0;
    ExchangeLong(7, got, journal.GetRecordset(), 0);
    EXPECT_EQ(got, 77);
}

TEST_F(CursorTest, DeletingTheOnlyRowEmptiesTheTableAndReportsNoRow) {
    AddGoods(1, "A", 1);
    ASSERT_EQ(m_goods.MoveFirst(), 1);
    // The row is gone although the result is 0: the return value tells whether a row is loaded
    // after the deletion, and here none is left.
    EXPECT_EQ(m_goods.Delete(), 0);
    EXPECT_EQ(m_goods.GetRecordCount(), 0);
    EXPECT_EQ(m_goods.IsEOF(), 1);
    EXPECT_EQ(std::filesystem::file_size(TableFile("[goods]")), 0u);
}

TEST_F(CursorTest, WalkingAndExchangingDisplayTexts) {
    AddGoods(1, "A", 12.5);
    AddGoods(2, "B", 19.99);
    ASSERT_EQ(m_goods.MoveFirst(), 1);
    TVariant flag;
    // No AddNew comes before this, so Update writes the change back to the row that MoveFirst
    // loaded.
    flag.SetByte(1);
    ASSERT_EQ(ExchangeValue(3, flag, m_goods.GetRecordset(), 1), 1);
    ASSERT_EQ(m_goods.Update(), 1);
    TString text;
    ExchangeText(2, text, m_goods.GetRecordset(), 0);
    EXPECT_STREQ(text.CStr(), "12.50");
    ExchangeText(3, text, m_goods.GetRecordset(), 0);
    EXPECT_STREQ(text.CStr(), "true");
    ExchangeText(0, text, m_goods.GetRecordset(), 0);
    EXPECT_STREQ(text.CStr(), "1");
    // Stepping back from the first row fails but keeps that row loaded, whereas MoveNext from the
    // last row also moves the cursor to the end.
    EXPECT_EQ(m_goods.MovePrev(), 0);
    EXPECT_EQ(CurrentId(), 1);
    EXPECT_EQ(m_goods.MoveNext(), 1);
    EXPECT_EQ(m_goods.MoveNext(), 0);
    EXPECT_EQ(m_goods.IsEOF(), 1);
    int seen = 0;
    // The cursor stands at the end here; MoveFirst brings it back, or the loop would count
    // nothing.
    for (m_goods.MoveFirst(); !m_goods.IsEOF(); m_goods.MoveNext()) ++seen;
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(m_goods.ClearTable(), 1);
    EXPECT_EQ(m_goods.GetRecordCount(), 0);
}

TEST_F(CursorTest, DateTimesAreStoredAsUtcSeconds) {
    AddGoods(1, "A", 0);
    TWcConnection journal;
    ASSERT_EQ(journal.Attach(m_goods.GetDatabase()), 1);
    ASSERT_EQ(journal.OpenTable("[journal]"), 1);
    ASSERT_EQ(journal.AddNew(), 1);
    TDateTimeParts when{2005, 11, 7, 3, 0, 0, 0};  // the fixture's zone is UTC+3
    ASSERT_EQ(ExchangeDateTime(0, when, journal.GetRecordset(), 1), 1);
    ASSERT_EQ(journal.Update(), 1);
    ASSERT_EQ(journal.MoveFirst(), 1);
    int32_t seconds = 0;
    ExchangeLong(0, seconds, journal.GetRecordset(), 0);
    // 03:00 local time on 7 November 2005 is 00:00 UTC, 13094 whole days after the start of 1970:
    // 13094 * 86400 = 1131321600. Reading it back adds the three hours again.
    EXPECT_EQ(seconds, 1131321600);
    TDateTimeParts back;
    ExchangeDateTime(0, back, journal.GetRecordset(), 0);
    EXPECT_EQ(back.hour, 3);
    EXPECT_EQ(back.day, 7);
}

}  // namespace
