// The interface between the database layer and its storage backends: DATABASE_API (what a
// backend does for the database facade and its recordsets), IRecordset (a view of one open table,
// as the backends and the table cursor see it) and the column descriptors both sides share.
// storage/ implements DATABASE_API and calls back into IRecordset; db/ implements IRecordset and
// calls DATABASE_API. Neither side names the other's concrete classes; what else both use lies
// beside this header in dbapi/ (table definitions, the search in key order, the row codec).
//
// Operations return 1 for success and 0 for failure; nothing is shown or logged.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/tstring.h"
#include "foundation/tvariant.h"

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

// A column's descriptor: name, type code and declared size.
class TFieldType {
  public:
    TFieldType(const TString& name, int32_t type, int32_t declaredSize)
        : m_name(name), m_type(type), m_declaredSize(declaredSize) {}
    virtual ~TFieldType() = default;

    const TString& GetName() const { return m_name; }
    int32_t GetType() const { return m_type; }
    // Carried from the definition to each row value; the catalogue does not store it.
    int32_t GetDeclaredSize() const { return m_declaredSize; }

  private:
    TString m_name;
    int32_t m_type;
    int32_t m_declaredSize;
};

// An owned array of descriptors, in column order.
using FieldDescs = std::vector<std::unique_ptr<TFieldType>>;

inline FieldDescs CopyDescs(const FieldDescs& descs) {
    FieldDescs copy;
    copy.reserve(descs.size());
    for (const auto& d : descs) {
        copy.push_back(
            d ? std::make_unique<TFieldType>(d->GetName(), d->GetType(), d->GetDeclaredSize())
              : nullptr);
    }
    return copy;
}

// A backend's per-table object (for the table store its open data file). The backend makes it
// at OpenTable and hands it to the recordset, which owns it from then on: it goes with the
// table's CloseTable, or at the latest with the recordset's Close or destruction, whether or not
// the database is still open.
class ITableHandle {
  public:
    virtual ~ITableHandle() = default;
};
using TableHandlePtr = std::unique_ptr<ITableHandle>;

class TFields;  // the row buffer (db/fields.h); backends use it only through the calls below

class IRecordset {
  public:
    // Destroys the recordset.
    virtual void Release() = 0;
    // Takes ownership of the descriptors; every row value gets its column's type.
    virtual int SetFields(FieldDescs descs) = 0;
    virtual const FieldDescs& GetFieldDescs() const = 0;
    virtual int32_t GetFieldCount() const = 0;
    virtual const TFieldType* GetFieldDesc(int32_t index) const = 0;
    virtual int Open(const TString& table) = 0;
    virtual int OpenQuery(const TString& table, const TString& filter) = 0;
    virtual int ClearTable() = 0;
    virtual int Close() = 0;
    virtual int TableExists(const TString& table) = 0;
    virtual int32_t GetRecordCount() = 0;
    virtual int MoveNext() = 0;
    virtual int MovePrev() = 0;
    virtual int MoveFirst() = 0;
    virtual int MoveLast() = 0;
    virtual int MoveTo(int32_t row) = 0;  // rows count from 1
    virtual int IsEOF() = 0;
    virtual int IsBOF() = 0;
    virtual int AddNew() = 0;
    virtual int Delete() = 0;
    virtual int Update() = 0;
    virtual TFields* GetFields() = 0;
    // Loads the current row (up to lastColumn, -1 for all) when it has moved since the last load.
    virtual TFields* Fetch(int32_t lastColumn) = 0;
    virtual int32_t GetPosition() = 0;
    // Encodes the first maxColumns values (all for 0) into `out`.
    virtual int SaveRow(TString& out, int32_t maxColumns) = 0;
    // Decodes the first maxColumns values (all for 0) from the front of `buffer`.
    virtual int LoadRow(TString& buffer, int32_t maxColumns) = 0;
    virtual int IsTextStore() = 0;
    virtual int AppendRows(TString& buffer) = 0;
    virtual int32_t GetFieldIndex(const TString& name) = 0;
    virtual TVariant* GetValue(const TString& name) = 0;
    virtual TVariant* GetValue(int32_t index) = 0;
    // Takes ownership of the backend's per-table object, releasing the one held before; null
    // just releases it.
    virtual void SetHandle(TableHandlePtr handle) = 0;
    virtual ITableHandle* GetHandle() = 0;
    // A second handle of the same kind, which no backend uses.
    virtual void SetHandle2(TableHandlePtr handle) = 0;
    virtual ITableHandle* GetHandle2() = 0;
    virtual ~IRecordset() = default;
};

