#include "storage/store_state.h"

#include <algorithm>
#include <vector>

#include "foundation/settings_folder.h"
#include "foundation/system_path.h"
#include "platform/directories.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "storage/change_count.h"
#include "storage/paths.h"
#include "storage/rollback_journal.h"
#include "storage/store_names.h"

namespace {

// A checkpoint comes once the log holds this much, or a table this many pieces: the memory and
// the replay at a start stay bounded.
constexpr uint32_t kLogLimit = 8u << 20;
constexpr std::size_t kPieceLimit = 4096;
// A table written anew at a checkpoint goes out this much at a time.
constexpr uint32_t kCopyChunk = 1u << 20;
// The log's file is written over in place and keeps its length, zeros past its records: a
// commit's flush then writes data blocks alone, with no new length of the file to record, while
// the log has room. It grows by at least this much when it needs more.
constexpr uint32_t kLogRoom = 256u << 10;

uint64_t IdentityOf(TFile& file) {
    uint64_t device = 0, inode = 0;
    return file.GetIdentity(device, inode) ? inode : 0;
}

bool Contains(const std::vector<TString>& paths, const TString& path) {
    return std::any_of(paths.begin(), paths.end(),
                       [&](const TString& p) { return p.Equals(path); });
}

}  // namespace

TUnitScope::TUnitScope(const TString& database)
    : m_database(database), m_logPath(LogPath(database)) {}

TUnitScope::~TUnitScope() {
    // The last database on the store closes: what the log holds goes into the files for good. A
    // checkpoint that fails leaves the log for the next open.
    if (!active) Checkpoint();
}

bool TUnitScope::OpenLog() {
    if (m_log.IsOpen()) return true;
    const bool made = !platform::FileExists(SystemPath(m_logPath));
    // Shared: the store's lock keeps other processes out already (storage/store_lock.h).
    if (!m_log.Open(m_logPath, platform::kAccessReadWrite, platform::kOpenAlways,
                    platform::kShareReadWrite))
        return false;
    m_logCapacity = m_log.GetLength();
    if (m_logCapacity < kLogRecordsStart) {
        // A new log: its header, flushed, and its name on disk before a commit relies on it.
        const std::string header = LogFileBytes(m_sequence, std::string());
        const uint32_t n = static_cast<uint32_t>(header.size());
        if (m_log.Seek(0, 0) != 0 || m_log.Write(header.data(), n) != n || !m_log.Sync() ||
            (made && platform::SyncDirectoryOf(SystemPath(m_logPath)) != 0)) {
            m_log.Close();
            return false;
        }
        m_logCapacity = n;
        m_slot = 0;
        m_logEnd = kLogRecordsStart;
    }
    return true;
}

bool TUnitScope::ZeroLog(uint32_t from, uint32_t to) {
    static const std::vector<char> zeros(64u << 10, '\0');
    for (uint32_t at = from; at < to;) {
        const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(zeros.size()), to - at);
        if (m_log.Seek(0, at) != at || m_log.Write(zeros.data(), n) != n) return false;
        at += n;
    }
    return true;
}

bool TUnitScope::ReadLog(std::string& bytes) {
    const uint32_t length = m_log.GetLength();
    if (m_log.GetError() != platform::kErrorNone) return false;
    bytes.resize(length);
    return length == 0 || m_log.ReadAt(0, bytes.data(), length) == length;
}

StoreFile* TUnitScope::File(const TString& path, bool make) {
    const std::string key = SystemPath(path);
    auto found = m_files.find(key);
    if (found != m_files.end()) {
        // A file nothing has changed since it was opened is taken as the disk has it now: what
        // was done to it from outside the store's units (a table written anew) stands.
        StoreFile& cached = *found->second;
        platform::FileStamp stamp;
        if (cached.content.Changed() || cached.pending ||
            (platform::StampOf(key, stamp) == 0 && stamp.file == cached.baseId &&
             stamp.size == cached.content.Length()))
            return &cached;
        m_files.erase(found);
        ++m_generation;
    }
    auto file = std::make_unique<StoreFile>();
    file->path = path;
    if (!file->base.Open(path, platform::kAccessReadWrite,
                         make ? platform::kOpenAlways : platform::kOpenExisting,
                         platform::kShareReadWrite))
        return nullptr;
    file->baseId = IdentityOf(file->base);
    file->content = TVirtualFile(file->base.GetLength());
    StoreFile* opened = file.get();
    m_files[key] = std::move(file);
    return opened;
}

