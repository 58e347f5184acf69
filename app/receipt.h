// Receipts: what a payment or the taking back of the last sale hands the customer, and the side
// file "sales.$sid$" that holds the next receipt number and the last payment's receipt (with the
// receipt of its taking back, once there is one). The payment and the taking back write the side
// file in their own operations, so a crash never leaves a number given twice, nor a last sale
// that the tables do not hold.
//
// A receipt's text is laid out for a roll of 58 mm (32 characters a line) or 80 mm (48), and for
// A4 as for 80 mm: the shop's header lines centred, the receipt's kind, number, date and time,
// each line's name and "count x price = amount", the total and, for a sale, the money given and
// the change. The texts are Windows-1251, one byte a character.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/tstring.h"

class TTill;

inline constexpr const char* kSalesSideFile = "sales.$sid$";

struct ReceiptLine {
    int32_t goodsId = 0;
    int32_t level = 1;
    TString name;
    int32_t count = 0;
    double price = 0.0;
    double Amount() const { return count * price; }
};

struct Receipt {
    enum class Kind { kSale, kReturn };
    Kind kind = Kind::kSale;
    uint32_t number = 0;
    uint32_t moment = 0;  // seconds since 1970 UTC
    std::vector<ReceiptLine> lines;
    double total = 0.0;
    double given = 0.0;   // the money handed over (a sale)
    double change = 0.0;  // given less total (a sale)
};

// What the side file holds.
struct SalesRecord {
    uint32_t nextNumber = 1;
    std::optional<Receipt> sale;      // the last payment's receipt
    std::optional<Receipt> takeBack;  // its taking back, once done
};

std::string SalesRecordText(const SalesRecord& record);
// A text that does not read as a record gives the parts that do; a missing number 1.
SalesRecord ReadSalesRecordText(const std::string& text);
// The side file of the till's database; an empty record when there is none yet.
SalesRecord ReadSalesRecord(TTill& till);
// The last receipt given: the taking back's when there is one, else the last payment's.
std::optional<Receipt> LastReceipt(TTill& till);

// Characters a line for a roll `widthMm` wide (58 or 80; anything else is A4, laid out as 80).
int ReceiptColumns(int widthMm);
// The receipt's lines, `columns` wide, under the header lines (each cut to the width).
std::vector<std::string> ReceiptText(const Receipt& receipt, const std::vector<std::string>& header,
                                     int columns);
// The header lines of RECEIPT_HEADER: its text split at "|".
std::vector<std::string> ReceiptHeader(const std::string& setting);
