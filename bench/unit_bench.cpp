// What each operation of the till costs on a full shop, and how many flushes it makes: the till
// core's own functions (app/sale.h and the rest, as the main window calls them, each one unit of
// work flushed before it is reported done) on 10 000 goods and 100 000 journal rows, beside SQLite
// doing the same work in one transaction each over the same rows, the money totals, the receipts'
// last sale and the cash collections in tables of the same database (bench/sqlite_peer.h):
//   payment_10k    a 10-line payment: ten goods rows found and overwritten, ten journal rows
//                  appended, the order emptied, the three totals booked, the last sale kept;
//   payment_100k   the same on 100 000 goods and 1 000 000 journal rows;
//   day_500        a day of 500 payments of 3 lines, each payment its own operation (the lines
//                  are put into the order untimed before each);
//   and one each of the other operations: an order line added, changed and deleted, the order
//   cancelled, a stock count stored, sold items taken back, an edited price stored, the last
//   sale taken back, a cash collection, an income, a refund, the price reset.
// SQLite runs in WAL mode with synchronous=FULL (the same promise: an operation that returned
// survives a power cut) and, in the second column, with its rollback journal
// (journal_mode=DELETE, synchronous=FULL). The samples alternate: the till, SQLite WAL, SQLite
// DELETE, the till, ...; each side's median is reported. The flushes are the fsync and fdatasync
// calls of the operation (bench/flush_count.h); the till's are also counted by the test file
// system, and the two counts must agree.
//
//   unit_bench [--filter=REGEX] [--samples=N]
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/cash_collection.h"
#include "app/goods_changes.h"
#include "app/income_refund.h"
#include "app/price_reset.h"
#include "app/sale.h"
#include "app/sale_take_back.h"
#include "app/schema.h"
#include "bench/bench_rows.h"
#include "bench/bench_store.h"
#include "bench/flush_count.h"
#include "bench/ratio_report.h"
#include "bench/sqlite_peer.h"
#include "db/fields.h"
#include "platform/clock.h"

namespace {

constexpr int kGroups = 50;
constexpr SqliteMode kWal{SqliteJournal::kWal, SqliteSync::kFull};
constexpr SqliteMode kDelete{SqliteJournal::kDelete, SqliteSync::kFull};

// The journal's rows are 30 s apart from this moment; the operations come after the last.
constexpr uint32_t kJournalStart = 1700000000;

uint32_t AfterJournal(int journalRows) {
    return kJournalStart + 30u * static_cast<uint32_t>(journalRows) + 60;
}

// The goods of line `line` of payment `payment`: ten lines of one payment are ten goods rows
// spread over the table, and the next payment takes others.
int32_t LineGoods(int goods, int payment, int line) {
    return 1 + static_cast<int32_t>((payment * 7919LL + line * 997LL) % goods);
}

// A goods row whose level 1 has 29 sold: enough for the take-backs of a run.
constexpr int32_t kSoldGoods = 18;

// The till over a full shop in a directory of its own, with a clock that the operations move on
// by a second each.
class TillShop {
  public:
    TillShop(int goods, int journalRows)
        : m_goods(goods), m_now(AfterJournal(journalRows)), m_clock(m_now, {}) {
        platform::SetClockSource(&m_clock);
        MakeFullTill(MakeGoods(goods, kGroups), MakeJournal(journalRows, goods), m_now);
        if (till.Open() != Status::kDone) std::abort();
    }
    ~TillShop() {
        till.Close();
        platform::SetClockSource(nullptr);
    }

    void Tick() { m_clock.Set(++m_now); }
    // Puts the lines of payment `payment` into the order, as the window adds them.
    bool FillOrder(int payment, int lines) {
        for (int line = 0; line < lines; ++line) {
            std::optional<SaleItem> item = FindSaleItem(till, LineGoods(m_goods, payment, line), 1);
            if (!item || AddOrderLine(till, *item, 1).status != LineOutcome::Status::kStored)
                return false;
        }
        return true;
    }
    // The goods table as it was written, its sold counts back.
    void RewriteGoods() {
        till.Close();
        WriteGoodsFile(MakeGoods(m_goods, kGroups));
        if (till.Open() != Status::kDone) std::abort();
    }
    int Goods() const { return m_goods; }

  private:
    BenchDir m_dir;
    int m_goods;
    uint32_t m_now;
    platform::FixedClock m_clock;

