// The goods import and the journal export, each beside SQLite doing the same work with the same
// promise: the import replaces a goods table by 10 000 rows read from a desktop file in random id
// order (SQLite: one table of the goods columns, the old rows deleted and the new ones inserted in
// one transaction, WAL, synchronous=FULL); the export writes 100 000 journal rows of 1 000
// payments into their dated files, flushes each, and empties the journal (SQLite: the same file
// writing from a journal table, then the rows deleted in one transaction). The ratios are printed
// at the end (below 1: ours is faster).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "app/goods_import.h"
#include "app/journal_export.h"
#include "app/sample_goods.h"
#include "app/schema.h"
#include "app/settings_keys.h"
#include "app/startup.h"
#include "db/exchange.h"
#include "platform/files.h"
#include "storage/file.h"
#include "storage/paths.h"
#include "storage/table_rewrite.h"
#include "tests/support/fault_file_system.h"

namespace {

constexpr int kGoodsRows = 10000;
constexpr int kJournalRows = 100000;

// A fresh till in a temporary directory: the store, its cursors and the settings.
class Till {
  public:
    Till() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kolvaro-bench-XXXXXX").string();
        m_dir = ::mkdtemp(pattern.data());
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir);
        testing_support::SetProgramPath((m_dir / "kolvaro").string());
        EnsureSchema();
        goods.Connect(kBuildBackend, kDatabaseName, kGoodsTable, "", "");
        goods.OpenTable();
        order.Attach(goods.GetDatabase());
        order.OpenTable(TString(kOrderTable));
        journal.Attach(goods.GetDatabase());
        journal.OpenTable(TString(kJournalTable));
        OpenSettings(kSettingsName, settings);
        DeclareSettings(settings, 1131364800);
        settings.Save();
    }
    ~Till() {
        journal.Disconnect();
        order.Disconnect();
        goods.Disconnect();
        testing_support::SetProgramPath("");
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_dir);
    }
    const std::filesystem::path& Dir() const { return m_dir; }

    TWcConnection goods, order, journal;
    TSettings settings;

  private:
    std::filesystem::path m_dir, m_previous;
};

// A text and a number, built by appending (GCC 12 misreads literal + string in Release).
std::string Named(const char* head, long number) {
    std::string text = head;
    text += std::to_string(number);
    return text;
}

struct GoodsLine {
    int id;
    std::string fields[11];  // group, three price names, three prices, three counts, description
};

std::vector<GoodsLine> GoodsLines() {
    std::vector<int> ids(kGoodsRows);
    std::iota(ids.begin(), ids.end(), 1);
    std::shuffle(ids.begin(), ids.end(), std::mt19937(42));
    std::vector<GoodsLine> lines;
    for (int id : ids) {
        GoodsLine line{id, {}};
        line.fields[0] = Named("Group ", id % 20);
        for (int k = 1; k <= 3; ++k) line.fields[k] = Named("level ", k);
        for (int k = 4; k <= 6; ++k) line.fields[k] = std::to_string(id % 500 + k) + ".50";
        for (int k = 7; k <= 9; ++k) line.fields[k] = std::to_string(id % 100);
        line.fields[10] = Named("Goods item number ", id);
        lines.push_back(line);
    }
    return lines;
}

std::string GoodsFileText(const std::vector<GoodsLine>& lines) {
    std::string text;
    for (const GoodsLine& line : lines) {
        text += std::to_string(line.id);
        for (const std::string& f : line.fields) {
            text += ",";
            text += f;
        }
        text += "\r\n";
    }
    return text;
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

std::string ReadText(const std::filesystem::path& path) {
    std::string text;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return text;
}

void Exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "sqlite: %s: %s\n", sql, sqlite3_errmsg(db));
}

sqlite3* OpenSqlite(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    Exec(db, "PRAGMA journal_mode=WAL");
    Exec(db, "PRAGMA synchronous=FULL");
    return db;
}

void BM_ImportGoods(benchmark::State& state) {
    Till till;
    std::filesystem::path file = till.Dir() / "goods.txt";
    WriteText(file, GoodsFileText(GoodsLines()));
    TSettings list;
    WriteSampleFiles(SettingsDirectory(), TString((till.Dir() / "unused.txt").c_str()));
    OpenSettings(kImportColumnsName, list);
    std::vector<ImportColumn> columns = ReadColumnList(list);
    for (auto _ : state) {
        GoodsImportOutcome outcome =
            ImportGoods(till.goods, till.order, till.journal, till.settings, columns,
                        TString(file.c_str()), false);
        if (outcome.rowsLoaded != kGoodsRows) state.SkipWithError("import failed");
    }
    state.SetItemsProcessed(state.iterations() * kGoodsRows);
}

