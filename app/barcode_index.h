// The side index of barcodes: codes longer than a goods id holds (the EAN-13 that a scanner
// reads), each standing for the id of its goods. It lives beside the tables, in the till's side
// file "barcodes.$sid$" (one "code=id" line each, CR LF, in the order of the codes), so that the
// tables' formats stay as they are. The goods import fills it from the column "barcode" of the
// column list and writes it in the operation that replaces the goods table: the new goods and
// their codes are on disk together, or the old ones are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/tstring.h"

class TDatabase;

inline constexpr const char* kBarcodeIndexFile = "barcodes.$sid$";
// The column of the column list that holds each goods row's barcode.
inline constexpr const char* kBarcodeColumn = "barcode";

struct BarcodeEntry {
    std::string code;
    int32_t goodsId = 0;
};

// The index's text. A code is its digits, spaces around them dropped; an entry whose code is
// empty or holds anything but digits is left out (the code entry types digits only), and of two
// entries with one code the first is kept.
std::string BarcodeIndexText(std::vector<BarcodeEntry> entries);

// The goods id of `code` in an index's text; none when it is not there.
std::optional<int32_t> FindInBarcodeIndex(const std::string& text, const std::string& code);

// The index's file beside the database's tables; false when the database has none open.
bool BarcodeIndexPath(TDatabase* database, TString& path);
// Whether the database has an index file (an import without barcodes then empties it, so that
// no old code names a new goods row).
bool HasBarcodeIndex(TDatabase* database);
// The goods id of a scanned code in the database's index; none when there is no index or the
// code is not in it.
std::optional<int32_t> FindBarcode(TDatabase* database, const std::string& code);
