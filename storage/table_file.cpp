#include "storage/table_file.h"

#include <cstring>
#include <optional>

#include "storage/change_count.h"
#include "storage/unit.h"

namespace {

// What a sequential read brings in at once: a block of the file that holds a few hundred rows.
constexpr uint32_t kReadAhead = 64 * 1024;
// What a tail move reads and writes at once, at least.
constexpr uint32_t kMoveChunk = 64 * 1024;
// An insert or a removal of a store's file with no more than this after it is logged as a write
// of the bytes from there to the end: nothing moves, so the file's changes are written in place
// after the commit (a sale's journal rows going in just before the last ones of the same second)
// instead of waiting in memory for the checkpoint.
constexpr uint32_t kShortTail = 64 * 1024;

// The chunk of a move by n bytes: a whole multiple of n of at least kMoveChunk bytes, so that a
// table's tail moves in whole rows.
uint32_t ChunkFor(uint32_t n) {
    return n * ((kMoveChunk + n - 1) / n);
}

}  // namespace

int TTableFile::Open(const TString& p) {
    Close();
    if (!m_writer.Open(p, platform::kAccessReadWrite, platform::kOpenExisting,
                       platform::kShareReadWrite))
        return 0;
    m_opened = p;
    m_changes = ChangeCountOf(m_writer);
    if (scope && !Store()) return 0;
    return m_reader.Open(p, platform::kAccessReadWrite, platform::kOpenExisting,
                         platform::kShareReadWrite);
}

int TTableFile::Create(const TString& p) {
    Close();
    { TFile empty(p, platform::kAccessReadWrite, platform::kOpenAlways, platform::kShareNone); }
    return Open(p);
}

int TTableFile::Close() {
    if (m_writer.IsOpen()) m_writer.Close();
    if (m_reader.IsOpen()) m_reader.Close();
    // Nothing kept in memory outlives the open file.
    keys.Drop();
    m_changes = std::make_shared<uint64_t>(0);
    m_store = nullptr;
    m_storeGeneration = UINT64_MAX;
    m_ahead.clear();
    m_ahead.shrink_to_fit();
    m_aheadLength = 0;
    m_aheadChanges = UINT64_MAX;
    m_readEnd = UINT64_MAX;
    return 1;
}

StoreFile* TTableFile::Store() {
    if (!scope || !m_writer.IsOpen()) return nullptr;
    if (m_storeGeneration != scope->Generation()) {
        m_store = scope->File(m_opened);
        m_storeGeneration = scope->Generation();
        if (m_store) m_changes = m_store->changes;
    }
    return m_store;
}

uint32_t TTableFile::GetLength() {
    if (StoreFile* file = Store()) return file->content.Length();
    return m_writer.GetLength();
}

uint64_t TTableFile::ChangeCount() {
    Store();
    return *m_changes;
}

uint32_t TTableFile::ReadRaw(uint32_t offset, char* data, uint32_t count) {
    if (StoreFile* file = Store()) return file->content.Read(file->base, offset, data, count);
    return m_writer.ReadAt(offset, data, count);
}

bool TTableFile::AheadHolds(uint64_t offset, uint32_t count) const {
    return m_aheadChanges == *m_changes && offset >= m_aheadOffset &&
           offset + count <= m_aheadOffset + m_aheadLength;
}

int TTableFile::ReadAt(uint32_t offset, uint32_t count, TString& buffer) {
    if (count == 0) return offset <= GetLength() ? 1 : 0;
    ChangeCount();
    bool sequential = offset == m_readEnd;
    m_readEnd = static_cast<uint64_t>(offset) + count;
    if (sequential && count <= kReadAhead && !AheadHolds(offset, count)) {
        m_ahead.resize(kReadAhead);
        m_aheadOffset = offset;
        m_aheadLength = ReadRaw(offset, m_ahead.data(), kReadAhead);
        m_aheadChanges = *m_changes;
    }
    if (AheadHolds(offset, count)) {
        char* to = buffer.Overwrite(count);
        std::memcpy(to, m_ahead.data() + (offset - m_aheadOffset), count);
        buffer.SetLength(count);
        return 1;
    }
    // One positioned read: a short one is what a range past the end gives.
    uint32_t done = ReadRaw(offset, buffer.Overwrite(count), count);
    buffer.SetLength(done);
    return done == count ? 1 : 0;
}

