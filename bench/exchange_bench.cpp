// The goods import and the journal export, each beside SQLite doing the same work with the same
// promise (WAL, synchronous=FULL: what returned survives a power cut):
//   import     a goods table replaced by 10 000 rows read from a desktop file in random id order,
//              the journal emptied and the money totals set to 0, as one operation (SQLite: the
//              file read and split, the old rows deleted and the new ones inserted, the journal
//              emptied and the totals row written, in one transaction);
//   export     100 000 journal rows of 1 000 payments (or of 10) written into their dated files,
//              each flushed and then their directory, and the journal emptied (SQLite: the same
//              lines written from its journal table into the same files, flushed the same way, then
//              the rows deleted in one transaction).
// The samples alternate, the till's and SQLite's, and the medians are compared; the flushes of
// each are counted (bench/flush_count.h).
//
//   exchange_bench [--filter=REGEX] [--samples=N]
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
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
#include "bench/bench_store.h"
#include "bench/flush_count.h"
#include "bench/ratio_report.h"
#include "bench/sqlite_peer.h"
#include "db/exchange.h"
#include "foundation/settings_folder.h"
#include "platform/files.h"
#include "storage/file.h"
#include "storage/paths.h"
#include "storage/table_rewrite.h"

namespace {

constexpr int kGoodsRows = 10000;
constexpr int kJournalRows = 100000;
constexpr uint32_t kNow = 1131364800;

// A fresh till in a directory of its own: the store, its cursors and the settings.
class Till {
  public:
    Till() {
        MakeFullTill({}, {}, kNow);
        goods.Connect(kBuildBackend, kDatabaseName, kGoodsTable, "", "");
        goods.OpenTable();
        order.Attach(goods.GetDatabase());
        order.OpenTable(TString(kOrderTable));
        journal.Attach(goods.GetDatabase());
        journal.OpenTable(TString(kJournalTable));
        OpenSettings(kSettingsName, settings);
    }
    ~Till() {
        journal.Disconnect();
        order.Disconnect();
        goods.Disconnect();
    }
    const std::filesystem::path& Dir() const { return dir.Path(); }

    BenchDir dir;
    TWcConnection goods, order, journal;
    TSettings settings;
};

// SQLite in a directory of its own beside the till's.
struct Peer {
    Peer() : dir(BenchDir::kApart), peer((dir.Path() / "till.sqlite").string(), SqliteMode{}) {}
    const std::filesystem::path& Dir() const { return dir.Path(); }
    BenchDir dir;
    SqlitePeer peer;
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

// --- The import ---

struct TillImport {
    TillImport() {
        file = till.Dir() / "goods.txt";
        WriteText(file, GoodsFileText(GoodsLines()));
        TSettings list;
        WriteSampleFiles(SettingsDirectory(), TString((till.Dir() / "unused.txt").c_str()));
        OpenSettings(kImportColumnsName, list);
        columns = ReadColumnList(list);
    }
    Till till;
    std::filesystem::path file;
    std::vector<ImportColumn> columns;
};

void ImportOnTill(TillImport& f, Sample& s) {
    FlushWatch watch;
    watch.Start(true);
    s.Start();
    GoodsImportOutcome outcome =
        ImportGoods(f.till.goods, f.till.order, f.till.journal, f.till.settings, f.columns,
                    TString(f.file.c_str()), true);
    s.Stop();
    watch.Report(s);
    if (outcome.rowsLoaded != kGoodsRows) s.Fail("import failed");
}

struct PeerImport {
    PeerImport() {
        file = peer.Dir() / "goods.txt";
        WriteText(file, GoodsFileText(GoodsLines()));
        // The file's columns: id, group, three price names, three prices, three counts,
        // description; the sold counts and the mark 0.
        insert = peer.peer.Prepare(
            "INSERT INTO goods VALUES(?1, ?2, ?3, ?4, ?5, ?12, ?6, ?7, ?8, ?9, ?10, ?11, 0, 0, 0, "
            "0)");
    }
    Peer peer;
    std::filesystem::path file;
    sqlite3_stmt* insert = nullptr;
};

void ImportOnPeer(PeerImport& f, Sample& s) {
    FlushWatch watch;
    watch.Start(false);
    s.Start();
    // The same work: read the file, split its records, and store them as one unit with the
    // journal emptied and the totals 0.
    std::string text = ReadText(f.file);
    SqlitePeer& db = f.peer.peer;
    sqlite3_stmt* insert = f.insert;
    db.Exec("BEGIN IMMEDIATE");
    db.Exec("DELETE FROM goods");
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
                sqlite3_bind_double(insert, column, std::atof(std::string(field, length).c_str()));
            } else {
                sqlite3_bind_text(insert, column, field, length, SQLITE_TRANSIENT);
            }
            ++column;
            start = comma + 1;
        }
        db.Step(insert);
        ++rows;
        pos = end + 2;
    }
    db.Exec("DELETE FROM journal");
    db.Exec("UPDATE money SET cash=0, sales=0, day=0");
    db.Exec("COMMIT");
    s.Stop();
    watch.Report(s);
    if (rows != kGoodsRows) s.Fail("import failed");
}