  public:
    TTill till;
    int changes = 0;  // of the edited cell: each sample writes the other price
};

// SQLite over the same shop, in a directory of its own beside the till's.
class PeerShop {
  public:
    PeerShop(int goods, int journalRows, SqliteMode mode)
        : m_dir(BenchDir::kApart),
          m_goods(goods),
          m_now(AfterJournal(journalRows)),
          peer((m_dir.Path() / "till.sqlite").string(), mode, m_now) {
        peer.LoadGoods(MakeGoods(goods, kGroups));
        peer.LoadJournal(MakeJournal(journalRows, goods));
    }

    uint32_t Tick() { return ++m_now; }
    // The lines that the till's FillOrder stores, in one transaction.
    void FillOrder(int payment, int lines) {
        peer.Exec("BEGIN");
        GoodsItem item;
        for (int line = 0; line < lines; ++line) {
            int32_t id = LineGoods(m_goods, payment, line);
            if (!peer.FindGoods(id, item)) std::abort();
            peer.AddLine({++m_uid, id, 1, item.prices[0], 1,
                          item.group + " " + item.description + " " + item.levels[0] + " 1"});
        }
        peer.Exec("COMMIT");
    }
    int32_t NextUid() { return ++m_uid; }
    int Goods() const { return m_goods; }

  private:
    BenchDir m_dir;
    int m_goods;
    uint32_t m_now;
    int32_t m_uid = 0;

