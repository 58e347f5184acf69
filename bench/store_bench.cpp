// The table store on the till's goods table (16 columns, 288-byte rows, 10 000 goods in 50
// groups) beside SQLite doing the same work in the same run: inserts in ascending and in random id
// order and deletes from the front, one change per call; a find by id, a full scan and a search by
// group name, each reading every column of the rows it returns. The tail moves of inserts and
// deletes at the front are measured against one large-block copy of the same bytes.
//
//   store_bench [--sqlite_sync=full|normal] [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/schema.h"
#include "bench/bench_rows.h"
#include "bench/bench_store.h"
#include "bench/ratio_report.h"
#include "bench/sqlite_peer.h"
#include "foundation/cp1251.h"
#include "platform/files.h"
#include "storage/table_file.h"

namespace {

constexpr int kGoods = 10000;
constexpr int kGroups = 50;
constexpr uint32_t kGoodsWidth = 18 * kGoodsColumnCount;

const std::vector<GoodsItem>& Goods() {
    static const std::vector<GoodsItem> items = MakeGoods(kGoods, kGroups);
    return items;
}

std::string PeerPath() {
    return (std::filesystem::current_path() / "peer.sqlite").string();
}

// A store holding the generated goods, with a cursor on them.
struct FilledStore {
    FilledStore() {
        MakeTillDatabase();
        WriteGoodsFile(Goods());
        OpenGoods(goods);
    }
    BenchDir dir;
    TWcConnection goods;
};

struct FilledPeer {
    FilledPeer() : peer(PeerPath(), RunSqliteSync()) { peer.LoadGoods(Goods()); }
    BenchDir dir;
    SqlitePeer peer;
};

// --- Inserts and deletes, one change per call ---

void StoreInsertAll(benchmark::State& state, bool random) {
    std::vector<int32_t> order = ShuffledIndexes(kGoods);
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<BenchDir>();
        MakeTillDatabase();
        TWcConnection goods;
        OpenGoods(goods);
        state.ResumeTiming();
        for (int i = 0; i < kGoods; ++i) {
            const GoodsItem& item = Goods()[static_cast<std::size_t>(random ? order[i] : i)];
            if (!StoreInsertGoods(goods, item)) state.SkipWithError("insert failed");
        }
        state.PauseTiming();
        if (goods.GetRecordCount() != kGoods) state.SkipWithError("rows lost");
        goods.Disconnect();
        dir.reset();
        state.ResumeTiming();
    }
}

void PeerInsertAll(benchmark::State& state, bool random) {
    std::vector<int32_t> order = ShuffledIndexes(kGoods);
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<BenchDir>();
        auto peer = std::make_unique<SqlitePeer>(PeerPath(), RunSqliteSync());
        state.ResumeTiming();
        for (int i = 0; i < kGoods; ++i)
            peer->InsertGoods(Goods()[static_cast<std::size_t>(random ? order[i] : i)]);
        state.PauseTiming();
        peer.reset();
        dir.reset();
        state.ResumeTiming();
    }
}

void StoreDeleteFront(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<FilledStore>();
        state.ResumeTiming();
        while (store->goods.GetRecordCount() > 0) {
            store->goods.MoveFirst();
            store->goods.Delete();
        }
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}

void PeerDeleteFront(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto filled = std::make_unique<FilledPeer>();
        state.ResumeTiming();
        for (const GoodsItem& item : Goods()) filled->peer.DeleteGoods(item.id);
        state.PauseTiming();
        filled.reset();
        state.ResumeTiming();
    }
}

// --- Reads ---

void StoreFindById(benchmark::State& state) {
    FilledStore store;
    std::vector<int32_t> order = ShuffledIndexes(kGoods);
    std::size_t i = 0;
    GoodsItem item;
    for (auto _ : state) {
        TVariant key(static_cast<long>(order[i++ % order.size()] + 1));
        if (!store.goods.Find(&key, kGoodsId, 0, 0) || !StoreReadGoods(store.goods, item))
            state.SkipWithError("not found");
    }
}

