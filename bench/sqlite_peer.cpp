#include "bench/sqlite_peer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

void Check(int rc, sqlite3* db, const char* what) {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
    std::fprintf(stderr, "sqlite: %s: %s\n", what, db ? sqlite3_errmsg(db) : "");
    std::abort();
}

const char* Text(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

SqliteSync& RunSqliteSync() {
    static SqliteSync sync = SqliteSync::kFull;
    return sync;
}

const char* SqliteSyncName(SqliteSync sync) {
    return sync == SqliteSync::kFull ? "WAL, synchronous=FULL" : "WAL, synchronous=NORMAL";
}

SqlitePeer::SqlitePeer(const std::string& path, SqliteSync sync) {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ignored);
    Check(sqlite3_open(path.c_str(), &m_db), m_db, "open");
    Exec("PRAGMA journal_mode=WAL");
    Exec(sync == SqliteSync::kFull ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    Exec(
        "CREATE TABLE goods(id INTEGER PRIMARY KEY, groupName TEXT, priceName1 TEXT,"
        " priceName2 TEXT, priceName3 TEXT, description TEXT, price1 REAL, price2 REAL,"
        " price3 REAL, cnt1 INTEGER, cnt2 INTEGER, cnt3 INTEGER, realisation1 INTEGER,"
        " realisation2 INTEGER, realisation3 INTEGER, modify INTEGER)");
    Exec(
        "CREATE TABLE journal(dt_rel INTEGER, id INTEGER, realisationName TEXT,"
        " realisationIndex INTEGER, realisationPrice REAL, realisationCount INTEGER,"
        " uid INTEGER, type INTEGER)");
    Exec("CREATE INDEX journal_time ON journal(dt_rel)");
    m_insertGoods = Prepare("INSERT INTO goods VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    m_deleteGoods = Prepare("DELETE FROM goods WHERE id=?");
    m_findGoods = Prepare("SELECT * FROM goods WHERE id=?");
    m_scanGoods = Prepare("SELECT * FROM goods ORDER BY id");
    m_findGroup = Prepare("SELECT * FROM goods WHERE groupName=? ORDER BY id LIMIT 1");
    m_insertJournal = Prepare("INSERT INTO journal VALUES(?,?,?,?,?,?,?,?)");
}

SqlitePeer::~SqlitePeer() {
    for (sqlite3_stmt* statement : m_statements) sqlite3_finalize(statement);
    sqlite3_close(m_db);
}

void SqlitePeer::Exec(const char* sql) {
    Check(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), m_db, sql);
}

sqlite3_stmt* SqlitePeer::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr), m_db, sql);
    m_statements.push_back(statement);
    return statement;
}

void SqlitePeer::Step(sqlite3_stmt* statement) {
    Check(sqlite3_step(statement), m_db, "step");
    sqlite3_reset(statement);
}

void SqlitePeer::InsertGoods(const GoodsItem& item) {
    sqlite3_stmt* s = m_insertGoods;
    sqlite3_bind_int(s, 1, item.id);
    sqlite3_bind_text(s, 2, item.group.c_str(), -1, SQLITE_STATIC);
    for (int k = 0; k < 3; ++k)
        sqlite3_bind_text(s, 3 + k, item.levels[k].c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 6, item.description.c_str(), -1, SQLITE_STATIC);
    for (int k = 0; k < 3; ++k) {
        sqlite3_bind_double(s, 7 + k, item.prices[k]);
        sqlite3_bind_int(s, 10 + k, item.counts[k]);
        sqlite3_bind_int(s, 13 + k, item.sold[k]);
    }
    sqlite3_bind_int(s, 16, item.modify);
    Step(s);
}

void SqlitePeer::DeleteGoods(int32_t id) {
    sqlite3_bind_int(m_deleteGoods, 1, id);
    Step(m_deleteGoods);
}

void SqlitePeer::ReadGoods(sqlite3_stmt* s, GoodsItem& out) {
    out.id = sqlite3_column_int(s, 0);
    out.group = Text(s, 1);
    for (int k = 0; k < 3; ++k) out.levels[k] = Text(s, 2 + k);
    out.description = Text(s, 5);
    for (int k = 0; k < 3; ++k) {
        out.prices[k] = sqlite3_column_double(s, 6 + k);
        out.counts[k] = sqlite3_column_int(s, 9 + k);
        out.sold[k] = sqlite3_column_int(s, 12 + k);
    }
    out.modify = sqlite3_column_int(s, 15);
}

bool SqlitePeer::FindGoods(int32_t id, GoodsItem& out) {
    sqlite3_bind_int(m_findGoods, 1, id);
    int rc = sqlite3_step(m_findGoods);
    Check(rc, m_db, "find");
    if (rc == SQLITE_ROW) ReadGoods(m_findGoods, out);
    sqlite3_reset(m_findGoods);
    return rc == SQLITE_ROW;
}

int SqlitePeer::ScanGoods() {
    int rows = 0;
    GoodsItem item;
    int rc;
    while ((rc = sqlite3_step(m_scanGoods)) == SQLITE_ROW) {
        ReadGoods(m_scanGoods, item);
        ++rows;
    }
    Check(rc, m_db, "scan");
    sqlite3_reset(m_scanGoods);
    return rows;
}

bool SqlitePeer::FindGroup(const std::string& group, GoodsItem& out) {
    sqlite3_bind_text(m_findGroup, 1, group.c_str(), -1, SQLITE_STATIC);
    int rc = sqlite3_step(m_findGroup);
    Check(rc, m_db, "group");
    if (rc == SQLITE_ROW) ReadGoods(m_findGroup, out);
    sqlite3_reset(m_findGroup);
    return rc == SQLITE_ROW;
}

void SqlitePeer::LoadGoods(const std::vector<GoodsItem>& items) {
    Exec("BEGIN");
    for (const GoodsItem& item : items) InsertGoods(item);
    Exec("COMMIT");
}

void SqlitePeer::LoadJournal(const std::vector<JournalEntry>& entries) {
    Exec("BEGIN");
    sqlite3_stmt* s = m_insertJournal;
    for (const JournalEntry& e : entries) {
        sqlite3_bind_int(s, 1, e.time);
        sqlite3_bind_int(s, 2, e.id);
        sqlite3_bind_text(s, 3, e.name.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 4, e.level);
        sqlite3_bind_double(s, 5, e.price);
        sqlite3_bind_int(s, 6, e.count);
        sqlite3_bind_int(s, 7, e.uid);
        sqlite3_bind_int(s, 8, e.type);
        Step(s);
    }
    Exec("COMMIT");
}