// --- The export ---

struct TillExport {
    explicit TillExport(int payments) : image(till.journal.GetRecordset()->GetFieldDescs()) {
        for (const JournalRow& r : JournalRows(payments)) {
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
    }
    Till till;
    TTableImage image;
};

void ExportOnTill(TillExport& f, Sample& s) {
    RemoveExports(f.till.Dir());
    // The journal written anew behind the store's back: what the store holds of it in memory goes
    // into its file first, so that the store then takes the new file as it finds it.
    f.till.journal.GetDatabase()->Checkpoint();
    f.till.journal.GetRecordset()->Close();
    ReplaceTableFile(TablePath(kJournalTable), f.image, nullptr);
    f.till.journal.OpenTable(TString(kJournalTable));
    FlushWatch watch;
    watch.Start(true);
    s.Start();
    JournalExportOutcome outcome = ExportJournal(f.till.journal, f.till.settings);
    s.Stop();
    watch.Report(s);
    if (outcome.rowsWritten != kJournalRows) s.Fail("export failed");
}

struct PeerExport {
    explicit PeerExport(int payments) : rows(JournalRows(payments)) {
        insert = peer.peer.Prepare("INSERT INTO journal VALUES(?1, ?2, ?3, ?4, ?5, ?6, 1, 0)");
        select = peer.peer.Prepare(
            "SELECT dt_rel, id, realisationName, realisationIndex, realisationPrice, "
            "realisationCount FROM journal ORDER BY rowid");
    }
    Peer peer;
    std::vector<JournalRow> rows;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* select = nullptr;
};

void ExportOnPeer(PeerExport& f, Sample& s) {
    SqlitePeer& db = f.peer.peer;
    RemoveExports(f.peer.Dir());
    db.Exec("BEGIN");
    for (const JournalRow& r : f.rows) {
        sqlite3_bind_int64(f.insert, 1, r.moment);
        sqlite3_bind_int(f.insert, 2, r.id);
        sqlite3_bind_text(f.insert, 3, r.name.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int(f.insert, 4, r.level);
        sqlite3_bind_double(f.insert, 5, r.price);
        sqlite3_bind_int(f.insert, 6, r.count);
        db.Step(f.insert);
    }
    db.Exec("COMMIT");
    FlushWatch watch;
    watch.Start(false);
    s.Start();
    // The same lines in the same files, each flushed, and their directory, then the rows gone in
    // one transaction.
    std::map<std::string, std::string> files;
    std::vector<std::string> order;
    TString separator(",");
    int written = 0;
    int64_t lastMoment = -1;
    TString stem;
    std::string* lines = nullptr;
    sqlite3_stmt* select = f.select;
    while (sqlite3_step(select) == SQLITE_ROW) {
        int64_t moment = sqlite3_column_int64(select, 0);
        if (moment != lastMoment) {
            stem = ExportFileStem(static_cast<uint32_t>(moment));
            std::string name = (f.peer.Dir() / (std::string(stem.CStr()) + ".txt")).string();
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
    // The new files' names on the disk, once, as the till does.
    if (!order.empty()) platform::SyncDirectoryOf(order.front());
    db.Exec("BEGIN IMMEDIATE");
    db.Exec("DELETE FROM journal");
    db.Exec("COMMIT");
    s.Stop();
    watch.Report(s);
    if (written != kJournalRows) s.Fail("export failed");
}

template <typename Fixture, typename Fn, typename... Args>
SideMaker Side(Fn sample, Args... args) {
    return [=] {
        auto fixture = std::make_shared<Fixture>(args...);
        return SampleRun([fixture, sample](Sample& s) { sample(*fixture, s); });
    };
}

void Register() {
    const std::string sqlite = SqliteModeName(SqliteMode{});
    Compare("import", "import of 10 000 goods in random id order", 21)
        .RatioGoal(0.5)
        .Flushes()
        .Side("kolvaro", Side<TillImport>(ImportOnTill))
        .Side(sqlite, Side<PeerImport>(ImportOnPeer));
    for (int payments : {1000, 10}) {
        std::string id = "export_" + std::to_string(payments);
        std::string label =
            "export of 100 000 journal rows into " + std::to_string(payments) + " files";
        Compare(id, label, 7)
            .RatioGoal(1.0)
            .Flushes()
            .Side("kolvaro", Side<TillExport>(ExportOnTill, payments))
            .Side(sqlite, Side<PeerExport>(ExportOnPeer, payments));
    }
}

}  // namespace

int main(int argc, char** argv) {
    Register();
    return RunComparisons(argc, argv,
                          "The goods import and the journal export beside SQLite (WAL, "
                          "synchronous=FULL)");
}
