/*
 * Keeps a till's goods, order, journal, totals and receipt in one SQLite database, through
 * statements prepared once in the constructor and then reused: bind, step, reset. A payment turns
 * the order's lines into stock changes, journal rows, totals and a receipt text stored with its
 * range of journal rowids; taking the last sale back parses that text and reverses the changes.
 * Operations over several tables open their own transaction, and since SQLite does not nest BEGIN
 * they must not be called inside another. InsertJournal and Book open none and rely on the
 * caller's.
 */
#include "bench/sqlite_peer.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>

namespace {

// Aborts on any result other than OK, ROW or DONE, a busy database included, so callers only have
// to tell ROW from DONE. `db` is null when sqlite3_open could not allocate a connection, hence the
// empty message.
void Check(int rc, sqlite3* db, const char* what) {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
    std::fprintf(stderr, "sqlite: %s: %s\n", what, db ? sqlite3_errmsg(db) : "");
    std::abort();
}

// A NULL column reads as an empty string. The pointer belongs to the statement and dies at its
// next step or reset, so callers copy the text before that.
const char* Text(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Compares calendar days in the machine's time zone, not 24-hour spans: in UTC 1700000000 is
// 22:13:20, so a moment 6400 seconds later is midnight and already another day. The year is
// compared too, because tm_yday repeats each year.
bool SameLocalDay(int64_t a, int64_t b) {
    std::time_t ta = static_cast<std::time_t>(a), tb = static_cast<std::time_t>(b);
    std::tm first{}, second{};
    localtime_r(&ta, &first);
    localtime_r(&tb, &second);
    return first.tm_year == second.tm_year && first.tm_yday == second.tm_yday;
}

// A statement for each price level: `pattern` with %d for the level.
std::string ForLevel(const char* pattern, int level) {
    // Six copies of the level serve patterns with up to six %d (the sell statement uses all six);
    // printf ignores the surplus arguments. A longer pattern needs more arguments here and must
    // still fit the buffer, or snprintf cuts it short.
    char sql[512];
    std::snprintf(sql, sizeof sql, pattern, level, level, level, level, level, level);
    return sql;
}

}  // namespace

// Hands out a reference so that the flag parser can write to it. A peer takes its mode by value
// and applies it only when constructed, so a change made later does not reach a peer already open.
SqliteMode& RunSqliteMode() {
    static SqliteMode mode;
    return mode;
}

std::string SqliteModeName(SqliteMode mode) {
    std::string name = mode.journal == SqliteJournal::kWal ? "SQLite WAL" : "SQLite DELETE";
    return name + (mode.sync == SqliteSync::kFull ? ", FULL" : ", NORMAL");
}

// The order matters: old files go first, then the schema is made, then the statements are
// prepared, since SQLite compiles a statement against tables that must already exist.
SqlitePeer::SqlitePeer(const std::string& path, SqliteMode mode, uint32_t now) {
    std::error_code ignored;
    // The side files go as well as the database: a journal or WAL left from an earlier run could
    // otherwise be applied to the new file. A file that does not exist is no error, and a database
    // that could not be removed shows up at the first CREATE TABLE, which aborts.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(path + suffix, ignored);
    Check(sqlite3_open(path.c_str(), &m_db), m_db, "open");
    Exec(mode.journal == SqliteJournal::kWal ? "PRAGMA journal_mode=WAL"
                                             : "PRAGMA journal_mode=DELETE");
    Exec(mode.sync == SqliteSync::kFull ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    // The column order is a contract: BindGoods fills the 16 values by position and ReadGoods
    // reads SELECT * by position, so a column added or moved here changes both.
    Exec(
        "CREATE TABLE goods(id INTEGER PRIMARY KEY, groupName TEXT, priceName1 TEXT,"
        " priceName2 TEXT, priceName3 TEXT, description TEXT, price1 REAL, price2 REAL,"
        " price3 REAL, cnt1 INTEGER, cnt2 INTEGER, cnt3 INTEGER, realisation1 INTEGER,"
        " realisation2 INTEGER, realisation3 INTEGER, modify INTEGER)");
    // Written in time order, read in that order: the rowid is the order, and no operation
    // measured here looks a row up by its time, so there is no index to keep.
    Exec(
        "CREATE TABLE journal(dt_rel INTEGER, id INTEGER, realisationName TEXT,"
        " realisationIndex INTEGER, realisationPrice REAL, realisationCount INTEGER,"
        " uid INTEGER, type INTEGER)");
    Exec(
        "CREATE TABLE orders(uid INTEGER PRIMARY KEY, id INTEGER, text TEXT, level INTEGER,"
        " price REAL, count INTEGER)");
    Exec(
        "CREATE TABLE money(one INTEGER PRIMARY KEY, cash REAL, sales REAL, day REAL,"
        " day_start INTEGER, min_count INTEGER)");
    Exec(
        "CREATE TABLE receipt(one INTEGER PRIMARY KEY, next INTEGER, sale TEXT, first_row"
        " INTEGER, last_row INTEGER, taken_back INTEGER)");
    Exec("CREATE TABLE cash(moment INTEGER, delta REAL)");
    // The money and receipt tables hold exactly this one row each, which is why their later reads
    // and updates carry no WHERE.
    std::string money = "INSERT INTO money VALUES(1, 0, 0, 0, " + std::to_string(now) + ", 2)";
    Exec(money.c_str());
    Exec("INSERT INTO receipt VALUES(1, 1, '', 0, 0, 0)");

    m_insertGoods = Prepare("INSERT INTO goods VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    m_deleteGoods = Prepare("DELETE FROM goods WHERE id=?");
    m_findGoods = Prepare("SELECT * FROM goods WHERE id=?");
    m_scanGoods = Prepare("SELECT * FROM goods ORDER BY id");
    m_findGroup = Prepare("SELECT * FROM goods WHERE groupName=? ORDER BY id LIMIT 1");
    m_insertJournal = Prepare("INSERT INTO journal VALUES(?,?,?,?,?,?,?,?)");
    m_insertLine = Prepare("INSERT INTO orders VALUES(?,?,?,?,?,?)");
    m_changeLine = Prepare("UPDATE orders SET count=?, text=? WHERE uid=?");
    m_deleteLine = Prepare("DELETE FROM orders WHERE uid=?");
    m_readOrder = Prepare("SELECT uid, id, text, level, price, count FROM orders ORDER BY uid");
    for (int k = 1; k <= 3; ++k) {
        // ?1 appears twice, so the count is bound once and stock and sold count move by the same
        // amount. RETURNING gives values after the update: 5 in stock with 3 sold returns 2.
        m_sell[k - 1] = Prepare(
            ForLevel("UPDATE goods SET cnt%d=cnt%d-?1, realisation%d=realisation%d+?1 WHERE id=?2"
                     " RETURNING cnt%d, description, priceName%d",
                     k)
                .c_str());
        // The mirror of the sale, returning the goods' present price and description, which
        // TakeBackSold needs for its journal row and totals.
        m_takeBack[k - 1] = Prepare(
            ForLevel("UPDATE goods SET cnt%d=cnt%d+?1, realisation%d=realisation%d-?1 WHERE id=?2"
                     " RETURNING price%d, description",
                     k)
                .c_str());
        m_storeStock[k - 1] = Prepare(ForLevel("UPDATE goods SET cnt%d=? WHERE id=?", k).c_str());
        m_storePrice[k - 1] = Prepare(ForLevel("UPDATE goods SET price%d=? WHERE id=?", k).c_str());
    }
    m_readMoney = Prepare("SELECT cash, sales, day, day_start, min_count FROM money");
    m_writeMoney = Prepare("UPDATE money SET cash=?, sales=?, day=?, day_start=?");
    m_readReceipt = Prepare("SELECT next, sale, first_row, last_row, taken_back FROM receipt");
    m_writeReceipt =
        Prepare("UPDATE receipt SET next=?, sale=?, first_row=?, last_row=?, taken_back=?");
    m_dropCash = Prepare("DELETE FROM cash WHERE moment<?");
    m_insertCash = Prepare("INSERT INTO cash VALUES(?,?)");
}

// Statements are finalized before the close, because sqlite3_close refuses a connection that still
// has any and leaves it open.
SqlitePeer::~SqlitePeer() {
    for (sqlite3_stmt* statement : m_statements) sqlite3_finalize(statement);
    sqlite3_close(m_db);
}

void SqlitePeer::Exec(const char* sql) {
    Check(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), m_db, sql);
}

// The peer owns what it returns: the statement goes into m_statements and is finalized by the
// destructor, so a caller must not finalize it.
sqlite3_stmt* SqlitePeer::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr), m_db, sql);
    m_statements.push_back(statement);
    return statement;
}