// One thing that a unit of work is about to change, named before its first change so that the
// store keeps all of them in its journal at once (DATABASE_API::KeepAhead).
struct TKeepItem {
    enum Kind {
        kRow,       // the recordset's row `row` (counted from 0)
        kAllRows,   // every row of the recordset's table, ahead of emptying it
        kEnd,       // the end of the recordset's table, ahead of rows appended to it
        kFile,      // the file `name` (the settings file), saved whole in the unit
        kReplaced,  // the data file of the table `name`, which ReplaceTable will replace
    };
    Kind kind = kRow;
    IRecordset* recordset = nullptr;
    int32_t row = -1;
    TString name;
};

class ITableImage;  // dbapi/table_image.h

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
    // Releases the recordset's per-table object.
    virtual int CloseTable(IRecordset* recordset) = 0;
    virtual int IsOpen() = 0;
    // The text by which a recordset opens a table with this filter.
    virtual TString& BuildQuery(TString& out, const TString& table, const TString& filter) = 0;
    virtual int ClearTable(IRecordset* recordset) = 0;

    // Calls that only one backend answers; every other backend fails them.
    //
    // The table store: appends `count` bytes, padded to the row width, as a new last row.
    virtual int AppendRaw(IRecordset* recordset, const char* bytes, uint32_t count) = 0;
    // Backend 4: a search done by the backend itself, with the arguments of the cursor's Find.
    virtual int FindRows(IRecordset* recordset, const TVariant* key, int32_t column, int mode,
                         int32_t start) = 0;
    // The table store: the search of the cursor's Find (mode 0 binary, 1 linear from `start`,
    // over the first `count` rows) run over the table's bytes, with the outcome that comparing
    // row by row through the recordset gives: `found` the row index found or -1, `last` the last
    // row compared (-1 when none was). It moves nothing: the cursor then stands on `last`. 0 when
    // it cannot search this way (the cursor then compares row by row itself).
    virtual int SearchRows(IRecordset* recordset, const TVariant& key, int32_t column, int mode,
                           uint32_t start, uint32_t count, int32_t& found, int32_t& last) = 0;

    // Units of work, which only the table store has. From BeginUnit to the CommitUnit or
    // RollbackUnit that ends it, every change of the open database's tables and of the files the
    // unit keeps goes to the database's journal first: after a crash, a full disk or a failing
    // call all of the unit is on disk or none of it is (storage/unit.h has the rules). A unit that
    // has failed is rolled back at once and refuses every later change.
    //
    // Begins a unit on the open database, or joins the one running (then only the outermost one
    // commits). 0 when no database is open.
    virtual int BeginUnit() = 0;
    // Ends the unit begun last: 1 when all of it is on disk (for a joined one: when nothing has
    // failed so far), 0 when none of it is.
    virtual int CommitUnit() = 0;
    // Ends the unit begun last without committing it: every file is put back as it was (a
    // joined unit takes the outer one with it).
    virtual void RollbackUnit() = 0;
    // Rolls the running unit back now; it goes on running and refuses every later change.
    virtual void FailUnit() = 0;
    // Whether the running unit has failed; 1 when none runs.
    virtual int UnitFailed() = 0;
    // Keeps what the running unit is about to change in its journal, in one write and one flush;
    // the changes inside it then add nothing. 0 when the unit has failed (and been rolled back).
    virtual int KeepAhead(const std::vector<TKeepItem>& items) = 0;
    // An empty image of rows of these descriptors in this backend's row form; null when the
    // backend has none.
    virtual std::unique_ptr<ITableImage> NewTableImage(const FieldDescs& descs) = 0;
    // Replaces every row of the table `table`, whose recordsets are closed, by the image's (one
    // this backend made), in the running unit if there is one: 1 when the table holds the image's
    // rows; on 0 it is as it was and the unit has failed.
    virtual int ReplaceTable(const TString& table, const ITableImage& image) = 0;
    // The path of the till's own side file `name` beside the open database's tables (a plain name
    // ending in ".$sid$"): a file of the store's, written in units as its tables are
    // (TOperation::WriteFile) and put back with them. 0 for another name or when no database is
    // open.
    virtual int SideFilePath(const TString& name, TString& path) = 0;
    // Makes `bytes` the whole of the file `path` (the settings file, a side file) in the running
    // unit, at its commit. 0 when the unit has failed, or another opener holds the file (the unit
    // then fails).
    virtual int WriteFile(const TString& path, const std::string& bytes) = 0;
    // Writes what the units have committed into the files for good and empties the store's log
    // (not while a unit runs): before work that reads the files from outside the store, or that
    // rewrites much of them. 1 when done.
    virtual int Checkpoint() = 0;
};
