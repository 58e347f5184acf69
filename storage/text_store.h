// TXT_STORE_API: the table store as a whole (dbapi/store_api.h): the lock on its directory, the
// replay of the log a crash left (and of an older version's journal) and the removal of what an
// interrupted table load left,
// the check of the tables' rows against their checksum files (storage/row_checksums.h), the
// catalogue of a database, and the directory FlashDisk/brelmot_db itself.
#pragma once

#include "dbapi/store_api.h"
#include "storage/store_lock.h"

class TXT_STORE_API : public STORE_API {
  public:
    Status Hold(int& error) override;
    RecoverOutcome Recover(const TString& database) override;
    std::vector<platform::AccessProblem> AccessProblems(const TString& database) override;
    RowCheck CheckRows(const TString& database, const TableDefList& tables) override;
    Status MakeRowChecksums(const TString& database, const TableDefList& tables) override;
    CatalogueRead ReadCatalogue(const TString& database, TableDefList& list) override;
    Status RebuildCatalogue(const TString& database, const TableDefList& list) override;
    TString Directory() override;

  private:
    TStoreLock m_lock;
};
