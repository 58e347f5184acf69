// What one operator action costs on a full shop: 10 000 goods and 100 000 journal rows. Each
// action is one unit of work (storage/unit.h), flushed to the disk before it is reported done,
// beside SQLite doing the same work in one transaction with its rollback journal
// (journal_mode=DELETE, synchronous=FULL):
//   Payment        the till core's payment (PayOrder) of a 10-line order: ten goods rows found
//                  and overwritten, ten journal rows appended, the order emptied, the totals
//                  saved in the settings; it also counts the flushes of one payment (files and
//                  directories), beside SQLite's fsync calls counted by strace;
//   ClearJournal   the export's emptying of the 100 000-row journal;
//   GoodsInsert    one goods row inserted into the middle of the 10 000 (the rest moves up).
// Reported as the time of one action.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/sale.h"
#include "app/schema.h"
#include "app/settings.h"
#include "app/settings_keys.h"
#include "app/till.h"
#include "db/cursor.h"
#include "db/exchange.h"
#include "db/operation.h"
#include "dbapi/value_codec.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "storage/catalogue.h"
#include "storage/row_checksums.h"
#include "tests/support/fault_file_system.h"

namespace {

// Times three shop actions twice: through the till's own store and through SQLite. Each BM_
// function makes a TempDir first, which becomes the current directory, and then a shop whose
// relative paths land in it, so the shop is destroyed before its directory goes. Shop writes its
// table files as raw bytes and then opens the till's cursors on them; SqliteShop fills its tables
// by SQL. Inside the loops, code under PauseTiming prepares what the next pass needs: the order
// lines, a refilled journal, or the removal of the inserted row.
constexpr int kGoods = 10000;
constexpr int kJournal = 100000;
constexpr int kLines = 10;

class TempDir {
  public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kolvaro-bench-XXXXXX").string();
        // mkdtemp replaces the X's in the buffer it is given, so the pattern has to be a writable
        // string and not a literal.
        m_dir = ::mkdtemp(pattern.data());
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir);
        testing_support::SetProgramPath((m_dir / "kolvaro").string());
    }
    // The old directory is entered again before the removal, so that the process is not left
    // standing in a deleted directory and the next benchmark can read its current path.
    ~TempDir() {
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_dir);
    }

  private:
    std::filesystem::path m_dir, m_previous;
};

// The rows of a table encoded as the store keeps them, `make(i, values)` filling row i.
template <typename Make>
std::string TableBytes(const TTableDef& def, int rows, Make make) {
    std::string bytes;
    std::vector<TVariant> values(def.fields.size());
    for (int i = 0; i < rows; ++i) {
        // Every cell is reset before `make` runs, since `values` is reused from row to row: a
        // column that `make` leaves alone is encoded as "" or 0 and not as something left from the
        // row before.
        for (std::size_t c = 0; c < values.size(); ++c)
            values[c] = TVariant(def.fields[c]->GetType() == kVtText ? TVariant("") : TVariant(0L));
        make(i, values);
        TString row;
        EncodeRow(def.fields, def.columnCount, values.data(), static_cast<int32_t>(values.size()),
                  row);
        std::string slot(row.CStr(), row.Length());
        // Each row takes a slot of fixed size, 18 bytes for each column, filled up with zero
        // bytes. With 16 columns a goods row is 288 bytes, with 8 columns a journal row is 144:
        // the row sizes passed to MakeChecksumFile below. An encoding longer than its slot would
        // be cut.
        slot.resize(18u * static_cast<uint32_t>(def.columnCount), '\0');
        bytes += slot;
    }
    return bytes;
}

// Reads until fread returns 0, in blocks of 64 KiB. A file that can't be opened gives an empty
// string, the same as an empty file.
std::string ReadFile(const std::string& path) {
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char block[1 << 16];
        for (std::size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;)
            bytes.append(block, n);
        std::fclose(f);
    }
    return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The till's store with a full shop in it, and the three cursors open on it.
