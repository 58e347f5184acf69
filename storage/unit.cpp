#include "storage/unit.h"

#include <algorithm>
#include <cstring>

#include "platform/files.h"
#include "storage/file.h"
#include "storage/paths.h"
#include "storage/rollback_journal.h"

TUnit::TUnit(UnitScopePtr scope) : m_scope(std::move(scope)) {
    if (m_scope->active) {
        m_joined = true;
        return;
    }
    m_journalPath = JournalPath(m_scope->database);
    m_scope->active = this;
    // A journal that an earlier unit could not play back comes first: its files are not as that
    // unit found them until it has been. Should it still fail, this unit changes nothing.
    if (PlayBackJournal(m_journalPath) != Status::kDone) m_failed = m_ended = true;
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

bool TUnit::Covered(const KeptFile& file, uint32_t from, uint32_t to) {
    if (file.whole) return true;
    if (to > file.firstLength) to = file.firstLength;
    for (const auto& [start, end] : file.ranges) {
        if (from >= to) break;
        if (start <= from && from < end) from = end;
    }
    return from >= to;
}

void TUnit::AddRange(KeptFile& file, uint32_t from, uint32_t to) {
    if (from >= to) return;
    auto& ranges = file.ranges;
    auto at = ranges.begin();
    while (at != ranges.end() && at->second < from) ++at;
    // Merges every range that touches [from, to) into one.
    while (at != ranges.end() && at->first <= to) {
        from = std::min(from, at->first);
        to = std::max(to, at->second);
        at = ranges.erase(at);
    }
    ranges.insert(at, {from, to});
}

TUnit::KeptFile* TUnit::Known(const TString& path) {
    for (KeptFile& k : m_kept) {
        if (k.path.Equals(path)) return &k;
    }
    return nullptr;
}

bool TUnit::NoteKept(const TString& path, uint32_t oldLength, uint32_t offset, uint32_t count) {
    KeptFile* known = Known(path);
    const uint32_t end = offset + count;
    // Bytes past the file's present length that the change writes lie either past its first
    // length, or in a range that the change which cut the file shorter has kept: either way
    // the kept range alone tells whether an older record covers the change.
    if (known && Covered(*known, offset, end)) return false;
    if (!known) {
        m_kept.push_back({path, oldLength, {}});
        known = &m_kept.back();
    }
    AddRange(*known, offset, end);
    return true;
}

Status TUnit::Keep(const TString& path, uint32_t oldLength, uint32_t offset, const TString& kept,
                   bool flushAtCommit) {
    return KeepRead(
        path, oldLength, offset, kept.Length(),
        [&](char* data) {
            if (kept.Length() > 0) std::memcpy(data, kept.CStr(), kept.Length());
            return true;
        },
        flushAtCommit);
}

Status TUnit::KeepRead(const TString& path, uint32_t oldLength, uint32_t offset, uint32_t count,
                       const std::function<bool(char*)>& read, bool flushAtCommit) {
    if (m_joined) return Root()->KeepRead(path, oldLength, offset, count, read, flushAtCommit);
    if (m_failed || m_ended) return Status::kNothingDone;
    // A file that no record can name is not the unit's to change.
    if (!JournalNames(path)) {
        Fail();
        return Status::kNothingDone;
    }
    if (NoteKept(path, oldLength, offset, count)) {
        TString record;
        char* kept = StartJournalRecord(record, path, oldLength, offset, count);
        if (!read(kept)) {
            Fail();
            return Status::kNothingDone;
        }
        FinishJournalRecord(record, 0);
        if (!WriteRecords(record)) return Status::kNothingDone;
    }
    if (flushAtCommit) {
        bool listed = false;
        for (const TString& p : m_toFlush) listed = listed || p.Equals(path);
        if (!listed) m_toFlush.push_back(path);
    }
    return Status::kDone;
}

Status TUnit::KeepAll(const std::vector<Range>& ranges) {
    if (m_joined) return Root()->KeepAll(ranges);
    if (m_failed || m_ended) return Status::kNothingDone;
    TString records;
    std::vector<std::string> linked;
    bool named = true;
    for (const Range& r : ranges) {
        if (r.replaced) {
            named = named && KeepAsReplaced(r.path, records, linked);
        } else if (!JournalNames(r.path)) {
            named = false;
        } else if (NoteKept(r.path, r.oldLength, r.offset, r.kept.Length())) {
            EncodeJournalRecord(records, r.path, r.oldLength, r.offset, r.kept);
        }
    }
    if (!named) Fail();
    bool first = !m_journal.IsOpen();
    bool written = named && (records.Length() == 0 || WriteRecords(records));
    // The first record's journal flushes the directory, with the second names in it; otherwise
    // they are flushed here: the replacements that follow rely on them.
    if (written && !first && !linked.empty() && platform::SyncDirectoryOf(linked[0]) != 0) {
        Fail();
        written = false;
    }
    if (!written) {
        // Names that no record on disk gives were left behind by the rollback.
        for (const std::string& name : linked) {
            if (platform::FileExists(name)) platform::RemoveFile(name);
        }
        return Status::kNothingDone;
    }
    m_keptFiles.insert(m_keptFiles.end(), linked.begin(), linked.end());
    return Status::kDone;
}

Status TUnit::KeepReplaced(const TString& path) {
    Range whole;
    whole.path = path;
    whole.replaced = true;
    return KeepAll({whole});
}

bool TUnit::KeepAsReplaced(const TString& path, TString& records,
                           std::vector<std::string>& linked) {
    KeptFile* known = Known(path);
    if (known && known->whole) return true;
    if (!JournalNames(path)) return false;
    std::string system = SystemPath(path);
    if (!platform::FileExists(system)) {
        if (NoteKept(path, 0, 0, 0)) EncodeJournalRecord(records, path, 0, 0, TString());
        return true;
    }
    // A second name that a crashed unit left; this unit's journal names none of this path yet.
    TString prefix = KeptFilePrefix(path);
    RemoveLeftovers(prefix);
    std::string name;
    if (platform::LinkUnique(system, SystemPath(prefix), name) != 0) return false;
    linked.push_back(name);
    if (!EncodeKeptFileRecord(records, path, TString(name.c_str()))) return false;
    if (!known) {
        m_kept.push_back({path, 0, {}});
        known = &m_kept.back();
    }
    known->whole = true;
    return true;
}

bool TUnit::WriteRecords(const TString& records) {
    bool first = !m_journal.IsOpen();
    if (first) {
        if (!m_journal.Open(m_journalPath, platform::kAccessReadWrite, platform::kCreateNew,
                            platform::kShareNone)) {
            m_failed = m_ended = true;
            return false;
        }
        m_journalMade = true;
    }
    bool flushed =
        m_journal.Write(records, records.Length()) == records.Length() && m_journal.Sync();
    // A new journal's name must be on disk before any file relies on it.
    if (flushed && first) flushed = platform::SyncDirectoryOf(SystemPath(m_journalPath)) == 0;
    if (!flushed) {
        Fail();
        return false;
    }
    return true;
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
    if (!m_journalMade) return;
    if (m_journal.IsOpen()) m_journal.Close();
    // Should this fail, the journal stays and is played back by the next open or unit. Played
    // back, it has renamed the kept files back.
    PlayBackJournal(m_journalPath);
    m_keptFiles.clear();
}

Status TUnit::Commit() {
    if (m_joined) {
        m_ended = true;
        return DoneIf(!Failed());
    }
    if (m_ended) return DoneIf(!m_failed);
    if (!m_journalMade) {
        m_ended = true;
        return Status::kDone;
    }
    for (const TString& path : m_toFlush) {
        TFile file(path, platform::kAccessReadWrite, platform::kOpenExisting,
                   platform::kShareReadWrite);
        if (!file.IsOpen() || !file.Sync()) {
            Fail();
            return Status::kNothingDone;
        }
    }
    m_journal.Close();
    std::string journal = SystemPath(m_journalPath);
    if (platform::RemoveFile(journal) != 0) {
        Fail();
        return Status::kNothingDone;
    }
    m_ended = true;
    // The unit is committed once the journal is gone. Should the directory fail to flush, a power
    // cut could bring the journal back and roll a committed unit back: the files would still be
    // consistent, only older.
    platform::SyncDirectoryOf(journal);
    // The replaced files' old content is not needed any more. A removal that fails is tried once
    // more; what is still left goes at the next start.
    for (const std::string& kept : m_keptFiles) {
        if (platform::RemoveFile(kept) != 0) platform::RemoveFile(kept);
    }
    m_keptFiles.clear();
    return Status::kDone;
}
