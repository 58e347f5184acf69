// The table store on the till's goods table (16 columns, 288-byte rows, 10 000 goods in 50
// groups) beside SQLite doing the same work in the same run: inserts in ascending and in random id
// order and deletes from the front, one change per call; a find by id, a full scan and a search by
// group name, each reading every column of the rows it returns. The tail moves of inserts and
// deletes at the front are measured against one large-block copy of the same bytes.
//
// Each sample of an insert or a delete is one row: the table grows from none to 10 000 rows, or
// shrinks from 10 000 to none, one change per call on each side in turn, with its flushes
// counted; SQLite runs in WAL mode and, in the second column, with its rollback journal.
//
//   store_bench [--sqlite_sync=full|normal] [--filter=REGEX] [--samples=N]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "app/schema.h"
#include "bench/bench_rows.h"
#include "bench/bench_store.h"
#include "bench/flush_count.h"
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

// A store holding the generated goods (or none), with a cursor on them.
struct FilledStore {
    explicit FilledStore(bool filled = true) {
        MakeTillDatabase();
        if (filled) WriteGoodsFile(Goods());
        OpenGoods(goods);
    }
    ~FilledStore() { goods.Disconnect(); }
    BenchDir dir;
    TWcConnection goods;
};

// SQLite in a directory of its own beside the store's, holding the same goods (or none).
struct FilledPeer {
    explicit FilledPeer(SqliteMode mode, bool filled = true)
        : dir(BenchDir::kApart), peer((dir.Path() / "peer.sqlite").string(), mode) {
        if (filled) peer.LoadGoods(Goods());
    }
    BenchDir dir;
    SqlitePeer peer;
};

// A side whose fixture `Fixture(args...)` is made once and sampled by `sample(fixture, s)`.
template <typename Fixture, typename Fn, typename... Args>
SideMaker Side(Fn sample, Args... args) {
    return [=] {
        auto fixture = std::make_shared<Fixture>(args...);
        return SampleRun([fixture, sample](Sample& s) { sample(*fixture, s); });
    };
}

// --- Inserts and deletes, one change per call: each sample is one row ---

// The store's row `next` of `order` inserted: the table grows from empty to the 10 000.
void StoreInsert(FilledStore& store, Sample& s, const std::vector<int32_t>& order,
                 std::size_t& next) {
    const GoodsItem& item = Goods()[static_cast<std::size_t>(order[next++ % order.size()])];
    FlushWatch watch;
    watch.Start(true);
    s.Start();
    bool inserted = StoreInsertGoods(store.goods, item);
    s.Stop();
    watch.Report(s);
    if (!inserted) s.Fail("insert failed");
}

void PeerInsert(FilledPeer& filled, Sample& s, const std::vector<int32_t>& order,
                std::size_t& next) {
    const GoodsItem& item = Goods()[static_cast<std::size_t>(order[next++ % order.size()])];
    FlushWatch watch;
    watch.Start(false);
    s.Start();
    filled.peer.InsertGoods(item);
    s.Stop();
    watch.Report(s);
}

// The first row deleted: the table shrinks from the 10 000 to none.
void StoreDeleteFront(FilledStore& store, Sample& s) {
    int32_t before = store.goods.GetRecordCount();
    FlushWatch watch;
    watch.Start(true);
    s.Start();
    store.goods.MoveFirst();
    store.goods.Delete();  // 0 for the last row, which is gone all the same
    s.Stop();
    watch.Report(s);
    if (store.goods.GetRecordCount() != before - 1) s.Fail("delete failed");
}

void PeerDeleteFront(FilledPeer& filled, Sample& s, std::size_t& next) {
    int32_t id = Goods()[next++ % Goods().size()].id;
    FlushWatch watch;
    watch.Start(false);
    s.Start();
    filled.peer.DeleteGoods(id);
    s.Stop();
    watch.Report(s);
}

// --- Reads: each sample is a batch, its time that of one read ---

constexpr int kFindsPerSample = 2000;