class Shop {
  public:
    // The order matters: the tables are created first, then their files are overwritten with the
    // generated rows behind the store's back, then checksums are made from those rows, and only
    // then are the cursors opened.
    Shop() {
        TableDefList schema = SchemaTables();
        CreateDatabase(kDatabaseName, schema);
        m_goods = TableBytes(schema[0], kGoods, [](int i, std::vector<TVariant>& v) {
            // Ids are even and ascending, 0 to 19998, which leaves each odd id free for
            // BM_GoodsInsert to put between two rows.
            v[kGoodsId].SetLong(2 * i);
            v[kGoodsGroupName].SetText(("Group " + std::to_string(i % 40)).c_str());
            v[kGoodsDescription].SetText(("Item number " + std::to_string(i)).c_str());
            for (int k = 1; k <= 3; ++k) {
                v[GoodsPriceName(k)].SetText("piece");
                v[GoodsPrice(k)] = TVariant(1.5 * i + k);
                v[GoodsCount(k)].SetLong(1000);
            }
        });
        m_journal = TableBytes(schema[2], kJournal, [](int i, std::vector<TVariant>& v) {
            // Times rise by one for each row, so the last row has 1131364800 + 99999 and a payment
            // stamped later sorts after all of them. The ids run through the goods ten times.
            v[kJournalTime].SetLong(1131364800 + i);
            v[kJournalId].SetLong(2 * (i % kGoods));
            v[kJournalName].SetText(("Item number " + std::to_string(i % kGoods)).c_str());
            v[kJournalLevel].SetLong(1);
            v[kJournalPrice] = TVariant(2.5);
            v[kJournalCount].SetLong(1);
            v[kJournalUid].SetLong(1);
        });
        WriteFile("FlashDisk/brelmot_db/[main_goods].$tab$", m_goods);
        WriteFile("FlashDisk/brelmot_db/[operations_data].$tab$", m_journal);
        // Their checksums, as the till's start makes them for tables written without.
        MakeChecksumFile(kGoodsTable, 288);
        MakeChecksumFile(kJournalTable, 144);
        // Kept so that RefillJournal can put back rows and matching checksums as plain files,
        // without computing 100 000 checksums before each pass.
        m_journalSums = ReadFile(kJournalSums);
        std::filesystem::create_directories("settings");
        WriteFile("settings/Kolvaro.$$$", "SUMM=100.00\r\nSUMM_REL=100.00\r\nSUMM_DAY=10.00\r\n");
        Open();
    }

    void Open() { till.Open(); }

    // The table is closed before its files are replaced underneath it, and opened again afterwards
    // so that the cursor starts from the refilled files. Rows and checksums must be written
    // together, as each belongs to the other.
    void RefillJournal() {
        journal.CloseTable();
        WriteFile("FlashDisk/brelmot_db/[operations_data].$tab$", m_journal);
        WriteFile(kJournalSums, m_journalSums);
        journal.OpenTable(kJournalTable);
    }

    void AddOrderLines() {
        for (int32_t uid = 1; uid <= kLines; ++uid) {
            order.AddNew();
            // The step of 1777 spreads the lines over the table: uid 1 gives id 3554, uid 5 gives
            // 17770, uid 6 wraps round to 1324. The ten ids differ and are even and below 20000,
            // so each line finds a goods row of its own.
            int32_t id = 2 * (uid * 1777 % kGoods), count = 1, level = 1;
            double price = 3.0;
            TString text("Item");
            ExchangeLong(kOrderId, id, order.GetRecordset(), 1);
            ExchangeText(kOrderText, text, order.GetRecordset(), 1);
            ExchangeLong(kOrderLevel, level, order.GetRecordset(), 1);
            ExchangeDouble(kOrderPrice, price, order.GetRecordset(), 1);
            ExchangeLong(kOrderCount, count, order.GetRecordset(), 1);
            ExchangeLong(kOrderUid, uid, order.GetRecordset(), 1);
            order.Update();
        }
    }

    TTill till;
    // Short names for the till's own cursors. They refer into `till`, so they are declared after
    // it.
    TWcConnection& goods = till.goods;
    TWcConnection& order = till.order;
    TWcConnection& journal = till.journal;

  private:
    static constexpr const char* kJournalSums = "FlashDisk/brelmot_db/[operations_data].crc.$sid$";
    std::string m_goods, m_journal, m_journalSums;
};

