/*
 * Takes a recordset over a text store table through adding, moving, overwriting, deleting and
 * closing. MoveTo counts rows from 1, while GetPosition counts from 0. A move picks the current
 * row and Fetch(-1) gives its values, so the tests fetch before they read or overwrite a row.
 * AddNew starts a pending row that Update writes and Delete drops. The last tests use a second
 * TDatabase on the fixture's store to see what closing either object does to the other.
 */
#include "db/recordset.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "db/database.h"
#include "tests/support/store_fixture.h"

namespace {

using testing_support::StoreTest;

class RecordsetTest : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Column 0 holds the key and column 1 the text; Add and CurrentKey rely on these indexes.
        MakeStore({{"[t]", {{"k", 3}, {"name", 8}}}});
        m_rs = OpenRecordset("[t]");
    }
    void TearDown() override {
        // The recordset goes before the fixture takes down the database it came from.
        m_rs.reset();
        StoreTest::TearDown();
    }
    // A failed ASSERT in here ends only this helper; the calling test runs on.
    void Add(int32_t k, const char* name) {
        ASSERT_EQ(m_rs->AddNew(), 1);
        m_rs->GetValue(0)->SetLong(k);
        m_rs->GetValue(1)->SetText(name);
        ASSERT_EQ(m_rs->Update(), 1);
    }
    void AddThree() {
        Add(1, "a");
        Add(2, "b");
        Add(3, "c");
    }
    // Gives -1 when there is no row to fetch, so no test row may use -1 as its key.
    int32_t CurrentKey() {
        TFields* f = m_rs->Fetch(-1);
        return f ? f->GetValue(0)->RawLong() : -1;
    }
    RecordsetPtr m_rs;
};

TEST(TScroll, PendingMoveCodes) {
    // Rows count from 0 here. The code tells how the wanted row is reached from the fetched one: 0
    // for an empty table, 1 for the next row, 5 for the one before, 2 for the first, 3 for the
    // last, 4 for a direct jump such as 0->3. First and last win even when nothing moves: 0->0
    // gives 2 and 4->4 of five rows gives 3, but 2->2 gives 4.
    struct Case {
        int32_t count, fetched, current;
        int code;
    } cases[] = {
        {0, 0, 0, 0}, {5, 0, 1, 1}, {5, 2, 1, 5}, {5, 0, 0, 2}, {5, 4, 4, 3},
        {5, 2, 2, 4}, {5, 0, 3, 4}, {5, 4, 0, 2}, {5, 1, 4, 3},
    };
    for (const Case& c : cases) {
        // A derived type sets the three positions directly, so no table is needed.
        struct Probe : TScroll {
            Probe(int32_t count, int32_t fetched, int32_t current) {
                m_count = count;
                m_fetched = fetched;
                m_current = current;
            }
        } scroll(c.count, c.fetched, c.current);
        // No case expects -1, so a result left unset would fail.
        int code = -1;
        int32_t row = -1;
        EXPECT_EQ(scroll.PendingMove(code, row), c.count);
        EXPECT_EQ(code, c.code) << c.count << " " << c.fetched << "->" << c.current;
        EXPECT_EQ(row, c.current);
    }
}

TEST_F(RecordsetTest, MovesOverThreeRows) {
    Add(1, "a");
    Add(2, "b");
    Add(3, "c");
    EXPECT_EQ(m_rs->GetRecordCount(), 3);
    // IsBOF is already 1 on the first row itself, not only before it.
    EXPECT_EQ(m_rs->IsBOF(), 1);
    EXPECT_EQ(m_rs->IsEOF(), 0);
    EXPECT_EQ(m_rs->MoveNext(), 1);
    EXPECT_EQ(m_rs->MoveNext(), 1);
    EXPECT_EQ(CurrentKey(), 3);
    // The step past the last row returns 0 yet still brings the recordset to its end. The refused
    // MoveTo calls below leave Current at 3.
    EXPECT_EQ(m_rs->MoveNext(), 0);
    EXPECT_EQ(m_rs->IsEOF(), 1);
    EXPECT_EQ(m_rs->Current(), 3);
    EXPECT_EQ(m_rs->MoveTo(0), 0);
    EXPECT_EQ(m_rs->MoveTo(4), 0);
    EXPECT_EQ(m_rs->Current(), 3);
    EXPECT_EQ(m_rs->MoveTo(3), 1);
    EXPECT_EQ(m_rs->GetPosition(), 2);
    EXPECT_EQ(CurrentKey(), 3);
    EXPECT_EQ(m_rs->MovePrev(), 1);
    EXPECT_EQ(CurrentKey(), 2);
    EXPECT_EQ(m_rs->MoveFirst(), 1);
    EXPECT_EQ(CurrentKey(), 1);
    EXPECT_EQ(m_rs->MovePrev(), 0);
    EXPECT_EQ(m_rs->MoveLast(), 1);
    EXPECT_EQ(CurrentKey(), 3);
    EXPECT_EQ(m_rs->GetValue(3), nullptr);
    // With two columns, 2 is the first index out of range.
    EXPECT_EQ(m_rs->GetValue(2), nullptr);
    EXPECT_EQ(m_rs->GetFieldIndex("name"), 1);
    EXPECT_EQ(m_rs->GetFieldIndex("Name"), -1);
}

