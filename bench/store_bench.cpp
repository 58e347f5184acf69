// Table store throughput on a table shaped like the goods table (16 columns, 288-byte rows):
// inserts in ascending and in random id order, Find by id (binary search) and by group name
// (linear scan), a full walk reading every column, and deleting rows from the front.
// Each figure is reported as rows per second (items_per_second).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "db/cursor.h"
#include "db/exchange.h"
#include "storage/catalogue.h"

namespace {

const ColumnList kGoodsColumns = {
    {"id", 3},           {"groupName", 8},    {"priceName1", 8},   {"priceName2", 8},
    {"priceName3", 8},   {"description", 8},  {"price1", 5},       {"price2", 5},
    {"price3", 5},       {"cnt1", 3},         {"cnt2", 3},         {"cnt3", 3},
    {"realisation1", 3}, {"realisation2", 3}, {"realisation3", 3}, {"modify", 1}};

// A fresh store in a temporary directory with an empty goods-shaped table, and a cursor on it.
class Store {
  public:
    Store() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kolvaro-bench-XXXXXX").string();
        m_dir = ::mkdtemp(pattern.data());
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir);
        TableDefList list;
        list.push_back(MakeTableDef("[main_goods]", kGoodsColumns));
        CreateDatabase("Dorvine", list);
        cursor.Connect(kBackendTextStore, "Dorvine", "[main_goods]", "", "");
        cursor.OpenTable();
    }
    ~Store() {
        cursor.Disconnect();
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_dir);
    }

    void Insert(int32_t id) {
        cursor.AddNew();
        IRecordset* rs = cursor.GetRecordset();
        ExchangeLong(0, id, rs, 1);
        TString group(("Group " + std::to_string(id % 10)).c_str());
        TString name(("Item number " + std::to_string(id)).c_str());
        TString level("шт.");
        ExchangeText(1, group, rs, 1);
        for (int c = 2; c <= 4; ++c) ExchangeText(c, level, rs, 1);
        ExchangeText(5, name, rs, 1);
        for (int c = 6; c <= 8; ++c) {
            double price = id * 0.5 + c;
            ExchangeDouble(c, price, rs, 1);
        }
        for (int c = 9; c <= 14; ++c) {
            int32_t count = id % 100;
            ExchangeLong(c, count, rs, 1);
        }
        cursor.Update();
    }

    void Fill(int n) {
        for (int i = 0; i < n; ++i) Insert(i * 2);
    }

    TWcConnection cursor;

  private:
    std::filesystem::path m_dir, m_previous;
};

std::vector<int32_t> Shuffled(int n) {
    std::vector<int32_t> ids(static_cast<std::size_t>(n));
    std::iota(ids.begin(), ids.end(), 0);
    std::shuffle(ids.begin(), ids.end(), std::mt19937(42));
    return ids;
}

void BM_InsertAscending(benchmark::State& state) {
    for (auto _ : state) {
        Store store;
        store.Fill(static_cast<int>(state.range(0)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_InsertRandom(benchmark::State& state) {
    std::vector<int32_t> ids = Shuffled(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Store store;
        for (int32_t id : ids) store.Insert(id);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FindById(benchmark::State& state) {
    Store store;
    int n = static_cast<int>(state.range(0));
    store.Fill(n);
    std::vector<int32_t> ids = Shuffled(n);
    std::size_t i = 0;
    for (auto _ : state) {
        TVariant key(static_cast<long>(ids[i++ % ids.size()] * 2));
        benchmark::DoNotOptimize(store.cursor.Find(&key, 0, 0, 0));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FindByGroupName(benchmark::State& state) {
    Store store;
    store.Fill(static_cast<int>(state.range(0)));
    // No row carries this group: every search scans the whole table.
    TVariant key("Group none");
    for (auto _ : state) benchmark::DoNotOptimize(store.cursor.Find(&key, 1, 1, 0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WalkAllColumns(benchmark::State& state) {
    Store store;
    store.Fill(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (store.cursor.MoveFirst(); !store.cursor.IsEOF(); store.cursor.MoveNext()) {
            IRecordset* rs = store.cursor.GetRecordset();
            for (int c = 0; c < 16; ++c) {
                TString text;
                ExchangeText(c, text, rs, 0);
                benchmark::DoNotOptimize(text.Length());
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DeleteFromFront(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Store store;
        store.Fill(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        while (store.cursor.GetRecordCount() > 0) {
            store.cursor.MoveFirst();
            store.cursor.Delete();
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_InsertAscending)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertRandom)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindById)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindByGroupName)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkAllColumns)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteFromFront)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