std::unique_ptr<StoreFile> TUnitScope::Swap(const TString& path, std::unique_ptr<StoreFile> file) {
    ++m_generation;
    std::unique_ptr<StoreFile>& slot = m_files[SystemPath(path)];
    std::unique_ptr<StoreFile> was = std::move(slot);
    slot = std::move(file);
    if (!slot) m_files.erase(SystemPath(path));
    return was;
}

bool TUnitScope::Log(const std::vector<LogEntry>& entries) {
    std::string record;
    if (!EncodeLogRecord(record, m_sequence, entries) || !OpenLog()) return false;
    const uint32_t at = m_logEnd;
    const uint32_t size = static_cast<uint32_t>(record.size());
    bool written = true;
    if (static_cast<uint64_t>(at) + size > m_logCapacity) {
        // Room made ahead, zeros that the flush of this commit records with it.
        const uint64_t wanted =
            std::max<uint64_t>(static_cast<uint64_t>(at) + size + kLogRoom, 2ull * m_logCapacity);
        const uint32_t room = static_cast<uint32_t>(std::min<uint64_t>(wanted, UINT32_MAX));
        written = ZeroLog(m_logCapacity, room);
        if (written) m_logCapacity = room;
    }
    written = written && m_log.WriteAt(at, record.data(), size) == size && m_log.Sync();
    if (!written) {
        // Nothing of a record that did not commit may stay for a replay to take; the log is
        // opened afresh for the next commit (its handle keeps the failure).
        if (ZeroLog(at, std::min(at + size, m_logCapacity))) m_log.Sync();
        m_log.Close();
        return false;
    }
    ++m_sequence;
    m_lastRecordAt = at;
    m_logEnd = at + size;
    return true;
}

bool TUnitScope::WriteWhole(const TString& path, const std::string& bytes, std::string* old,
                            bool* existed) {
    TFile file;
    bool opened =
        file.Open(path, platform::kAccessReadWrite, platform::kOpenExisting, platform::kShareNone);
    const bool made = !opened && file.GetError() == platform::kErrorNotFound;
    if (existed) *existed = opened;
    if (made)
        opened = file.Open(path, platform::kAccessReadWrite, platform::kOpenAlways,
                           platform::kShareNone);
    if (!opened) return false;
    if (made) NoteFolderChanged(path);
    if (!Contains(m_written, path)) m_written.push_back(path);
    // What was there, read through the same handle, for a commit to take back.
    uint32_t length = UINT32_MAX;  // not known
    if (old && !made) {
        length = file.GetLength();
        old->resize(length);
        if (length > 0 && file.ReadAt(0, old->data(), length) != length) return false;
    }
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    return (size == 0 || file.WriteAt(0, bytes.data(), size) == size) &&
           (length == size || file.Truncate(size));
}

bool TUnitScope::ApplyInPlace(StoreFile& file) {
    // The bytes that differ from the base, each run of them in one write (rows written one after
    // another, a tail written again by each insert before it), then the new end.
    bool readable = true;
    const std::vector<TVirtualFile::Changes> changes =
        file.content.ChangedRanges(file.base, readable);
    if (!readable) return false;
    for (const TVirtualFile::Changes& c : changes) {
        const uint32_t n = static_cast<uint32_t>(c.bytes.size());
        if (file.base.WriteAt(c.offset, c.bytes.data(), n) != n) {
            file.partlyWritten = true;
            return false;
        }
    }
    const uint32_t length = file.content.Length();
    // After a write here that failed, the base may hold bytes past its length.
    const uint32_t on = file.partlyWritten ? file.base.GetLength() : file.content.BaseLength();
    file.partlyWritten = true;
    if (on > length && file.base.Truncate(length) != 1) return false;
    file.partlyWritten = false;
    return true;
}

