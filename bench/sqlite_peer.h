// SqlitePeer: the SQLite database that each benchmark runs beside the till's store, doing the same
// work. It is opened in WAL mode, with synchronous=FULL (a committed change survives a power cut,
// the promise the store's journal gives) or NORMAL (it survives a crash of the program only), and
// holds the goods and the journal in tables shaped like the till's: the goods keyed by their id,
// the journal by its rowid with an index on the time.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "bench/bench_rows.h"

enum class SqliteSync { kFull, kNormal };

// The mode chosen for this run (--sqlite_sync=full|normal, full by default).
SqliteSync& RunSqliteSync();
const char* SqliteSyncName(SqliteSync sync);

class SqlitePeer {
  public:
    // A fresh database in `path` (any old one is removed first).
    SqlitePeer(const std::string& path, SqliteSync sync);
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

    sqlite3* Handle() { return m_db; }

  private:
    sqlite3_stmt* Prepare(const char* sql);
    static void ReadGoods(sqlite3_stmt* statement, GoodsItem& out);
    void Step(sqlite3_stmt* statement);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insertGoods = nullptr;
    sqlite3_stmt* m_deleteGoods = nullptr;
    sqlite3_stmt* m_findGoods = nullptr;
    sqlite3_stmt* m_scanGoods = nullptr;
    sqlite3_stmt* m_findGroup = nullptr;
    sqlite3_stmt* m_insertJournal = nullptr;
    std::vector<sqlite3_stmt*> m_statements;
};