void PeerFindById(benchmark::State& state) {
    FilledPeer filled;
    std::vector<int32_t> order = ShuffledIndexes(kGoods);
    std::size_t i = 0;
    GoodsItem item;
    for (auto _ : state) {
        if (!filled.peer.FindGoods(order[i++ % order.size()] + 1, item))
            state.SkipWithError("not found");
    }
}

void StoreScan(benchmark::State& state) {
    FilledStore store;
    GoodsItem item;
    for (auto _ : state) {
        int rows = 0;
        for (store.goods.MoveFirst(); !store.goods.IsEOF(); store.goods.MoveNext()) {
            StoreReadGoods(store.goods, item);
            ++rows;
        }
        if (rows != kGoods) state.SkipWithError("rows missing");
    }
}

void PeerScan(benchmark::State& state) {
    FilledPeer filled;
    for (auto _ : state) {
        if (filled.peer.ScanGoods() != kGoods) state.SkipWithError("rows missing");
    }
}

// A group name that no row carries makes both read every row; the last group is what the till
// looks for when its button is pressed.
void StoreFindGroup(benchmark::State& state, const std::string& group, bool present) {
    FilledStore store;
    GoodsItem item;
    TVariant key(group.c_str());
    for (auto _ : state) {
        store.goods.MoveFirst();
        bool found = store.goods.Find(&key, kGoodsGroupName, 1, 0);
        if (found) StoreReadGoods(store.goods, item);
        if (found != present) state.SkipWithError("wrong result");
    }
}

void PeerFindGroup(benchmark::State& state, const std::string& group, bool present) {
    FilledPeer filled;
    GoodsItem item;
    for (auto _ : state) {
        if (filled.peer.FindGroup(group, item) != present) state.SkipWithError("wrong result");
    }
}

// --- Tail moves against one large-block copy ---

// A 10 000-row goods file opened as a table file.
struct TailFile {
    TailFile() {
        MakeTillDatabase();
        WriteGoodsFile(Goods());
        path = (std::filesystem::current_path() / "FlashDisk" / "brelmot_db" /
                (std::string(kGoodsTable) + ".$tab$"))
                   .string();
        if (!table.Open(TString(path.c_str()))) std::abort();
        row.Append(std::string(kGoodsWidth, 'r').c_str());
    }
    BenchDir dir;
    std::string path;
    TTableFile table;
    TString row;
};

// Moves the whole tail of the file up by one row in 64 KiB chunks, from the end backwards, with
// nothing but a read, a seek and a write per chunk: the speed the machine gives such a move.
void CopyReference(benchmark::State& state) {
    TailFile file;
    platform::FileHandle handle;
    if (platform::OpenFile(file.path, platform::kAccessReadWrite, platform::kOpenExisting,
                           platform::kShareReadWrite, handle))
        std::abort();
    const uint32_t length = kGoods * kGoodsWidth;
    std::vector<char> chunk(64 * 1024);
    for (auto _ : state) {
        uint32_t end = length;
        while (end > 0) {
            uint32_t n = std::min<uint32_t>(end, static_cast<uint32_t>(chunk.size()));
            uint32_t done = 0;
            uint32_t position = 0;
            platform::ReadFileAt(handle, end - n, chunk.data(), n, done);
            platform::SeekFile(handle, 0, end - n + kGoodsWidth, position);
            platform::WriteFile(handle, chunk.data(), n, done);
            end -= n;
        }
    }
    platform::CloseFile(handle);
}

void TailMoveUp(benchmark::State& state) {
    TailFile file;
    for (auto _ : state) {
        if (!file.table.InsertAt(0, file.row)) state.SkipWithError("insert failed");
        state.PauseTiming();
        file.table.RemoveAt(0, kGoodsWidth);
        state.ResumeTiming();
    }
}

