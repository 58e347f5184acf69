// The crash-point sweep (tests/support/crash_sweep.h) over the store's own changes: an insert into
// the middle of the goods, a delete, an overwrite, a settings save, and an operation of the store
// shaped like a payment over two tables and the settings; and a file size limit during an insert.
#include "tests/support/crash_sweep.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>

#include "app/till_unit.h"
#include "db/operation.h"
#include "platform/files.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/temp_dir.h"
#include "tests/support/till_files.h"

namespace {

using testing_support::Fault;
using testing_support::TillFiles;
using testing_support::TillSnapshot;

using testing_support::Change;

int InsertIntoTheMiddle() {
    TWcConnection goods;
    if (!goods.Connect(kBackendTextStore, kDatabaseName, kGoodsTable, "", "") || !goods.OpenTable())
        return 0;
    goods.AddNew();
    int32_t id = 65;
    TString name("Item 6 and a half");
    ExchangeLong(kGoodsId, id, goods.GetRecordset(), 1);
    ExchangeText(kGoodsDescription, name, goods.GetRecordset(), 1);
    return goods.Update();
}

int DeleteFromTheMiddle() {
    TWcConnection goods;
    if (!goods.Connect(kBackendTextStore, kDatabaseName, kGoodsTable, "", "") ||
        !goods.OpenTable() || goods.MoveTo(5) != 1)
        return 0;
    return goods.GetRecordset()->Delete();
}

int Overwrite() {
    TWcConnection goods;
    if (!goods.Connect(kBackendTextStore, kDatabaseName, kGoodsTable, "", "") ||
        !goods.OpenTable() || goods.MoveTo(7) != 1)
        return 0;
    int32_t stock = 3;
    TString name("Item 7, the last ones");
    ExchangeLong(GoodsCount(1), stock, goods.GetRecordset(), 1);
    ExchangeText(kGoodsDescription, name, goods.GetRecordset(), 1);
    return goods.Update();
}

int SaveSettings() {
    TSettings settings;
    if (!OpenSettings(kSettingsName, settings)) return 0;
    settings.Set(kKeyCash, TVariant(-5.5));
    settings.Set(kKeyDaySales, TVariant(0.0));
    return settings.Save();
}

// Shaped like a payment: a goods row's stock and sold count, a journal row, the order emptied and
// the totals grown, all in one unit.
int SaleAsOneUnit() {
    TWcConnection goods, journal, order;
    if (!goods.Connect(kBackendTextStore, kDatabaseName, kGoodsTable, "", "") || !goods.OpenTable())
        return 0;
    journal.Attach(goods.GetDatabase());
    order.Attach(goods.GetDatabase());
    if (!journal.OpenTable(kJournalTable) || !order.OpenTable(kOrderTable)) return 0;
    TOperation unit(goods.GetDatabase(), {});
    int32_t stock = 0, sold = 0;
    if (goods.MoveTo(3) != 1 || !ExchangeLong(GoodsCount(1), stock, goods.GetRecordset(), 0) ||
        !ExchangeLong(GoodsSold(1), sold, goods.GetRecordset(), 0))
        return 0;
    stock -= 2;
    sold += 2;
    ExchangeLong(GoodsCount(1), stock, goods.GetRecordset(), 1);
    ExchangeLong(GoodsSold(1), sold, goods.GetRecordset(), 1);
    if (!goods.Update()) return 0;
    if (!TillFiles::AddJournalRow(journal, 1131364900, 30, 7.5)) return 0;
    if (!order.ClearTable()) return 0;
    TSettings settings;
    if (!OpenSettings(kSettingsName, settings)) return 0;
    for (const char* key : {kKeyCash, kKeySales, kKeyDaySales}) {
        double total = settings.Get(key, kVtDouble).RawDouble();
        settings.Set(key, TVariant(total + 7.5));
    }
    if (!settings.Save(unit)) return 0;
    return unit.Commit() == Status::kDone;
}

// The same through the till core, as an operation does it: the till opened, the work wrapped in
// a TTillUnit. The per-operation sweeps take this form.
int SaleThroughTheTill() {
    TTill till;
    if (till.Open() != Status::kDone) return 0;
    TTillUnit unit(till, kNeedsAllTables);
    int32_t stock = 0;
    if (till.goods.MoveTo(2) != 1 ||
        !ExchangeLong(GoodsCount(1), stock, till.goods.GetRecordset(), 0))
        return 0;
    stock -= 1;
    ExchangeLong(GoodsCount(1), stock, till.goods.GetRecordset(), 1);
    if (!till.goods.Update() || !TillFiles::AddJournalRow(till.journal, 1131364900, 20, 2.5) ||
        !till.order.ClearTable())
        return 0;
    TSettings settings;
    OpenSettings(kSettingsName, settings);
    settings.Set(kKeyCash, TVariant(102.5));
    return settings.Save(unit) && unit.Commit() == Status::kDone;
}

// A unit whose later changes fall on bytes that its earlier records already hold, so that they
// add no record of their own: journal rows appended one after another and one of them changed,
// a goods row changed twice and another once, the order cleared and a line put back, the
// settings saved twice.
int ChangesOverEarlierOnes() {
    TTill till;
    if (till.Open() != Status::kDone) return 0;
    TTillUnit unit(till, kNeedsAllTables);
    for (int32_t i = 0; i < 3; ++i) {
        if (!TillFiles::AddJournalRow(till.journal, 1131364900 + i, 20, 2.5 + i)) return 0;
    }
    int32_t id = 77;
    if (till.journal.MoveLast() != 1 ||
        !ExchangeLong(kJournalId, id, till.journal.GetRecordset(), 1) || !till.journal.Update())
        return 0;
    // Row 2 twice (the second covered by the first), then row 5 (a record of its own).
    for (auto [row, stock] : {std::pair{2, 5}, {2, 4}, {5, 3}}) {
        if (till.goods.MoveTo(row) != 1 ||
            !ExchangeLong(GoodsCount(1), stock, till.goods.GetRecordset(), 1) ||
            !till.goods.Update())
            return 0;
    }
    if (!till.order.ClearTable()) return 0;
    TillFiles::AddOrderLine(till.order, 40, 9);
    for (double cash : {101.5, 102.5}) {
        TSettings settings;
        OpenSettings(kSettingsName, settings);
        settings.Set(kKeyCash, TVariant(cash));
        if (!settings.Save(unit)) return 0;
    }
    return unit.Commit() == Status::kDone;
}

class CrashSweepTest : public testing_support::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        m_files.Make();
    }

    void Sweep(const char* area, const Change& change) {
        testing_support::SweepFigures f = testing_support::SweepChange(area, m_files, change);
        EXPECT_GT(f.crashes, 0);
        EXPECT_EQ(f.crashesConsistent, f.crashes);
        EXPECT_GT(f.cutStates, 0);
        EXPECT_EQ(f.cutStatesConsistent, f.cutStates);
        EXPECT_EQ(f.fullConsistent, f.full);
        EXPECT_EQ(f.failingConsistent, f.failing);
    }

    TillFiles m_files{Dir()};
};