void StoreFindById(FilledStore& store, Sample& s, std::size_t& next) {
    static const std::vector<int32_t> order = ShuffledIndexes(kGoods);
    GoodsItem item;
    s.Start();
    for (int n = 0; n < kFindsPerSample; ++n) {
        TVariant key(static_cast<long>(order[next++ % order.size()] + 1));
        if (!store.goods.Find(&key, kGoodsId, 0, 0) || !StoreReadGoods(store.goods, item))
            s.Fail("not found");
    }
    s.Stop();
    s.Operations(kFindsPerSample);
}

void PeerFindById(FilledPeer& filled, Sample& s, std::size_t& next) {
    static const std::vector<int32_t> order = ShuffledIndexes(kGoods);
    GoodsItem item;
    s.Start();
    for (int n = 0; n < kFindsPerSample; ++n) {
        if (!filled.peer.FindGoods(order[next++ % order.size()] + 1, item)) s.Fail("not found");
    }
    s.Stop();
    s.Operations(kFindsPerSample);
}

void StoreScan(FilledStore& store, Sample& s) {
    GoodsItem item;
    int rows = 0;
    s.Start();
    for (store.goods.MoveFirst(); !store.goods.IsEOF(); store.goods.MoveNext()) {
        StoreReadGoods(store.goods, item);
        ++rows;
    }
    s.Stop();
    if (rows != kGoods) s.Fail("rows missing");
}

void PeerScan(FilledPeer& filled, Sample& s) {
    s.Start();
    int rows = filled.peer.ScanGoods();
    s.Stop();
    if (rows != kGoods) s.Fail("rows missing");
}

constexpr int kSearchesPerSample = 20;

// A group name that no row carries makes both read every row; the last group is what the till
// looks for when its button is pressed.
void StoreFindGroup(FilledStore& store, Sample& s, const std::string& group, bool present) {
    GoodsItem item;
    TVariant key(group.c_str());
    s.Start();
    for (int n = 0; n < kSearchesPerSample; ++n) {
        store.goods.MoveFirst();
        bool found = store.goods.Find(&key, kGoodsGroupName, 1, 0);
        if (found) StoreReadGoods(store.goods, item);
        if (found != present) s.Fail("wrong result");
    }
    s.Stop();
    s.Operations(kSearchesPerSample);
}

