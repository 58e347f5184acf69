// The checksums of a table's rows, so that a start finds bytes that changed without the store
// (a flipped bit, a file cut at a row boundary) instead of showing them as data. Each table has
// a side file "<table>.crc.$sid$" in the store's folder: one CRC-32C (foundation/crc32c.h) of
// each row's whole slot, four bytes a row, least significant first, in row order. Its length is
// four times the table's row count; nothing else is in it.
//
// The store changes a checksum file only through TTableFile (storage/table_file.h), together with
// its table and in the same unit of work (storage/unit.h), so a crash, a full disk or a failed
// write leaves the two agreeing: TXT_DB_API makes each change of a table's rows and the same
// change of its checksums one unit, or both part of the unit running on the database.
//
// A table of a store from before has no checksum file: its changes leave that so, and the next
// start makes the file from the rows as they are (MakeChecksumFile). The first change of an empty
// table without one makes it (empty, before the change: a rollback leaves both empty). A checksum
// file that does not hold one checksum per row is damage the start reports; the store changes it
// no more until then.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/status.h"
#include "foundation/tstring.h"
#include "storage/table_file.h"
#include "storage/unit.h"

// "<store>/<table>.crc.$sid$".
TString ChecksumFilePath(const TString& table);
// The checksum of one row slot of `width` bytes.
uint32_t RowChecksum(const char* row, uint32_t width);

// The checksum file of one open table, changed along with it.
class TRowChecksums {
  public:
    // For the table `table` of the database whose units run in `scope`. The file is opened at
    // the first change that needs it.
    void Attach(const TString& table, UnitScopePtr scope);
    void Close();

    // Whether a change of the table, which now holds `tableLength` bytes of `width`-byte rows,
    // changes its checksums too.
    enum class Tracking {
        kKept,     // yes: the file holds one checksum per row
        kNotKept,  // no: there is no file and the table has rows, or the file is damaged
        kFailed,   // the file is there (or was to be made) but could not be opened: no change
    };
    // With `whole` the change writes every checksum anew (ReplaceAll): the file's length does
    // not matter, and one is made whenever the table is empty.
    Tracking Track(uint32_t tableLength, uint32_t width, bool whole = false);

    // Each change is made in the unit running in the scope (or one of its own); 1 on success.
    // On 0 because of a failed write, the unit has failed and been rolled back.
    int Set(uint32_t row, uint32_t crc);
    int Insert(uint32_t row, uint32_t crc);
    int Append(uint32_t crc);
    int Remove(uint32_t row);
    int Clear();
    // `bytes` becomes the whole file (one checksum per row of a table written anew).
    int ReplaceAll(const std::string& bytes);

  private:
    TString m_path;
    UnitScopePtr m_scope;
    TTableFile m_file;
    bool m_open = false;
};

// What CheckTableRows found.
struct TableRowCheck {
    enum class Status {
        kSound,        // every row has its checksum, and each matches (or neither file is there)
        kNoChecksums,  // the table has no checksum file (a store from before)
        kDamaged,      // rows fail
    };
    Status status = Status::kSound;
    bool checksumFile = false;  // the checksum file is what is cut (its length is no whole count)
    uint32_t firstRow = 0;      // the first row that fails, counted from 0
    uint32_t rows = 0;          // how many fail: a row without its checksum or a checksum without
                                // its row counts, and a row cut short
};

// Reads the table's data file and its checksum file in large blocks, split among a few threads
// for a large table, and compares. Nothing is changed. A file that cannot be read counts as
// failing from where the read failed.
TableRowCheck CheckTableRows(const TString& table, uint32_t width);
// Makes the checksum file of a table that has none from its rows as they are: written to a new
// file, flushed and renamed into place, so a crash leaves it whole or not there. kNothingDone
// when the table's length is no whole number of rows or a write fails (nothing is left then).
Status MakeChecksumFile(const TString& table, uint32_t width);
// What a crash can leave of MakeChecksumFile: its new file, not yet renamed.
void RemoveChecksumLeftovers(const TString& table);