// The flushes of files ('s') and directories ('d') among the steps counted since SetFault.
int Flushes() {
    const std::string& kinds = testing_support::FaultStepKinds();
    return static_cast<int>(std::count(kinds.begin(), kinds.end(), 's') +
                            std::count(kinds.begin(), kinds.end(), 'd'));
}

void BM_Payment(benchmark::State& state) {
    TempDir dir;
    Shop shop;
    // Each payment a second after the last, so that its journal rows go to the journal's end.
    platform::FixedClock clock(1131364800 + kJournal, {});
    // The source is a pointer to a local object, so it has to be taken back before this function
    // returns.
    platform::SetClockSource(&clock);
    uint32_t time = 1131364800 + kJournal;
    int flushes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        shop.AddOrderLines();
        clock.Set(++time);
        // Restarts the step count with no fault set. It comes after the order lines are added, so
        // that their flushes are not counted as the payment's.
        testing_support::SetFault(testing_support::Fault::kNone, 0);
        state.ResumeTiming();
        PaymentOutcome paid = PayOrder(shop.till);
        if (paid.status != PaymentOutcome::Status::kPaid || paid.lines != kLines)
            state.SkipWithError("the payment failed");
        flushes = Flushes();
    }
    // The count of the last payment alone, neither a sum nor an average over the passes.
    state.counters["flushes"] = flushes;
    platform::SetClockSource(nullptr);
}

void BM_ClearJournal(benchmark::State& state) {
    TempDir dir;
    Shop shop;
    for (auto _ : state) {
        state.PauseTiming();
        shop.RefillJournal();
        state.ResumeTiming();
        // The unit is opened before the table is emptied, so that the emptying belongs to it, and
        // Commit is inside the timed part. It is destroyed at the end of the pass, before the next
        // RefillJournal closes the table.
        TOperation unit(shop.journal.GetDatabase(), {});
        if (!shop.journal.ClearTable() || unit.Commit() != Status::kDone)
            state.SkipWithError("not emptied");
    }
}

void BM_GoodsInsert(benchmark::State& state) {
    TempDir dir;
    Shop shop;
    for (auto _ : state) {
        shop.goods.AddNew();
        // With ids of 2 * i, row 5000 has id 10000 and row 5001 has 10002, so 10001 goes between
        // them and 4999 rows move.
        int32_t id = kGoods + 1;  // odd: between two rows, in the middle
        ExchangeLong(kGoodsId, id, shop.goods.GetRecordset(), 1);
        if (!shop.goods.Update()) state.SkipWithError("not inserted");
        state.PauseTiming();
        TVariant key(static_cast<long>(id));
        // Delete works on the cursor's current row, so the new row is looked up by its id first.
        // Removing it untimed gives each pass 10 000 rows and a free id again.
        shop.goods.Find(&key, 0, 0, 0);
        shop.goods.Delete();
        state.ResumeTiming();
    }
}

// The same work in SQLite, each action one transaction.
class SqliteShop {
  public:
    SqliteShop() {
        sqlite3_open("shop.sqlite", &m_db);
        // Set before the first BEGIN, because SQLite can't change these modes inside a
        // transaction; `synchronous` also holds only for this connection.
        Run("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;");
        Run("CREATE TABLE goods(id INTEGER PRIMARY KEY, groupName TEXT, priceName1 TEXT, "
            "priceName2 TEXT, priceName3 TEXT, description TEXT, price1 REAL, price2 REAL, "
            "price3 REAL, cnt1 INT, cnt2 INT, cnt3 INT, realisation1 INT, realisation2 INT, "
            "realisation3 INT, modify INT);"
            "CREATE TABLE orders(id INT, realisationName TEXT, realisationIndex INT, "
            "realisationPrice REAL, realisationCount INT, uid INT, type INT);"
            "CREATE TABLE journal(dt_rel INT, id INT, realisationName TEXT, realisationIndex "
            "INT, realisationPrice REAL, realisationCount INT, uid INT, type INT);");
        // One transaction around all the inserts; without it each INSERT would commit, and flush,
        // on its own.
        Run("BEGIN");
        for (int i = 0; i < kGoods; ++i) {
            Run("INSERT INTO goods VALUES(" + std::to_string(2 * i) +
                ",'Group','piece','piece',"
                "'piece','Item number " +
                std::to_string(i) +
                "',1.5,1.5,1.5,1000,1000,1000,0,0,"
                "0,0)");
        }
        Run("COMMIT");
        FillJournal();
    }
    ~SqliteShop() { sqlite3_close(m_db); }