TEST_F(RecordsetTest, AnEmptyTable) {
    // Succeeds even without rows, so only Fetch or IsEOF tells that the table is empty.
    EXPECT_EQ(m_rs->MoveFirst(), 1);
    EXPECT_EQ(m_rs->Fetch(-1), nullptr);
    EXPECT_EQ(m_rs->IsEOF(), 1);
    EXPECT_EQ(m_rs->IsBOF(), 1);
    EXPECT_EQ(m_rs->Update(), 0);
    EXPECT_EQ(m_rs->Delete(), 0);
    EXPECT_EQ(m_rs->GetPosition(), -1);
    // Before any load the values are zero numbers and empty texts of their columns' types.
    EXPECT_EQ(m_rs->GetValue(0)->GetType(), kVtLong);
    EXPECT_EQ(m_rs->GetValue(1)->GetType(), kVtText);
}

TEST_F(RecordsetTest, AppendModeAndItsCancel) {
    EXPECT_EQ(m_rs->AddNew(), 1);
    EXPECT_EQ(m_rs->AddNew(), 0);
    EXPECT_EQ(m_rs->Delete(), 1);  // cancels, writes nothing
    // An empty table is a file of zero bytes, so any row written by the cancelled AddNew would
    // show.
    EXPECT_EQ(std::filesystem::file_size(TableFile("[t]")), 0u);
    Add(5, "five");
    Add(2, "two");
    EXPECT_EQ(m_rs->GetRecordCount(), 2);
    EXPECT_EQ(m_rs->GetPosition(), 0);
    EXPECT_EQ(CurrentKey(), 2);  // the first row by key order
    // A new row starts with the values of the row last loaded.
    ASSERT_EQ(m_rs->AddNew(), 1);
    m_rs->GetValue(0)->SetLong(9);
    ASSERT_EQ(m_rs->Update(), 1);
    // Key 9 sorts last after 2 and 5. Its text was never set and comes from row 2, which
    // CurrentKey loaded.
    m_rs->MoveLast();
    EXPECT_STREQ(m_rs->Fetch(-1)->GetValue(1)->Text(), "two");
}

TEST_F(RecordsetTest, DeleteKeepsTheIndexOrFallsBackToTheFirstRow) {
    Add(1, "a");
    Add(2, "b");
    Add(3, "c");
    m_rs->MoveTo(2);
    EXPECT_EQ(m_rs->Delete(), 1);
    EXPECT_EQ(m_rs->GetRecordCount(), 2);
    // Index 1 stays and now names the row that followed the deleted one, key 3. After the next
    // Delete only one row is left, index 1 no longer exists and the position becomes 0.
    EXPECT_EQ(m_rs->GetPosition(), 1);
    EXPECT_EQ(CurrentKey(), 3);
    m_rs->MoveLast();
    EXPECT_EQ(m_rs->Delete(), 1);
    EXPECT_EQ(m_rs->GetPosition(), 0);
    EXPECT_EQ(CurrentKey(), 1);
}

TEST_F(RecordsetTest, OverwriteWritesTheLoadedRow) {
    Add(1, "a");
    Add(2, "b");
    m_rs->MoveTo(2);
    // Loads key 2 along with its text, so that changing the text alone writes the row back under
    // its own key.
    ASSERT_NE(m_rs->Fetch(-1), nullptr);
    m_rs->GetValue(1)->SetText("B!");
    EXPECT_EQ(m_rs->Update(), 1);
    m_rs->MoveFirst();
    m_rs->MoveTo(2);
    EXPECT_STREQ(m_rs->Fetch(-1)->GetValue(1)->Text(), "B!");
}