void TailMoveDown(benchmark::State& state) {
    TailFile file;
    for (auto _ : state) {
        state.PauseTiming();
        file.table.InsertAt(0, file.row);
        state.ResumeTiming();
        if (!file.table.RemoveAt(0, kGoodsWidth)) state.SkipWithError("remove failed");
    }
}

// One row inserted in front of the 10 000 (or the first deleted) through the cursor, as the till
// does it; the other change, untimed, puts the table back.
void StoreInsertFront(benchmark::State& state) {
    FilledStore store;
    GoodsItem item = Goods()[0];
    item.id = 0;
    for (auto _ : state) {
        if (!StoreInsertGoods(store.goods, item)) state.SkipWithError("insert failed");
        state.PauseTiming();
        store.goods.MoveFirst();
        store.goods.Delete();
        state.ResumeTiming();
    }
}

void StoreDeleteOneFront(benchmark::State& state) {
    FilledStore store;
    for (auto _ : state) {
        state.PauseTiming();
        store.goods.MoveFirst();
        GoodsItem first;
        StoreReadGoods(store.goods, first);
        state.ResumeTiming();
        store.goods.MoveFirst();
        if (!store.goods.Delete()) state.SkipWithError("delete failed");
        state.PauseTiming();
        StoreInsertGoods(store.goods, first);
        state.ResumeTiming();
    }
}

