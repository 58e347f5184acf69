/*
 * Keeps the gathered lines in an SQLite file and answers the report from it. OpenSqliteDatabase
 * opens the file and gives the connection to a SqliteDatabase, which is handed out after its
 * Prepare succeeds. From then on AddLines stores one folder per transaction and Report reads the
 * grouped sums. The methods share the connection and the last error text: Failed records SQLite's
 * message, and Rollback undoes a write that broke off, so a folder is stored whole or not at all.
 */
#include "office/sqlite_database.h"

#include <sqlite3.h>

#include "office/report_sql.h"
#include "office/schema.h"

namespace {

// A prepared statement, finalized when it goes.
class Statement {
  public:
    Statement(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &m_statement, nullptr) != SQLITE_OK)
            m_statement = nullptr;
    }
    // sqlite3_finalize ignores a null pointer, so a failed prepare needs no case of its own. A
    // statement must go before its connection closes, or sqlite3_close refuses with SQLITE_BUSY;
    // the methods here hold theirs as locals.
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return m_statement; }
    explicit operator bool() const { return m_statement != nullptr; }

  private:
    sqlite3_stmt* m_statement = nullptr;
};

class SqliteDatabase : public OfficeDatabase {
  public:
    explicit SqliteDatabase(sqlite3* db) : m_db(db) {}
    ~SqliteDatabase() override { sqlite3_close(m_db); }

    // Sets the journal and makes or upgrades the schema.
    OpenedDatabase::Status Prepare(int& version);

    Status AddLines(const std::string& till, const TillFolder& folder, uint64_t& added,
                    const std::function<void(std::size_t, std::size_t)>& progress) override;
    Status Report(const ReportQuery& query, std::vector<ReportRow>& rows) override;

  private:
    bool Exec(const char* sql) {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        return Failed();
    }
    // Call it right after the failing SQLite call, since the next one may replace the message. It
    // returns false so that it can end a condition.
    bool Failed() {
        m_error = sqlite3_errmsg(m_db);
        return false;
    }
    // The result of ROLLBACK is ignored: after a severe error SQLite may have ended the
    // transaction itself, and the message worth keeping is that of the first failure.
    Status Rollback() {
        std::string error = m_error;
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_error = error;
        return Status::kNothingDone;
    }

    sqlite3* m_db;
};

OpenedDatabase::Status SqliteDatabase::Prepare(int& version) {
    sqlite3_busy_timeout(m_db, 10000);
    sqlite3_extended_result_codes(m_db, 1);
    // The log is copied into the database once, when the program closes it, instead of after
    // every folder's commit (each commit is flushed all the same); a cache of 64 MiB.
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=FULL") ||
        !Exec("PRAGMA wal_autocheckpoint=0") || !Exec("PRAGMA cache_size=-65536"))
        return OpenedDatabase::Status::kCannotOpen;
    // Takes the write lock before the version is read, so two programs opening a new file cannot
    // both find version 0 and run the same steps.
    if (!Exec("BEGIN IMMEDIATE")) return OpenedDatabase::Status::kCannotOpen;
    version = 0;
    bool ok = Exec("CREATE TABLE IF NOT EXISTS office_schema (version INTEGER NOT NULL)");
    if (ok) {
        // An empty table belongs to a database just made: it gets its single row here, which the
        // UPDATE below needs, as that inserts nothing.
        Statement read(m_db, "SELECT version FROM office_schema");
        int step = read ? sqlite3_step(read.get()) : SQLITE_ERROR;
        if (step == SQLITE_ROW)
            version = sqlite3_column_int(read.get(), 0);
        else if (step == SQLITE_DONE)
            ok = Exec("INSERT INTO office_schema (version) VALUES (0)");
        else
            ok = Failed();
    }
    if (ok && version > kSchemaVersion) {
        Rollback();
        return OpenedDatabase::Status::kNewerSchema;
    }
    // For a new file the version is 0 and step 1 runs; at version 1 the loop is skipped. The
    // number changes in the same transaction as the tables, so a failed step leaves both as they
    // were.
    for (int v = version + 1; ok && v <= kSchemaVersion; ++v) {
        for (const char* sql : SchemaStep(Engine::kSqlite, v)) ok = ok && Exec(sql);
        Statement set(m_db, "UPDATE office_schema SET version = ?1");
        ok = ok && set && sqlite3_bind_int(set.get(), 1, v) == SQLITE_OK &&
             (sqlite3_step(set.get()) == SQLITE_DONE || Failed());
    }
    if (!ok || !Exec("COMMIT")) {
        Rollback();
        return OpenedDatabase::Status::kBadSchema;
    }
    return OpenedDatabase::Status::kOpened;
}

