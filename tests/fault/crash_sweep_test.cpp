// The crash-point sweep: each change of the store runs in a child process that is killed at its
// Nth step that changes a file (a write -- also torn half-way --, a truncation, a flush, a rename,
// a removal, an open that may create), for every N; the parent then starts over on the files as
// the crash left them and must read exactly the state before the change or after it, decoded row
// by row and setting by setting. The same change is then made with the disk filling up from the
// Nth step on, and with the Nth step failing with an I/O error: it must fail with the state as
// before (or succeed with the state after), leave no journal behind, and succeed once the disk
// has room again. Each area prints one line of figures.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>

#include "platform/files.h"
#include "storage/unit.h"
#include "tests/support/temp_dir.h"
#include "tests/support/till_files.h"

namespace {

using platform::Fault;
using testing_support::TillFiles;
using testing_support::TillSnapshot;

using Change = std::function<int()>;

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
    TUnit unit(kDatabaseName);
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
    if (!settings.Save()) return 0;
    return unit.Commit();
}

enum class Ended { kKilled, kSucceeded, kFailed };

Ended RunInChild(const Change& change, Fault fault, int64_t step) {
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        platform::SetFault(fault, step);
        int result = change();
        ::_exit(result == 1 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return Ended::kKilled;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Ended::kSucceeded : Ended::kFailed;
}

class CrashSweepTest : public testing_support::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        m_files.Make();
    }

    // A saved setting removes what a crashed save left; then only the till's own files remain.
    bool NothingLeftOver() {
        TSettings settings;
        OpenSettings(kSettingsName, settings);
        settings.Save();
        return m_files.Strays().empty();
    }

    void Sweep(const char* area, const Change& change) {
        m_files.Restore();
        const TillSnapshot before = testing_support::ReadTill();
        ASSERT_TRUE(before.opened);
        m_files.Restore();
        platform::SetFault(Fault::kNone, 0);
        ASSERT_EQ(change(), 1) << area;
        const int64_t steps = platform::FaultSteps();
        const std::string kinds = platform::FaultStepKinds();
        const TillSnapshot after = testing_support::ReadTill();
        ASSERT_NE(before, after) << area;

        int crashes = 0, crashesConsistent = 0;
        for (int64_t n = 1; n <= steps; ++n) {
            for (Fault fault : {Fault::kCrash, Fault::kTornCrash}) {
                if (fault == Fault::kTornCrash && kinds[n - 1] != 'w') continue;
                m_files.Restore();
                Ended ended = RunInChild(change, fault, n);
                TillSnapshot now = testing_support::ReadTill();
                bool consistent =
                    ended == Ended::kKilled && (now == before || now == after) && NothingLeftOver();
                EXPECT_TRUE(consistent) << area << ": crash at step " << n << " of " << kinds
                                        << (fault == Fault::kTornCrash ? " (torn)" : "");
                ++crashes;
                crashesConsistent += consistent;
            }
        }

        int full = 0, fullConsistent = 0, putBackAtOpen = 0, failing = 0, failingConsistent = 0;
        for (int64_t n = 1; n <= steps; ++n) {
            for (Fault fault : {Fault::kDiskFull, Fault::kFailOnce}) {
                m_files.Restore();
                platform::SetFault(fault, n);
                int result = change();
                platform::SetFault(Fault::kNone, 0);
                // Before anything reads the files: the change itself put them back. Only on a full
                // disk may that fail -- a file the unit shortened cannot grow again -- and then the
                // journal stays for the next open to play back.
                std::vector<std::string> strays = m_files.Strays();
                bool journalLeft = strays == std::vector<std::string>{"Dorvine.$jnl$"};
                bool clean =
                    strays.empty() || (fault == Fault::kDiskFull && result != 1 && journalLeft);
                if (clean && journalLeft) ++putBackAtOpen;
                TillSnapshot now = testing_support::ReadTill();
                bool consistent = clean && now == (result == 1 ? after : before);
                if (result != 1) {  // room again: the same change goes through
                    consistent =
                        consistent && change() == 1 && testing_support::ReadTill() == after;
                }
                EXPECT_TRUE(consistent) << area
                                        << (fault == Fault::kDiskFull ? ": disk full from step "
                                                                      : ": I/O error at step ")
                                        << n << " of " << kinds << ", result " << result;
                if (fault == Fault::kDiskFull) {
                    ++full;
                    fullConsistent += consistent;
                } else {
                    ++failing;
                    failingConsistent += consistent;
                }
            }
        }
        std::printf(
            "sweep %s: %d crash points, %d consistent; disk full at %d points, %d consistent (%d "
            "put back at the next open); I/O error at %d points, %d consistent\n",
            area, crashes, crashesConsistent, full, fullConsistent, putBackAtOpen, failing,
            failingConsistent);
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

// A file size limit (RLIMIT_FSIZE) anywhere from below the journal's record to past the grown
// table: the insert fails and the table is as it was. Where the limit lies inside the table, the
// process cannot write the old bytes back either; the next start (without the limit) does.
TEST_F(CrashSweepTest, AFileSizeLimitDuringAnInsert) {
    m_files.Restore();
    const TillSnapshot before = testing_support::ReadTill();
    const auto goods = m_files.Store() / "[main_goods].$tab$";
    const uint32_t length = static_cast<uint32_t>(std::filesystem::file_size(goods));
    int limits = 0, consistent = 0, putBackAtOpen = 0;
    for (uint32_t limit = 512; limit < length + 288; limit += 96) {
        m_files.Restore();
        std::fflush(nullptr);
        pid_t child = ::fork();
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit cap{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &cap);
            ::_exit(InsertIntoTheMiddle() == 0 ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        std::vector<std::string> strays = m_files.Strays();
        bool journalLeft = strays == std::vector<std::string>{"Dorvine.$jnl$"};
        putBackAtOpen += journalLeft;
        bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                  (strays.empty() || (journalLeft && limit < length)) &&
                  testing_support::ReadTill() == before && m_files.Strays().empty();
        EXPECT_TRUE(ok) << "limit " << limit;
        ++limits;
        consistent += ok;
    }
    std::printf("sweep file size limit: %d limits, %d consistent (%d put back at the next open)\n",
                limits, consistent, putBackAtOpen);
}

}  // namespace
