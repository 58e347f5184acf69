// The backends that exist in name only: every operation fails. ADO_API still builds the query
// text it would send.
#pragma once

#include "dbapi/database_api.h"
#include "dbapi/table_image.h"

// Answers every DATABASE_API call with a failure and holds no state, so the derived backends
// override only what differs. Output references such as rowCount, found and last are left
// unwritten; a caller may read them only after a 1.
class ODBC_API : public DATABASE_API {
  public:
    int OpenDatabase(const TString&) override { return 0; }
    int CloseDatabase() override { return 0; }
    int OpenTable(const TString&, IRecordset*, int32_t&) override { return 0; }
    int ReadRow(IRecordset*, int, int32_t, int32_t) override { return 0; }
    int WriteRow(IRecordset*, int, int32_t) override { return 0; }
    int ReservedA(int32_t&) override { return 0; }
    int ReservedB(int32_t, int32_t) override { return 0; }
    int CloseTable(IRecordset*) override { return 0; }
    int IsOpen() override { return 0; }
    // The one output that is written: an earlier text in `out` is cleared, so no old query
    // survives.
    TString& BuildQuery(TString& out, const TString&, const TString&) override {
        out = TString();
        return out;
    }
    int ClearTable(IRecordset*) override { return 0; }
    int AppendRaw(IRecordset*, const char*, uint32_t) override { return 0; }
    int FindRows(IRecordset*, const TVariant*, int32_t, int, int32_t) override { return 0; }
    // 0 here means "cannot search this way", not "key absent", so the cursor compares row by row
    // itself.
    int SearchRows(IRecordset*, const TVariant&, int32_t, int, uint32_t, uint32_t, int32_t&,
                   int32_t&) override {
        return 0;
    }
    int BeginUnit() override { return 0; }
    int CommitUnit() override { return 0; }
    void RollbackUnit() override {}
    void FailUnit() override {}
    // Agrees with BeginUnit, which never starts a unit: the interface asks for 1 when none runs.
    int UnitFailed() override { return 1; }
    int KeepAhead(const std::vector<TKeepItem>&) override { return 0; }
    // Null tells the caller that this backend has no row form to build an image in.
    std::unique_ptr<ITableImage> NewTableImage(const FieldDescs&) override { return nullptr; }
    int ReplaceTable(const TString&, const ITableImage&) override { return 0; }
    int SideFilePath(const TString&, TString&) override { return 0; }
    int WriteFile(const TString&, const std::string&) override { return 0; }
    int Checkpoint() override { return 0; }
};

class CENET_01_API : public ODBC_API {};

class ADO_API : public ODBC_API {
  public:
    // SELECT * FROM <table>[ WHERE <filter>];
    TString& BuildQuery(TString& out, const TString& table, const TString& filter) override;
};

class CL_NET_API : public ODBC_API {
  public:
    // Declared here and not in DATABASE_API, so it cannot be called through the interface pointer.
    virtual int32_t GetKind() { return kBackendClNet; }
};