Status SqliteDatabase::AddLines(const std::string& till, const TillFolder& folder, uint64_t& added,
                                const std::function<void(std::size_t, std::size_t)>& progress) {
    added = 0;
    if (!Exec("BEGIN IMMEDIATE")) return Status::kNothingDone;
    // A line whose key is already stored is passed over and the stored row stays, so a folder can
    // be gathered again: of 100 lines with 90 known, 10 are added.
    Statement insert(m_db,
                     "INSERT INTO export_lines (till, file, line, time, item_id, name, level, "
                     "price_cents, quantity) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) "
                     "ON CONFLICT (till, file, line) DO NOTHING");
    if (!insert) {
        Failed();
        return Rollback();
    }
    sqlite3_stmt* s = insert.get();
    // Bound once, as sqlite3_reset keeps bindings. SQLITE_STATIC makes no copy, so the bound texts
    // must stay in place while the statement runs; the caller's till and folder hold them.
    sqlite3_bind_text(s, 1, till.data(), static_cast<int>(till.size()), SQLITE_STATIC);
    for (std::size_t i = 0; i < folder.lines.size(); ++i) {
        const GatheredLine& line = folder.lines[i];
        const std::string& file = folder.files[line.file];
        sqlite3_bind_text(s, 2, file.data(), static_cast<int>(file.size()), SQLITE_STATIC);
        sqlite3_bind_int64(s, 3, line.line);
        sqlite3_bind_text(s, 4, line.time, 19, SQLITE_STATIC);
        sqlite3_bind_int(s, 5, line.id);
        sqlite3_bind_text(s, 6, line.name.data(), static_cast<int>(line.name.size()),
                          SQLITE_STATIC);
        sqlite3_bind_int(s, 7, line.level);
        sqlite3_bind_int64(s, 8, line.priceCents);
        sqlite3_bind_int(s, 9, line.count);
        if (sqlite3_step(s) != SQLITE_DONE) {
            Failed();
            return Rollback();
        }
        added += static_cast<uint64_t>(sqlite3_changes(m_db));
        // SQLite refuses new bindings on a stepped statement until it is reset.
        sqlite3_reset(s);
        // Told after each 4096 lines and after the last: 10000 lines give 4096, 8192 and 10000.
        if (progress && (i % 4096 == 4095 || i + 1 == folder.lines.size()))
            progress(i + 1, folder.lines.size());
    }
    if (!Exec("COMMIT")) return Rollback();
    return Status::kDone;
}

Status SqliteDatabase::Report(const ReportQuery& query, std::vector<ReportRow>& rows) {
    rows.clear();
    Statement select(m_db, ReportSql(Engine::kSqlite, query.by));
    if (!select) {
        Failed();
        return Status::kNothingDone;
    }
    sqlite3_stmt* s = select.get();
    sqlite3_bind_text(s, 1, query.from.data(), static_cast<int>(query.from.size()), SQLITE_STATIC);
    sqlite3_bind_text(s, 2, query.until.data(), static_cast<int>(query.until.size()),
                      SQLITE_STATIC);
    int step;
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
        ReportRow row;
        // Copies the text at once, since SQLite's pointer does not outlive the next step; a NULL
        // column becomes an empty string.
        auto text = [&](int column) {
            const unsigned char* t = sqlite3_column_text(s, column);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        row.key = text(0);
        row.name = text(1);
        row.lines = sqlite3_column_int64(s, 2);
        row.quantityIn = sqlite3_column_int64(s, 3);
        row.quantityOut = sqlite3_column_int64(s, 4);
        row.moneyIn = sqlite3_column_int64(s, 5);
        row.moneyOut = sqlite3_column_int64(s, 6);
        rows.push_back(std::move(row));
    }
    // Rows read before an error are dropped, so the caller gets the whole report or none of it.
    if (step != SQLITE_DONE) {
        rows.clear();
        Failed();
        return Status::kNothingDone;
    }
    return Status::kDone;
}

}  // namespace

OpenedDatabase OpenSqliteDatabase(const std::string& path) {
    OpenedDatabase opened;
    sqlite3* db = nullptr;
    int result =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result != SQLITE_OK) {
        // A failed open usually still yields a handle, and its message must be read before the
        // close frees it.
        opened.error = db ? sqlite3_errmsg(db) : sqlite3_errstr(result);
        sqlite3_close(db);
        return opened;
    }
    auto database = std::make_unique<SqliteDatabase>(db);
    opened.status = database->Prepare(opened.version);
    if (opened.status != OpenedDatabase::Status::kOpened) {
        opened.error = database->LastError();
        return opened;
    }
    opened.database = std::move(database);
    return opened;
}
