#include "storage/file.h"

#include <vector>

#include "platform/directories.h"

TFile::TFile(const TString& name, int access, int creation, int share) {
    Open(name, access, creation, share);
    m_name = name;
}

TFile::~TFile() {
    if (IsOpen()) Close();
}

int TFile::Fail(int code) {
    m_error = code;
    return 0;
}

int TFile::Open(const TString& name, int access, int creation, int share) {
    if (IsOpen()) return Fail(platform::kErrorAlreadyOpen);
    platform::FileHandle handle;
    int error = platform::OpenFile(SystemPath(name), access, creation, share, handle);
    if (error) return Fail(error);
    m_handle = handle;
    m_name = name;
    return 1;
}

int TFile::CreateUnique(const TString& prefix) {
    if (IsOpen()) return Fail(platform::kErrorAlreadyOpen);
    platform::FileHandle handle;
    std::string made;
    int error = platform::CreateUniqueFile(SystemPath(prefix), handle, made);
    if (error) return Fail(error);
    m_handle = handle;
    m_name = TString();
    m_name.Append(made.data(), static_cast<uint32_t>(made.size()));
    return 1;
}

int TFile::Close() {
    if (!IsOpen()) return Fail(platform::kErrorNotOpen);
    platform::CloseFile(m_handle);
    m_handle = platform::kNoFile;
    m_error = platform::kErrorNone;
    m_name.Free();
    return 1;
}

uint32_t TFile::Read(TString& buffer, uint32_t count) {
    if (!IsOpen() || count == 0) return Fail(platform::kErrorNotOpen);
    buffer.Compact();
    buffer.Reserve(count + 1);
    buffer.Clear();
    uint32_t done = 0;
    int error = platform::ReadFile(m_handle, buffer.Buffer(), count, done);
    if (error) {
        buffer.Free();
        return Fail(error);
    }
    buffer.SetLength(done);
    return done;
}

uint32_t TFile::ReadAt(uint64_t offset, TString& buffer, uint32_t count) {
    if (!IsOpen() || count == 0) {
        buffer.SetLength(0);
        return Fail(platform::kErrorNotOpen);
    }
    uint32_t done = ReadAt(offset, buffer.Overwrite(count), count);
    buffer.SetLength(done);
    return done;
}

uint32_t TFile::ReadAt(uint64_t offset, char* data, uint32_t count) {
    if (!IsOpen() || count == 0) return Fail(platform::kErrorNotOpen);
    uint32_t done = 0;
    int error = platform::ReadFileAt(m_handle, offset, data, count, done);
    if (error) return Fail(error);
    return done;
}

uint32_t TFile::Write(const TString& buffer, uint32_t count) {
    if (!IsOpen() || count > buffer.Capacity()) return Fail(platform::kErrorNotOpen);
    return Write(buffer.CStr(), count);
}

uint32_t TFile::Write(const char* data, uint32_t count) {
    if (!IsOpen()) return Fail(platform::kErrorNotOpen);
    if (count == 0) return 0;
    uint32_t done = 0;
    int error = platform::WriteFile(m_handle, data, count, done);
    if (error) Fail(error);
    return done;
}

uint32_t TFile::Seek(int origin, int64_t offset) {
    if (!IsOpen()) return Fail(platform::kErrorNotOpen);
    uint32_t position = 0;
    int error = platform::SeekFile(m_handle, origin, offset, position);
    if (error) return Fail(error);
    return position;
}

uint32_t TFile::GetLength() {
    if (!IsOpen()) return Fail(platform::kErrorNotOpen);
    uint32_t length = 0;
    int error = platform::FileLength(m_handle, length);
    if (error) return Fail(error);
    return length;
}

int TFile::GetIdentity(uint64_t& device, uint64_t& file) {
    if (!IsOpen()) return Fail(platform::kErrorNotOpen);
    int error = platform::FileIdentity(m_handle, device, file);
    return error ? Fail(error) : 1;
}

int TFile::Truncate(uint32_t size) {
    if (!IsOpen()) return Fail(platform::kErrorNotOpen);
    int error = platform::TruncateFile(m_handle, size);
    return error ? Fail(error) : 1;
}

int TFile::Sync() {
    if (!IsOpen()) return Fail(platform::kErrorNotOpen);
    int error = platform::SyncFile(m_handle);
    return error ? Fail(error) : 1;
}

void RemoveFile(const TString& name) {
    platform::RemoveFile(SystemPath(name));
}

void RemoveLeftovers(const TString& prefix) {
    std::string path = SystemPath(prefix);
    std::string::size_type slash = path.rfind(platform::kPathSeparator);
    std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    std::string start = slash == std::string::npos ? path : path.substr(slash + 1);
    std::vector<platform::DirectoryEntry> entries;
    if (platform::ListDirectory(dir, entries) != 0) return;
    for (const platform::DirectoryEntry& entry : entries) {
        if (entry.name.compare(0, start.size(), start) == 0)
            platform::RemoveFile(dir + platform::kPathSeparator + entry.name);
    }
}

std::string SystemPath(const TString& name) {
    return std::string(name.CStr(), name.Length());
}
