/*
 * Keeps gathered lines in PostgreSQL and sums them for reports. OpenPostgresDatabase connects,
 * hands the connection to a PostgresDatabase and runs Prepare, which must succeed before a caller
 * gets the object, since the other methods count on its tables. AddLines holds one transaction
 * around the table lock, HeldLines and Copy, so that the rows found stay the right ones until the
 * new ones are in. Report is a single SELECT. All of them share one connection and m_error, where
 * Check leaves the server's words after a failure.
 */
#include "office/postgres_database.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <unordered_set>

#include "office/report_sql.h"
#include "office/schema.h"

namespace {

// One result of the server, cleared when it goes.
class Result {
  public:
    // Takes over the result, even a null one: libpq gives that the status of a fatal error and
    // clears it without harm. Copies are barred because two owners would clear one result twice.
    explicit Result(PGresult* result) : m_result(result) {}
    ~Result() { PQclear(m_result); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    PGresult* get() const { return m_result; }
    ExecStatusType status() const { return PQresultStatus(m_result); }

  private:
    PGresult* m_result;
};

// Text without leading digits, or a number beyond 64 bits, leaves the value at 0 and reports
// nothing.
int64_t Int64(const char* text) {
    int64_t value = 0;
    std::from_chars(text, text + std::char_traits<char>::length(text), value);
    return value;
}

// A text for COPY's text format: backslash, tab, LF and CR escaped.
void AppendCopyText(std::string& out, std::string_view text) {
    // In this format a bare tab ends a column, a bare LF ends a row and a backslash begins an
    // escape, so any of them inside a name would break up the row.
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
}

void AppendNumber(std::string& out, int64_t value) {
    // The longest int64_t takes 20 characters with its sign, so to_chars cannot run out of room.
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

class PostgresDatabase : public OfficeDatabase {
  public:
    // Owns the connection from here on; the destructor closes it.
    explicit PostgresDatabase(PGconn* connection) : m_connection(connection) {}
    ~PostgresDatabase() override { PQfinish(m_connection); }

    OpenedDatabase::Status Prepare(int& version);

    Status AddLines(const std::string& till, const TillFolder& folder, uint64_t& added,
                    const std::function<void(std::size_t, std::size_t)>& progress) override;
    Status Report(const ReportQuery& query, std::vector<ReportRow>& rows) override;

  private:
    // The wanted status depends on the statement: PGRES_COMMAND_OK for one without rows,
    // PGRES_TUPLES_OK for a SELECT, PGRES_COPY_IN for a COPY that has begun.
    bool Check(const Result& result, ExecStatusType wanted) {
        if (result.status() == wanted) return true;
        m_error = PQresultErrorMessage(result.get());
        // A null result has no message of its own; the connection then tells what went wrong.
        if (m_error.empty()) m_error = PQerrorMessage(m_connection);
        while (!m_error.empty() && m_error.back() == '\n') m_error.pop_back();
        return false;
    }
    bool Exec(const char* sql) {
        return Check(Result(PQexec(m_connection, sql)), PGRES_COMMAND_OK);
    }
    // The outcome of the ROLLBACK itself is dropped, so LastError still names the failure that led
    // here.
    Status Rollback() {
        std::string error = m_error;
        PQclear(PQexec(m_connection, "ROLLBACK"));
        m_error = error;
        return Status::kNothingDone;
    }
    // The lines of the till's files that the table holds already, as (file index << 32 | line).
    bool HeldLines(const std::string& till, const TillFolder& folder,
                   std::unordered_set<uint64_t>& held);
    bool Copy(const std::string& till, const TillFolder& folder,
              const std::unordered_set<uint64_t>& held, uint64_t& added,
              const std::function<void(std::size_t, std::size_t)>& progress);

    PGconn* m_connection;
};

// Brings the schema up to kSchemaVersion within one transaction, so a step that fails takes the
// earlier ones back with it. `version` is left at the number found, not the one reached.
OpenedDatabase::Status PostgresDatabase::Prepare(int& version) {
    if (PQsetClientEncoding(m_connection, "UTF8") != 0) {
        m_error = PQerrorMessage(m_connection);
        return OpenedDatabase::Status::kCannotOpen;
    }
    // Quiet about "already exists" notices.
    PQclear(PQexec(m_connection, "SET client_min_messages = warning"));
    if (!Exec("BEGIN")) return OpenedDatabase::Status::kCannotOpen;
    // Two programs that make the schema at once take turns (the key is the office's own).
    bool ok = Check(Result(PQexec(m_connection, "SELECT pg_advisory_xact_lock(70230001)")),
                    PGRES_TUPLES_OK) &&
              Exec("CREATE TABLE IF NOT EXISTS office_schema (version INTEGER NOT NULL)");
    version = 0;
    if (ok) {
        // Read only once the lock is held: a program that had to wait then sees the version its
        // forerunner committed and does not repeat the steps.
        Result read(PQexec(m_connection, "SELECT version FROM office_schema"));
        ok = Check(read, PGRES_TUPLES_OK);
        if (ok && PQntuples(read.get()) > 0)
            version = static_cast<int>(Int64(PQgetvalue(read.get(), 0, 0)));
        else if (ok)
            ok = Exec("INSERT INTO office_schema (version) VALUES (0)");
    }
    // Without this check a newer schema would pass as opened, since the loop below would find no
    // step to run.
    if (ok && version > kSchemaVersion) {
        Rollback();
        return OpenedDatabase::Status::kNewerSchema;
    }
    // Starts one past the version found: with 1 in the table and kSchemaVersion at 3, steps 2 and
    // 3 run. After a failure `ok` keeps the remaining statements from being sent.
    for (int v = version + 1; ok && v <= kSchemaVersion; ++v) {
        for (const char* sql : SchemaStep(Engine::kPostgres, v)) ok = ok && Exec(sql);
        std::string value = std::to_string(v);
        const char* values[] = {value.c_str()};
        ok = ok && Check(Result(PQexecParams(m_connection, "UPDATE office_schema SET version = $1",
                                             1, nullptr, values, nullptr, nullptr, 0)),
                         PGRES_COMMAND_OK);
    }
    if (!ok || !Exec("COMMIT")) {
        Rollback();
        return OpenedDatabase::Status::kBadSchema;
    }
    return OpenedDatabase::Status::kOpened;
}

bool PostgresDatabase::HeldLines(const std::string& till, const TillFolder& folder,
                                 std::unordered_set<uint64_t>& held) {
    const char* values[] = {till.c_str()};
    Result result(PQexecParams(m_connection, "SELECT file, line FROM export_lines WHERE till = $1",
                               1, nullptr, values, nullptr, nullptr, 0));
    if (!Check(result, PGRES_TUPLES_OK)) return false;
    for (int row = 0, n = PQntuples(result.get()); row < n; ++row) {
        std::string_view file = PQgetvalue(result.get(), row, 0);
        // The binary search needs folder.files sorted by bytes. Files that the table knows but
        // this folder lacks are passed over.
        auto at = std::lower_bound(folder.files.begin(), folder.files.end(), file);
        if (at == folder.files.end() || *at != file) continue;
        auto index = static_cast<uint64_t>(at - folder.files.begin());
        held.insert(index << 32 | static_cast<uint64_t>(Int64(PQgetvalue(result.get(), row, 1))));
    }
    return true;
}

bool PostgresDatabase::Copy(const std::string& till, const TillFolder& folder,
                            const std::unordered_set<uint64_t>& held, uint64_t& added,
                            const std::function<void(std::size_t, std::size_t)>& progress) {
    // From here the connection accepts only copy data until the copy is ended. The columns named
    // here must keep the order in which the loop below appends them.
    if (!Check(Result(PQexec(m_connection,
                             "COPY export_lines (till, file, line, time, item_id, name, level, "
                             "price_cents, quantity) FROM STDIN")),
               PGRES_COPY_IN))
        return false;
    std::string tillText;
    AppendCopyText(tillText, till);
    std::string buffer;
    constexpr std::size_t kChunk = 1 << 20;
    bool sent = true;
    for (std::size_t i = 0; i < folder.lines.size() && sent; ++i) {
        const GatheredLine& line = folder.lines[i];
        // Lines already in the table are skipped here, for COPY has no way to pass over a
        // duplicate key: one would fail the whole copy. The index is widened before the shift,
        // which would otherwise lose it.
        if (!held.empty() && held.count(uint64_t{line.file} << 32 | line.line)) continue;
        buffer += tillText;
        buffer += '\t';
        AppendCopyText(buffer, folder.files[line.file]);
        buffer += '\t';
        AppendNumber(buffer, line.line);
        buffer += '\t';
        // Exactly 19 characters, the length of "YYYY-MM-DD HH:MM:SS".
        buffer.append(line.time, 19);
        buffer += '\t';
        AppendNumber(buffer, line.id);
        buffer += '\t';
        AppendCopyText(buffer, line.name);
        buffer += '\t';
        AppendNumber(buffer, line.level);
        buffer += '\t';
        AppendNumber(buffer, line.priceCents);
        buffer += '\t';
        AppendNumber(buffer, line.count);
        buffer += '\n';
        // Counts rows put in the buffer, not rows stored; AddLines sets it back to 0 if anything
        // fails later.
        ++added;
        // Rows are sent in pieces of about 1 MiB, which bounds the memory used. Progress counts
        // skipped lines too, as it goes by the place in the folder.
        if (buffer.size() >= kChunk) {
            sent = PQputCopyData(m_connection, buffer.data(), static_cast<int>(buffer.size())) == 1;
            buffer.clear();
            if (progress) progress(i + 1, folder.lines.size());
        }
    }
    if (sent && !buffer.empty())
        sent = PQputCopyData(m_connection, buffer.data(), static_cast<int>(buffer.size())) == 1;
    if (progress) progress(folder.lines.size(), folder.lines.size());
    // A failed send ends the copy with an error, so that the server takes none of it.
    if (PQputCopyEnd(m_connection, sent ? nullptr : "the office stopped sending") != 1)
        sent = false;
    bool done = true;
    // Results must be read until null before the connection takes another command, even the
    // ROLLBACK. Check stands before `done` so that it runs for each of them.
    while (PGresult* r = PQgetResult(m_connection))
        done = Check(Result(r), PGRES_COMMAND_OK) && done;
    if (!sent && done) m_error = PQerrorMessage(m_connection);
    return sent && done;
}

Status PostgresDatabase::AddLines(const std::string& till, const TillFolder& folder,
                                  uint64_t& added,
                                  const std::function<void(std::size_t, std::size_t)>& progress) {
    added = 0;
    if (!Exec("BEGIN")) return Status::kNothingDone;
    // Another gathering waits until this one commits, so the lines held are the lines there.
    std::unordered_set<uint64_t> held;
    // The order matters: lock, look, copy, commit. The first step to fail stops the rest, and the
    // rollback also releases the lock.
    if (!Exec("LOCK TABLE export_lines IN SHARE ROW EXCLUSIVE MODE") ||
        !HeldLines(till, folder, held) || !Copy(till, folder, held, added, progress) ||
        !Exec("COMMIT")) {
        added = 0;
        return Rollback();
    }
    return Status::kDone;
}

Status PostgresDatabase::Report(const ReportQuery& query, std::vector<ReportRow>& rows) {
    rows.clear();
    std::string sql = ReportSql(Engine::kPostgres, query.by);
    const char* values[] = {query.from.c_str(), query.until.c_str()};
    Result result(PQexecParams(m_connection, sql.c_str(), 2, nullptr, values, nullptr, nullptr, 0));
    if (!Check(result, PGRES_TUPLES_OK)) return Status::kNothingDone;
    for (int r = 0, n = PQntuples(result.get()); r < n; ++r) {
        // The column numbers follow the SELECT list of ReportSql: key, name, line count,
        // quantities in and out, money in and out.
        auto value = [&](int column) { return PQgetvalue(result.get(), r, column); };
        ReportRow row;
        row.key = value(0);
        row.name = value(1);
        row.lines = Int64(value(2));
        row.quantityIn = Int64(value(3));
        row.quantityOut = Int64(value(4));
        row.moneyIn = Int64(value(5));
        row.moneyOut = Int64(value(6));
        rows.push_back(std::move(row));
    }
    return Status::kDone;
}

}  // namespace

OpenedDatabase OpenPostgresDatabase(const std::string& address) {
    OpenedDatabase opened;
    PGconn* connection = PQconnectdb(address.c_str());
    if (!connection) {
        opened.error = "out of memory";
        return opened;
    }
    // A failed connection is still an object that must be finished, after its message has been
    // copied.
    if (PQstatus(connection) != CONNECTION_OK) {
        opened.error = PQerrorMessage(connection);
        while (!opened.error.empty() && opened.error.back() == '\n') opened.error.pop_back();
        PQfinish(connection);
        return opened;
    }
    auto database = std::make_unique<PostgresDatabase>(connection);
    opened.status = database->Prepare(opened.version);
    // The early return destroys `database` and so closes the connection; the error text is copied
    // out before that.
    if (opened.status != OpenedDatabase::Status::kOpened) {
        opened.error = database->LastError();
        return opened;
    }
    opened.database = std::move(database);
    return opened;
}