// For statements whose rows nobody reads. The reset makes the statement ready for its next run but
// keeps its bindings, so callers bind every parameter afresh.
void SqlitePeer::Step(sqlite3_stmt* statement) {
    Check(sqlite3_step(statement), m_db, "step");
    sqlite3_reset(statement);
}

void SqlitePeer::BindGoods(sqlite3_stmt* s, const GoodsItem& item) {
    sqlite3_bind_int(s, 1, item.id);
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so `item` must stay alive and
    // unchanged until the statement has been stepped.
    sqlite3_bind_text(s, 2, item.group.c_str(), -1, SQLITE_STATIC);
    for (int k = 0; k < 3; ++k)
        sqlite3_bind_text(s, 3 + k, item.levels[k].c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 6, item.description.c_str(), -1, SQLITE_STATIC);
    // Each level owns one column in each of three groups: for k = 1 these are parameters 8, 11 and
    // 14, that is price2, cnt2 and realisation2.
    for (int k = 0; k < 3; ++k) {
        sqlite3_bind_double(s, 7 + k, item.prices[k]);
        sqlite3_bind_int(s, 10 + k, item.counts[k]);
        sqlite3_bind_int(s, 13 + k, item.sold[k]);
    }
    sqlite3_bind_int(s, 16, item.modify);
}