    void FillJournal() {
        Run("BEGIN");
        for (int i = 0; i < kJournal; ++i) {
            Run("INSERT INTO journal VALUES(" + std::to_string(1131364800 + i) + "," +
                std::to_string(2 * (i % kGoods)) + ",'Item number',1,2.5,1,1,0)");
        }
        Run("COMMIT");
    }
    // The same ids as Shop::AddOrderLines, so both sides pay for the same ten goods. Each payment
    // takes 1 from their counts of 1000, which leaves 950 after 50 passes.
    void AddOrderLines() {
        Run("BEGIN");
        for (int uid = 1; uid <= kLines; ++uid) {
            Run("INSERT INTO orders VALUES(" + std::to_string(2 * (uid * 1777 % kGoods)) +
                ",'Item',1,3.0,1," + std::to_string(uid) + ",0)");
        }
        Run("COMMIT");
    }
    void Pay(int time) {
        Run("BEGIN");
        // The WHERE clause is needed for more than speed: for goods without an order line the
        // subquery gives NULL, and their cnt1 would become NULL.
        Run("UPDATE goods SET cnt1 = cnt1 - (SELECT realisationCount FROM orders WHERE "
            "orders.id = goods.id), realisation1 = realisation1 + 1 WHERE id IN (SELECT id FROM "
            "orders)");
        Run("INSERT INTO journal SELECT " + std::to_string(time) +
            ", id, realisationName, 1, realisationPrice, realisationCount, 1, 0 FROM orders");
        // Must follow the INSERT above, which reads its journal rows from the orders.
        Run("DELETE FROM orders");
        Run("COMMIT");
    }
    void Run(const std::string& sql) { sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr); }

  private:
    sqlite3* m_db = nullptr;
};

void BM_Payment_Sqlite(benchmark::State& state) {
    TempDir dir;
    SqliteShop shop;
    int time = 1131364800 + kJournal;
    for (auto _ : state) {
        state.PauseTiming();
        shop.AddOrderLines();
        state.ResumeTiming();
        shop.Pay(++time);
        // The totals, as the till keeps them beside its tables.
        TSettings settings;
        // The settings are opened, changed and saved after the COMMIT, outside SQLite's
        // transaction but within the timed part, so the result is the cost of both.
        OpenSettings(kSettingsName, settings);
        settings.Set(kKeyCash, TVariant(settings.Get(kKeyCash, kVtDouble).RawDouble() + 15.0));
        settings.Save();
    }
}

void BM_ClearJournal_Sqlite(benchmark::State& state) {
    TempDir dir;
    SqliteShop shop;
    for (auto _ : state) {
        state.PauseTiming();
        shop.FillJournal();
        state.ResumeTiming();
        // sqlite3_exec runs the three statements in turn. A DELETE without WHERE on a table
        // without triggers lets SQLite drop the contents without visiting each row.
        shop.Run("BEGIN; DELETE FROM journal; COMMIT;");
    }
}

void BM_GoodsInsert_Sqlite(benchmark::State& state) {
    TempDir dir;
    SqliteShop shop;
    for (auto _ : state) {
        // There is no BEGIN here: SQLite makes a lone statement its own transaction, so the commit
        // is timed with it. The untimed DELETE frees the id, which the primary key would otherwise
        // refuse on the next pass.
        shop.Run("INSERT INTO goods(id, description) VALUES(" + std::to_string(kGoods + 1) +
                 ",'new')");
        state.PauseTiming();
        shop.Run("DELETE FROM goods WHERE id = " + std::to_string(kGoods + 1));
        state.ResumeTiming();
    }
}

// With a fixed count the library runs the function once for that many passes. Left to choose, it
// would call it again with growing counts, and each call builds a whole shop anew. Both sides of a
// pair get the same count.
BENCHMARK(BM_Payment)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Payment_Sqlite)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearJournal)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearJournal_Sqlite)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoodsInsert)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoodsInsert_Sqlite)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

// Stands outside the unnamed namespace because it defines `main`, which has to be a global
// function.
BENCHMARK_MAIN();
