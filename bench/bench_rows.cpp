/*
 * Computes goods and journal rows from the row index alone, so equal arguments give equal rows and
 * two stores can be filled alike. Journal ids run from 1 to the goods count passed in, so they
 * match rows of MakeGoods when both get the same count.
 */
#include "bench/bench_rows.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>

#include "foundation/cp1251.h"

std::string GroupName(int n) {
    char number[16];
    std::snprintf(number, sizeof number, " %02d", n);
    return std::string("Группа"_w) + number;
}

std::vector<GoodsItem> MakeGoods(int count, int groups) {
    static const char* const kLevels[3] = {"шт."_w, "упаковка"_w, "ящик"_w};
    std::vector<GoodsItem> items(static_cast<std::size_t>(count));
    int perGroup = std::max(1, count / std::max(1, groups));
    for (int i = 0; i < count; ++i) {
        GoodsItem& item = items[static_cast<std::size_t>(i)];
        item.id = i + 1;
        // The last group takes the remainder: 10 goods in 3 groups make runs of 3, and the tenth
        // row, which would fall in group 4, is held at 3.
        item.group = GroupName(std::min(groups, i / perGroup + 1));
        item.description = std::string("Товар номер"_w) + " " + std::to_string(item.id);
        for (int k = 0; k < 3; ++k) {
            item.levels[k] = kLevels[k];
            item.prices[k] = 10.5 + (i % 97) + k * 100.25;
            item.counts[k] = 50 + (i + k) % 200;
            item.sold[k] = (i * 7 + k) % 30;
        }
    }
    return items;
}

std::vector<JournalEntry> MakeJournal(int count, int goods) {
    std::vector<JournalEntry> entries(static_cast<std::size_t>(count));
    const int32_t start = 1700000000;
    for (int i = 0; i < count; ++i) {
        JournalEntry& e = entries[static_cast<std::size_t>(i)];
        e.time = start + i * 30;
        // Steps of 37 scatter the sales over the goods: with 100 goods the ids begin 1, 38, 75,
        // 12.
        e.id = 1 + (i * 37) % std::max(1, goods);
        e.name = std::string("Товар номер"_w) + " " + std::to_string(e.id) + " x " +
                 std::to_string(1 + i % 5);
        e.level = 1 + i % 3;
        e.price = 10.5 + (i % 97);
        e.count = 1 + i % 5;
    }
    return entries;
}

std::vector<int32_t> ShuffledIndexes(int count) {
    std::vector<int32_t> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(42));
    return order;
}