uint32_t TTableFile::ReadBlock(uint32_t offset, char* data, uint32_t count) {
    return ReadRaw(offset, data, count);
}

template <typename Allowed, typename Change>
int TTableFile::Logged(Allowed allowed, Change change) {
    std::optional<TUnit> own;
    if (!scope->active) own.emplace(scope);
    TUnit* unit = scope->active;
    StoreFile* file = Store();
    if (!file || !unit->Touch(file)) return 0;
    if (!allowed(file->content.Length())) return 0;
    std::vector<LogEntry> entries(1);
    // Counted before the content changes: nothing read of it before stands from here on.
    ++*file->changes;
    if (!change(*file, entries)) {
        unit->Fail();
        return 0;
    }
    for (LogEntry& entry : entries) {
        entry.path = file->path;
        unit->Record(std::move(entry));
    }
    return !own || own->Commit() == Status::kDone ? 1 : 0;
}

// A file of no database: changed directly.
template <typename Plan, typename Change>
int TTableFile::Guarded(Plan plan, Change change) {
    if (!m_writer.IsOpen()) return 0;
    uint32_t length = m_writer.GetLength();
    uint32_t from = 0, to = 0;
    if (!plan(length, from, to)) return 0;
    // Counted before the first byte changes: nothing read of the file before stands from here on.
    ++*m_changes;
    return change(length) ? 1 : 0;
}

int TTableFile::WriteAt(uint32_t offset, const TString& bytes) {
    uint32_t n = bytes.Length();
    if (Store()) {
        // The bytes read ahead stay current when this write is the only change since: a run of
        // rows read and written over one by one (a price reset) reads each block once.
        const bool ahead = m_aheadChanges == *m_changes;
        int written = Logged([&](uint32_t length) { return n > 0 && offset <= length; },
                             [&](StoreFile& file, std::vector<LogEntry>& entries) {
                                 LogEntry& entry = entries[0];
                                 entry.kind = LogEntry::Kind::kWrite;
                                 entry.offset = offset;
                                 entry.bytes.assign(bytes.CStr(), n);
                                 return file.content.Write(offset, bytes.CStr(), n);
                             });
        if (written && ahead && offset >= m_aheadOffset &&
            static_cast<uint64_t>(offset) + n <= m_aheadOffset + m_aheadLength) {
            std::memcpy(m_ahead.data() + (offset - m_aheadOffset), bytes.CStr(), n);
            m_aheadChanges = *m_changes;
        }
        return written;
    }
    return Guarded(
        [&](uint32_t, uint32_t& from, uint32_t& to) {
            from = offset;
            to = offset + n;
            return n > 0;
        },
        [&](uint32_t) { return WriteChunk(offset, bytes.CStr(), n); });
}

int TTableFile::Append(const TString& bytes) {
    if (Store())
        return Logged([](uint32_t) { return true; },
                      [&](StoreFile& file, std::vector<LogEntry>& entries) {
                          LogEntry& entry = entries[0];
                          entry.kind = LogEntry::Kind::kWrite;
                          entry.offset = file.content.Length();
                          entry.bytes.assign(bytes.CStr(), bytes.Length());
                          return file.content.Write(entry.offset, bytes.CStr(), bytes.Length());
                      });
    return Guarded(
        [&](uint32_t length, uint32_t& from, uint32_t& to) {
            from = to = length;
            return true;
        },
        [&](uint32_t length) { return WriteChunk(length, bytes.CStr(), bytes.Length()); });
}

int TTableFile::Truncate(uint32_t size) {
    if (Store())
        return Logged([](uint32_t) { return true; },
                      [&](StoreFile& file, std::vector<LogEntry>& entries) {
                          LogEntry& entry = entries[0];
                          entry.kind = LogEntry::Kind::kLength;
                          entry.offset = size;
                          return file.content.SetLength(size);
                      });
    return Guarded(
        [&](uint32_t length, uint32_t& from, uint32_t& to) {
            from = size;
            to = length;
            return true;
        },
        [&](uint32_t) { return m_writer.Truncate(size) == 1; });
}

bool TTableFile::WriteChunk(uint32_t offset, const char* data, uint32_t count) {
    return m_writer.Seek(0, offset) == offset && m_writer.Write(data, count) == count;
}

