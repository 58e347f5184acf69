/*
 * Builds a till's store on disk in a temporary directory and moves goods rows in and out of it. An
 * entered BenchDir has to exist first, because the functions that make the till work in whatever
 * directory is current. Bulk rows bypass the cursor: WriteRows encodes them straight into a
 * table's file, and checksums are made afterwards. StoreInsertGoods and StoreReadGoods go through
 * the cursor that OpenGoods opens, one column at a time. Where a setup step is checked and fails,
 * the process aborts, so no benchmark measures a half-made store.
 */
#include "bench/bench_store.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

#include "app/schema.h"
#include "app/settings.h"
#include "app/settings_keys.h"
#include "app/startup.h"
#include "db/database.h"
#include "db/exchange.h"
#include "dbapi/value_codec.h"
#include "platform/files.h"
#include "storage/paths.h"
#include "tests/support/fault_file_system.h"

BenchDir::BenchDir(Use use) : m_entered(use == kEnter) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kolvaro-bench-XXXXXX").string();
    // mkdtemp replaces the X's in the pattern's own buffer, so afterwards the string holds the
    // name of the directory made.
    if (!::mkdtemp(pattern.data())) std::abort();
    m_dir = pattern;
    if (!m_entered) return;
    m_previous = std::filesystem::current_path();
    std::filesystem::current_path(m_dir);
    testing_support::SetProgramPath((m_dir / "kolvaro").string());
}