TEST_F(CrashSweepTest, InsertIntoTheMiddle) {
    Sweep("insert", InsertIntoTheMiddle);
}

TEST_F(CrashSweepTest, Delete) {
    Sweep("delete", DeleteFromTheMiddle);
}

TEST_F(CrashSweepTest, Overwrite) {
    Sweep("overwrite", Overwrite);
}

TEST_F(CrashSweepTest, SettingsSave) {
    Sweep("settings", SaveSettings);
}

TEST_F(CrashSweepTest, TwoTablesAndTheSettingsInOneUnit) {
    Sweep("unit", SaleAsOneUnit);
}

TEST_F(CrashSweepTest, AnOperationOfTheTillCore) {
    Sweep("till operation", SaleThroughTheTill);
}

TEST_F(CrashSweepTest, ChangesOverEarlierOnesInOneUnit) {
    Sweep("changes over earlier ones", ChangesOverEarlierOnes);
}

// A goods table of 400 rows: the tail of an insert or a delete at the front is longer than what a
// move reads and writes at once, so that every chunk's write is a crash point of its own.
TEST_F(CrashSweepTest, TailsLongerThanAChunk) {
    std::filesystem::remove_all(m_files.Store());
    m_files.Make(400);
    Sweep("insert at the front, 400 rows", [] {
        TWcConnection goods;
        if (!goods.Connect(kBackendTextStore, kDatabaseName, kGoodsTable, "", "") ||
            !goods.OpenTable() || !goods.AddNew())
            return 0;
        int32_t id = 5;
        ExchangeLong(kGoodsId, id, goods.GetRecordset(), 1);
        return goods.Update();
    });
    Sweep("delete at the front, 400 rows", [] {
        TWcConnection goods;
        if (!goods.Connect(kBackendTextStore, kDatabaseName, kGoodsTable, "", "") ||
            !goods.OpenTable() || goods.MoveFirst() != 1)
            return 0;
        return goods.GetRecordset()->Delete();
    });
}

// A file size limit (RLIMIT_FSIZE) anywhere from below the log's record to past the grown
// table: the insert either fails, leaving the table as it was, or commits -- its record fits the
// log -- and stands, even where the limit keeps the table from growing until the process ends:
// the next open (without the limit) writes it from the log.
TEST_F(CrashSweepTest, AFileSizeLimitDuringAnInsert) {
    m_files.Restore();
    const TillSnapshot before = testing_support::ReadTill();
    ASSERT_EQ(InsertIntoTheMiddle(), 1);
    const TillSnapshot after = testing_support::ReadTill();
    const auto goods = m_files.Store() / "[main_goods].$tab$";
    m_files.Restore();
    const uint32_t length = static_cast<uint32_t>(std::filesystem::file_size(goods));
    int limits = 0, consistent = 0, writtenAtOpen = 0;
    for (uint32_t limit = 64; limit < length + 288; limit += 96) {
        m_files.Restore();
        std::fflush(nullptr);
        pid_t child = ::fork();
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit cap{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &cap);
            ::_exit(InsertIntoTheMiddle() == 1 ? 1 : 0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        const bool inserted = WIFEXITED(status) && WEXITSTATUS(status) == 1;
        writtenAtOpen += inserted && std::filesystem::file_size(goods) == length;
        bool ok = WIFEXITED(status) && testing_support::ReadTill() == (inserted ? after : before) &&
                  m_files.Strays().empty();
        EXPECT_TRUE(ok) << "limit " << limit;
        ++limits;
        consistent += ok;
    }
    std::printf("sweep file size limit: %d limits, %d consistent (%d written at the next open)\n",
                limits, consistent, writtenAtOpen);
}

}  // namespace
