#include "storage/unit.h"

#include "foundation/system_path.h"
#include "platform/files.h"
#include "storage/file.h"
#include "storage/store_names.h"

TUnit::TUnit(UnitScopePtr scope) : m_scope(std::move(scope)) {
    if (m_scope->active) {
        m_joined = true;
        return;
    }
    m_scope->active = this;
    // What an earlier commit could not write is written before anything else changes.
    if (m_scope->NeedsReplay() && !m_scope->Reapply()) m_failed = m_ended = true;
}

TUnit::~TUnit() {
    if (m_joined) {
        // The work joined to the outer unit was abandoned: none of the outer unit may stay.
        if (!m_ended) m_scope->active->Fail();
        return;
    }
    if (!m_ended) Rollback();
    m_scope->active = nullptr;
}

bool TUnit::Failed() const {
    return m_joined ? m_scope->active->m_failed : m_failed;
}

bool TUnit::Touch(StoreFile* file) {
    if (m_joined) return Root()->Touch(file);
    if (m_failed || m_ended) return false;
    for (const Touched& t : m_touched)
        if (t.file == file) return true;
    TString name;
    if (!file || !StoreNameOf(file->path, false, name)) {
        Fail();
        return false;
    }
    file->content.BeginUndo();
    m_touched.push_back({file});
    return true;
}

void TUnit::Record(LogEntry entry) {
    if (m_joined) return Root()->Record(std::move(entry));
    m_entries.push_back(std::move(entry));
}

Status TUnit::WriteWhole(const TString& path, const std::string& bytes) {
    if (m_joined) return Root()->WriteWhole(path, bytes);
    TString name;
    if (m_failed || m_ended || !StoreNameOf(path, false, name)) {
        Fail();
        return Status::kNothingDone;
    }
    // A later write of the same file in the unit takes the place of the earlier one.
    for (LogEntry& e : m_entries) {
        if (e.kind == LogEntry::Kind::kWhole && e.path.Equals(path)) {
            e.bytes = bytes;
            return Status::kDone;
        }
    }
    LogEntry entry;
    entry.kind = LogEntry::Kind::kWhole;
    entry.path = path;
    entry.bytes = bytes;
    m_entries.push_back(std::move(entry));
    return Status::kDone;
}

Status TUnit::Replace(const TString& path, const TString& made) {
    if (m_joined) return Root()->Replace(path, made);
    TString name;
    if (m_failed || m_ended || !StoreNameOf(path, false, name) || !StoreNameOf(made, true, name)) {
        Fail();
        return Status::kNothingDone;
    }
    auto file = std::make_unique<StoreFile>();
    file->path = path;
    if (!file->base.Open(made, platform::kAccessReadWrite, platform::kOpenExisting,
                         platform::kShareReadWrite)) {
        Fail();
        return Status::kNothingDone;
    }
    uint64_t device = 0;
    file->base.GetIdentity(device, file->baseId);
    file->content = TVirtualFile(file->base.GetLength());
    file->pending = true;
    // What the unit changed of the old table goes with it.
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = it->kind != LogEntry::Kind::kWhole && it->kind != LogEntry::Kind::kReplace &&
                     it->path.Equals(path)
                 ? m_entries.erase(it)
                 : std::next(it);
    // The old table is kept aside (with its content as the unit found it, when the unit changed
    // it), should the unit be rolled back.
    std::unique_ptr<StoreFile> was = m_scope->Swap(path, std::move(file));
    m_replaced.push_back({path, made, std::move(was)});
    LogEntry entry;
    entry.kind = LogEntry::Kind::kReplace;
    entry.path = path;
    entry.newPath = made;
    m_entries.push_back(std::move(entry));
    return Status::kDone;
}

Status TUnit::KeepAll(const std::vector<Range>&) {
    return DoneIf(!Failed());
}

void TUnit::Fail() {
    if (m_joined) return Root()->Fail();
    m_failed = true;
    Rollback();
}

void TUnit::Rollback() {
    if (m_joined) return Root()->Rollback();
    if (m_ended) return;
    m_ended = m_failed = true;
    // Newest first: a table replaced after it was changed gets its old file back, then its
    // content as the unit found it.
    for (auto it = m_replaced.rbegin(); it != m_replaced.rend(); ++it) {
        std::unique_ptr<StoreFile> made = m_scope->Swap(it->path, std::move(it->was));
        made.reset();
        RemoveFile(it->made);
    }
    for (Touched& t : m_touched) {
        t.file->content.Undo();
        ++*t.file->changes;
    }
    m_touched.clear();
    m_replaced.clear();
    m_entries.clear();
}

Status TUnit::Commit() {
    if (m_joined) {
        m_ended = true;
        return DoneIf(!Failed());
    }
    if (m_ended) return DoneIf(!m_failed);
    if (m_entries.empty()) {
        m_ended = true;
        return Status::kDone;
    }
    if (!m_scope->Log(m_entries)) {
        Fail();
        return Status::kNothingDone;
    }
    // In the log: the whole files and the replaced tables are put in place now. Should one not go,
    // the record is taken back out and the unit rolled back; what the log keeps stands.
    if (m_scope->Apply(m_entries) == TUnitScope::Applied::kUndone) {
        Fail();
        return Status::kNothingDone;
    }
    m_ended = true;
    for (Touched& t : m_touched) t.file->content.EndUndo();
    m_replaced.clear();
    m_touched.clear();
    m_entries.clear();
    m_scope->active = nullptr;
    if (m_scope->CheckpointDue()) m_scope->Checkpoint();
    m_scope->active = this;
    return Status::kDone;
}