TUnitScope::Applied TUnitScope::Apply(const std::vector<LogEntry>& entries) {
    // The whole files and the renames first, each undone should a later one fail: until they are
    // all in place the commit can still be taken back, as nothing of the tables' files has
    // changed yet.
    struct Before {
        TString path;
        bool existed;
        std::string bytes;
    };
    std::vector<Before> before;
    bool applied = true;
    // The whole files, then the renames: a rename cannot be taken back, so it comes once nothing
    // else can fail.
    std::vector<const LogEntry*> order;
    for (const LogEntry& e : entries)
        if (e.kind == LogEntry::Kind::kWhole) order.push_back(&e);
    for (const LogEntry& e : entries)
        if (e.kind == LogEntry::Kind::kReplace) order.push_back(&e);
    for (const LogEntry* entry : order) {
        const LogEntry& e = *entry;
        if (!applied) break;
        if (e.kind == LogEntry::Kind::kWhole) {
            Before was{e.path, false, std::string()};
            applied = WriteWhole(e.path, e.bytes, &was.bytes, &was.existed);
            before.push_back(std::move(was));
        } else if (e.kind == LogEntry::Kind::kReplace) {
            applied = platform::RenameFile(SystemPath(e.newPath), SystemPath(e.path)) == 0;
            if (applied) {
                auto found = m_files.find(SystemPath(e.path));
                if (found != m_files.end()) found->second->pending = false;
                NoteFolderChanged(e.path);
            }
        }
    }
    if (!applied) {
        // Put back what was written, then take the record out of the log.
        bool undone = true;
        for (auto it = before.rbegin(); it != before.rend(); ++it) {
            if (it->existed) {
                undone = WriteWhole(it->path, it->bytes) && undone;
            } else {
                undone = platform::RemoveFile(SystemPath(it->path)) == 0 && undone;
            }
        }
        undone = undone && !std::any_of(entries.begin(), entries.end(), [&](const LogEntry& e) {
                     // A table already renamed into place cannot be taken back.
                     return e.kind == LogEntry::Kind::kReplace &&
                            !platform::FileExists(SystemPath(e.newPath));
                 });
        // The record's first bytes cleared: it is no commit any more, and nothing follows it.
        if (undone && OpenLog() && ZeroLog(m_lastRecordAt, m_lastRecordAt + 4) && m_log.Sync()) {
            m_logEnd = m_lastRecordAt;
            --m_sequence;
            return Applied::kUndone;
        }
        // The log holds the unit: it is committed, and what is not in place yet is written
        // before the next unit (or by the next start's replay).
        for (const LogEntry& e : entries)
            if (e.kind == LogEntry::Kind::kWhole || e.kind == LogEntry::Kind::kReplace)
                m_unapplied.push_back(e);
        m_needsReplay = true;
    }
    // The tables keep their changes in memory, read from there, until the checkpoint writes them
    // into their files for good.
    return applied ? Applied::kApplied : Applied::kPending;
}

bool TUnitScope::Reapply() {
    std::vector<LogEntry> pending;
    pending.swap(m_unapplied);
    m_needsReplay = false;
    bool applied = true;
    for (const LogEntry& e : pending) {
        if (e.kind == LogEntry::Kind::kWhole) {
            applied = WriteWhole(e.path, e.bytes) && applied;
        } else if (platform::FileExists(SystemPath(e.newPath))) {
            applied =
                platform::RenameFile(SystemPath(e.newPath), SystemPath(e.path)) == 0 && applied;
        }
    }
    if (!applied) {
        m_unapplied = std::move(pending);
        m_needsReplay = true;
    }
    return applied;
}

void TUnitScope::Replay(const LogEntry& e) {
    StoreFile* file = File(e.path, true);
    if (!file) return;
    TVirtualFile& content = file->content;
    switch (e.kind) {
        case LogEntry::Kind::kWrite:
            content.Write(e.offset, e.bytes.data(), static_cast<uint32_t>(e.bytes.size()));
            break;
        case LogEntry::Kind::kInsert:
            content.Insert(e.offset, e.bytes.data(), static_cast<uint32_t>(e.bytes.size()));
            break;
        case LogEntry::Kind::kRemove:
            content.Remove(e.offset, e.count);
            break;
        case LogEntry::Kind::kLength:
            content.SetLength(e.offset);
            break;
        default:
            break;
    }
    ++*file->changes;
}

