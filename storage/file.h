// TFile: one open operating-system file, read into and written from a TString used as a byte
// buffer. Nothing is buffered here: every read and write goes to the operating system at once.
//
// Operations return 1 (or a byte count) on success and 0 on failure; a failure also records its
// code in the error field: one of platform::FileError (platform/files.h), kErrorNone while no
// failure has been recorded since the last close.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/system_path.h"
#include "foundation/tstring.h"
#include "platform/file.h"
#include "platform/files.h"

class TFile {
  public:
    TFile() = default;
    TFile(const TString& name, int access, int creation, int share);
    virtual ~TFile();
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    // Fails with kErrorAlreadyOpen (the open file is kept). The position starts at 0.
    int Open(const TString& name, int access, int creation, int share);
    // Makes and opens a new file named `prefix` and six random letters (read and write, held
    // exclusively, mode 0600); never an existing file or a link. GetName() then gives its name.
    int CreateUnique(const TString& prefix);
    // Fails with kErrorNotOpen when not open; success clears the error and the name.
    int Close();
    bool IsOpen() const { return m_file.IsOpen(); }
    // Reads up to `count` bytes at the position into `buffer`, which then holds exactly the bytes
    // read. 0 at the end of the file (not an error); a failure releases the buffer.
    uint32_t Read(TString& buffer, uint32_t count);
    // Reads up to `count` bytes at `offset` without moving the position; `buffer` then holds
    // exactly the bytes read (fewer at the end of the file). 0 with the error recorded on a
    // failure, when not open or when count is 0; a failure leaves the buffer empty.
    uint32_t ReadAt(uint64_t offset, TString& buffer, uint32_t count);
    // The same into `count` bytes at `data`.
    uint32_t ReadAt(uint64_t offset, char* data, uint32_t count);
    // Writes the first `count` bytes of `buffer`; fails with kErrorNotOpen when count exceeds its
    // capacity.
    uint32_t Write(const TString& buffer, uint32_t count);
    // The same from `count` bytes at `data`.
    uint32_t Write(const char* data, uint32_t count);
    // The same at `offset`, leaving the position where it was.
    uint32_t WriteAt(uint64_t offset, const char* data, uint32_t count);
    // origin 0 from the start, 1 from the current position; returns the new position (0 on
    // failure).
    uint32_t Seek(int origin, int64_t offset);
    uint32_t GetLength();
    // The identity of the open file on the disk (platform::FileIdentity); 0 on failure.
    int GetIdentity(uint64_t& device, uint64_t& file);
    // Position to `size` and make it the end of the file.
    int Truncate(uint32_t size);
    // Flushes the file to the disk.
    int Sync();
    int GetError() const { return m_error; }
    const TString& GetName() const { return m_name; }

  private:
    int Fail(int code);

    platform::File m_file;
    int32_t m_error = platform::kErrorNone;
    TString m_name;
};

// Deletes a file even when it is read-only. A missing file is not an error anybody sees.
void RemoveFile(const TString& name);
// Removes the files whose names begin with `prefix` (a path and the start of a name): temporary
// files that a save stopped by a crash left behind.
void RemoveLeftovers(const TString& prefix);
