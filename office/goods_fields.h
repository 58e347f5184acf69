// The fields of the till's goods table "[main_goods]" as its goods import fills them: name and
// type code (foundation/tvariant.h), in table order, and the room that the texts of one goods row
// share. The office checks a goods sheet against these before it writes an import file, so that
// the till stores every value as the sheet holds it and shortens no text.
#pragma once

#include <cstdint>
#include <string_view>

struct GoodsField {
    const char* name;
    int32_t type;  // 1 a one-byte flag, 3 a 32-bit integer, 5 an amount, 8 a text
};

inline constexpr GoodsField kGoodsFields[] = {
    {"id", 3},           {"groupName", 8},    {"priceName1", 8},   {"priceName2", 8},
    {"priceName3", 8},   {"description", 8},  {"price1", 5},       {"price2", 5},
    {"price3", 5},       {"cnt1", 3},         {"cnt2", 3},         {"cnt3", 3},
    {"realisation1", 3}, {"realisation2", 3}, {"realisation3", 3}, {"modify", 1},
};
inline constexpr int kGoodsFieldCount = sizeof kGoodsFields / sizeof kGoodsFields[0];

// A goods row is 18 bytes a field wide; the fixed-width values take their bytes and every text
// its bytes and one 0 byte, so the texts of a row share what is left.
inline constexpr uint32_t kGoodsRowWidth = 18 * kGoodsFieldCount;
uint32_t GoodsTextRoom();

// The column of the barcodes: no field of the goods row but the till's side index of codes,
// filled by the import from the column list's "barcode" column (digits only; the till leaves out
// any other code).
inline constexpr GoodsField kBarcodeSheetColumn = {"barcode", 8};

// The field of that name (names compare exactly, as the till's import does), or null; the
// barcode column too.
const GoodsField* FindGoodsField(std::string_view name);

// The till refuses an import file of more records than this.
inline constexpr uint32_t kGoodsFileMaxRows = 200000;
