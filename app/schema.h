// The till's database "Dorvine" and its three tables. Every part of the program reaches a field
// by its position, so the positions below bind the whole program.
#pragma once

#include <vector>

#include "dbapi/table_def.h"

inline constexpr const char* kDatabaseName = "Dorvine";
inline constexpr const char* kGoodsTable = "[main_goods]";
inline constexpr const char* kOrderTable = "[operations_select]";
inline constexpr const char* kJournalTable = "[operations_data]";

// [main_goods]: one row per goods item, sold in up to three variants (price levels 1..3).
enum GoodsColumn : int32_t {
    kGoodsId = 0,
    kGoodsGroupName = 1,
    kGoodsPriceName1 = 2,  // name of level k at 1 + k
    kGoodsDescription = 5,
    kGoodsPrice1 = 6,  // price of level k at 5 + k
    kGoodsCount1 = 9,  // stock of level k at 8 + k
    kGoodsSold1 = 12,  // sold quantity of level k at 11 + k
    kGoodsModify = 15,
    kGoodsColumnCount = 16,
};
constexpr int32_t GoodsPriceName(int level) {
    return 1 + level;
}
constexpr int32_t GoodsPrice(int level) {
    return 5 + level;
}
constexpr int32_t GoodsCount(int level) {
    return 8 + level;
}
constexpr int32_t GoodsSold(int level) {
    return 11 + level;
}

// [operations_select]: the lines of the order being put together.
enum OrderColumn : int32_t {
    kOrderId = 0,
    kOrderText = 1,
    kOrderLevel = 2,
    kOrderPrice = 3,
    kOrderCount = 4,
    kOrderUid = 5,
    kOrderType = 6,
    kOrderColumnCount = 7,
};

// [operations_data]: the sales journal; the order-line fields with the time in front.
enum JournalColumn : int32_t {
    kJournalTime = 0,
    kJournalId = 1,
    kJournalName = 2,
    kJournalLevel = 3,
    kJournalPrice = 4,
    kJournalCount = 5,
    kJournalUid = 6,  // 1 money taken in, 0 money paid out
    kJournalType = 7,
    kJournalColumnCount = 8,
};

// The longest text that the one text column of an order row and of a journal row holds: the row
// width (18 bytes a column) less the fixed-width values and the text's own 0 byte.
inline constexpr uint32_t kOrderTextMax = 7 * 18 - 28 - 1;    // 97
inline constexpr uint32_t kJournalTextMax = 8 * 18 - 32 - 1;  // 111

// The three table definitions in creation order.
TableDefList SchemaTables();

// Makes sure the database has the three tables. First puts right what a crash left half-done
// (STORE_API::Recover). A catalogue that holds the three tables is left alone. One that holds the
// schema's first tables and has lost the rest -- cut off, or missing altogether, as in a new store
// -- is written anew with all three, and every data file is kept (a missing one is made empty).
// A catalogue that describes something else, or that cannot be opened (another program holds it,
// the account has no rights), is not touched. 1 when the catalogue holds the three
// tables afterwards.
int EnsureSchema();

// The tables of the schema that the till cannot work with: missing from the catalogue or described
// differently there, or whose data file cannot be opened (its length is no whole number of rows).
// Empty when all three can be used.
std::vector<TString> DamagedTables();
