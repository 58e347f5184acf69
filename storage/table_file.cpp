#include "storage/table_file.h"

#include <optional>

#include "storage/unit.h"

int TTableFile::Open(const TString& p) {
    if (m_writer.IsOpen()) m_writer.Close();
    if (m_reader.IsOpen()) m_reader.Close();
    if (!m_writer.Open(p, platform::kAccessReadWrite, platform::kOpenExisting,
                       platform::kShareReadWrite))
        return 0;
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
    return 1;
}

int TTableFile::ReadAt(uint32_t offset, uint32_t count, TString& buffer) {
    if (static_cast<uint64_t>(offset) + count > GetLength()) return 0;
    m_writer.Seek(0, offset);
    m_writer.Read(buffer, count);
    return 1;
}

template <typename Plan, typename Change>
int TTableFile::Guarded(Plan plan, Change change) {
    if (!m_writer.IsOpen()) return 0;
    std::optional<TUnit> own;
    if (!TUnit::Active() && database.Length() > 0) own.emplace(database);
    TUnit* unit = TUnit::Active();
    // The length is read only now: making the unit may have played back a journal left behind.
    uint32_t length = GetLength();
    uint32_t from = 0, to = 0;
    if (!plan(length, from, to)) return 0;
    if (unit) {
        if (from > length) from = length;
        if (to > length) to = length;
        TString kept;
        if (to > from && (!ReadAt(from, to - from, kept) || kept.Length() != to - from)) {
            unit->Fail();
            return 0;
        }
        if (!unit->Keep(m_writer.GetName(), length, from, kept)) return 0;
    }
    if (!change(length)) {
        if (unit) unit->Fail();
        return 0;
    }
    return own ? own->Commit() : 1;
}

int TTableFile::WriteAt(uint32_t offset, const TString& bytes) {
    uint32_t n = bytes.Length();
    return Guarded(
        [&](uint32_t, uint32_t& from, uint32_t& to) {
            from = offset;
            to = offset + n;
            return n > 0;
        },
        [&](uint32_t) { return m_writer.Seek(0, offset) == offset && WriteChunk(bytes, n); });
}

int TTableFile::Append(const TString& bytes) {
    return Guarded(
        [&](uint32_t length, uint32_t& from, uint32_t& to) {
            from = to = length;
            return true;
        },
        [&](uint32_t length) {
            return m_writer.Seek(0, length) == length && WriteChunk(bytes, bytes.Length());
        });
}

int TTableFile::Truncate(uint32_t size) {
    return Guarded(
        [&](uint32_t length, uint32_t& from, uint32_t& to) {
            from = size;
            to = length;
            return true;
        },
        [&](uint32_t) { return m_writer.Truncate(size) == 1; });
}

bool TTableFile::WriteChunk(const TString& chunk, uint32_t count) {
    return m_writer.Write(chunk, count) == count;
}

int TTableFile::InsertAt(uint32_t offset, const TString& bytes) {
    return Guarded(
        [&](uint32_t length, uint32_t& from, uint32_t& to) {
            from = offset;
            to = length;
            return offset <= length && bytes.Length() > 0;
        },
        [&](uint32_t length) { return MoveTailUp(offset, bytes, length); });
}

bool TTableFile::MoveTailUp(uint32_t offset, const TString& bytes, uint32_t length) {
    m_writer.Seek(0, offset);
    m_reader.Seek(0, offset);
    uint32_t n = bytes.Length();
    // The reader stops at the old end of the file: past it lie bytes the writer has just moved
    // there, and reading those would chase the writer for ever when the tail is not a whole
    // number of chunks.
    uint32_t unread = length - offset;
    auto readChunk = [&](TString& chunk) {
        uint32_t want = unread < n ? unread : n;
        uint32_t got = want ? m_reader.Read(chunk, want) : 0;
        unread -= got;
        return got;
    };
    // A failed write stops the move at once: the unit puts the file back.
    uint32_t d = readChunk(m_scratch1);
    if (!WriteChunk(bytes, n)) return false;
    m_reader.Seek(0, static_cast<int64_t>(offset) + n);
    while (d > 0) {
        uint32_t e = readChunk(m_scratch2);
        if (!WriteChunk(m_scratch1, d)) return false;
        if (e == 0) break;
        d = readChunk(m_scratch1);
        if (!WriteChunk(m_scratch2, e)) return false;
    }
    return m_writer.Truncate(length + n) == 1;
}

int TTableFile::RemoveAt(uint32_t offset, uint32_t count) {
    if (count == 0) return static_cast<uint64_t>(offset) <= GetLength() ? 1 : 0;
    return Guarded(
        [&](uint32_t length, uint32_t& from, uint32_t& to) {
            from = offset;
            to = length;
            return static_cast<uint64_t>(offset) + count <= length;
        },
        [&](uint32_t length) { return MoveTailDown(offset, count, length); });
}

bool TTableFile::MoveTailDown(uint32_t offset, uint32_t count, uint32_t length) {
    m_writer.Seek(0, offset);
    m_reader.Seek(0, static_cast<int64_t>(offset) + count);
    if (count > 0) {
        for (;;) {
            uint32_t got = m_reader.Read(m_scratch1, count);
            if (got == 0) break;
            if (!WriteChunk(m_scratch1, got)) return false;
        }
    }
    m_reader.Seek(0, 0);
    return m_writer.Truncate(length - count) == 1;
}
