// TXT_DB_API: the table store backend, the one that does the till's real storage work. It holds
// the open database's catalogue in memory, gives each recordset a TTableFile on its table's data
// file (which the recordset then owns), loads rows by the recordset's move codes, overwrites rows
// in place, inserts new rows at their place in ascending order of the first column (found by a
// binary search) and deletes rows.
//
// Every write goes straight to the data file; no row is cached. Each write is a unit of work of its
// own, or part of the unit running on the database (BeginUnit, storage/unit.h): a failed write
// leaves the table as it was.
// Opening the database first plays back a journal left by a unit that did not finish. A data file
// whose length is not a whole number of rows (row width 18 bytes per column) is refused at opening
// and left untouched. The keys of a table's rows may be kept in memory for its searches
// (TRowKeys), brought along with each change the store makes and read afresh after any other.
//
// Every change of a table's rows changes its checksum file the same way (storage/row_checksums.h)
// in the same unit: the database's running unit, or one of their own that logs both files'
// changes in one record and commits before the call returns.
#pragma once

#include <memory>
#include <vector>

#include "dbapi/database_api.h"
#include "dbapi/db_finder.h"
#include "storage/catalogue.h"
#include "storage/row_checksums.h"
#include "storage/table_file.h"
#include "storage/unit.h"

// The handle a recordset of this store owns: the table's data file, and its checksums.
class TStoreTable : public TTableFile {
  public:
    TRowChecksums sums;
};

class TXT_DB_API : public DATABASE_API, public IDBFinder {
  public:
    TXT_DB_API() = default;
    ~TXT_DB_API() override;

    // The connection text is the database name.
    int OpenDatabase(const TString& connection) override;
    int CloseDatabase() override;
    int OpenTable(const TString& table, IRecordset* recordset, int32_t& rowCount) override;
    int ReadRow(IRecordset* recordset, int moveCode, int32_t rowIndex, int32_t lastColumn) override;
    // The row number is not used: the store acts on its own row position. A row whose encoded
    // values do not fit the row width is neither written nor inserted.
    int WriteRow(IRecordset* recordset, int mode, int32_t rowNumber) override;
    int ReservedA(int32_t& n) override;
    int ReservedB(int32_t first, int32_t second) override;
    int CloseTable(IRecordset* recordset) override;
    int IsOpen() override { return m_catalogue != nullptr; }
    // A query of this store is just the table name.
    TString& BuildQuery(TString& out, const TString& table, const TString& filter) override;
    // Empties the table's data file; the catalogue is unchanged.
    int ClearTable(IRecordset* recordset) override;
    // Appends `count` bytes padded to the row width as a new last row.
    int AppendRaw(IRecordset* recordset, const char* bytes, uint32_t count) override;
    // The cursor searches this store itself: always 0.
    int FindRows(IRecordset*, const TVariant*, int32_t, int, int32_t) override { return 0; }
    // Mode 0 on column 0 over the rows' keys in memory, mode 1 over the rows read in large
    // blocks; 0 (search row by row) for other modes and columns, for key and column types that
    // compare otherwise, or when the file does not hold exactly `count` rows.
    int SearchRows(IRecordset* recordset, const TVariant& key, int32_t column, int mode,
                   uint32_t start, uint32_t count, int32_t& found, int32_t& last) override;

    // The units of the open database; a unit runs on its tables and on the files it keeps.
    int BeginUnit() override;
    int CommitUnit() override;
    void RollbackUnit() override;
    void FailUnit() override;
    int UnitFailed() override;
    // Outside a unit nothing is kept ahead (each change keeps its own bytes): 1.
    int KeepAhead(const std::vector<TKeepItem>& items) override;
    // A TTableImage (storage/table_rewrite.h).
    std::unique_ptr<ITableImage> NewTableImage(const FieldDescs& descs) override;
    // The image, written to a new file renamed over the table's data file (ReplaceTableFile).
    int ReplaceTable(const TString& table, const ITableImage& image) override;
    int SideFilePath(const TString& name, TString& path) override;
    int WriteFile(const TString& path, const std::string& bytes) override;
    int Checkpoint() override;

    int16_t Compare(int32_t index) override;

    static TStoreTable* TableOf(IRecordset* recordset);
    static uint32_t RowWidth(const TTableFile& table) {
        return 18u * static_cast<uint16_t>(table.columnCount);
    }

  private:
    // Makes `rows()` (1 on success) and then, when the table's checksums are kept, `sums()` in
    // one unit (the one running, or one of their own). A checksum change that fails fails the
    // unit, so the rows' change goes with it.
    template <typename Rows, typename Sums>
    int ChangeRows(TStoreTable& table, Rows rows, Sums sums);
    int Insert(IRecordset* recordset, TStoreTable& table, TString& row);
    // The value of the key column of row `index` for the insertion search, from the keys in
    // memory while they are current, else from the row itself.
    bool ReadKey(TTableFile& table, int32_t index, int32_t type, TVariant& value);

    IRecordset* m_source = nullptr;  // the recordset whose table a running search reads
    int32_t m_foundPosition = -1;
    std::unique_ptr<TableDefList> m_catalogue;
    std::vector<char> m_block;  // rows read at once by the searches
    TString m_name;             // of the open database, whose journal guards its tables
    UnitScopePtr m_scope;       // the units of the open database, shared with its table files
    std::vector<std::unique_ptr<TUnit>> m_units;  // begun and not ended, the outermost first
};