void SqlitePeer::InsertGoods(const GoodsItem& item) {
    BindGoods(m_insertGoods, item);
    Step(m_insertGoods);
}

void SqlitePeer::DeleteGoods(int32_t id) {
    sqlite3_bind_int(m_deleteGoods, 1, id);
    Step(m_deleteGoods);
}

// Result columns count from 0 where parameters count from 1, so each index is one less than in
// BindGoods. The texts are copied into `out`, which stays valid after the reset.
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

// The row is copied before the reset, which also ends the read; left open, it would keep its hold
// on the database. `out` is unchanged when no row has the id.
bool SqlitePeer::FindGoods(int32_t id, GoodsItem& out) {
    sqlite3_bind_int(m_findGoods, 1, id);
    int rc = sqlite3_step(m_findGoods);
    Check(rc, m_db, "find");
    if (rc == SQLITE_ROW) ReadGoods(m_findGoods, out);
    sqlite3_reset(m_findGoods);
    return rc == SQLITE_ROW;
}

// Every row is copied out in full into one reused item, so the cost of reading the columns is part
// of the scan.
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

// groupName has no index, so the table is walked in id order and left at the first match; a group
// that no row carries costs a walk over the whole table.
bool SqlitePeer::FindGroup(const std::string& group, GoodsItem& out) {
    sqlite3_bind_text(m_findGroup, 1, group.c_str(), -1, SQLITE_STATIC);
    int rc = sqlite3_step(m_findGroup);
    Check(rc, m_db, "group");
    if (rc == SQLITE_ROW) ReadGoods(m_findGroup, out);
    sqlite3_reset(m_findGroup);
    return rc == SQLITE_ROW;
}

