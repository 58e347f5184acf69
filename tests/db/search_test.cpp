// The cursor's Find on the table store searches over the table's bytes (the rows' keys kept in
// memory, the rows read in large blocks). Whatever the table holds (twin keys, rows whose key
// changed in place, damaged rows) and whatever changed it since (the same cursor, another one),
// each Find must end as comparing row by row through the recordset ends: the same result, the
// cursor on the same row, the same values loaded.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "db/cursor.h"
#include "db/exchange.h"
#include "db/operation.h"
#include "foundation/cp1251.h"
#include "tests/support/store_fixture.h"

namespace {

using testing_support::StoreTest;

// id, group name, price, flag: 72-byte rows.
const testing_support::ColumnList kGoods = {
    {"id", 3}, {"groupName", 8}, {"price1", 5}, {"modify", 1}};
constexpr uint32_t kWidth = 72;
// A group name so long that the price and the flag no longer fit after it: such a row's group
// reads, but the whole row does not.
const std::string kTooLong(59, 'L');

// A cursor that finds by comparing row by row, as TWcDatabase::Find does for any backend that
// does not search for it.
class RowByRowCursor : public TWcConnection {
  public:
    int FindRowByRow(const TVariant* key, int32_t column, int mode, int32_t start) {
        m_searchKey = key;
        m_keyColumn = column;
        int32_t found = BinarySearch(static_cast<uint32_t>(GetRecordCount()), mode,
                                     static_cast<uint32_t>(start < 0 ? 0 : start));
        Fetch(0);
        m_searchKey = nullptr;
        m_keyColumn = 0;
        return found >= 0 ? 1 : 0;
    }
};

// What a Find leaves: its result, the current row and what reading the row gives.
struct Outcome {
    int result;
    int32_t position;
    int idRead, groupRead, priceRead;
    int32_t id;
    std::string group;
    double price;

    bool operator==(const Outcome&) const = default;
};

Outcome After(TWcDatabase& cursor, int result) {
    Outcome o{result, cursor.GetRecordset()->GetPosition(), 0, 0, 0, -1, "", 0};
    IRecordset* rs = cursor.GetRecordset();
    TString group;
    o.idRead = ExchangeLong(0, o.id, rs, 0);
    o.groupRead = ExchangeText(1, group, rs, 0);
    o.priceRead = ExchangeDouble(2, o.price, rs, 0);
    o.group = group.CStr();
    return o;
}

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << "{result " << o.result << ", row " << o.position << ", id " << o.id << " ("
               << o.idRead << "), group '" << o.group << "' (" << o.groupRead << "), price "
               << o.price << " (" << o.priceRead << ")}";
}

class StoreSearchTest : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        MakeStore({{"[goods]", kGoods}});
        ASSERT_EQ(m_fast.Connect(kBackendTextStore, "D", "[goods]", "", ""), 1);
        ASSERT_EQ(m_fast.OpenTable(), 1);
        ASSERT_EQ(m_slow.Attach(m_fast.GetDatabase()), 1);
        ASSERT_EQ(m_slow.OpenTable("[goods]"), 1);
    }
    void TearDown() override {
        m_slow.Disconnect();
        m_fast.Disconnect();
        StoreTest::TearDown();
    }

    static void Write(TWcDatabase& cursor, int32_t id, const std::string& group, double price) {
        IRecordset* rs = cursor.GetRecordset();
        TString g(group.c_str());
        ExchangeLong(0, id, rs, 1);
        ExchangeText(1, g, rs, 1);
        ExchangeDouble(2, price, rs, 1);
    }
    void Add(int32_t id, const std::string& group, double price) {
        ASSERT_EQ(m_fast.AddNew(), 1);
        Write(m_fast, id, group, price);
        ASSERT_EQ(m_fast.Update(), 1);
    }
    // Rewrites slots in the file behind both cursors' backs; both open the table afresh.
    void Damage(const std::vector<std::pair<int, std::string>>& slots) {
        std::string bytes = ReadAll(TableFile("[goods]"));
        for (const auto& [row, tail] : slots) bytes.replace(row * kWidth + 4, tail.size(), tail);
        WriteAll(TableFile("[goods]"), bytes);
        ASSERT_EQ(m_fast.OpenTable("[goods]"), 1);
        ASSERT_EQ(m_slow.OpenTable("[goods]"), 1);
    }

    // Both cursors from the same row, one searching over the bytes, the other row by row.
    void ExpectSameFind(const TVariant& key, int32_t column, int mode, int32_t start,
                        int32_t from) {
        m_fast.MoveTo(from);
        m_slow.MoveTo(from);
        Outcome fast = After(m_fast, m_fast.Find(&key, column, mode, start));
        Outcome slow = After(m_slow, m_slow.FindRowByRow(&key, column, mode, start));
        EXPECT_EQ(fast, slow) << "key " << key.ToText().CStr() << " (type " << key.GetType()
                              << "), column " << column << ", mode " << mode << ", start " << start
                              << ", from row " << from;
    }

    TWcConnection m_fast;
    RowByRowCursor m_slow;
};

