// The journal export: every row of the sales journal becomes a line of a text file for the
// desktop, one file per journal time, named by the local date and time ("05.11.2005_9.5.7.txt",
// foundation/export_stem.h) in the current directory; a later export of the same second appends
// to the file. A line holds the name's date and time, id, name, price level, price (money text)
// and count (negative for money paid out, uid 0), joined by the EXPORT_CHR text and ended by
// CR LF (foundation/export_line.h, which the office reads them with).
//
// Each file, and the directory that names it, is flushed to the disk before the journal lets go
// of its rows, and only the rows whose lines were written leave the journal: a file that cannot
// be opened or written keeps its rows for the next export, and a line cut short by a full disk is
// taken back out of the file. The written rows then leave the journal in one operation of the
// store (db/operation.h): all of them or none. The export files lie outside the store and cannot be
// rolled back: when the journal cannot let go of the rows (a crash, a full disk), they stay and
// the next export writes their lines once more.
#pragma once

#include <cstdint>
#include <string>

#include "app/settings.h"
#include "db/cursor.h"
#include "db/operation.h"
#include "foundation/export_line.h"
#include "foundation/export_stem.h"

struct JournalExportOutcome {
    enum class Status {
        kExported,        // every row whose line could be written (see rowsKept)
        kLockedByEditor,  // editor mode was on: nothing was written
        kNoSettings,      // the settings file could not be read: nothing was written
    };
    Status status = Status::kExported;
    int32_t rowsWritten = 0;
    int32_t rowsKept = 0;  // rows whose line could not be written; they stay in the journal
    int32_t filesWritten = 0;
    int fileError = 0;           // the first file error code met (platform/files.h)
    std::string failedFile;      // the file it was met at
    bool journalUpdated = true;  // the written rows left the journal (when false, none did)
};

// Writes the journal's rows; separator EXPORT_CHR, extension EXPORT_FILE from `settings`. While
// the journal is not open, nothing is written and its rows are kept.
JournalExportOutcome ExportJournal(TWcConnection& journal, const TSettings& settings);
