// The door to the store: a file written in an operation (a side file of the till's own) goes
// with the operation's tables -- written when it commits, never when it does not.
#include "db/operation.h"

#include <gtest/gtest.h>

#include "db/exchange.h"
#include "tests/support/store_fixture.h"

namespace {

class OperationTest : public testing_support::StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        MakeStore({{"[t]", {{"k", kVtLong}}}});
        ASSERT_EQ(m_cursor.Attach(m_db.get()), 1);
        ASSERT_EQ(m_cursor.OpenTable(TString("[t]")), 1);
    }
    void TearDown() override {
        m_cursor.Disconnect();
        StoreTest::TearDown();
    }
    std::filesystem::path Side() { return Dir() / "FlashDisk" / "brelmot_db" / "codes.$sid$"; }
    // A row and the side file in one operation; committed or not.
    void Change(int32_t key, const std::string& bytes, bool commit) {
        const std::string before = ReadAll(Side());
        TString path;
        ASSERT_EQ(m_db->GetApi()->SideFilePath(TString("codes.$sid$"), path), 1);
        TOperation op(m_db.get(), {{&m_cursor, "[t]"}});
        ASSERT_EQ(m_cursor.AddNew(), 1);
        ExchangeLong(0, key, m_cursor.GetRecordset(), 1);
        ASSERT_EQ(m_cursor.Update(), 1);
        ASSERT_EQ(op.WriteFile(path, bytes), Status::kDone);
        EXPECT_EQ(ReadAll(Side()), before);  // written at the commit
        if (commit) {
            EXPECT_EQ(op.Commit(), Status::kDone);
        }
    }

    TWcConnection m_cursor;
};

TEST_F(OperationTest, ASideFileGoesWithTheTablesOfItsOperation) {
    Change(1, "first", true);
    EXPECT_EQ(ReadAll(Side()), "first");
    Change(2, "the second, longer", false);
    EXPECT_EQ(ReadAll(Side()), "first");
    EXPECT_EQ(m_cursor.GetRecordCount(), 1);
    Change(3, "3rd", true);
    EXPECT_EQ(ReadAll(Side()), "3rd");
    EXPECT_EQ(m_cursor.GetRecordCount(), 2);
}

TEST_F(OperationTest, OnlyPlainSideFileNamesHaveAPath) {
    for (const char* name : {"codes.$sid$", "a.b.$sid$"}) {
        TString path;
        EXPECT_EQ(m_db->GetApi()->SideFilePath(TString(name), path), 1) << name;
        EXPECT_EQ(std::string(path.CStr()), std::string("FlashDisk/brelmot_db/") + name);
    }
    for (const char* name : {"codes", ".$sid$", "../codes.$sid$", "x/codes.$sid$", "[t].$tab$"}) {
        TString path;
        EXPECT_EQ(m_db->GetApi()->SideFilePath(TString(name), path), 0) << name;
    }
}

}  // namespace