// The current directory belongs to the whole process, so entered directories that overlap must be
// destroyed in reverse order for each to return to the right place. The old directory is restored
// before the tree is removed, and removal errors go into the error code instead of being thrown
// from a destructor.
BenchDir::~BenchDir() {
    if (m_entered) {
        testing_support::SetProgramPath("");
        std::filesystem::current_path(m_previous);
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

void MakeTillDatabase() {
    EnsureSchema();
}

void MakeFullTill(const std::vector<GoodsItem>& goods, const std::vector<JournalEntry>& journal,
                  uint32_t now, bool checksums) {
    TSettings settings;
    OpenSettings(kSettingsName, settings);
    DeclareSettings(settings, now);
    settings.Save();
    MakeTillDatabase();
    WriteGoodsFile(goods);
    WriteJournalFile(journal);
    // This comes last because the checksums must be of the rows just written; writing a table's
    // file after it would leave them describing the old rows.
    if (checksums) MakeTillChecksums();
}

double MakeTillChecksums() {
    auto began = std::chrono::steady_clock::now();
    std::unique_ptr<STORE_API> store = NewStoreApi(kBuildBackend);
    if (!store || store->MakeRowChecksums(kDatabaseName, SchemaTables()) != Status::kDone)
        std::abort();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began)
        .count();
}

namespace {

// Encodes `count` rows, each as `make(i, row)` gives its values, with the table's column types into
// its slot of 18 bytes per column; the file is written a few MiB at a time, so that a million rows
// are never all in memory at once.
void WriteRows(const char* table, std::size_t count,
               const std::function<void(std::size_t, std::vector<TVariant>&)>& make) {
    // def points into this list, so the list has to live until the last row is encoded.
    const TableDefList defs = SchemaTables();
    const TTableDef* def = nullptr;
    for (const TTableDef& d : defs)
        if (d.name.Equals(TString(table))) def = &d;
    if (!def) std::abort();
    const uint32_t width = 18u * static_cast<uint32_t>(def->columnCount);
    constexpr std::size_t kChunk = 4u << 20;
    // Opening truncates the file, so a count of 0 leaves it empty.
    std::ofstream out(TablePath(TString(table)).CStr(), std::ios::binary | std::ios::trunc);
    std::string bytes;
    // A chunk is written as soon as it reaches kChunk, so the buffer passes that size by less than
    // one slot and never has to grow.
    bytes.reserve(kChunk + width);
    std::vector<TVariant> row;
    for (std::size_t i = 0; i < count; ++i) {
        row.clear();
        make(i, row);
        TString encoded;  // EncodeRow appends
        if (!EncodeRow(def->fields, def->columnCount, row.data(), static_cast<int32_t>(row.size()),
                       encoded) ||
            encoded.Length() > width) {
            std::fprintf(stderr, "a generated row does not fit its slot\n");
            std::abort();
        }
        bytes.append(encoded.CStr(), encoded.Length());
        // Zeros fill the slot so that row i starts at i * width. With 8 columns a slot is 144
        // bytes, and a row encoded in 100 gets 44 zeros.
        bytes.append(width - encoded.Length(), '\0');
        if (bytes.size() >= kChunk || i + 1 == count) {
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            bytes.clear();
        }
    }
    // Stream errors persist, so this one check also catches a failed open or an earlier failed
    // write.
    if (!out.flush()) std::abort();
}

}  // namespace

// Values are matched to columns by position, so the order of these pushes must be the column order
// of the table's definition: all three price names, the description, then the prices, counts and
// sold counts in threes.
void WriteGoodsFile(const std::vector<GoodsItem>& items) {
    WriteRows(kGoodsTable, items.size(), [&](std::size_t i, std::vector<TVariant>& row) {
        const GoodsItem& g = items[i];
        row.emplace_back(static_cast<long>(g.id));
        row.emplace_back(g.group.c_str());
        for (const std::string& level : g.levels) row.emplace_back(level.c_str());
        row.emplace_back(g.description.c_str());
        for (double price : g.prices) row.emplace_back(price);
        for (int32_t count : g.counts) row.emplace_back(static_cast<long>(count));
        for (int32_t sold : g.sold) row.emplace_back(static_cast<long>(sold));
        TVariant modify(kVtByte);
        modify.SetByte(static_cast<char>(g.modify));
        row.push_back(modify);
    });
}

void WriteJournalFile(const std::vector<JournalEntry>& entries) {
    WriteRows(kJournalTable, entries.size(), [&](std::size_t i, std::vector<TVariant>& row) {
        const JournalEntry& e = entries[i];
        row.emplace_back(static_cast<long>(e.time));
        row.emplace_back(static_cast<long>(e.id));
        row.emplace_back(e.name.c_str());
        row.emplace_back(static_cast<long>(e.level));
        row.emplace_back(e.price);
        row.emplace_back(static_cast<long>(e.count));
        row.emplace_back(static_cast<long>(e.uid));
        row.emplace_back(static_cast<long>(e.type));
    });
}

void OpenGoods(TWcConnection& goods) {
    if (!goods.Connect(kBuildBackend, kDatabaseName, kGoodsTable, "", "") || !goods.OpenTable())
        std::abort();
}

// The exchange calls take their value by reference and write it to the row when the last argument
// is 1, or read it when it is 0. The item is const, hence the local copies. The row counts as
// inserted only when Update reports exactly one.
bool StoreInsertGoods(TWcConnection& goods, const GoodsItem& item) {
    if (!goods.AddNew()) return false;
    IRecordset* rs = goods.GetRecordset();
    int32_t id = item.id;
    ExchangeLong(kGoodsId, id, rs, 1);
    TString group(item.group.c_str()), description(item.description.c_str());
    ExchangeText(kGoodsGroupName, group, rs, 1);
    ExchangeText(kGoodsDescription, description, rs, 1);
    for (int k = 1; k <= 3; ++k) {
        // Columns are numbered from 1 and the arrays from 0, so GoodsPriceName(2) goes with
        // levels[1].
        TString level(item.levels[k - 1].c_str());
        double price = item.prices[k - 1];
        int32_t count = item.counts[k - 1], sold = item.sold[k - 1];
        ExchangeText(GoodsPriceName(k), level, rs, 1);
        ExchangeDouble(GoodsPrice(k), price, rs, 1);
        ExchangeLong(GoodsCount(k), count, rs, 1);
        ExchangeLong(GoodsSold(k), sold, rs, 1);
    }
    TVariant modify(kVtByte);
    modify.SetByte(static_cast<char>(item.modify));
    ExchangeValue(kGoodsModify, modify, rs, 1);
    return goods.Update() == 1;
}

bool StoreReadGoods(TWcConnection& goods, GoodsItem& out) {
    IRecordset* rs = goods.GetRecordset();
    // The id is read first as the test for a readable row; on false the other fields of out keep
    // their old values.
    if (!ExchangeLong(kGoodsId, out.id, rs, 0)) return false;
    TString text;
    ExchangeText(kGoodsGroupName, text, rs, 0);
    out.group.assign(text.CStr(), text.Length());
    ExchangeText(kGoodsDescription, text, rs, 0);
    out.description.assign(text.CStr(), text.Length());
    for (int k = 1; k <= 3; ++k) {
        ExchangeText(GoodsPriceName(k), text, rs, 0);
        out.levels[k - 1].assign(text.CStr(), text.Length());
        ExchangeDouble(GoodsPrice(k), out.prices[k - 1], rs, 0);
        ExchangeLong(GoodsCount(k), out.counts[k - 1], rs, 0);
        ExchangeLong(GoodsSold(k), out.sold[k - 1], rs, 0);
    }
    TVariant modify;
    ExchangeValue(kGoodsModify, modify, rs, 0);
    // The mask undoes sign extension: a mark of 200 stored through a signed char is -56, and its
    // low byte reads back as 200.
    out.modify = modify.RawLong() & 0xFF;
    return true;
}
