// DATABASE_API: what a storage backend does for the database facade and its recordsets.
// Operations return 1 for success and 0 for failure; nothing is shown or logged.
#pragma once

#include <cstdint>

#include "foundation/tstring.h"

class IRecordset;

// Move codes of ReadRow.
enum MoveCode : int {
    kMoveNone = 0,
    kMoveNext = 1,
    kMoveFirst = 2,
    kMoveLast = 3,
    kMoveToIndex = 4,
    kMovePrev = 5
};
// Write modes of WriteRow; any other mode overwrites.
enum WriteMode : int { kWriteOverwrite = 0, kWriteInsert = 1, kWriteDelete = 2 };

// The backend numbers a database can be made for.
enum BackendNumber : int32_t {
    kBackendOdbc = 0,
    kBackendAdo = 2,
    kBackendCeNet = 3,
    kBackendClNet = 4,
    kBackendTextStore = 6
};
// The backend this program is built with.
inline constexpr int32_t kBuildBackend = kBackendTextStore;

class DATABASE_API {
  public:
    virtual ~DATABASE_API() = default;
    virtual int OpenDatabase(const TString& connection) = 0;
    virtual int CloseDatabase() = 0;
    // Opens a table for the recordset: gives it its descriptors (SetFields) and the backend's
    // per-table object (SetHandle).
    virtual int OpenTable(const TString& table, IRecordset* recordset, int32_t& rowCount) = 0;
    // Positions the table by the move code and loads the row (up to lastColumn, -1 for all).
    virtual int ReadRow(IRecordset* recordset, int moveCode, int32_t rowIndex,
                        int32_t lastColumn) = 0;
    // mode 0 overwrites the current row, 1 inserts the recordset's row, 2 deletes the current row.
    virtual int WriteRow(IRecordset* recordset, int mode, int32_t rowNumber) = 0;
    virtual int ReservedA(int32_t& n) = 0;
    virtual int ReservedB(int32_t first, int32_t second) = 0;
    virtual int CloseTable(IRecordset* recordset) = 0;
    virtual int IsOpen() = 0;
    // The text by which a recordset opens a table with this filter.
    virtual TString& BuildQuery(TString& out, const TString& table, const TString& filter) = 0;
    virtual int ClearTable(IRecordset* recordset) = 0;
};
