// The goods import: a new goods table from a delimited text file that a desktop spreadsheet
// wrote, in the column order of the column list "Load.os". The file is read whole before anything
// changes; the goods table is then replaced whole (TOperation::ReplaceTable), the sales journal
// emptied and the money totals set to 0, all in one operation of the store.
//
// Reading rules: a field ends at the separator (the first character of IMPORT_CHR), at CR LF or
// at a 0 byte; the last two also end the record. A CR is never text; an LF is text unless a CR
// came right before it. A file without any CR byte is read with LF as the record end (what a
// spreadsheet on Linux writes). A field that begins with a double quote is read up to the closing
// quote, "" standing for one quote, so it may hold the separator and line ends. Text that the end
// of the file cuts off is not stored. A record with fewer fields than the list gives the rest
// their empty values; extra fields begin the next record.
#pragma once

#include <cstdint>
#include <vector>

#include "app/barcode_index.h"
#include "app/settings.h"
#include "db/cursor.h"
#include "db/operation.h"
#include "dbapi/table_image.h"

// Codes of the column list: how a column's text becomes a field's value.
enum ImportCode : int16_t {
    kImportSkip = 0,  // read and dropped
    kImportReal = 5,  // TextToReal
    kImportText = 8,  // unchanged
    kImportDate = 10  // DD.MM.YYYY or DD.MM.YY at local midnight, seconds since 1970 UTC
    // any other code: TextToInt
};

struct ImportColumn {
    TString field;  // a field of the goods table; another name consumes its column only
    int16_t code = kImportText;
};

// The entries of a loaded column list, in file order.
std::vector<ImportColumn> ReadColumnList(const TSettings& list);

// Day from text position 2, month from position 5, the year from the digits that end the text
// (one or two digits: up to 70 mean 2000 + n, above 70 1900 + n), at 00:00 local time.
uint32_t DateTextToSeconds(const TString& text);

// At most this many records are loaded; a longer file is refused whole.
inline constexpr uint32_t kMaxImportRows = 200000;

enum class GoodsImportStatus {
    kLoaded,
    kEditorMode,      // editor mode is on: nothing is loaded
    kOrderOpen,       // the order holds lines that point at the old goods
    kNoColumns,       // the column list is missing, empty, or names no goods field
    kJournalHasRows,  // unexported sales; ask, then call again with journalMayBeEmptied
    kFileNotOpened,   // missing, held by another program, no permission
    kFileNotRead,     // a read failed part way
    kTooManyRows,
    kNoGoods,      // not one goods row could be read: the goods, the journal and the totals stay
    kStoreFailed,  // a write failed: the goods, the journal and the totals are as they were
    kNoSettings,   // the settings file could not be read
};

struct GoodsImportOutcome {
    GoodsImportStatus status = GoodsImportStatus::kLoaded;
    int32_t rowsLoaded = 0;
    int32_t linesNotLoaded = 0;  // records that did not fit a goods row even shortened
    int32_t journalRows = 0;     // the journal's rows, for kJournalHasRows
    int fileError = 0;           // a file error code (platform/files.h)
    TString firstGroup;          // groupName of the first goods row after the load
};

// Reads the import file into rows of the goods table's shape. Texts too long for the row are
// shortened (the longest first) until the row fits; a record that still does not fit is counted
// in linesNotLoaded. The text of the column "barcode" (app/barcode_index.h), when the list has
// one, goes with the id of each row loaded into `barcodes`. Status kLoaded, kFileNotOpened,
// kFileNotRead or kTooManyRows.
GoodsImportOutcome ReadGoodsFile(const TString& path, char separator,
                                 const std::vector<ImportColumn>& columns, ITableImage& rows,
                                 std::vector<BarcodeEntry>* barcodes = nullptr);

// The refusals that need no file: an open order, an unusable column list, and (unless
// journalMayBeEmptied) a journal with rows. kLoaded when the import may go on.
GoodsImportOutcome CheckGoodsImport(TWcConnection& goods, TWcConnection& order,
                                    TWcConnection& journal,
                                    const std::vector<ImportColumn>& columns,
                                    bool journalMayBeEmptied);

// The whole command after the file was chosen, as one operation of the store over the three
// cursors (db/operation.h). `settings` is the loaded store "Kolvaro": the separator comes from
// IMPORT_CHR, and after the load the totals are set to 0 and saved. The new goods table, the
// emptied journal and the totals go together: kLoaded means all three are on disk, and every
// other status leaves the goods table, the journal and the settings (on disk and in `settings`)
// as they were, with the cursors opened again on them. While one of the three tables is not
// open, nothing is loaded (kStoreFailed). The barcode index goes with them: written anew from the
// column "barcode" when the list has it, emptied when it has not and an index is there.
GoodsImportOutcome ImportGoods(TWcConnection& goods, TWcConnection& order, TWcConnection& journal,
                               TSettings& settings, const std::vector<ImportColumn>& columns,
                               const TString& path, bool journalMayBeEmptied);

// The first character of IMPORT_CHR, "," when it is empty.
char ImportSeparator(const TSettings& settings);
