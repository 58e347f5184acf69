// The crash-point sweep (tests/support/crash_sweep.h) over every operation of the till core, each
// run as the window runs it: the till opened as a start opens it, then the operation. A kill at
// any step, a full disk or a failing call from any step must leave every table and every setting
// exactly as before the operation or as after it; and a payment that a crash cut short is still
// the stored order after the restart, so that paying it again books it once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "app/cash_collection.h"
#include "app/exchange_commands.h"
#include "app/goods_changes.h"
#include "app/income_refund.h"
#include "app/price_reset.h"
#include "app/sale.h"
#include "app/sale_take_back.h"
#include "platform/files.h"
#include "tests/support/crash_sweep.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/temp_dir.h"
#include "tests/support/till_files.h"

namespace {

using testing_support::Change;
using testing_support::kTestNow;
using testing_support::TillFiles;
using testing_support::TillSnapshot;

// Opens the till as a start does and runs `work` on it: 1 when the work reports success.
Change OnTheTill(std::function<bool(TTill&)> work) {
    return [work] {
        TTill till;
        return till.Open() == Status::kDone && work(till) ? 1 : 0;
    };
}

bool Pay(TTill& till) {
    PaymentOutcome paid = PayOrder(till);
    return paid.status == PaymentOutcome::Status::kPaid && paid.booked && paid.lines == 3;
}

bool AddLine(TTill& till) {
    std::optional<SaleItem> item = FindSaleItem(till, 50, 2);
    return item && AddOrderLine(till, *item, 4).status == LineOutcome::Status::kStored;
}

bool ChangeLine(TTill& till) {
    std::optional<SaleItem> item = FindSaleItem(till, 20, 1);
    return item && ChangeOrderLine(till, 2, *item, 5).status == LineOutcome::Status::kStored;
}

// As the stock view stores it: the new count of one level.
bool ChangeStock(TTill& till) {
    return StoreStockCount(till, 40, 1, NewStockCount(24, 6)) == Status::kDone;
}

bool EditPrice(TTill& till) {
    till.state.editorMode = true;
    return StoreEditedCell(till, 70, GoodsPrice(2), kVtDouble, TString("9.75")) ==
           EditedCell::kStored;
}

bool TakeBack(TTill& till) {
    return TakeBackSold(till, 40, 1, 2).status == TakeBackOutcome::Status::kTakenBack;
}

bool Book(TTill& till, const MoneyEntryKind& kind, double amount) {
    return BookMoneyEntry(till, kind, amount, TString(kind.defaultName)).status ==
           MoneyEntryOutcome::Status::kBooked;
}

class OperationSweepTest : public testing_support::TempDirTest {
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
        EXPECT_EQ(f.cutStatesConsistent, f.cutStates) << area;
        EXPECT_EQ(f.fullConsistent, f.full);
        EXPECT_EQ(f.failingConsistent, f.failing);
    }

    // The store of Make with the journal's rows replaced by `rows` of one payment's moment (so
    // that an export writes one file) and, when `orderEmptied`, no order.
    void KeepOtherTill(bool orderEmptied) {
        m_files.Restore();
        TWcConnection goods, order, journal;
        ASSERT_EQ(goods.Connect(kBackendTextStore, kDatabaseName, kGoodsTable, "", ""), 1);
        order.Attach(goods.GetDatabase());
        journal.Attach(goods.GetDatabase());
        ASSERT_EQ(order.OpenTable(kOrderTable), 1);
        ASSERT_EQ(journal.OpenTable(kJournalTable), 1);
        if (orderEmptied) {
            ASSERT_TRUE(order.ClearTable());
        }
        ASSERT_TRUE(journal.ClearTable());
        for (int32_t id = 10; id <= 40; id += 10)
            ASSERT_EQ(TillFiles::AddJournalRow(journal, kTestNow - 60, id, id / 4.0), 1);
        journal.CloseTable();
        order.CloseTable();
        goods.Disconnect();
        m_files.Keep();
    }

    TillFiles m_files{Dir()};
};

TEST_F(OperationSweepTest, Payment) {
    Sweep("payment", OnTheTill(Pay));
}

TEST_F(OperationSweepTest, OrderLines) {
    Sweep("add line", OnTheTill(AddLine));
    Sweep("change line", OnTheTill(ChangeLine));
    Sweep("delete line",
          OnTheTill([](TTill& till) { return DeleteOrderLine(till, 2) == Status::kDone; }));
    Sweep("cancel order",
          OnTheTill([](TTill& till) { return CancelOrder(till) == Status::kDone; }));
}

TEST_F(OperationSweepTest, GoodsChanges) {
    Sweep("stock change", OnTheTill(ChangeStock));
    Sweep("total change", OnTheTill(TakeBack));
    Sweep("edited cell", OnTheTill(EditPrice));
}

// The last sale taken back whole: its two lines' stock and sold counts, the journal rows of money
// paid out, one booking and the receipts' side file, all as before or all as after.
TEST_F(OperationSweepTest, LastSaleTakenBack) {
    m_files.Restore();
    std::ofstream(m_files.Store() / "sales.$sid$", std::ios::binary)
        << "NEXT=8\r\nSALE=7;1131364801;6.25;10;3.75\r\nLINE=10;1;1;1.25;Item 1 piece\r\n"
           "LINE=20;1;2;2.5;Item 2 piece\r\n";
    m_files.Keep();
    Sweep("last sale taken back", OnTheTill([](TTill& till) {
              return TakeBackLastSale(till).status == SaleTakeBackOutcome::Status::kTakenBack;
          }));
}

