// What the office's tests share: export folders written by hand as the till writes them (lines
// of six fields joined by ",", CR LF, names in Windows-1251, money out with a negative count),
// kolvaro-office's commands run in the test's process, and the two engines' databases: an SQLite
// file in the test's folder and a new database on the tests' PostgreSQL server.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/cp1251.h"
#include "office/command_line.h"
#include "office/commands.h"
#include "office/office_database.h"
#include "office/schema.h"
#include "tests/office/postgres_server.h"
#include "tests/support/temp_dir.h"

namespace office_testing {

// One line of an export file as the test means it.
struct Line {
    std::string stem;  // "05.11.2005_9.5.7"
    int32_t id;
    std::string name;  // UTF-8; written in Windows-1251, quoted when it holds "," or a quote
    int32_t level;
    int64_t priceCents;
    int32_t count;
};

// The line's bytes, written out by hand rather than by the till's writer.
inline std::string LineText(const Line& line) {
    std::string name = cp1251::FromUtf8(line.name);
    if (name.find_first_of(",\"\r\n") != std::string::npos) {
        std::string quoted = "\"";
        for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        name = quoted + "\"";
    }
    int64_t magnitude = line.priceCents < 0 ? -line.priceCents : line.priceCents;
    char price[40];
    std::snprintf(price, sizeof price, "%s%lld.%02lld", line.priceCents < 0 ? "-" : "",
                  static_cast<long long>(magnitude / 100), static_cast<long long>(magnitude % 100));
    return line.stem + "," + std::to_string(line.id) + "," + name + "," +
           std::to_string(line.level) + "," + price + "," + std::to_string(line.count) + "\r\n";
}

struct Ran {
    int code = -1;
    std::string out, err;
};

inline std::string ReadBack(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

// Runs kolvaro-office with these arguments in the test's process.
inline Ran Office(const std::vector<std::string>& arguments) {
    Ran ran;
    CommandLine line = ParseCommandLine(arguments);
    if (!line.error.empty()) {
        ran.code = kExitUsage;
        ran.err = line.error;
        return ran;
    }
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Progress progress(false);
    switch (line.command) {
        case CommandLine::Command::kGather:
            ran.code = RunGather(line, out, err, progress);
            break;
        case CommandLine::Command::kReport:
            ran.code = RunReport(line, out, err, progress);
            break;
        case CommandLine::Command::kGoods:
            ran.code = RunGoods(line, out, err, progress);
            break;
        case CommandLine::Command::kHelp:
            ran.code = kExitDone;
            break;
    }
    ran.out = ReadBack(out);
    ran.err = ReadBack(err);
    return ran;
}

inline const char* EngineName(Engine engine) {
    return engine == Engine::kSqlite ? "SQLite" : "PostgreSQL";
}

// A temporary folder with an empty database of the engine the test is given.
class OfficeTest : public testing_support::TempDirTest,
                   public ::testing::WithParamInterface<Engine> {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        m_database = NewDatabase(GetParam());
    }

    std::string NewDatabase(Engine engine) {
        if (engine == Engine::kSqlite)
            return (Dir() / ("office" + std::to_string(++m_files) + ".db")).string();
        std::string error, address;
        PostgresServer* server = PostgresServer::Get(error);
        if (!server) {
            ADD_FAILURE() << "the tests' PostgreSQL server did not start: " << error;
            return {};
        }
        if (!server->NewDatabase(address, error)) ADD_FAILURE() << error;
        return address;
    }

    const std::string& Database() const { return m_database; }

    // Writes an export file of these lines into the till's folder.
    void WriteExport(const std::string& folder, const std::vector<Line>& lines) {
        std::string text;
        for (const Line& line : lines) text += LineText(line);
        WriteAll(Dir() / folder / (lines.front().stem + ".txt"), text);
    }

    std::vector<ReportRow> Report(ReportBy by, const std::string& database,
                                  const ReportQuery& span = {}) {
        OpenedDatabase opened = OpenOfficeDatabase(database);
        EXPECT_EQ(opened.status, OpenedDatabase::Status::kOpened) << opened.error;
        std::vector<ReportRow> rows;
        if (!opened.database) return rows;
        ReportQuery query = span;
        query.by = by;
        EXPECT_EQ(opened.database->Report(query, rows), Status::kDone)
            << opened.database->LastError();
        return rows;
    }
    std::vector<ReportRow> Report(ReportBy by) { return Report(by, m_database); }

    int64_t LineCount(const std::string& database) {
        int64_t lines = 0;
        for (const ReportRow& row : Report(ReportBy::kTill, database)) lines += row.lines;
        return lines;
    }

  private:
    std::string m_database;
    int m_files = 0;
};

}  // namespace office_testing