// The flushes that a journalled change of the whole tail makes, timed alone: the journal with the
// tail's old bytes flushed (and its name in the directory), the table with the moved tail
// flushed, the journal removed and the directory flushed. The writes before them are not timed:
// they are the copies. This is the "its fsyncs" of the goal for an insert or delete at the front.
void FlushesOfAChange(benchmark::State& state) {
    TailFile file;
    platform::FileHandle table;
    if (platform::OpenFile(file.path, platform::kAccessReadWrite, platform::kOpenExisting,
                           platform::kShareReadWrite, table))
        std::abort();
    const std::string journal = file.path + ".flush-probe";
    const uint32_t length = kGoods * kGoodsWidth;
    std::vector<char> tail(length, 't');
    for (auto _ : state) {
        uint32_t done = 0, position = 0;
        platform::FileHandle kept;
        if (platform::OpenFile(journal, platform::kAccessReadWrite, platform::kCreateNew,
                               platform::kShareNone, kept))
            std::abort();
        platform::WriteFile(kept, tail.data(), length, done);
        auto start = std::chrono::steady_clock::now();
        platform::SyncFile(kept);
        platform::SyncDirectoryOf(journal);
        std::chrono::duration<double> flushed = std::chrono::steady_clock::now() - start;
        platform::CloseFile(kept);
        platform::SeekFile(table, 0, kGoodsWidth, position);
        platform::WriteFile(table, tail.data(), length - kGoodsWidth, done);
        start = std::chrono::steady_clock::now();
        platform::SyncFile(table);
        platform::RemoveFile(journal);
        platform::SyncDirectoryOf(journal);
        state.SetIterationTime(
            flushed.count() +
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    platform::CloseFile(table);
}

// One row written and flushed to the disk: what each flush of a change costs on this machine.
void FlushReference(benchmark::State& state) {
    BenchDir dir;
    platform::FileHandle handle;
    if (platform::OpenFile("flush", platform::kAccessReadWrite, platform::kOpenAlways,
                           platform::kShareNone, handle))
        std::abort();
    std::vector<char> row(kGoodsWidth, 'f');
    for (auto _ : state) {
        uint32_t done = 0, position = 0;
        platform::SeekFile(handle, 0, 0, position);
        platform::WriteFile(handle, row.data(), kGoodsWidth, done);
        platform::SyncFile(handle);
    }
    platform::CloseFile(handle);
}

void Register() {
    using benchmark::kMicrosecond;
    using benchmark::kMillisecond;
    auto once = [](benchmark::internal::Benchmark* b) {
        b->Iterations(1)->UseRealTime()->Unit(kMillisecond);
    };
    auto pair = [&](const char* label, const char* name, auto store, auto peer, double goal,
                    benchmark::TimeUnit unit, bool single) {
        std::string s = std::string("store/") + name, p = std::string("sqlite/") + name;
        auto* bs = benchmark::RegisterBenchmark(s.c_str(), store);
        auto* bp = benchmark::RegisterBenchmark(p.c_str(), peer);
        for (auto* b : {bs, bp}) {
            if (single)
                once(b);
            else
                b->UseRealTime()->Unit(unit);
        }
        CompareTime(label, s, p, goal);
    };
    pair(
        "insert 10 000 in ascending id order", "insert_ascending",
        [](benchmark::State& s) { StoreInsertAll(s, false); },
        [](benchmark::State& s) { PeerInsertAll(s, false); }, 1.0, kMillisecond, true);
    pair(
        "insert 10 000 in random id order", "insert_random",
        [](benchmark::State& s) { StoreInsertAll(s, true); },
        [](benchmark::State& s) { PeerInsertAll(s, true); }, 1.0, kMillisecond, true);
    pair("delete 10 000 from the front", "delete_front", StoreDeleteFront, PeerDeleteFront, 1.0,
         kMillisecond, true);
    pair("find by id, all columns (10 000 rows)", "find_id", StoreFindById, PeerFindById, 1.0,
         kMicrosecond, false);
    pair("full scan, all columns (10 000 rows)", "scan", StoreScan, PeerScan, 1.0, kMillisecond,
         false);
    static const std::string missing = "Группа нет"_w;
    static const std::string last = GroupName(kGroups);
    pair(
        "search by group name, no row has it (10 000 rows)", "group_missing",
        [](benchmark::State& s) { StoreFindGroup(s, missing, false); },
        [](benchmark::State& s) { PeerFindGroup(s, missing, false); }, 1.0, kMillisecond, false);
    pair(
        "search by group name, the 50th group (10 000 rows)", "group_last",
        [](benchmark::State& s) { StoreFindGroup(s, last, true); },
        [](benchmark::State& s) { PeerFindGroup(s, last, true); }, 1.0, kMillisecond, false);

    auto timed = [](const char* name, void (*fn)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, fn)->UseRealTime()->Unit(benchmark::kMillisecond);
    };
    timed("copy/tail_64k", CopyReference);
    timed("store/tail_move_up", TailMoveUp);
    timed("store/tail_move_down", TailMoveDown);
    timed("store/insert_front", StoreInsertFront);
    timed("store/delete_one_front", StoreDeleteOneFront);
    timed("flush/row", FlushReference);
    benchmark::RegisterBenchmark("flush/change", FlushesOfAChange)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    CompareSpeed("tail move up by one row (2.88 MB) vs 64 KiB copy", "store/tail_move_up",
                 "copy/tail_64k", 0.7);
    CompareSpeed("tail move down by one row (2.88 MB) vs 64 KiB copy", "store/tail_move_down",
                 "copy/tail_64k", 0.7);
    const std::vector<Term> budget = {{"copy/tail_64k", 1.5}, {"flush/change", 1.0}};
    CompareToSum("insert at the front of 10 000 rows vs 1.5 × the copy + its flushes",
                 "store/insert_front", budget);
    CompareToSum("delete at the front of 10 000 rows vs 1.5 × the copy + its flushes",
                 "store/delete_one_front", budget);
}

}  // namespace

int main(int argc, char** argv) {
    // Our own flag first; Google Benchmark refuses flags it does not know.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sqlite_sync=normal") == 0) {
            RunSqliteSync() = SqliteSync::kNormal;
        } else if (std::strcmp(argv[i], "--sqlite_sync=full") == 0) {
            RunSqliteSync() = SqliteSync::kFull;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    Register();
    return RunAndReport(argc, argv,
                        std::string("kolvaro's table store beside SQLite (") +
                            SqliteSyncName(RunSqliteSync()) + ", one change per statement)");
}