TUnitScope::Recovery TUnitScope::Recover() {
    Recovery recovery;
    recovery.status = Status::kNothingDone;
    // A rollback journal that an older version of the program left comes first.
    const TString journal = JournalPath(m_database);
    if (PlayBackJournal(journal) != Status::kDone) {
        recovery.name = ForeignFileOfJournal(journal);
        recovery.foreign = !recovery.name.empty();
        return recovery;
    }
    std::string bytes;
    if (!OpenLog() || !ReadLog(bytes)) return recovery;
    LogContents log = ReadLogBytes(bytes);
    if (log.status == LogContents::Status::kForeign) {
        recovery.foreign = true;
        recovery.name = log.foreign;
        return recovery;
    }
    if (log.status == LogContents::Status::kDamaged) {
        recovery.damaged = true;
        return recovery;
    }
    m_sequence = std::max(log.firstSequence, log.lastSequence + 1);
    m_slot = log.headerSlot;
    // The checkpoint below empties the log when it holds a record, and a commit cut short past
    // them goes with it: the next commit writes over it.
    m_logEnd = log.end;
    if (log.units.empty() && log.cutShort) m_logEnd = log.end + 1;
    std::vector<std::pair<TString, const std::string*>> whole;
    for (const std::vector<LogEntry>& unit : log.units) {
        for (const LogEntry& e : unit) {
            if (e.kind == LogEntry::Kind::kWhole) {
                auto at = std::find_if(whole.begin(), whole.end(),
                                       [&](const auto& w) { return w.first.Equals(e.path); });
                if (at == whole.end())
                    whole.emplace_back(e.path, &e.bytes);
                else
                    at->second = &e.bytes;
            } else if (e.kind == LogEntry::Kind::kReplace) {
                // The new file takes the table's place, unless it has already.
                if (platform::FileExists(SystemPath(e.newPath)) &&
                    platform::RenameFile(SystemPath(e.newPath), SystemPath(e.path)) != 0)
                    return recovery;
                m_files.erase(SystemPath(e.path));
                ++m_generation;
                NoteFolderChanged(e.path);
            } else {
                Replay(e);
            }
        }
    }
    for (const auto& [path, content] : whole) {
        if (!WriteWhole(path, *content)) return recovery;
    }
    m_recovered = true;
    recovery.status = Checkpoint();
    // What a crash left of tables written anew (by a checkpoint, or by a replacement that never
    // committed) is no table's any more: the log that could name one is empty now.
    if (recovery.status == Status::kDone) RemoveNewFiles();
    return recovery;
}

void TUnitScope::NoteFolderChanged(const TString& path) {
    const std::string folder = platform::DirectoryOf(SystemPath(path));
    if (std::find(m_changedFolders.begin(), m_changedFolders.end(), folder) ==
        m_changedFolders.end())
        m_changedFolders.push_back(folder);
}

void TUnitScope::RemoveNewFiles() {
    std::vector<platform::DirectoryEntry> entries;
    platform::ListDirectory(SystemPath(StoreDirectory()), entries);
    const std::string table = std::string(".$tab$") + kNewFileTail;
    const std::string side = std::string(".$sid$") + kNewFileTail;
    for (const platform::DirectoryEntry& entry : entries) {
        if (entry.kind != platform::EntryKind::kFile ||
            (entry.name.find(table) == std::string::npos &&
             entry.name.find(side) == std::string::npos))
            continue;
        platform::RemoveFile(SystemPath(StoreDirectory()) + platform::kPathSeparator + entry.name);
    }
}