void PeerFindGroup(FilledPeer& filled, Sample& s, const std::string& group, bool present) {
    GoodsItem item;
    s.Start();
    for (int n = 0; n < kSearchesPerSample; ++n) {
        if (filled.peer.FindGroup(group, item) != present) s.Fail("wrong result");
    }
    s.Stop();
    s.Operations(kSearchesPerSample);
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

// A file of the same size in a directory of its own (not entered, so that a store beside it
// keeps its own), for the plain copy and the flush probe.
struct CopyFile {
    CopyFile() : dir(BenchDir::kApart), path((dir.Path() / "copy.$tab$").string()) {
        std::ofstream(path, std::ios::binary) << std::string(kGoods * kGoodsWidth, 'c');
        if (platform::OpenFile(path, platform::kAccessReadWrite, platform::kOpenExisting,
                               platform::kShareReadWrite, handle))
            std::abort();
    }
    ~CopyFile() { platform::CloseFile(handle); }
    BenchDir dir;
    std::string path;
    platform::FileHandle handle;
};

// Moves the whole tail of the file up by one row in 64 KiB chunks, from the end backwards, with
// nothing but a read, a seek and a write per chunk: the speed the machine gives such a move.
void Copy(CopyFile& f, Sample& s) {
    const uint32_t length = kGoods * kGoodsWidth;
    static std::vector<char> chunk(64 * 1024);
    s.Start();
    uint32_t end = length;
    while (end > 0) {
        uint32_t n = std::min<uint32_t>(end, static_cast<uint32_t>(chunk.size()));
        uint32_t done = 0;
        uint32_t position = 0;
        platform::ReadFileAt(f.handle, end - n, chunk.data(), n, done);
        platform::SeekFile(f.handle, 0, end - n + kGoodsWidth, position);
        platform::WriteFile(f.handle, chunk.data(), n, done);
        end -= n;
    }
    s.Stop();
}

// The flushes that a journalled change of the whole tail makes, timed alone: the journal with the
// tail's old bytes flushed (and its name in the directory), the table with the moved tail
// flushed, the journal removed and the directory flushed. The writes before them are not timed:
// they are the copies. This is the "its flushes" of the goal for an insert or delete at the front.
void FlushesOfAChange(CopyFile& f, Sample& s) {
    const std::string journal = f.path + ".flush-probe";
    const uint32_t length = kGoods * kGoodsWidth;
    static std::vector<char> tail(length, 't');
    uint32_t done = 0, position = 0;
    platform::FileHandle kept;
    if (platform::OpenFile(journal, platform::kAccessReadWrite, platform::kCreateNew,
                           platform::kShareNone, kept))
        std::abort();
    platform::WriteFile(kept, tail.data(), length, done);
    s.Start();
    platform::SyncFile(kept);
    platform::SyncDirectoryOf(journal);
    s.Stop();
    platform::CloseFile(kept);
    platform::SeekFile(f.handle, 0, kGoodsWidth, position);
    platform::WriteFile(f.handle, tail.data(), length - kGoodsWidth, done);
    s.Start();
    platform::SyncFile(f.handle);
    platform::RemoveFile(journal);
    platform::SyncDirectoryOf(journal);
    s.Stop();
}

// The budget of a change at the front: 1.5 copies of the tail and the flushes of a change, each
// measured in the same sample.
void FrontBudget(CopyFile& f, Sample& s) {
    Sample copy, flushes;
    Copy(f, copy);
    FlushesOfAChange(f, flushes);
    s.AddMs(1.5 * copy.Ms() + flushes.Ms());
}

void TailMoveUp(TailFile& file, Sample& s) {
    s.Start();
    bool moved = file.table.InsertAt(0, file.row);
    s.Stop();
    file.table.RemoveAt(0, kGoodsWidth);
    if (!moved) s.Fail("insert failed");
}

void TailMoveDown(TailFile& file, Sample& s) {
    file.table.InsertAt(0, file.row);
    s.Start();
    bool moved = file.table.RemoveAt(0, kGoodsWidth);
    s.Stop();
    if (!moved) s.Fail("remove failed");
}

// One row inserted in front of the 10 000 (or the first deleted) through the cursor, as the till
// does it; the other change, untimed, puts the table back.
void StoreInsertFront(FilledStore& store, Sample& s) {
    GoodsItem item = Goods()[0];
    item.id = 0;
    s.Start();
    bool inserted = StoreInsertGoods(store.goods, item);
    s.Stop();
    store.goods.MoveFirst();
    store.goods.Delete();
    if (!inserted) s.Fail("insert failed");
}

void StoreDeleteOneFront(FilledStore& store, Sample& s) {
    store.goods.MoveFirst();
    GoodsItem first;
    StoreReadGoods(store.goods, first);
    store.goods.MoveFirst();
    s.Start();
    bool deleted = store.goods.Delete();
    s.Stop();
    StoreInsertGoods(store.goods, first);
    if (!deleted) s.Fail("delete failed");
}

void Register() {
    const SqliteMode mode = RunSqliteMode();
    const SqliteMode journal{SqliteJournal::kDelete, mode.sync};
    for (bool random : {false, true}) {
        auto order = std::make_shared<std::vector<int32_t>>(random ? ShuffledIndexes(kGoods)
                                                                   : std::vector<int32_t>());
        if (!random) {
            for (int i = 0; i < kGoods; ++i) order->push_back(i);
        }
        Comparison& c =
            Compare(random ? "insert_random" : "insert_ascending",
                    random ? "one goods row inserted in random id order (0 to 10 000 rows)"
                           : "one goods row inserted in ascending id order (0 to 10 000 rows)",
                    kGoods);
        c.FixedRounds().RatioGoal(5).Flushes();
        c.Side("kolvaro", [order] {
            auto store = std::make_shared<FilledStore>(false);
            auto next = std::make_shared<std::size_t>(0);
            return SampleRun(
                [store, next, order](Sample& s) { StoreInsert(*store, s, *order, *next); });
        });
        for (SqliteMode m : {mode, journal}) {
            c.Side(SqliteModeName(m), [order, m] {
                auto filled = std::make_shared<FilledPeer>(m, false);
                auto next = std::make_shared<std::size_t>(0);
                return SampleRun(
                    [filled, next, order](Sample& s) { PeerInsert(*filled, s, *order, *next); });
            });
        }
    }
    {
        Comparison& c = Compare("delete_front",
                                "one goods row deleted from the front (10 000 to 0 rows)", kGoods);
        c.FixedRounds().RatioGoal(5).Flushes();
        c.Side("kolvaro", Side<FilledStore>(StoreDeleteFront, true));
        for (SqliteMode m : {mode, journal}) {
            c.Side(SqliteModeName(m), [m] {
                auto filled = std::make_shared<FilledPeer>(m, true);
                auto next = std::make_shared<std::size_t>(0);
                return SampleRun([filled, next](Sample& s) { PeerDeleteFront(*filled, s, *next); });
            });
        }
    }

    // Reads: SQLite's journal mode does not matter to them; one column.
    auto read = [&](const char* id, const char* label, auto onStore, auto onPeer) {
        Comparison& c = Compare(id, label, 31);
        c.RatioGoal(1.0);
        c.Side("kolvaro", onStore);
        c.Side(SqliteModeName(mode), onPeer);
    };
    auto withNext = [](auto fn, auto fixture) {
        return [fn, fixture] {
            auto f = fixture();
            auto next = std::make_shared<std::size_t>(0);
            return SampleRun([f, next, fn](Sample& s) { fn(*f, s, *next); });
        };
    };
    read("find_id", "find by id, all columns (10 000 rows)",
         withNext(StoreFindById, [] { return std::make_shared<FilledStore>(true); }),
         withNext(PeerFindById, [mode] { return std::make_shared<FilledPeer>(mode, true); }));
    read("scan", "full scan, all columns (10 000 rows)", Side<FilledStore>(StoreScan, true),
         Side<FilledPeer>(PeerScan, mode, true));
    static const std::string missing = "Группа нет"_w;
    static const std::string last = GroupName(kGroups);
    read("group_missing", "search by group name, no row has it (10 000 rows)",
         Side<FilledStore>([](FilledStore& f, Sample& s) { StoreFindGroup(f, s, missing, false); },
                           true),
         Side<FilledPeer>([](FilledPeer& f, Sample& s) { PeerFindGroup(f, s, missing, false); },
                          mode, true));
    read("group_last", "search by group name, the 50th group (10 000 rows)",
         Side<FilledStore>([](FilledStore& f, Sample& s) { StoreFindGroup(f, s, last, true); },
                           true),
         Side<FilledPeer>([](FilledPeer& f, Sample& s) { PeerFindGroup(f, s, last, true); }, mode,
                          true));

    Compare("tail_move_up", "tail move up by one row (2.88 MB) vs 64 KiB copy", 51)
        .SpeedGoal(0.7)
        .Side("kolvaro", Side<TailFile>(TailMoveUp))
        .Side("64 KiB copy", Side<CopyFile>(Copy));
    Compare("tail_move_down", "tail move down by one row (2.88 MB) vs 64 KiB copy", 51)
        .SpeedGoal(0.7)
        .Side("kolvaro", Side<TailFile>(TailMoveDown))
        .Side("64 KiB copy", Side<CopyFile>(Copy));
    Compare("insert_front", "insert at the front of 10 000 rows vs 1.5 × the copy + its flushes",
            31)
        .RatioGoal(1.0)
        .Side("kolvaro", Side<FilledStore>(StoreInsertFront, true))
        .Side("1.5 copies + flushes", Side<CopyFile>(FrontBudget));
    Compare("delete_one_front",
            "delete at the front of 10 000 rows vs 1.5 × the copy + its flushes", 31)
        .RatioGoal(1.0)
        .Side("kolvaro", Side<FilledStore>(StoreDeleteOneFront, true))
        .Side("1.5 copies + flushes", Side<CopyFile>(FrontBudget));
}

}  // namespace

int main(int argc, char** argv) {
    // Our own flag first; the others are the comparisons' (bench/ratio_report.h).
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sqlite_sync=normal") == 0) {
            RunSqliteMode().sync = SqliteSync::kNormal;
        } else if (std::strcmp(argv[i], "--sqlite_sync=full") == 0) {
            RunSqliteMode().sync = SqliteSync::kFull;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    Register();
    return RunComparisons(argc, argv,
                          "kolvaro's table store beside " + SqliteModeName(RunSqliteMode()) +
                              " (one change per statement) and its rollback journal");
}