  public:
    SqlitePeer peer;
    int32_t lineUid = 0;  // the line that the changes work on
    int changes = 0;      // of the edited cell: each sample writes the other price
};

// A side over a till shop: `sample(shop, s, watch)` takes one sample.
template <typename Shop, typename Fn>
SideMaker Over(std::function<std::shared_ptr<Shop>()> make, Fn sample) {
    return [make, sample] {
        std::shared_ptr<Shop> shop = make();
        return SampleRun([shop, sample](Sample& s) { sample(*shop, s); });
    };
}

// The till, SQLite WAL and SQLite DELETE over the same shop, each sampled by its function.
template <typename TillFn, typename PeerFn>
Comparison& Operation(const std::string& id, const std::string& label, int rounds, int goods,
                      int journalRows, TillFn onTill, PeerFn onPeer) {
    Comparison& c = Compare(id, label, rounds);
    c.Side("kolvaro",
           Over<TillShop>([=] { return std::make_shared<TillShop>(goods, journalRows); }, onTill));
    for (SqliteMode mode : {kWal, kDelete}) {
        c.Side(SqliteModeName(mode),
               Over<PeerShop>([=] { return std::make_shared<PeerShop>(goods, journalRows, mode); },
                              onPeer));
    }
    return c;
}

// Runs `work` timed, its flushes counted.
template <typename Work>
void Timed(Sample& s, bool store, Work work) {
    FlushWatch watch;
    watch.Start(store);
    s.Start();
    bool done = work();
    s.Stop();
    watch.Report(s);
    if (!done) s.Fail("the operation did not go through");
}

void Payment(const std::string& id, const std::string& label, int goods, int journalRows,
             int rounds) {
    Operation(
        id, label, rounds, goods, journalRows,
        [](TillShop& shop, Sample& s) {
            static int payment = 0;
            if (!shop.FillOrder(++payment, 10)) return s.Fail("no order");
            shop.Tick();
            Timed(s, true, [&] {
                PaymentOutcome paid = PayOrder(shop.till);
                return paid.status == PaymentOutcome::Status::kPaid && paid.lines == 10;
            });
        },
        [](PeerShop& shop, Sample& s) {
            static int payment = 0;
            shop.FillOrder(++payment, 10);
            uint32_t moment = shop.Tick();
            Timed(s, false, [&] { return shop.peer.Pay(moment, 0).lines == 10; });
        })
        .RatioGoal(1.5)
        .Flushes(2);
}

constexpr int kDayPayments = 500;

void Day() {
    Operation(
        "day_500", "a day of 500 payments of 3 lines, each its own operation", 5, 10000, 100000,
        [](TillShop& shop, Sample& s) {
            static int payment = 0;
            for (int p = 0; p < kDayPayments; ++p) {
                if (!shop.FillOrder(++payment, 3)) return s.Fail("no order");
                shop.Tick();
                s.Start();
                PaymentOutcome paid = PayOrder(shop.till);
                s.Stop();
                if (paid.status != PaymentOutcome::Status::kPaid || paid.lines != 3)
                    return s.Fail("a payment failed");
            }
        },
        [](PeerShop& shop, Sample& s) {
            static int payment = 0;
            for (int p = 0; p < kDayPayments; ++p) {
                shop.FillOrder(++payment, 3);
                uint32_t moment = shop.Tick();
                s.Start();
                bool paid = shop.peer.Pay(moment, 0).lines == 3;
                s.Stop();
                if (!paid) return s.Fail("a payment failed");
            }
        })
        .RatioGoal(1.5);
}

// An order line of the till as FillOrder stores them.
std::optional<SaleItem> ItemOf(TillShop& shop, int32_t id) {
    return FindSaleItem(shop.till, id, 1);
}

void Operations() {
    constexpr int kGoods = 10000, kJournal = 100000, kRounds = 21;
    auto op = [&](const std::string& id, const std::string& label, int rounds, auto onTill,
                  auto onPeer) {
        Operation(id, label, rounds, kGoods, kJournal, onTill, onPeer).Flushes();
    };

    op(
        "add_line", "an order line added", kRounds,
        [](TillShop& shop, Sample& s) {
            std::optional<SaleItem> item = ItemOf(shop, 500);
            if (OrderHasLines(shop.till) && CancelOrder(shop.till) != Status::kDone)
                return s.Fail("not cancelled");
            Timed(s, true, [&] {
                return item &&
                       AddOrderLine(shop.till, *item, 1).status == LineOutcome::Status::kStored;
            });
        },
        [](PeerShop& shop, Sample& s) {
            shop.peer.CancelOrder();
            PeerLine line{shop.NextUid(), 500, 1, 10.5, 1, "Группа 01 Товар номер 500 шт. 1"};
            Timed(s, false, [&] {
                shop.peer.AddLine(line);
                return true;
            });
        });

    op(
        "change_line", "an order line's quantity changed", kRounds,
        [](TillShop& shop, Sample& s) {
            static int count = 1;
            std::optional<SaleItem> item = ItemOf(shop, 500);
            if (!item) return s.Fail("no goods");
            if (!OrderHasLines(shop.till)) AddOrderLine(shop.till, *item, 1);
            uint32_t uid = static_cast<uint32_t>(shop.till.state.nextLineUid - 1);
            count = count % 5 + 1;
            Timed(s, true, [&] {
                return ChangeOrderLine(shop.till, uid, *item, count).status ==
                       LineOutcome::Status::kStored;
            });
        },
        [](PeerShop& shop, Sample& s) {
            static int count = 1;
            if (shop.lineUid == 0) {
                shop.lineUid = shop.NextUid();
                shop.peer.AddLine(
                    {shop.lineUid, 500, 1, 10.5, 1, "Группа 01 Товар номер 500 шт. 1"});
            }
            int32_t uid = shop.lineUid;
            count = count % 5 + 1;
            Timed(s, false, [&] {
                shop.peer.ChangeLine(uid, count,
                                     "Группа 01 Товар номер 500 шт. " + std::to_string(count));
                return true;
            });
        });

    op(
        "delete_line", "an order line deleted", kRounds,
        [](TillShop& shop, Sample& s) {
            std::optional<SaleItem> item = ItemOf(shop, 500);
            if (!item) return s.Fail("no goods");
            LineOutcome added = AddOrderLine(shop.till, *item, 1);
            uint32_t uid = static_cast<uint32_t>(added.line.uid);
            Timed(s, true, [&] { return DeleteOrderLine(shop.till, uid) == Status::kDone; });
        },
        [](PeerShop& shop, Sample& s) {
            int32_t uid = shop.NextUid();
            shop.peer.AddLine({uid, 500, 1, 10.5, 1, "Группа 01 Товар номер 500 шт. 1"});
            Timed(s, false, [&] {
                shop.peer.DeleteLine(uid);
                return true;
            });
        });

    op(
        "cancel_order", "a 3-line order cancelled", kRounds,
        [](TillShop& shop, Sample& s) {
            static int payment = 0;
            if (!shop.FillOrder(++payment, 3)) return s.Fail("no order");
            Timed(s, true, [&] { return CancelOrder(shop.till) == Status::kDone; });
        },
        [](PeerShop& shop, Sample& s) {
            static int payment = 0;
            shop.FillOrder(++payment, 3);
            Timed(s, false, [&] {
                shop.peer.CancelOrder();
                return true;
            });
        });

    op(
        "stock_change", "a stock count stored (the stock view)", kRounds,
        [](TillShop& shop, Sample& s) {
            static int32_t count = 100;
            ++count;
            Timed(s, true,
                  [&] { return StoreStockCount(shop.till, 700, 1, count) == Status::kDone; });
        },
        [](PeerShop& shop, Sample& s) {
            static int32_t count = 100;
            ++count;
            Timed(s, false, [&] {
                shop.peer.StoreStock(700, 1, count);
                return true;
            });
        });

    op(
        "take_back", "one sold item taken back (the totals view)", kRounds,
        [](TillShop& shop, Sample& s) {
            shop.Tick();
            Timed(s, true, [&] {
                TakeBackOutcome back = TakeBackSold(shop.till, kSoldGoods, 1, 1);
                return back.status == TakeBackOutcome::Status::kTakenBack && back.count == 1;
            });
        },
        [](PeerShop& shop, Sample& s) {
            uint32_t moment = shop.Tick();
            Timed(s, false, [&] {
                shop.peer.TakeBackSold(kSoldGoods, 1, 1, moment);
                return true;
            });
        });

    op(
        "edited_cell", "an edited price stored (editor mode)", kRounds,
        [](TillShop& shop, Sample& s) {
            shop.till.state.editorMode = true;
            TString price(++shop.changes % 2 ? "9.75" : "9.50");
            Timed(s, true, [&] {
                return StoreEditedCell(shop.till, 900, GoodsPrice(2), kVtDouble, price) ==
                       EditedCell::kStored;
            });
            shop.till.state.editorMode = false;
        },
        [](PeerShop& shop, Sample& s) {
            double price = ++shop.changes % 2 ? 9.75 : 9.50;
            Timed(s, false, [&] {
                shop.peer.StorePrice(900, 2, price);
                return true;
            });
        });

    op(
        "sale_taken_back", "the last sale (3 lines) taken back", kRounds,
        [](TillShop& shop, Sample& s) {
            static int payment = 5000;
            if (!shop.FillOrder(++payment, 3)) return s.Fail("no order");
            shop.Tick();
            if (PayOrder(shop.till).status != PaymentOutcome::Status::kPaid)
                return s.Fail("not paid");
            shop.Tick();
            Timed(s, true, [&] {
                return TakeBackLastSale(shop.till).status ==
                       SaleTakeBackOutcome::Status::kTakenBack;
            });
        },
        [](PeerShop& shop, Sample& s) {
            static int payment = 5000;
            shop.FillOrder(++payment, 3);
            shop.peer.Pay(shop.Tick(), 0);
            uint32_t moment = shop.Tick();
            Timed(s, false, [&] { return shop.peer.TakeBackLastSale(moment); });
        });

    op(
        "cash_collection", "a cash collection (money put in)", kRounds,
        [](TillShop& shop, Sample& s) {
            shop.Tick();
            Timed(s, true, [&] { return BookCashCollection(shop.till, 10) == Status::kDone; });
        },
        [](PeerShop& shop, Sample& s) {
            uint32_t moment = shop.Tick();
            Timed(s, false, [&] {
                shop.peer.CashCollection(10, moment);
                return true;
            });
        });

    for (bool income : {true, false}) {
        op(
            income ? "income" : "refund", income ? "an income" : "a refund", kRounds,
            [income](TillShop& shop, Sample& s) {
                const MoneyEntryKind& kind = income ? IncomeEntry() : RefundEntry();
                shop.Tick();
                Timed(s, true, [&] {
                    return BookMoneyEntry(shop.till, kind, income ? 15 : 5,
                                          TString(kind.defaultName))
                               .status == MoneyEntryOutcome::Status::kBooked;
                });
            },
            [income](PeerShop& shop, Sample& s) {
                const MoneyEntryKind& kind = income ? IncomeEntry() : RefundEntry();
                uint32_t moment = shop.Tick();
                Timed(s, false, [&] {
                    shop.peer.MoneyEntry(income ? 15 : -5, kind.defaultName, kind.uid, moment);
                    return true;
                });
            });
    }

    op(
        "price_reset", "the price reset (10 000 goods rows' sold counts and the totals to 0)", 7,
        [](TillShop& shop, Sample& s) {
            shop.RewriteGoods();
            Timed(s, true, [&] { return ResetPricesAndSales(shop.till) == Status::kDone; });
        },
        [](PeerShop& shop, Sample& s) {
            shop.peer.Exec(
                "UPDATE goods SET realisation1=(id*7-7)%30, realisation2=(id*7-6)%30,"
                " realisation3=(id*7-5)%30");
            Timed(s, false, [&] {
                shop.peer.ResetPricesAndSales();
                return true;
            });
        });
}

void Register() {
    Payment("payment_10k", "a 10-line payment, 10 000 goods and 100 000 journal rows", 10000,
            100000, 31);
    Payment("payment_100k", "a 10-line payment, 100 000 goods and 1 000 000 journal rows", 100000,
            1000000, 31);
    Day();
    Operations();
}

}  // namespace

int main(int argc, char** argv) {
    Register();
    return RunComparisons(argc, argv,
                          "The till's operations on a full shop beside SQLite (WAL and DELETE, "
                          "synchronous=FULL), one transaction each");
}
