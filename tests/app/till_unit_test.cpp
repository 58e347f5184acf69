// An operation of the till core as one unit: all of it or none of it, and the till's cursors
// count what is on disk afterwards.
#include "app/till_unit.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "storage/store_log.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/temp_dir.h"
#include "tests/support/till_files.h"

namespace {

using testing_support::TillFiles;

// Shaped like a payment of order line 2: stock down, a journal row, the order emptied, the cash
// total up.
int PayLineTwo(TTill& till) {
    TTillUnit unit(till, kNeedsAllTables);
    int32_t stock = 0;
    if (till.goods.MoveTo(2) != 1 ||
        !ExchangeLong(GoodsCount(1), stock, till.goods.GetRecordset(), 0))
        return 0;
    stock -= 2;
    ExchangeLong(GoodsCount(1), stock, till.goods.GetRecordset(), 1);
    if (!till.goods.Update()) return 0;
    if (!TillFiles::AddJournalRow(till.journal, 1131364900, 20, 5.0)) return 0;
    if (!till.order.ClearTable()) return 0;
    TSettings settings;
    OpenSettings(kSettingsName, settings);
    settings.Set(kKeyCash, TVariant(105.0));
    return settings.Save(unit) && unit.Commit() == Status::kDone;
}

class TillUnitTest : public testing_support::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        m_files.Make();
    }
    TillFiles m_files{Dir()};
};

TEST_F(TillUnitTest, AFailureAnywhereLeavesTheFilesAndTheCursorsAsBefore) {
    m_files.Restore();
    const auto before = testing_support::ReadTill();
    testing_support::SetFault(testing_support::Fault::kNone, 0);
    {
        TTill till;
        ASSERT_EQ(till.Open(), Status::kDone);
        testing_support::SetFault(testing_support::Fault::kNone, 0);
        ASSERT_EQ(PayLineTwo(till), 1);
    }
    const int64_t steps = testing_support::FaultSteps();
    const auto after = testing_support::ReadTill();
    ASSERT_NE(before, after);
    for (int64_t n = 1; n <= steps; ++n) {
        m_files.Restore();
        TTill till;
        ASSERT_EQ(till.Open(), Status::kDone);
        testing_support::SetFault(testing_support::Fault::kFailOnce, n);
        int paid = PayLineTwo(till);
        testing_support::SetFault(testing_support::Fault::kNone, 0);
        // What the cursors count is what the files hold.
        const auto& rows = (paid ? after : before).tables;
        EXPECT_EQ(till.goods.GetRecordCount(), rows.at(kGoodsTable).size()) << n;
        EXPECT_EQ(till.order.GetRecordCount(), rows.at(kOrderTable).size()) << n;
        EXPECT_EQ(till.journal.GetRecordCount(), rows.at(kJournalTable).size()) << n;
        till.Close();
        EXPECT_EQ(testing_support::ReadTill(), paid ? after : before) << n;
        if (!paid) {  // the operator tries again
            ASSERT_EQ(till.Open(), Status::kDone);
            EXPECT_EQ(PayLineTwo(till), 1) << n;
            till.Close();
            EXPECT_EQ(testing_support::ReadTill(), after) << n;
        }
    }
}

TEST_F(TillUnitTest, AnOperationThatStopsWithoutCommitBooksNothing) {
    m_files.Restore();
    const auto before = testing_support::ReadTill();
    TTill till;
    ASSERT_EQ(till.Open(), Status::kDone);
    {
        TTillUnit unit(till, kNeedsAllTables);
        ASSERT_EQ(till.order.ClearTable(), 1);
        EXPECT_EQ(till.order.GetRecordCount(), 0);
    }
    EXPECT_EQ(till.order.GetRecordCount(), 3);
    till.Close();
    EXPECT_EQ(testing_support::ReadTill(), before);
}

}  // namespace
// A disk with no room left for the operation's record in the store's log: nothing of it stays,
// and the next operation works on the tables as they were.
TEST_F(TillUnitTest, AfterARollbackThatTheDiskRefusedTheNextOperationWorks) {
    m_files.Restore();
    {
        TTill till;
        ASSERT_EQ(till.Open(), Status::kDone);
        ASSERT_EQ(PayLineTwo(till), 1);
    }
    const auto after = testing_support::ReadTill();
    m_files.Restore();
    TTill till;
    ASSERT_EQ(till.Open(), Status::kDone);
    testing_support::SetWriteBudget(300);  // less than the payment's record
    EXPECT_EQ(PayLineTwo(till), 0);
    testing_support::SetWriteBudget(-1);
    EXPECT_TRUE(ReadLogBytes(TillFiles::Read(m_files.Store() / "Dorvine.$log$")).units.empty());
    EXPECT_EQ(PayLineTwo(till), 1);
    EXPECT_EQ(till.goods.GetRecordCount(), 12);
    EXPECT_EQ(till.order.GetRecordCount(), 0);
    EXPECT_EQ(till.journal.GetRecordCount(), 5);
    till.Close();
    EXPECT_EQ(testing_support::ReadTill(), after);
}
