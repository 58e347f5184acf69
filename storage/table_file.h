// TTableFile: a table's data file held open twice, through a writer and a reader, with byte-range
// operations on it. InsertAt and RemoveAt move the tail of the file in large chunks (whole
// multiples of the bytes inserted or removed: whole rows for the table store) through a scratch
// buffer, the reader always a chunk ahead of the writer, so their cost is proportional to the
// bytes after the offset and no buffer holds the whole file.
//
// Both handles see the same bytes at every moment; nothing is cached per handle.
//
// A file of a database (`scope` set) is the store's (storage/store_state.h): its reads and its
// changes (WriteAt, Append, InsertAt, RemoveAt, Truncate) go to its content in memory over the
// file on the disk, inside a unit of work (storage/unit.h) -- the one running on the store, or one
// of its own that is committed before the call returns -- which logs them; nothing of the file on
// the disk changes until a checkpoint, and an insert or a removal moves no bytes of it. A change
// that fails leaves the content as it was and returns 0. An insert or a removal with a short tail
// after it is logged and made as a write of that tail where it goes (and a cut of the end), so that
// nothing moves. A file of no database (no scope) is read
// and written directly: a failure leaves it partly moved.
//
// Every change made to a file, through any TTableFile of this process, counts one on that file's
// change count (ChangeCount; storage/change_count.h for a file of no database). What is kept in
// memory about a file (the bytes that sequential reads are served from, the table store's row
// keys) is current while the count is the one it was taken at; the database's lock keeps other
// processes from changing the files meanwhile.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dbapi/database_api.h"
#include "storage/file.h"
#include "storage/row_keys.h"
#include "storage/store_state.h"
#include "storage/unit.h"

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
    uint32_t GetLength();
    // The changes made to the open file (any number before the file is open): it grows with every
    // call below that changes the file.
    uint64_t ChangeCount();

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
    // bytes is empty, or a write failed.
    int InsertAt(uint32_t offset, const TString& bytes);
    // Everything after the range moves down. 0 when the range passes the end or a write failed.
    int RemoveAt(uint32_t offset, uint32_t count);
    // Makes `size` the end of the file.
    int Truncate(uint32_t size);

    // These belong to the table store, which sets and uses them; the byte-range operations above
    // do not touch them.
    TString path;
    TString rowBuffer;
    int16_t columnCount = -1;
    int32_t rowPosition = 0;  // byte offset of the table's current row
    // The units of the database whose journal guards this file's changes; null for a file of none.
    UnitScopePtr scope;
    TRowKeys keys;  // the rows' keys while they are current (ChangeCount)

  private:
    // The store's file of this table (null for a file of no database), looked up again once the
    // store has replaced a table.
    StoreFile* Store();
    // A change of a store's file inside a unit: `allowed(length)` says whether it may be made,
    // `change(file, entries)` makes it on the content and fills the log's entries (one given).
    template <typename Allowed, typename Change>
    int Logged(Allowed allowed, Change change);
    // Reads from the content of a store's file, or from the file itself.
    uint32_t ReadRaw(uint32_t offset, char* data, uint32_t count);
    // Makes a change of a file of no database: `plan(length, from, to)` is asked, with the file's
    // length, whether the change may be made (false: 0, nothing changed) and which bytes it
    // overwrites, [from, to); `change(length)` then makes it and returns whether every write
    // succeeded.
    template <typename Plan, typename Change>
    int Guarded(Plan plan, Change change);
    // Writes `count` bytes of `data` at `offset` through the writer; false if it fell short.
    bool WriteChunk(uint32_t offset, const char* data, uint32_t count);
    bool MoveTailUp(uint32_t offset, const TString& bytes, uint32_t length);
    bool MoveTailDown(uint32_t offset, uint32_t count, uint32_t length);
    // Whether the bytes read ahead are current and hold the range.
    bool AheadHolds(uint64_t offset, uint32_t count) const;

    std::vector<char> m_scratch;  // one chunk of a tail move
    TString m_opened;             // the path the file was opened by
    StoreFile* m_store = nullptr;
    uint64_t m_storeGeneration = UINT64_MAX;
    TFile m_writer;
    TFile m_reader;
    // Shared by every table file of this process open on the same file.
    std::shared_ptr<uint64_t> m_changes = std::make_shared<uint64_t>(0);
    // The bytes read ahead for sequential reads: file bytes from m_aheadOffset on, as they were
    // at change count m_aheadChanges.
    std::vector<char> m_ahead;
    uint32_t m_aheadLength = 0;
    uint64_t m_aheadOffset = 0;
    uint64_t m_aheadChanges = UINT64_MAX;
    uint64_t m_readEnd = UINT64_MAX;  // where the last ReadAt ended
};