TEST_F(StoreSearchTest, FindLandsWhereComparingRowByRowLands) {
    std::mt19937 random(7);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const std::string groups[] = {"A", "B", "Молоко"_w, "молоко"_w, kTooLong};
    // Twin ids, groups in runs (and coming back), three rows damaged.
    for (int i = 0; i < 60; ++i) Add(pick(40), groups[i / 7 % 4], pick(500) / 4.0);
    Damage({{5, std::string(kWidth - 4, 'x')},         // only the id reads: the group has no end
            {17, kTooLong + std::string(1, '\0')},     // the group reads, the whole row does not
            {18, kTooLong + std::string(1, '\0')},     // (twice, side by side)
            {40, groups[1] + std::string(1, '\0')}});  // another group, the row intact

    TVariant prefix("МОЛ"_w);
    prefix.SetMatchMode(1);
    auto key = [&]() -> TVariant {
        switch (pick(6)) {
            case 0:
                return TVariant(static_cast<long>(pick(45)));
            case 1:
                return TVariant(pick(500) / 4.0);
            case 2:
                return TVariant(groups[pick(5)].c_str());
            case 3:
                return prefix;
            case 4:
                return TVariant("C");
            default: {
                TVariant flag(kVtByte);
                flag.SetByte(static_cast<char>(pick(2)));
                return flag;
            }
        }
    };
    for (int round = 0; round < 1500; ++round) {
        int32_t count = m_fast.GetRecordCount();
        ASSERT_GT(count, 0);
        ASSERT_EQ(count, m_slow.GetRecordCount());
        const int32_t starts[] = {-1, 0, pick(count + 1), count, count + 3};
        int32_t from = 1 + pick(count);
        switch (pick(5)) {
            case 0:
            case 1:  // by id, as the till finds goods
                ExpectSameFind(TVariant(static_cast<long>(pick(46))), 0, 0, 0, from);
                break;
            case 2:  // by group name, as the views do
                ExpectSameFind(TVariant(groups[pick(5)].c_str()), 1, 1, 0, from);
                break;
            default:
                ExpectSameFind(key(), pick(4), pick(5) == 0 ? 2 : pick(2), starts[pick(5)], from);
                break;
        }
        if (HasFailure()) return;
        // Now and then the table changes: through the searching cursor (its kept keys move
        // along), or a row rewritten through the other one (they are stale then).
        if (round % 10 != 9) continue;
        switch (pick(4)) {
            case 0:
                Add(pick(45), groups[pick(4)], pick(500) / 4.0);
                break;
            case 1:
                m_fast.MoveTo(1 + pick(count));
                m_fast.Delete();
                break;
            case 2:  // a new key in place: the rows are no longer in order
                m_fast.MoveTo(1 + pick(count));
                Write(m_fast, pick(45), groups[pick(4)], 1.5);
                m_fast.Update();  // refused over a damaged row that loads a too long group
                break;
            default:
                m_slow.MoveTo(1 + pick(count));
                Write(m_slow, pick(45), groups[pick(4)], 2.5);
                m_slow.Update();
                continue;  // the row count stays: no cursor opens afresh
        }
        ASSERT_EQ(m_slow.OpenTable("[goods]"), 1);
    }
}