TEST_F(OperationSweepTest, Money) {
    // The cash dialog's booking alone: the till is open before it, as the window has it.
    Sweep("cash collection", [] {
        TTill till;
        {
            testing_support::UncountedSteps opening;
            if (till.Open() != Status::kDone) return 0;
        }
        return BookCashCollection(till, -30) == Status::kDone ? 1 : 0;
    });
    Sweep("income", OnTheTill([](TTill& till) { return Book(till, IncomeEntry(), 15); }));
    Sweep("refund", OnTheTill([](TTill& till) { return Book(till, RefundEntry(), 5); }));
    Sweep("price reset",
          OnTheTill([](TTill& till) { return ResetPricesAndSales(till) == Status::kDone; }));
}

// A dozen goods in place of the old ones, the journal emptied and the totals set to 0.
TEST_F(OperationSweepTest, Import) {
    std::string goods;
    for (int i = 1; i <= 12; ++i)
        goods += std::to_string(5 * i) + ",New " + std::to_string(i % 3) + ",Goods " +
                 std::to_string(i) + "," + std::to_string(i) + ".5," + std::to_string(3 * i) +
                 "\r\n";
    TillFiles::Write(Dir() / "goods.txt", goods);
    KeepOtherTill(true);  // the import is refused while an order is open
    TillFiles::Write(m_files.Settings() / "Load.os.$$$",
                     "id=3\r\ngroupName=8\r\ndescription=8\r\nprice1=5\r\ncnt1=3\r\n");
    m_files.Keep();
    const TString path((Dir() / "goods.txt").c_str());
    Sweep("import", OnTheTill([&](TTill& till) {
              return ImportGoodsFile(till, path, true).status == GoodsImportStatus::kLoaded;
          }));
}

// The same with a barcode column: the barcode index beside the tables is written anew in the
// import's operation, so that after a crash at any step the goods and their codes are both the
// old ones or both the new ones.
TEST_F(OperationSweepTest, ImportWithBarcodes) {
    std::string goods;
    for (int i = 1; i <= 12; ++i)
        goods += std::to_string(5 * i) + ",New " + std::to_string(i % 3) + ",Goods " +
                 std::to_string(i) + "," + std::to_string(4607000000000 + i) + "\r\n";
    TillFiles::Write(Dir() / "goods.txt", goods);
    KeepOtherTill(true);
    TillFiles::Write(m_files.Settings() / "Load.os.$$$",
                     "id=3\r\ngroupName=8\r\ndescription=8\r\nbarcode=8\r\n");
    TillFiles::Write(m_files.Store() / "barcodes.$sid$", "4600000000017=10\r\n");
    m_files.Keep();
    const TString path((Dir() / "goods.txt").c_str());
    Sweep("import with barcodes", OnTheTill([&](TTill& till) {
              return ImportGoodsFile(till, path, true).status == GoodsImportStatus::kLoaded;
          }));
}

// The export file lies outside the store: it is not rolled back, and a try after one that failed
// once the file was written writes the lines once more (the file is removed before each try).
TEST_F(OperationSweepTest, Export) {
    KeepOtherTill(false);
    const std::string stem = ExportFileStem(kTestNow - 60).CStr();
    const std::filesystem::path dir = Dir();
    Sweep("export", OnTheTill([&](TTill& till) {
              for (const auto& entry : std::filesystem::directory_iterator(dir)) {
                  if (entry.path().filename().string().rfind(stem, 0) == 0)
                      std::filesystem::remove(entry.path());
              }
              JournalExportOutcome outcome = ExportJournal(till);
              return outcome.rowsWritten == 4 && outcome.rowsKept == 0 && outcome.journalUpdated;
          }));
}

// A payment killed at any step: after the restart the store holds either the paid order or the
// order as it was, which the start shows again (its lines read back), and paying that books it
// once: the state is exactly that of a single payment.
TEST_F(OperationSweepTest, APaymentCutShortIsShownAgainAndPaidOnce) {
    m_files.Restore();
    const TillSnapshot before = testing_support::ReadTill();
    std::vector<OrderLine> order;
    int64_t steps = 0;
    {
        TTill till;
        ASSERT_EQ(till.Open(), Status::kDone);
        order = ReadOrder(till);
        ASSERT_EQ(order.size(), 3u);
        testing_support::SetFault(testing_support::Fault::kNone, 0);
        ASSERT_TRUE(Pay(till));
        // The payment's own steps; closing the till afterwards writes its checkpoint.
        steps = testing_support::FaultSteps();
    }
    const TillSnapshot after = testing_support::ReadTill();
    int cutShort = 0;
    for (int64_t n = 1; n <= steps; ++n) {
        m_files.Restore();
        std::fflush(nullptr);
        pid_t child = ::fork();
        if (child == 0) {
            TTill till;
            if (till.Open() != Status::kDone) ::_exit(1);
            testing_support::SetFault(testing_support::Fault::kCrash, n);
            Pay(till);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << n;
        TillSnapshot now = testing_support::ReadTill();
        if (now == after) continue;
        ++cutShort;
        EXPECT_EQ(now, before) << "crash at step " << n;
        TTill till;
        ASSERT_EQ(till.Open(), Status::kDone);
        std::vector<OrderLine> shown = ReadOrder(till);
        ASSERT_EQ(shown.size(), order.size()) << n;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].uid, order[i].uid) << n;
            EXPECT_EQ(shown[i].count, order[i].count) << n;
        }
        EXPECT_TRUE(Pay(till)) << n;
        till.Close();
        EXPECT_EQ(testing_support::ReadTill(), after) << "paid again after a crash at step " << n;
    }
    EXPECT_GT(cutShort, 0);
}

}  // namespace
