#include "storage/table_file.h"

#include <cstring>
#include <map>
#include <utility>

namespace {

// What a sequential read brings in at once: a block of the file that holds a few hundred rows.
constexpr uint32_t kReadAhead = 64 * 1024;

// The change count of each file that a table file of this process has open, by the file's
// identity on the disk; an entry lives as long as a table file holds it.
std::shared_ptr<uint64_t> ChangeCountOf(TFile& file) {
    static std::map<std::pair<uint64_t, uint64_t>, std::weak_ptr<uint64_t>> counts;
    std::pair<uint64_t, uint64_t> identity;
    if (!file.GetIdentity(identity.first, identity.second)) return std::make_shared<uint64_t>(0);
    for (auto it = counts.begin(); it != counts.end();) {
        it = it->second.expired() ? counts.erase(it) : std::next(it);
    }
    std::weak_ptr<uint64_t>& entry = counts[identity];
    std::shared_ptr<uint64_t> count = entry.lock();
    if (!count) {
        count = std::make_shared<uint64_t>(0);
        entry = count;
    }
    return count;
}

}  // namespace

int TTableFile::Open(const TString& p) {
    Close();
    if (!m_writer.Open(p, platform::kAccessReadWrite, platform::kOpenExisting,
                       platform::kShareReadWrite))
        return 0;
    m_changes = ChangeCountOf(m_writer);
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
    m_ahead.clear();
    m_ahead.shrink_to_fit();
    m_aheadLength = 0;
    m_aheadChanges = UINT64_MAX;
    m_readEnd = UINT64_MAX;
    return 1;
}

bool TTableFile::AheadHolds(uint64_t offset, uint32_t count) const {
    return m_aheadChanges == ChangeCount() && offset >= m_aheadOffset &&
           offset + count <= m_aheadOffset + m_aheadLength;
}

int TTableFile::ReadAt(uint32_t offset, uint32_t count, TString& buffer) {
    if (count == 0) return offset <= GetLength() ? 1 : 0;
    bool sequential = offset == m_readEnd;
    m_readEnd = static_cast<uint64_t>(offset) + count;
    if (sequential && count <= kReadAhead && !AheadHolds(offset, count)) {
        m_ahead.resize(kReadAhead);
        m_aheadOffset = offset;
        m_aheadLength = m_writer.ReadAt(offset, m_ahead.data(), kReadAhead);
        m_aheadChanges = ChangeCount();
    }
    if (AheadHolds(offset, count)) {
        char* to = buffer.Overwrite(count);
        std::memcpy(to, m_ahead.data() + (offset - m_aheadOffset), count);
        buffer.SetLength(count);
        return 1;
    }
    // One positioned read: a short one is what a range past the end gives.
    return m_writer.ReadAt(offset, buffer, count) == count ? 1 : 0;
}

uint32_t TTableFile::ReadBlock(uint32_t offset, char* data, uint32_t count) {
    return m_writer.ReadAt(offset, data, count);
}

int TTableFile::WriteAt(uint32_t offset, const TString& bytes) {
    NoteChange();
    m_writer.Seek(0, offset);
    return bytes.Length() > 0 && WriteChunk(bytes, bytes.Length()) ? 1 : 0;
}

int TTableFile::Append(const TString& bytes) {
    NoteChange();
    m_writer.Seek(0, GetLength());
    return WriteChunk(bytes, bytes.Length()) ? 1 : 0;
}

bool TTableFile::WriteChunk(const TString& chunk, uint32_t count) {
    return m_writer.Write(chunk, count) == count;
}

int TTableFile::InsertAt(uint32_t offset, const TString& bytes) {
    NoteChange();
    uint32_t length = GetLength();
    if (length < offset) return 0;
    m_writer.Seek(0, offset);
    m_reader.Seek(0, offset);
    uint32_t n = bytes.Length();
    if (n == 0) return 0;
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
    bool whole = true;
    uint32_t d = readChunk(m_scratch1);
    whole &= WriteChunk(bytes, n);
    m_reader.Seek(0, static_cast<int64_t>(offset) + n);
    while (d > 0) {
        uint32_t e = readChunk(m_scratch2);
        whole &= WriteChunk(m_scratch1, d);
        if (e == 0) break;
        d = readChunk(m_scratch1);
        whole &= WriteChunk(m_scratch2, e);
    }
    m_writer.Truncate(length + n);
    return whole ? 1 : 0;
}

int TTableFile::RemoveAt(uint32_t offset, uint32_t count) {
    NoteChange();
    uint32_t length = GetLength();
    if (length < static_cast<uint64_t>(offset) + count) return 0;
    m_writer.Seek(0, offset);
    m_reader.Seek(0, static_cast<int64_t>(offset) + count);
    bool whole = true;
    if (count > 0) {
        for (;;) {
            uint32_t got = m_reader.Read(m_scratch1, count);
            if (got == 0) break;
            whole &= WriteChunk(m_scratch1, got);
        }
    }
    m_reader.Seek(0, 0);
    m_writer.Truncate(length - count);
    return whole ? 1 : 0;
}

int TTableFile::Truncate(uint32_t size) {
    NoteChange();
    return m_writer.Truncate(size);
}