bool TUnitScope::Materialize(StoreFile& file) {
    TVirtualFile& content = file.content;
    const uint32_t length = content.Length();
    if (!content.Moved()) {
        // Every byte that changed is written where it is; the rest of the file stays.
        if (!ApplyInPlace(file) || !file.base.Sync()) return false;
        content = TVirtualFile(length);
        return true;
    }
    // Bytes moved: the file is written anew beside the old one and takes its name. The old one
    // stays whole until then, so a crash before the rename replays the log over it.
    TString prefix = file.path;
    prefix.Append(kNewFileTail);
    TFile out;
    if (!out.CreateUnique(prefix)) return false;
    const TString made = out.GetName();
    std::vector<char> chunk(std::min(kCopyChunk, std::max<uint32_t>(length, 1)));
    bool written = true;
    for (uint32_t at = 0; written && at < length;) {
        uint32_t want = std::min<uint32_t>(static_cast<uint32_t>(chunk.size()), length - at);
        written = content.Read(file.base, at, chunk.data(), want) == want &&
                  out.Write(chunk.data(), want) == want;
        at += want;
    }
    written = written && out.Sync();
    out.Close();
    // The log says that the new file takes the table's place with every change so far, before
    // it does: a replay after a crash in between renames it (or finds it renamed) and leaves
    // those changes out, never applying them twice.
    LogEntry replaced;
    replaced.kind = LogEntry::Kind::kReplace;
    replaced.path = file.path;
    replaced.newPath = made;
    if (!written || platform::SyncDirectoryOf(SystemPath(made)) != 0 || !Log({replaced})) {
        RemoveFile(made);
        return false;
    }
    // Named in the log now: should the rename fail twice, the new file stays for the replay to
    // rename.
    if (platform::RenameFile(SystemPath(made), SystemPath(file.path)) != 0 &&
        platform::RenameFile(SystemPath(made), SystemPath(file.path)) != 0)
        return false;
    NoteFolderChanged(file.path);
    file.base.Close();
    if (!file.base.Open(file.path, platform::kAccessReadWrite, platform::kOpenExisting,
                        platform::kShareReadWrite))
        return false;
    file.baseId = IdentityOf(file.base);
    file.partlyWritten = false;
    content = TVirtualFile(length);
    return true;
}

Status TUnitScope::Checkpoint() {
    // A store whose log could not be replayed keeps it as it is.
    if (!m_recovered || active || (m_needsReplay && !Reapply())) return Status::kNothingDone;
    bool changed = m_logEnd > kLogRecordsStart || !m_written.empty() || !m_changedFolders.empty();
    for (auto& [key, file] : m_files) changed = changed || file->content.Changed();
    if (!changed) return Status::kDone;
    for (auto& [key, file] : m_files) {
        if (file->content.Changed() && !Materialize(*file)) return Status::kNothingDone;
    }
    for (const TString& path : m_written) {
        TFile file(path, platform::kAccessReadWrite, platform::kOpenExisting,
                   platform::kShareReadWrite);
        if (!file.IsOpen() || !file.Sync()) return Status::kNothingDone;
    }
    // The files made and the names given since the last checkpoint must be on disk before the log
    // that would replay them goes.
    for (const std::string& folder : m_changedFolders)
        if (platform::SyncDirectory(folder) != 0) return Status::kNothingDone;
    // Emptied by one small write: the next number in the other header slot, flushed. The records
    // behind it count no more, and the next commits write over them.
    const int slot = m_slot == 0 ? 1 : 0;
    const std::string header = LogHeader(m_sequence);
    const uint32_t at = static_cast<uint32_t>(slot) * kLogHeaderSlot;
    if (!OpenLog() || m_log.Seek(0, at) != at ||
        m_log.Write(header.data(), static_cast<uint32_t>(header.size())) != header.size() ||
        !m_log.Sync()) {
        m_log.Close();
        return Status::kNothingDone;
    }
    m_slot = slot;
    m_logEnd = kLogRecordsStart;
    m_written.clear();
    m_changedFolders.clear();
    m_needsReplay = false;
    return Status::kDone;
}

bool TUnitScope::CheckpointDue() const {
    if (m_logEnd > kLogLimit + kLogRecordsStart) return true;
    for (const auto& [key, file] : m_files)
        if (file->content.PieceCount() > kPieceLimit) return true;
    return false;
}

UnitScopePtr ScopeOf(const TString& database, bool& made) {
    static std::map<std::string, std::weak_ptr<TUnitScope>> scopes;
    const std::string current = platform::CurrentDirectory();
    const std::string key = current + platform::kPathSeparator + SystemPath(LogPath(database));
    for (auto it = scopes.begin(); it != scopes.end();)
        it = it->second.expired() ? scopes.erase(it) : std::next(it);
    UnitScopePtr scope = scopes[key].lock();
    made = !scope;
    if (made) {
        scope = std::make_shared<TUnitScope>(database);
        scopes[key] = scope;
    }
    return scope;
}