void BM_ImportGoodsSqlite(benchmark::State& state) {
    Till till;
    std::filesystem::path file = till.Dir() / "goods.txt";
    WriteText(file, GoodsFileText(GoodsLines()));
    sqlite3* db = OpenSqlite(till.Dir() / "goods.sqlite");
    Exec(db,
         "CREATE TABLE goods(id INTEGER, groupName TEXT, priceName1 TEXT, priceName2 TEXT, "
         "priceName3 TEXT, description TEXT, price1 REAL, price2 REAL, price3 REAL, cnt1 INTEGER, "
         "cnt2 INTEGER, cnt3 INTEGER, realisation1 INTEGER, realisation2 INTEGER, "
         "realisation3 INTEGER, modify INTEGER)");
    Exec(db, "CREATE INDEX goods_id ON goods(id)");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO goods VALUES(?1, ?2, ?3, ?4, ?5, ?12, ?6, ?7, ?8, ?9, ?10, "
                       "?11, 0, 0, 0, 0)",
                       -1, &insert, nullptr);
    for (auto _ : state) {
        // The same work: read the file, split its records, and store them as one unit.
        std::string text = ReadText(file);
        Exec(db, "BEGIN");
        Exec(db, "DELETE FROM goods");
        std::size_t pos = 0;
        int rows = 0;
        while (pos < text.size()) {
            std::size_t end = text.find("\r\n", pos);
            if (end == std::string::npos) break;
            int column = 1;
            std::size_t start = pos;
            while (start <= end) {
                std::size_t comma = text.find(',', start);
                if (comma == std::string::npos || comma > end) comma = end;
                const char* field = text.data() + start;
                int length = static_cast<int>(comma - start);
                if (column == 1 || (column >= 9 && column <= 11)) {
                    sqlite3_bind_int(insert, column, std::atoi(std::string(field, length).c_str()));
                } else if (column >= 6 && column <= 8) {
                    sqlite3_bind_double(insert, column,
                                        std::atof(std::string(field, length).c_str()));
                } else {
                    sqlite3_bind_text(insert, column, field, length, SQLITE_TRANSIENT);
                }
                ++column;
                start = comma + 1;
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
            ++rows;
            pos = end + 2;
        }
        Exec(db, "COMMIT");
        if (rows != kGoodsRows) state.SkipWithError("import failed");
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kGoodsRows);
}

struct JournalRow {
    uint32_t moment;
    int32_t id;
    std::string name;
    int32_t level;
    double price;
    int32_t count;
};

std::vector<JournalRow> JournalRows(int payments) {
    std::vector<JournalRow> rows;
    for (int i = 0; i < kJournalRows; ++i) {
        int payment = i / (kJournalRows / payments);
        rows.push_back({1131364800u + static_cast<uint32_t>(payment) * 37u, i % 5000,
                        Named("Goods item number ", i % 5000), 1 + i % 3, (i % 700) * 1.15,
                        1 + i % 4});
    }
    return rows;
}

void RemoveExports(const std::filesystem::path& dir) {
    for (auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() == ".txt") std::filesystem::remove(entry.path());
    }
}

void BM_ExportJournal(benchmark::State& state) {
    Till till;
    std::vector<JournalRow> rows = JournalRows(static_cast<int>(state.range(0)));
    TTableImage image(till.journal.GetRecordset()->GetFieldDescs());
    for (const JournalRow& r : rows) {
        TVariant values[] = {TVariant(static_cast<long>(r.moment)),
                             TVariant(r.id),
                             TVariant(r.name.c_str()),
                             TVariant(r.level),
                             TVariant(r.price),
                             TVariant(r.count),
                             TVariant(1),
                             TVariant(0)};
        image.AddRow(values, 8);
    }
    for (auto _ : state) {
        state.PauseTiming();
        RemoveExports(till.Dir());
        till.journal.GetRecordset()->Close();
        ReplaceTableFile(TablePath(kJournalTable), image, nullptr);
        till.journal.OpenTable(TString(kJournalTable));
        state.ResumeTiming();
        JournalExportOutcome outcome = ExportJournal(till.journal, till.settings);
        if (outcome.rowsWritten != kJournalRows) state.SkipWithError("export failed");
    }
    state.SetItemsProcessed(state.iterations() * kJournalRows);
}