// One transaction means one commit for the whole load instead of one for each row.
void SqlitePeer::LoadGoods(const std::vector<GoodsItem>& items) {
    Exec("BEGIN");
    for (const GoodsItem& item : items) InsertGoods(item);
    Exec("COMMIT");
}

void SqlitePeer::InsertJournal(const JournalEntry& e) {
    sqlite3_stmt* s = m_insertJournal;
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

void SqlitePeer::LoadJournal(const std::vector<JournalEntry>& entries) {
    Exec("BEGIN");
    for (const JournalEntry& e : entries) InsertJournal(e);
    Exec("COMMIT");
}

// Resets the statement before returning, so no read of the money row is open when the caller goes
// on to update it.
SqlitePeer::Totals SqlitePeer::ReadMoney() {
    Totals t;
    Check(sqlite3_step(m_readMoney), m_db, "money");
    t.cash = sqlite3_column_double(m_readMoney, 0);
    t.sales = sqlite3_column_double(m_readMoney, 1);
    t.day = sqlite3_column_double(m_readMoney, 2);
    t.dayStart = sqlite3_column_int64(m_readMoney, 3);
    t.minimum = sqlite3_column_int64(m_readMoney, 4);
    sqlite3_reset(m_readMoney);
    return t;
}

// Called with a transaction open, so that the read and the write of the totals belong together.
// With `floor`, cash of 100 less 150 becomes 0; without it, it would be -50.
void SqlitePeer::Book(double cash, double sales, double day, bool floor, uint32_t moment) {
    Totals t = ReadMoney();
    // The day's total restarts before the amount is added, so the first booking of a new day
    // leaves just that amount in it. Cash and sales carry on across days.
    if (!SameLocalDay(t.dayStart, moment)) {
        t.dayStart = moment;
        t.day = 0;
    }
    auto add = [&](double total, double amount) {
        double sum = total + amount;
        return floor && sum < 0 ? 0.0 : sum;
    };
    sqlite3_bind_double(m_writeMoney, 1, add(t.cash, cash));
    sqlite3_bind_double(m_writeMoney, 2, add(t.sales, sales));
    sqlite3_bind_double(m_writeMoney, 3, add(t.day, day));
    sqlite3_bind_int64(m_writeMoney, 4, t.dayStart);
    Step(m_writeMoney);
}

// The uid is the primary key: a second line with the same uid fails the insert and aborts the
// program.
void SqlitePeer::AddLine(const PeerLine& line) {
    sqlite3_stmt* s = m_insertLine;
    sqlite3_bind_int(s, 1, line.uid);
    sqlite3_bind_int(s, 2, line.goodsId);
    sqlite3_bind_text(s, 3, line.text.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int(s, 4, line.level);
    sqlite3_bind_double(s, 5, line.price);
    sqlite3_bind_int(s, 6, line.count);
    Step(s);
}

// A uid that is not in the order changes no row and is not an error; DeleteLine behaves the same
// way.
void SqlitePeer::ChangeLine(int32_t uid, int32_t count, const std::string& text) {
    sqlite3_bind_int(m_changeLine, 1, count);
    sqlite3_bind_text(m_changeLine, 2, text.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int(m_changeLine, 3, uid);
    Step(m_changeLine);
}

void SqlitePeer::DeleteLine(int32_t uid) {
    sqlite3_bind_int(m_deleteLine, 1, uid);
    Step(m_deleteLine);
}

// Only the lines go. Stock is not touched while an order is being built, so there is none to give
// back.
void SqlitePeer::CancelOrder() {
    Exec("DELETE FROM orders");
}

// Empties the order as one transaction. BEGIN IMMEDIATE takes the write lock at once, so the
// totals and the receipt number read at the start cannot be changed by another connection before
// they are written.
PeerPayment SqlitePeer::Pay(uint32_t moment, double given) {
    PeerPayment paid;
    Exec("BEGIN IMMEDIATE");
    Totals totals = ReadMoney();
    Check(sqlite3_step(m_readReceipt), m_db, "receipt");
    int64_t next = sqlite3_column_int64(m_readReceipt, 0);
    sqlite3_reset(m_readReceipt);
    std::ostringstream lines;
    int64_t firstRow = 0;
    while (sqlite3_step(m_readOrder) == SQLITE_ROW) {
        PeerLine line;
        line.uid = sqlite3_column_int(m_readOrder, 0);
        line.goodsId = sqlite3_column_int(m_readOrder, 1);
        std::string name = Text(m_readOrder, 2);
        line.level = sqlite3_column_int(m_readOrder, 3);
        line.price = sqlite3_column_double(m_readOrder, 4);
        line.count = sqlite3_column_int(m_readOrder, 5);
        // Any level other than 2 or 3 sells from level 1. The receipt text records this k, so a
        // later take-back finds the same columns, while the journal keeps the level as it stood in
        // the line.
        int k = line.level == 2 || line.level == 3 ? line.level : 1;
        sqlite3_stmt* sell = m_sell[k - 1];
        sqlite3_bind_int(sell, 1, line.count);
        sqlite3_bind_int(sell, 2, line.goodsId);
        int rc = sqlite3_step(sell);
        Check(rc, m_db, "sell");
        // No row comes back when the goods have been deleted since the line was added. Such a line
        // adds nothing to the total or the receipt text, but is still journalled under the order's
        // own text and counted in `lines`.
        if (rc == SQLITE_ROW) {
            int64_t stock = sqlite3_column_int64(sell, 0);
            name = Text(sell, 1);
            paid.total += line.count * line.price;
            lines << "LINE=" << line.goodsId << ';' << k << ';' << line.count << ';' << line.price
                  << ';' << name << ' ' << Text(sell, 2) << "\r\n";
            // Stock equal to the minimum already warns: with the initial level of 2, a sale that
            // leaves 2 is reported and one that leaves 3 is not.
            if (totals.minimum >= stock)
                paid.warning += "товара: " + name + " осталось: " + std::to_string(stock) + "\r\n";
        }
        sqlite3_reset(sell);
        InsertJournal({static_cast<int32_t>(moment), line.goodsId, name, line.level, line.price,
                       line.count, 1, 0});
        // Rowids here start at 1, so 0 means that no row has been written yet.
        if (firstRow == 0) firstRow = sqlite3_last_insert_rowid(m_db);
        ++paid.lines;
    }
    sqlite3_reset(m_readOrder);
    Exec("DELETE FROM orders");
    // An order that comes to nothing leaves the money row alone, the day it counts included.
    if (paid.total > 0) Book(paid.total, paid.total, paid.total, false, moment);
    // An empty order writes no receipt, so the sale before it stays the last one and can still be
    // taken back.
    if (paid.lines > 0) {
        std::ostringstream sale;
        // Money given below the total counts as exact payment: for a total of 250, 500 gives 250
        // in change and 0 gives none.
        double handed = given > paid.total ? given : paid.total;
        sale << "SALE=" << next << ';' << moment << ';' << paid.total << ';' << handed << ';'
             << handed - paid.total << "\r\n"
             << lines.str();
        std::string text = sale.str();
        sqlite3_bind_int64(m_writeReceipt, 1, next + 1);
        sqlite3_bind_text(m_writeReceipt, 2, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(m_writeReceipt, 3, firstRow);
        // Still the rowid of the sale's last journal row, because the statements run since then
        // only delete and update. A later insert into any table ahead of this line would break
        // that.
        sqlite3_bind_int64(m_writeReceipt, 4, sqlite3_last_insert_rowid(m_db));
        sqlite3_bind_int(m_writeReceipt, 5, 0);
        Step(m_writeReceipt);
    }
    Exec("COMMIT");
    return paid;
}

// Sets the count outright rather than adding to it, and leaves the sold count as it is. The level
// must be 1 to 3, since it indexes the array directly; the same holds for StorePrice and
// TakeBackSold.
void SqlitePeer::StoreStock(int32_t id, int level, int32_t count) {
    sqlite3_stmt* s = m_storeStock[level - 1];
    sqlite3_bind_int(s, 1, count);
    sqlite3_bind_int(s, 2, id);
    Step(s);
}

void SqlitePeer::StorePrice(int32_t id, int level, double price) {
    sqlite3_stmt* s = m_storePrice[level - 1];
    sqlite3_bind_double(s, 1, price);
    sqlite3_bind_int(s, 2, id);
    Step(s);
}

// Uses the price the goods have now, not the one they were sold at: 2 items at 30 lower each total
// by 60, stopping at 0. The stored receipt is not touched.
void SqlitePeer::TakeBackSold(int32_t id, int level, int32_t n, uint32_t moment) {
    Exec("BEGIN IMMEDIATE");
    sqlite3_stmt* s = m_takeBack[level - 1];
    sqlite3_bind_int(s, 1, n);
    sqlite3_bind_int(s, 2, id);
    Check(sqlite3_step(s), m_db, "take back");
    double price = sqlite3_column_double(s, 0);
    std::string name = Text(s, 1);
    sqlite3_reset(s);
    InsertJournal({static_cast<int32_t>(moment), id, name, level, price, n, 0, 0});
    Book(-n * price, -n * price, -n * price, true, moment);
    Exec("COMMIT");
}

// Works from the stored receipt text alone, so it gives back the prices of the sale even if the
// goods have been repriced since.
bool SqlitePeer::TakeBackLastSale(uint32_t moment) {
    Exec("BEGIN IMMEDIATE");
    Check(sqlite3_step(m_readReceipt), m_db, "receipt");
    int64_t next = sqlite3_column_int64(m_readReceipt, 0);
    std::string sale = Text(m_readReceipt, 1);
    int64_t first = sqlite3_column_int64(m_readReceipt, 2);
    int64_t last = sqlite3_column_int64(m_readReceipt, 3);
    bool takenBack = sqlite3_column_int(m_readReceipt, 4) != 0;
    sqlite3_reset(m_readReceipt);
    // While the journal still holds the sale's rows, and once.
    std::string held = "SELECT count(*) FROM journal WHERE rowid BETWEEN " + std::to_string(first) +
                       " AND " + std::to_string(last);
    // Prepared and finalized on the spot: Prepare would add one more statement to m_statements at
    // every call.
    sqlite3_stmt* check = nullptr;
    Check(sqlite3_prepare_v2(m_db, held.c_str(), -1, &check, nullptr), m_db, "held");
    Check(sqlite3_step(check), m_db, "held");
    // Rowids 41 to 43 must still count 3 rows. The test for `first` turns down the receipt row as
    // the constructor leaves it, before any sale.
    bool inJournal = first > 0 && sqlite3_column_int64(check, 0) == last - first + 1;
    sqlite3_finalize(check);
    // Nothing has been written so far; the rollback releases the write lock taken at the start.
    if (sale.empty() || takenBack || !inJournal) {
        Exec("ROLLBACK");
        return false;
    }
    double total = 0;
    std::istringstream lines(sale);
    std::string line;
    while (std::getline(lines, line)) {
        // Skips the SALE= header, leaving only the goods lines that Pay wrote.
        if (line.rfind("LINE=", 0) != 0) continue;
        int32_t id = 0, level = 1, count = 0;
        double price = 0;
        int name = 0;
        // %n stores the offset of the name and is not counted in the result, so 4 means all the
        // numbers were read. "LINE=7;2;3;45.5;Tea" gives id 7, level 2, count 3, price 45.5 and
        // offset 16, and adds 136.5 to the total. The name is the rest of the line, so it may
        // itself contain semicolons.
        if (std::sscanf(line.c_str(), "LINE=%d;%d;%d;%lf;%n", &id, &level, &count, &price, &name) <
            4)
            continue;
        sqlite3_stmt* s = m_takeBack[level - 1];
        sqlite3_bind_int(s, 1, count);
        sqlite3_bind_int(s, 2, id);
        Check(sqlite3_step(s), m_db, "take back");
        sqlite3_reset(s);
        std::string text = line.substr(static_cast<std::size_t>(name));
        // getline splits at the newline and leaves the carriage return of the receipt's line
        // ending.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        InsertJournal({static_cast<int32_t>(moment), id, text, level, price, count, 0, 0});
        total += count * price;
    }
    Book(-total, -total, -total, true, moment);
    // The take-back uses up a receipt number of its own: after sale 12 it is written as BACK=13
    // and the next sale gets 14.
    std::string record =
        sale + "BACK=" + std::to_string(next) + ";" + std::to_string(moment) + "\r\n";
    sqlite3_bind_int64(m_writeReceipt, 1, next + 1);
    sqlite3_bind_text(m_writeReceipt, 2, record.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(m_writeReceipt, 3, first);
    sqlite3_bind_int64(m_writeReceipt, 4, last);
    // This mark makes a second call return false until Pay stores a new sale.
    sqlite3_bind_int(m_writeReceipt, 5, 1);
    Step(m_writeReceipt);
    Exec("COMMIT");
    return true;
}

// Changes only the cash total, with no floor, so a collection larger than the cash leaves it
// negative. It does not go through Book, so it repeats the day's rollover itself.
void SqlitePeer::CashCollection(double delta, uint32_t moment) {
    Exec("BEGIN IMMEDIATE");
    Totals t = ReadMoney();
    if (!SameLocalDay(t.dayStart, moment)) t.day = 0, t.dayStart = moment;
    sqlite3_bind_double(m_writeMoney, 1, t.cash + delta);
    sqlite3_bind_double(m_writeMoney, 2, t.sales);
    sqlite3_bind_double(m_writeMoney, 3, t.day);
    sqlite3_bind_int64(m_writeMoney, 4, t.dayStart);
    Step(m_writeMoney);
    // The day's collections only, as the till keeps them.
    std::time_t now = moment;
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    // The limit is local midnight of the day of `moment`: a collection made at exactly midnight
    // stays, anything earlier is deleted.
    sqlite3_bind_int64(m_dropCash, 1, static_cast<int64_t>(std::mktime(&local)));
    Step(m_dropCash);
    sqlite3_bind_int64(m_insertCash, 1, moment);
    sqlite3_bind_double(m_insertCash, 2, delta);
    Step(m_insertCash);
    Exec("COMMIT");
}

void SqlitePeer::MoneyEntry(double amount, const std::string& name, int32_t uid, uint32_t moment) {
    Exec("BEGIN IMMEDIATE");
    // The journal row holds the amount without its sign, and goods id 0 as no goods are involved.
    // An amount of -50 is journalled as 50 and lowers the totals by 50, down to 0 at the least.
    InsertJournal(
        {static_cast<int32_t>(moment), 0, name, 1, amount < 0 ? -amount : amount, 1, uid, 0});
    Book(amount, amount, amount, true, moment);
    Exec("COMMIT");
}

void SqlitePeer::ResetPricesAndSales() {
    Exec("BEGIN IMMEDIATE");
    // The WHERE leaves out goods that have sold nothing, so their rows are not rewritten. Prices
    // and stock stay as they are.
    Exec(
        "UPDATE goods SET realisation1=0, realisation2=0, realisation3=0 WHERE realisation1<>0 OR"
        " realisation2<>0 OR realisation3<>0");
    Exec("UPDATE money SET cash=0, sales=0, day=0");
    Exec("COMMIT");
}
