// The rows every benchmark works on, generated the same way for the store and for SQLite: goods
// in runs of equal group names (ids ascending, as the till's goods table keeps them) and a sales
// journal of sold lines in time order. Texts are Windows-1251, as the till stores them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GoodsItem {
    int32_t id = 0;
    std::string group;
    std::string levels[3];
    std::string description;
    double prices[3] = {0, 0, 0};
    int32_t counts[3] = {0, 0, 0};
    int32_t sold[3] = {0, 0, 0};
    int32_t modify = 0;
};

struct JournalEntry {
    int32_t time = 0;
    int32_t id = 0;
    std::string name;
    int32_t level = 0;
    double price = 0;
    int32_t count = 0;
    int32_t uid = 1;
    int32_t type = 0;
};

// The name of group `n` (from 1).
std::string GroupName(int n);
// Goods with ids 1..count in `groups` runs of equal size, in id order.
std::vector<GoodsItem> MakeGoods(int count, int groups);
// `count` sold lines of the goods 1..goods, one every 30 seconds.
std::vector<JournalEntry> MakeJournal(int count, int goods);
// 0..count-1 in an order that is the same in every run.
std::vector<int32_t> ShuffledIndexes(int count);