TEST_F(RecordsetTest, ClosedRecordsetRefusesEverything) {
    Add(1, "a");
    EXPECT_EQ(m_rs->Close(), 1);
    EXPECT_EQ(m_rs->IsEOF(), 1);
    EXPECT_EQ(m_rs->IsBOF(), 1);
    EXPECT_EQ(m_rs->MoveNext(), 0);
    EXPECT_EQ(m_rs->MoveLast(), 0);
    EXPECT_EQ(m_rs->Fetch(-1), nullptr);
    EXPECT_EQ(m_rs->GetRecordCount(), 0);
}

// A recordset is usable only while its database's backend is open, and it moves only over an
// open table: otherwise every move fails and leaves the position where it was.
TEST_F(RecordsetTest, MovesFailUnlessUsableWithAnOpenTable) {
    // The store has rows to move to, so the text store cases below cannot fail merely for an empty
    // table.
    AddThree();
    enum Closing { kNeverOpened, kCloseRecordset, kCloseDatabase };
    struct Case {
        int32_t backend;
        Closing closing;
    } cases[] = {
        {kBackendOdbc, kNeverOpened},         {kBackendAdo, kNeverOpened},
        {kBackendCeNet, kNeverOpened},        {kBackendClNet, kNeverOpened},
        {kBackendTextStore, kCloseRecordset}, {kBackendTextStore, kCloseDatabase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "backend " << c.backend << ", closing " << c.closing);
        TDatabase db(c.backend);
        // The result differs by backend and is not checked; for the text store, the ASSERT on the
        // recordset's Open covers it.
        db.Open("D", "", "");
        // Declared after db, so it is released first at the end of each turn, while the database
        // object still exists.
        RecordsetPtr rs(db.CreateRecordset(1));
        if (c.closing != kNeverOpened) {
            ASSERT_EQ(rs->Open("[t]"), 1);
            ASSERT_EQ(rs->MoveTo(3), 1);  // the last row: MovePrev would have a row to go to
            if (c.closing == kCloseRecordset) rs->Close();
            if (c.closing == kCloseDatabase) db.Close();
        }
        EXPECT_EQ(rs->MovePrev(), 0);
        EXPECT_EQ(rs->MoveFirst(), 0);
        EXPECT_EQ(rs->MoveNext(), 0);
        EXPECT_EQ(rs->MoveLast(), 0);
        EXPECT_EQ(rs->MoveTo(1), 0);
        EXPECT_EQ(rs->IsEOF(), 1);
        EXPECT_EQ(rs->IsBOF(), 1);
        EXPECT_EQ(rs->Fetch(-1), nullptr);
    }
}

// Works where /proc exists, as on Linux. The walk itself holds a descriptor on the directory,
// which is in each count alike, so only differences between two counts mean something.
std::size_t OpenDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// The table's file belongs to the recordset, not to the open database: a recordset released
// after its database closed still closes it.
TEST_F(RecordsetTest, ARecordsetReleasedAfterItsDatabaseClosedLeavesNoFileOpen) {
    AddThree();
    // Taken with the fixture's own recordset already open, so its files are part of the baseline.
    std::size_t before = OpenDescriptors();
    auto db = std::make_unique<TDatabase>(kBackendTextStore);
    ASSERT_EQ(db->Open("D", "", ""), 1);
    RecordsetPtr rs(db->CreateRecordset(1));
    ASSERT_EQ(rs->Open("[t]"), 1);
    EXPECT_EQ(OpenDescriptors(), before + 2);  // the table file's writer and reader
    // Only the backend closes here; the database object lives on until after the recordset is
    // released.
    EXPECT_EQ(db->Close(), 1);
    rs.reset();
    EXPECT_EQ(OpenDescriptors(), before);
    // Closing the recordset before the database was always clean; it stays so.
    ASSERT_EQ(db->Open("D", "", ""), 1);
    rs.reset(db->CreateRecordset(1));
    ASSERT_EQ(rs->Open("[t]"), 1);
    rs.reset();
    db->Close();
    EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