int TTableFile::InsertAt(uint32_t offset, const TString& bytes) {
    if (Store())
        return Logged([&](uint32_t length) { return offset <= length && bytes.Length() > 0; },
                      [&](StoreFile& file, std::vector<LogEntry>& entries) {
                          LogEntry& entry = entries[0];
                          entry.offset = offset;
                          entry.bytes.assign(bytes.CStr(), bytes.Length());
                          const uint32_t tail = file.content.Length() - offset;
                          if (tail > kShortTail) {
                              entry.kind = LogEntry::Kind::kInsert;
                              return file.content.Insert(offset, bytes.CStr(), bytes.Length());
                          }
                          // The new bytes and the tail after them, written where they go.
                          entry.kind = LogEntry::Kind::kWrite;
                          entry.bytes.resize(bytes.Length() + static_cast<std::size_t>(tail));
                          char* after = entry.bytes.data() + bytes.Length();
                          return file.content.Read(file.base, offset, after, tail) == tail &&
                                 file.content.Write(offset, entry.bytes.data(),
                                                    static_cast<uint32_t>(entry.bytes.size()));
                      });
    return Guarded(
        [&](uint32_t length, uint32_t& from, uint32_t& to) {
            from = offset;
            to = length;
            return offset <= length && bytes.Length() > 0;
        },
        [&](uint32_t length) { return MoveTailUp(offset, bytes, length); });
}

bool TTableFile::MoveTailUp(uint32_t offset, const TString& bytes, uint32_t length) {
    const uint32_t n = bytes.Length();
    const uint32_t chunk = ChunkFor(n);
    m_scratch.resize(chunk);
    // From the end backwards, the reader a chunk ahead of the writer: each chunk is read before
    // the writer overwrites it, and the writer only writes over bytes already read. A failed read
    // or write stops the move at once: the unit puts the file back.
    for (uint32_t end = length; end > offset;) {
        uint32_t want = end - offset < chunk ? end - offset : chunk;
        uint32_t from = end - want;
        if (m_reader.ReadAt(from, m_scratch.data(), want) != want) return false;
        if (!WriteChunk(from + n, m_scratch.data(), want)) return false;
        end = from;
    }
    return WriteChunk(offset, bytes.CStr(), n);
}

int TTableFile::RemoveAt(uint32_t offset, uint32_t count) {
    if (count == 0) return static_cast<uint64_t>(offset) <= GetLength() ? 1 : 0;
    if (Store())
        return Logged(
            [&](uint32_t length) { return static_cast<uint64_t>(offset) + count <= length; },
            [&](StoreFile& file, std::vector<LogEntry>& entries) {
                const uint32_t length = file.content.Length();
                const uint32_t tail = length - offset - count;
                if (tail > kShortTail || tail == 0) {
                    LogEntry& entry = entries[0];
                    entry.kind = LogEntry::Kind::kRemove;
                    entry.offset = offset;
                    entry.count = count;
                    return file.content.Remove(offset, count);
                }
                // The tail written where it goes, then the file cut at its new end.
                LogEntry& moved = entries[0];
                moved.kind = LogEntry::Kind::kWrite;
                moved.offset = offset;
                moved.bytes.resize(tail);
                if (file.content.Read(file.base, offset + count, moved.bytes.data(), tail) != tail)
                    return false;
                LogEntry cut;
                cut.kind = LogEntry::Kind::kLength;
                cut.offset = length - count;
                entries.push_back(std::move(cut));
                return file.content.Write(offset, entries[0].bytes.data(), tail) &&
                       file.content.SetLength(length - count);
            });
    return Guarded(
        [&](uint32_t length, uint32_t& from, uint32_t& to) {
            from = offset;
            to = length;
            return static_cast<uint64_t>(offset) + count <= length;
        },
        [&](uint32_t length) { return MoveTailDown(offset, count, length); });
}

bool TTableFile::MoveTailDown(uint32_t offset, uint32_t count, uint32_t length) {
    const uint32_t chunk = ChunkFor(count);
    m_scratch.resize(chunk);
    // The reader stays `count` bytes ahead of the writer: each chunk is read before any of it is
    // overwritten.
    for (uint32_t from = offset + count, to = offset; from < length;) {
        uint32_t want = length - from < chunk ? length - from : chunk;
        if (m_reader.ReadAt(from, m_scratch.data(), want) != want) return false;
        if (!WriteChunk(to, m_scratch.data(), want)) return false;
        from += want;
        to += want;
    }
    return m_writer.Truncate(length - count) == 1;
}
