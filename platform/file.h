// File: one open file of the file system in use (platform/file_system.h), closed when the object
// goes. Every call returns kErrorNone (0) or a file error code (platform/files.h); nothing is
// buffered here.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files.h"

namespace platform {

class File {
  public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Fails with kErrorAlreadyOpen (the open file is kept). The position starts at 0.
    int Open(const std::string& path, int access, int creation, int share);
    // A new file `prefix` + six random letters and digits (CreateUniqueFile); Path() names it.
    int CreateUnique(const std::string& prefix);
    int Close();
    bool IsOpen() const { return m_handle != kNoFile; }
    const std::string& Path() const { return m_path; }

    // Up to `count` bytes at the position; `done` gets how many (fewer at the end of the file).
    int Read(void* data, uint32_t count, uint32_t& done);
    // The same at `offset`, leaving the position where it was.
    int ReadAt(uint64_t offset, void* data, uint32_t count, uint32_t& done);
    // Everything from the position to the end of the file, appended to `out`.
    int ReadToEnd(std::string& out);
    // Writes `count` bytes at the position; fewer (`done`) only with an error.
    int Write(const void* data, uint32_t count, uint32_t& done);
    // The same, for a caller that needs only whether all of them went.
    int Write(const std::string& bytes);
    // Writes `count` bytes at `offset`, leaving the position where it was.
    int WriteAt(uint64_t offset, const void* data, uint32_t count, uint32_t& done);
    // origin 0: from the start, 1: from the current position.
    int Seek(int origin, int64_t offset, uint32_t& position);
    int Length(uint32_t& length);
    int Identity(uint64_t& device, uint64_t& file);
    // Makes `size` the end of the file and the position.
    int Truncate(uint32_t size);
    int Sync();

  private:
    FileHandle m_handle = kNoFile;
    std::string m_path;
};

}  // namespace platform
