#include "db/operation.h"

#include "foundation/system_path.h"

TOperation::TOperation(TDatabase* database, std::vector<TOperationTable> tables)
    : m_database(database), m_tables(std::move(tables)) {
    if (!Api() || !Api()->BeginUnit()) {
        m_refused = true;
        return;
    }
    m_running = true;
    // A rollback that the disk did not allow left its journal, and the tables could not be opened
    // again after it; the unit has played the journal back, so they can be now.
    if (!Api()->UnitFailed()) Reopen(true);
    for (const TOperationTable& t : m_tables) {
        TRecordset* rs = t.cursor->GetRecordset();
        if (t.needed && !(t.cursor->IsTableOpen() && rs && rs->IsTableOpen())) m_refused = true;
    }
    if (m_refused) Api()->FailUnit();
}

TOperation::~TOperation() {
    End(false);
}

DATABASE_API* TOperation::Api() const {
    return m_database ? m_database->GetApi() : nullptr;
}

Status TOperation::Commit() {
    return End(true);
}

bool TOperation::Failed() const {
    return m_refused || !m_running || Api()->UnitFailed();
}

void TOperation::Fail() {
    if (!m_running) return;
    Api()->FailUnit();
    Reopen(false);
}

Status TOperation::End(bool commit) {
    if (!m_running) return Status::kNothingDone;
    m_running = false;
    bool committed = false;
    if (commit && !m_refused) {
        committed = Api()->CommitUnit() == 1;
    } else {
        Api()->RollbackUnit();
    }
    if (committed) return Status::kDone;
    // The files are as they were; the cursors are opened again so that they count what is there.
    // Opening a table also plays back a journal that the rollback could not; when even that
    // fails, the next operation opens them.
    Reopen(false);
    return Status::kNothingDone;
}

void TOperation::Reopen(bool onlyFailed) {
    for (const TOperationTable& t : m_tables) {
        if (!t.cursor->IsTableOpen()) continue;
        if (onlyFailed && t.cursor->GetRecordset()->IsTableOpen()) continue;
        t.cursor->OpenTable(TString(t.table));
    }
}

void TOperation::KeepRow(TWcDatabase& cursor) {
    TRecordset* rs = cursor.GetRecordset();
    m_ahead.push_back({TKeepItem::kRow, rs, rs ? rs->GetPosition() : -1, TString()});
}

void TOperation::KeepAllRows(TWcDatabase& cursor) {
    m_ahead.push_back({TKeepItem::kAllRows, cursor.GetRecordset(), -1, TString()});
}

void TOperation::KeepEnd(TWcDatabase& cursor) {
    m_ahead.push_back({TKeepItem::kEnd, cursor.GetRecordset(), -1, TString()});
}

void TOperation::KeepFile(const TString& path) {
    m_ahead.push_back({TKeepItem::kFile, nullptr, -1, path});
}

void TOperation::KeepReplaced(const TString& table) {
    m_ahead.push_back({TKeepItem::kReplaced, nullptr, -1, table});
}

Status TOperation::KeepAhead() {
    std::vector<TKeepItem> items;
    items.swap(m_ahead);
    return DoneIf(m_running && Api()->KeepAhead(items) == 1);
}

Status TOperation::WriteFile(const TString& path, const std::string& bytes) {
    if (!m_running) return Status::kNothingDone;
    if (Api()->WriteFile(path, bytes) == 1) return Status::kDone;
    Fail();
    return Status::kNothingDone;
}

std::unique_ptr<ITableImage> TOperation::NewTableImage(TWcDatabase& cursor) {
    TRecordset* rs = cursor.GetRecordset();
    return Api() && rs ? Api()->NewTableImage(rs->GetFieldDescs()) : nullptr;
}

Status TOperation::ReplaceTable(TWcDatabase& cursor, const char* table, const ITableImage& image) {
    if (!m_running) return Status::kNothingDone;
    // The table's files are closed while the new data file takes the old one's place; the same
    // recordset opens again, so whatever shows it keeps a valid one.
    if (TRecordset* rs = cursor.GetRecordset()) rs->Close();
    bool replaced = Api()->ReplaceTable(TString(table), image) == 1;
    bool reopened = cursor.OpenTable(TString(table)) == 1;
    if (replaced && !reopened) Api()->FailUnit();
    return DoneIf(replaced && reopened);
}
