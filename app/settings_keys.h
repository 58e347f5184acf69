// The names of the application's settings (file "Kolvaro") and what each holds.
#pragma once

inline constexpr const char* kSettingsName = "Kolvaro";
inline constexpr const char* kImportColumnsName = "Load.os";

inline constexpr const char* kKeyDatabase = "DB";        // declared only
inline constexpr const char* kKeyPassword = "PASS";      // operator password (hashed)
inline constexpr const char* kKeyCash = "SUMM";          // money in the till
inline constexpr const char* kKeySales = "SUMM_REL";     // sales since the last reset
inline constexpr const char* kKeyDaySales = "SUMM_DAY";  // takings of the current day
inline constexpr const char* kKeyImportSeparator = "IMPORT_CHR";
inline constexpr const char* kKeyExportSeparator = "EXPORT_CHR";
inline constexpr const char* kKeyImportExtension = "IMPORT_FILE";
inline constexpr const char* kKeyExportExtension = "EXPORT_FILE";
inline constexpr const char* kKeyDayStarted = "DT_SUMM_DAY";  // seconds since 1970 UTC
inline constexpr const char* kKeyMinimumStock = "MIN_COUNT";  // low-stock warning level

// Keys beside the eleven of the first start, added as lines of their own after them.
inline constexpr const char* kKeyKiosk = "KIOSK";  // 1: the main window over the whole screen
// Receipts (added lines; a till without them prints none).
inline constexpr const char* kKeyReceiptPrint = "RECEIPT_PRINT";      // 1: a receipt per payment
inline constexpr const char* kKeyReceiptPrinter = "RECEIPT_PRINTER";  // a CUPS queue; empty: PDF
inline constexpr const char* kKeyReceiptWidth = "RECEIPT_WIDTH";      // 58 or 80 mm; 0: A4
inline constexpr const char* kKeyReceiptHeader = "RECEIPT_HEADER";    // header lines, "|" between
