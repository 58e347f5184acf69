// SqlitePeer: the SQLite database that each benchmark runs beside the till's store, doing the same
// work with the same promise. It is opened in WAL mode with synchronous=FULL by default (a commit
// that returned survives a power cut, the promise of the store's unit of work); the rollback
// journal (journal_mode=DELETE) and synchronous=NORMAL (a commit survives a crash of the program
// only) can be chosen for a second column.
//
// It holds the till's whole state in one database: the goods keyed by their id, the order's lines
// by their uid, the sales journal in the order it was written (rowid), and what the till keeps in
// its settings file and its side files: the three money totals with the day they count and the
// low-stock level (one row of `money`), the receipts' next number and the last sale (one row of
// `receipt`), the day's cash collections (`cash`). Each operation of the till is one transaction
// over all that it changes, the totals included, as each of the till's is one unit over its
// tables, its settings and its side files.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_rows.h"

enum class SqliteJournal { kWal, kDelete };
enum class SqliteSync { kFull, kNormal };

struct SqliteMode {
    SqliteJournal journal = SqliteJournal::kWal;
    SqliteSync sync = SqliteSync::kFull;
};

// The mode chosen for this run (--sqlite_sync=full|normal, WAL and FULL by default).
SqliteMode& RunSqliteMode();
// "SQLite WAL, FULL", "SQLite DELETE, FULL", ...
std::string SqliteModeName(SqliteMode mode);

// A line of the order as the peer stores it.
struct PeerLine {
    int32_t uid = 0;
    int32_t goodsId = 0;
    int32_t level = 1;
    double price = 0;
    int32_t count = 1;
    std::string text;
};

struct PeerPayment {
    int lines = 0;
    double total = 0;
    std::string warning;
};

class SqlitePeer {
  public:
    // A fresh database in `path` (any old one is removed first), its money row as a till's first
    // start leaves its settings (the day begun at `now`).
    SqlitePeer(const std::string& path, SqliteMode mode, uint32_t now = 1700000000);
    ~SqlitePeer();
    SqlitePeer(const SqlitePeer&) = delete;
    SqlitePeer& operator=(const SqlitePeer&) = delete;

    void Exec(const char* sql);

    // One statement each, committed on its own.
    void InsertGoods(const GoodsItem& item);
    void DeleteGoods(int32_t id);
    // Reads every column of the row with this id; false when there is none.
    bool FindGoods(int32_t id, GoodsItem& out);
    // Reads every column of every row in id order; the number of rows.
    int ScanGoods();
    // The first row (in id order) of the group, every column read; false when there is none.
    bool FindGroup(const std::string& group, GoodsItem& out);

    // All rows in one transaction.
    void LoadGoods(const std::vector<GoodsItem>& items);
    void LoadJournal(const std::vector<JournalEntry>& entries);

    // The till's operations, each one transaction.
    void AddLine(const PeerLine& line);
    void ChangeLine(int32_t uid, int32_t count, const std::string& text);
    void DeleteLine(int32_t uid);
    void CancelOrder();
    // Sells the order's lines at `moment`: goods, journal, order, totals and the last sale.
    PeerPayment Pay(uint32_t moment, double given);
    void StoreStock(int32_t id, int level, int32_t count);
    // `n` sold items of the level taken back: goods, a journal row of money paid out, totals.
    void TakeBackSold(int32_t id, int level, int32_t n, uint32_t moment);
    void StorePrice(int32_t id, int level, double price);
    // The last sale taken back whole; false when there is none to take back.
    bool TakeBackLastSale(uint32_t moment);
    void CashCollection(double delta, uint32_t moment);
    // An income (+) or a refund (-): a journal row and the totals.
    void MoneyEntry(double amount, const std::string& name, int32_t uid, uint32_t moment);
    // Every sold count and the three totals to 0.
    void ResetPricesAndSales();
    void Step(sqlite3_stmt* statement);
    sqlite3_stmt* Prepare(const char* sql);

  private:
    struct Totals {
        double cash = 0, sales = 0, day = 0;
        int64_t dayStart = 0, minimum = 0;
    };
    static void ReadGoods(sqlite3_stmt* statement, GoodsItem& out);
    void BindGoods(sqlite3_stmt* statement, const GoodsItem& item);
    void InsertJournal(const JournalEntry& e);
    Totals ReadMoney();
    // Rolls the day over at `moment`, adds `amount` to the three totals (each held at 0 or above
    // when `floor`) and writes them.
    void Book(double cash, double sales, double day, bool floor, uint32_t moment);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insertGoods = nullptr;
    sqlite3_stmt* m_deleteGoods = nullptr;
    sqlite3_stmt* m_findGoods = nullptr;
    sqlite3_stmt* m_scanGoods = nullptr;
    sqlite3_stmt* m_findGroup = nullptr;
    sqlite3_stmt* m_insertJournal = nullptr;
    sqlite3_stmt* m_insertLine = nullptr;
    sqlite3_stmt* m_changeLine = nullptr;
    sqlite3_stmt* m_deleteLine = nullptr;
    sqlite3_stmt* m_readOrder = nullptr;
    sqlite3_stmt* m_sell[3] = {};
    sqlite3_stmt* m_takeBack[3] = {};
    sqlite3_stmt* m_storeStock[3] = {};
    sqlite3_stmt* m_storePrice[3] = {};
    sqlite3_stmt* m_readMoney = nullptr;
    sqlite3_stmt* m_writeMoney = nullptr;
    sqlite3_stmt* m_readReceipt = nullptr;
    sqlite3_stmt* m_writeReceipt = nullptr;
    sqlite3_stmt* m_dropCash = nullptr;
    sqlite3_stmt* m_insertCash = nullptr;
    std::vector<sqlite3_stmt*> m_statements;
};
