// The office's database: every gathered export line of every till, in SQLite (a file, the
// default) or in PostgreSQL (a "postgresql://" address), with the same schema (office/schema.h),
// which the program makes and upgrades when it opens the database. A line is keyed by its till,
// its file and its line number, so a line gathered twice is kept once. Every statement takes
// its values as parameters; nothing from a file or an argument becomes SQL text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/status.h"
#include "office/report.h"
#include "office/till_folder.h"

class OfficeDatabase {
  public:
    virtual ~OfficeDatabase() = default;

    // Adds the folder's lines that the database does not hold yet, in one transaction: kDone
    // with all of them added (`added` counts them), or kNothingDone with none. `progress`, when
    // set, is told how many of the folder's lines are sent.
    virtual Status AddLines(const std::string& till, const TillFolder& folder, uint64_t& added,
                            const std::function<void(std::size_t, std::size_t)>& progress) = 0;

    virtual Status Report(const ReportQuery& query, std::vector<ReportRow>& rows) = 0;

    // The engine's words for the last failure (UTF-8).
    const std::string& LastError() const { return m_error; }

  protected:
    std::string m_error;
};

struct OpenedDatabase {
    enum class Status {
        kOpened,
        kCannotOpen,   // no database there, or the engine refused (`error` says why)
        kNewerSchema,  // made by a newer office program: left untouched
        kBadSchema,    // the schema could not be made or upgraded: nothing changed
    };
    Status status = Status::kCannotOpen;
    std::string error;
    int version = 0;  // the schema version found, for kNewerSchema
    std::unique_ptr<OfficeDatabase> database;
};

// Whether the address is a PostgreSQL one ("postgresql://" or "postgres://").
bool IsPostgresAddress(const std::string& address);

// Opens the database at `address`: a PostgreSQL address, or a file path for SQLite (made when
// missing); makes or upgrades its schema.
OpenedDatabase OpenOfficeDatabase(const std::string& address);