void BM_ExportJournalSqlite(benchmark::State& state) {
    Till till;
    std::vector<JournalRow> rows = JournalRows(static_cast<int>(state.range(0)));
    sqlite3* db = OpenSqlite(till.Dir() / "journal.sqlite");
    Exec(db,
         "CREATE TABLE journal(dt_rel INTEGER, id INTEGER, realisationName TEXT, "
         "realisationIndex INTEGER, realisationPrice REAL, realisationCount INTEGER, uid "
         "INTEGER, type INTEGER)");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO journal VALUES(?1, ?2, ?3, ?4, ?5, ?6, 1, 0)", -1, &insert,
                       nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT dt_rel, id, realisationName, realisationIndex, realisationPrice, "
                       "realisationCount FROM journal ORDER BY rowid",
                       -1, &select, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        RemoveExports(till.Dir());
        Exec(db, "BEGIN");
        for (const JournalRow& r : rows) {
            sqlite3_bind_int64(insert, 1, r.moment);
            sqlite3_bind_int(insert, 2, r.id);
            sqlite3_bind_text(insert, 3, r.name.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(insert, 4, r.level);
            sqlite3_bind_double(insert, 5, r.price);
            sqlite3_bind_int(insert, 6, r.count);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        Exec(db, "COMMIT");
        state.ResumeTiming();
        // The same lines in the same files, each flushed, then the rows gone in one transaction.
        std::map<std::string, std::string> files;
        std::vector<std::string> order;
        TString separator(",");
        int written = 0;
        int64_t lastMoment = -1;
        TString stem;
        std::string* lines = nullptr;
        while (sqlite3_step(select) == SQLITE_ROW) {
            int64_t moment = sqlite3_column_int64(select, 0);
            if (moment != lastMoment) {
                stem = ExportFileStem(static_cast<uint32_t>(moment));
                std::string name = std::string(stem.CStr()) + ".txt";
                auto [at, added] = files.try_emplace(name);
                if (added) order.push_back(name);
                lines = &at->second;
                lastMoment = moment;
            }
            AppendExportLine(*lines, stem, sqlite3_column_int(select, 1),
                             reinterpret_cast<const char*>(sqlite3_column_text(select, 2)),
                             sqlite3_column_int(select, 3), sqlite3_column_double(select, 4),
                             sqlite3_column_int(select, 5), separator);
            ++written;
        }
        sqlite3_reset(select);
        for (const std::string& name : order) {
            TFile out(TString(name.c_str()), platform::kAccessReadWrite, platform::kOpenAlways,
                      platform::kShareNone);
            const std::string& text = files[name];
            TString bytes;
            bytes.Append(text.data(), static_cast<uint32_t>(text.size()));
            out.Seek(0, out.GetLength());
            out.Write(bytes, bytes.Length());
            out.Sync();
        }
        Exec(db, "BEGIN");
        Exec(db, "DELETE FROM journal");
        Exec(db, "COMMIT");
        if (written != kJournalRows) state.SkipWithError("export failed");
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(select);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kJournalRows);
}

BENCHMARK(BM_ImportGoods)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportGoodsSqlite)->Iterations(20)->Unit(benchmark::kMillisecond);
// The argument is the number of payments, that is of export files.
BENCHMARK(BM_ExportJournal)->Arg(1000)->Arg(10)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportJournalSqlite)->Arg(1000)->Arg(10)->Iterations(5)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration, to print the ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The mean of repetitions when there are any, else the one run.
    auto time = [&](const std::string& name) {
        auto it = reporter.times.find(name + "_mean");
        return it != reporter.times.end() ? it : reporter.times.find(name);
    };
    auto ratio = [&](const char* ours, const char* theirs) {
        auto a = time(ours), b = time(theirs);
        if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0) return;
        std::printf("%s / %s = %.2f\n", ours, theirs, a->second / b->second);
    };
    ratio("BM_ImportGoods/iterations:20", "BM_ImportGoodsSqlite/iterations:20");
    ratio("BM_ExportJournal/1000/iterations:5", "BM_ExportJournalSqlite/1000/iterations:5");
    ratio("BM_ExportJournal/10/iterations:5", "BM_ExportJournalSqlite/10/iterations:5");
    return 0;
}