TEST_F(StoreSearchTest, FindSeesWhatAnotherCursorWrote) {
    for (int32_t id : {3, 8, 15, 21}) Add(id, "A", id);
    TVariant eight(8L), nine(9L), groupB("B");
    ASSERT_EQ(m_slow.OpenTable("[goods]"), 1);
    ASSERT_EQ(m_fast.Find(&eight, 0, 0, 0), 1);  // the keys are in memory now
    ASSERT_EQ(m_slow.FindRowByRow(&eight, 0, 0, 0), 1);
    Write(m_slow, 9, "B", 9);
    ASSERT_EQ(m_slow.Update(), 1);

    EXPECT_EQ(m_fast.Find(&eight, 0, 0, 0), 0);
    EXPECT_EQ(m_fast.Find(&nine, 0, 0, 0), 1);
    EXPECT_EQ(m_fast.Find(&groupB, 1, 1, 0), 1);
    int32_t id = 0;
    ExchangeLong(0, id, m_fast.GetRecordset(), 0);
    EXPECT_EQ(id, 9);
    // A walk read ahead before the change reads the changed row too.
    std::vector<int32_t> ids;
    for (m_fast.MoveFirst(); !m_fast.IsEOF(); m_fast.MoveNext()) {
        ExchangeLong(0, id, m_fast.GetRecordset(), 0);
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{3, 9, 15, 21}));
    m_slow.MoveTo(4);
    Write(m_slow, 22, "A", 22);
    ASSERT_EQ(m_slow.Update(), 1);
    ids.clear();
    for (m_fast.MoveFirst(); !m_fast.IsEOF(); m_fast.MoveNext()) {
        ExchangeLong(0, id, m_fast.GetRecordset(), 0);
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{3, 9, 15, 22}));
}

// A unit rolled back writes the old bytes back behind every cursor's back: what any of them read
// or keeps of the table before stands no more.
TEST_F(StoreSearchTest, ARolledBackUnitIsSeenByEveryCursor) {
    for (int32_t id : {3, 8, 15, 21}) Add(id, "A", id);
    ASSERT_EQ(m_slow.OpenTable("[goods]"), 1);
    auto ids = [&] {
        std::vector<int32_t> seen;
        int32_t id = 0;
        for (m_fast.MoveFirst(); !m_fast.IsEOF(); m_fast.MoveNext()) {
            ExchangeLong(0, id, m_fast.GetRecordset(), 0);
            seen.push_back(id);
        }
        return seen;
    };
    TVariant eight(8L), nine(9L);
    {
        TOperation unit(m_slow.GetDatabase(), {});
        ASSERT_EQ(m_slow.MoveTo(2), 1);
        Write(m_slow, 9, "B", 9);
        ASSERT_EQ(m_slow.Update(), 1);
        EXPECT_EQ(ids(), (std::vector<int32_t>{3, 9, 15, 21}));
        EXPECT_EQ(m_fast.Find(&nine, 0, 0, 0), 1);
    }  // left without Commit: rolled back
    EXPECT_EQ(ids(), (std::vector<int32_t>{3, 8, 15, 21}));
    EXPECT_EQ(m_fast.Find(&nine, 0, 0, 0), 0);
    EXPECT_EQ(m_fast.Find(&eight, 0, 0, 0), 1);
}

}  // namespace
