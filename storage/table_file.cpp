#include "storage/table_file.h"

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

int TTableFile::WriteAt(uint32_t offset, const TString& bytes) {
    m_writer.Seek(0, offset);
    return bytes.Length() > 0 && WriteChunk(bytes, bytes.Length()) ? 1 : 0;
}

int TTableFile::Append(const TString& bytes) {
    m_writer.Seek(0, GetLength());
    return WriteChunk(bytes, bytes.Length()) ? 1 : 0;
}

bool TTableFile::WriteChunk(const TString& chunk, uint32_t count) {
    return m_writer.Write(chunk, count) == count;
}

int TTableFile::InsertAt(uint32_t offset, const TString& bytes) {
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
