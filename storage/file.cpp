/*
 * Turns the error codes of platform::File, where 0 means success, into results where 0 means
 * failure. Fail records the code and returns 0, so an operation can report and leave in one
 * statement. Opening requires a closed object and the other file operations an open one.
 * RemoveFile and RemoveLeftovers work on paths alone and need no TFile.
 */
#include "storage/file.h"

#include "platform/directories.h"

TFile::TFile(const TString& name, int access, int creation, int share) {
    Open(name, access, creation, share);
    // Set even when Open failed, so the name tells which file was tried; IsOpen tells whether it
    // worked.
    m_name = name;
}

TFile::~TFile() = default;

int TFile::Fail(int code) {
    m_error = code;
    return 0;
}

int TFile::Open(const TString& name, int access, int creation, int share) {
    if (IsOpen()) return Fail(platform::kErrorAlreadyOpen);
    if (int error = m_file.Open(SystemPath(name), access, creation, share)) return Fail(error);
    m_name = name;
    return 1;
}

int TFile::CreateUnique(const TString& prefix) {
    if (IsOpen()) return Fail(platform::kErrorAlreadyOpen);
    if (int error = m_file.CreateUnique(SystemPath(prefix))) return Fail(error);
    // The platform's path includes the random letters, which the prefix lacks. The name is emptied
    // first because Append adds to what is there.
    const std::string& made = m_file.Path();
    m_name = TString();
    m_name.Append(made.data(), static_cast<uint32_t>(made.size()));
    return 1;
}

int TFile::Close() {
    if (!IsOpen()) return Fail(platform::kErrorNotOpen);
    m_file.Close();
    m_error = platform::kErrorNone;
    m_name.Free();
    return 1;
}

uint32_t TFile::Read(TString& buffer, uint32_t count) {
    // A count of 0 is refused with the same code as a closed file, so a caller reading a whole
    // file must skip the call when its length is 0.
    if (!IsOpen() || count == 0) return Fail(platform::kErrorNotOpen);
    buffer.Compact();
    buffer.Reserve(count + 1);
    buffer.Clear();
    uint32_t done = 0;
    if (int error = m_file.Read(buffer.Buffer(), count, done)) {
        buffer.Free();
        return Fail(error);
    }
    // Cuts the buffer to what arrived: asking for 100 bytes with 40 left gives length 40.
    buffer.SetLength(done);
    return done;
}

uint32_t TFile::ReadAt(uint64_t offset, TString& buffer, uint32_t count) {
    if (!IsOpen() || count == 0) {
        buffer.SetLength(0);
        return Fail(platform::kErrorNotOpen);
    }
    // The overload below returns 0 on failure, so the SetLength that trims a short read also
    // empties the buffer after an error.
    uint32_t done = ReadAt(offset, buffer.Overwrite(count), count);
    buffer.SetLength(done);
    return done;
}

uint32_t TFile::ReadAt(uint64_t offset, char* data, uint32_t count) {
    if (!IsOpen() || count == 0) return Fail(platform::kErrorNotOpen);
    uint32_t done = 0;
    if (int error = m_file.ReadAt(offset, data, count, done)) return Fail(error);
    return done;
}

uint32_t TFile::Write(const TString& buffer, uint32_t count) {
    // Checked against the capacity and not the length, so bytes placed directly in reserved room
    // can be written too.
    if (!IsOpen() || count > buffer.Capacity()) return Fail(platform::kErrorNotOpen);
    return Write(buffer.CStr(), count);
}

uint32_t TFile::Write(const char* data, uint32_t count) {
    if (!IsOpen()) return Fail(platform::kErrorNotOpen);
    uint32_t done = 0;
    // The return value of Fail is dropped so that the count of bytes written still reaches the
    // caller. Success therefore means a result equal to the requested count, not merely a nonzero
    // one.
    if (int error = m_file.Write(data, count, done)) Fail(error);
    return done;
}

uint32_t TFile::Seek(int origin, int64_t offset) {
    if (!IsOpen()) return Fail(platform::kErrorNotOpen);
    uint32_t position = 0;
    // A successful seek to the start also returns 0, so the result alone does not tell it from a
    // failure.
    if (int error = m_file.Seek(origin, offset, position)) return Fail(error);
    return position;
}

uint32_t TFile::WriteAt(uint64_t offset, const char* data, uint32_t count) {
    if (!IsOpen()) return Fail(platform::kErrorNotOpen);
    uint32_t done = 0;
    if (int error = m_file.WriteAt(offset, data, count, done)) Fail(error);
    return done;
}

uint32_t TFile::GetLength() {
    if (!IsOpen()) return Fail(platform::kErrorNotOpen);
    uint32_t length = 0;
    // An empty file gives 0 as well, just as a failure does.
    if (int error = m_file.Length(length)) return Fail(error);
    return length;
}

int TFile::GetIdentity(uint64_t& device, uint64_t& file) {
    if (!IsOpen()) return Fail(platform::kErrorNotOpen);
    int error = m_file.Identity(device, file);
    return error ? Fail(error) : 1;
}

int TFile::Truncate(uint32_t size) {
    if (!IsOpen()) return Fail(platform::kErrorNotOpen);
    int error = m_file.Truncate(size);
    return error ? Fail(error) : 1;
}

int TFile::Sync() {
    if (!IsOpen()) return Fail(platform::kErrorNotOpen);
    int error = m_file.Sync();
    return error ? Fail(error) : 1;
}

void RemoveFile(const TString& name) {
    platform::RemoveFile(SystemPath(name));
}

void RemoveLeftovers(const TString& prefix) {
    platform::RemoveLeftovers(SystemPath(prefix));
}
