// TTableFile: a table's data file held open twice, through a writer and a reader, with byte-range
// operations on it. InsertAt and RemoveAt move the tail of the file one chunk at a time through
// two scratch buffers (the reader runs a chunk ahead of the writer), so their cost is
// proportional to the bytes after the offset and no buffer holds the whole file.
//
// Both handles see the same bytes at every moment; nothing is cached per handle. A failure or a
// crash in the middle of InsertAt or RemoveAt leaves the file partly moved; the table store then
// refuses a file whose length is not a whole number of rows.
//
// Every change made through any TTableFile of this process to the same file on the disk counts
// one on that file's change count (ChangeCount). What is kept in memory about a file (the bytes
// that sequential reads are served from, the table store's row keys) is current while the count
// is the one it was taken at; the database's lock keeps other processes from changing the files
// meanwhile.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dbapi/database_api.h"
#include "storage/file.h"
#include "storage/row_keys.h"

// The table store's per-table handle: a recordset owns it while its table is open.
class TTableFile : public ITableHandle {
  public:
    TTableFile() = default;
    ~TTableFile() override { Close(); }
    TTableFile(const TTableFile&) = delete;
    TTableFile& operator=(const TTableFile&) = delete;

    // Opens the writer, then the reader (read and write, existing file, shared). 1 only if both
    // opened; the writer stays open when only the reader failed.
    int Open(const TString& path);
    // Makes an empty file if there is none, then Open.
    int Create(const TString& path);
    int Close();
    uint32_t GetLength() { return m_writer.GetLength(); }
    // The changes made to the open file through this process's table files (any number before
    // the file is open): it grows with every call below that may change the file.
    uint64_t ChangeCount() const { return *m_changes; }

    // 0 when offset + count passes the end of the file (the buffer then holds what the file has
    // from offset on). The writer's position is not moved. A read that starts where the one
    // before it ended is served from a block of the file read ahead in one call.
    int ReadAt(uint32_t offset, uint32_t count, TString& buffer);
    // Up to `count` bytes at offset into `data`, fewer at the end of the file; the number read.
    uint32_t ReadBlock(uint32_t offset, char* data, uint32_t count);
    // Writes all of `bytes` at offset (growing the file past its end); 1 only if all were written.
    int WriteAt(uint32_t offset, const TString& bytes);
    // 1 only if all bytes were written at the end.
    int Append(const TString& bytes);
    // Everything from offset on moves up by the length of `bytes`. 0 when offset passes the end,
    // bytes is empty, or a write fell short.
    int InsertAt(uint32_t offset, const TString& bytes);
    // Everything after the range moves down. 0 when the range passes the end or a write fell short.
    int RemoveAt(uint32_t offset, uint32_t count);
    // Makes `size` the end of the file.
    int Truncate(uint32_t size);

    // These belong to the table store, which sets and uses them; the byte-range operations above
    // do not touch them.
    TString path;
    TString rowBuffer;
    int16_t columnCount = -1;
    int32_t rowPosition = 0;  // byte offset of the table's current row
    TRowKeys keys;            // the rows' keys while they are current (ChangeCount)

  private:
    // Writes the first `count` bytes of `chunk` through the writer; false if it fell short.
    bool WriteChunk(const TString& chunk, uint32_t count);
    // Counts a change of the file; every call that may change it does this first.
    void NoteChange() { ++*m_changes; }
    // Whether the bytes read ahead are current and hold the range.
    bool AheadHolds(uint64_t offset, uint32_t count) const;

    // Shared by every table file of this process open on the same file.
    std::shared_ptr<uint64_t> m_changes = std::make_shared<uint64_t>(0);
    // The bytes read ahead for sequential reads: file bytes from m_aheadOffset on, as they were
    // at change count m_aheadChanges.
    std::vector<char> m_ahead;
    uint32_t m_aheadLength = 0;
    uint64_t m_aheadOffset = 0;
    uint64_t m_aheadChanges = UINT64_MAX;
    uint64_t m_readEnd = UINT64_MAX;  // where the last ReadAt ended

    TString m_scratch1;
    TString m_scratch2;
    TFile m_writer;
    TFile m_reader;
};
