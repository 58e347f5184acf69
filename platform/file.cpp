/*
 * Owns one file handle and guards the operations on it: on a closed object they set their results
 * to zero and return kErrorNotOpen, otherwise they go on to the platform function that takes the
 * handle. Open and CreateUnique set handle and path together and Close empties both, so the object
 * can be used again.
 */
#include "platform/file.h"

namespace platform {

File::~File() {
    // An error from this close is lost; a caller that needs it calls Close itself.
    if (IsOpen()) Close();
}

int File::Open(const std::string& path, int access, int creation, int share) {
    if (IsOpen()) return kErrorAlreadyOpen;
    // The handle goes to a local first, so a failed open leaves the object closed and ready for
    // another try.
    FileHandle handle = kNoFile;
    if (int error = OpenFile(path, access, creation, share, handle)) return error;
    m_handle = handle;
    m_path = path;
    return kErrorNone;
}

int File::CreateUnique(const std::string& prefix) {
    if (IsOpen()) return kErrorAlreadyOpen;
    FileHandle handle = kNoFile;
    std::string made;
    if (int error = CreateUniqueFile(prefix, handle, made)) return error;
    m_handle = handle;
    m_path = made;
    return kErrorNone;
}

int File::Close() {
    if (!IsOpen()) return kErrorNotOpen;
    int error = CloseFile(m_handle);
    // Given up even when CloseFile fails, so the destructor does not close the same handle twice.
    // Path() is empty from here on.
    m_handle = kNoFile;
    m_path.clear();
    return error;
}

int File::Read(void* data, uint32_t count, uint32_t& done) {
    done = 0;
    if (!IsOpen()) return kErrorNotOpen;
    return ReadFile(m_handle, data, count, done);
}

int File::ReadAt(uint64_t offset, void* data, uint32_t count, uint32_t& done) {
    done = 0;
    if (!IsOpen()) return kErrorNotOpen;
    return ReadFileAt(m_handle, offset, data, count, done);
}

int File::ReadToEnd(std::string& out) {
    constexpr uint32_t kChunk = 1u << 16;
    for (;;) {
        // A short read does not end the loop, a read of 0 bytes does: 100000 bytes may come as
        // 65536, 34464 and 0. What was read before an error stays in the string.
        std::size_t at = out.size();
        out.resize(at + kChunk);
        uint32_t done = 0;
        int error = Read(out.data() + at, kChunk, done);
        out.resize(at + done);
        if (error || done == 0) return error;
    }
}

int File::Write(const void* data, uint32_t count, uint32_t& done) {
    done = 0;
    if (!IsOpen()) return kErrorNotOpen;
    if (count == 0) return kErrorNone;
    return WriteFile(m_handle, data, count, done);
}

int File::WriteAt(uint64_t offset, const void* data, uint32_t count, uint32_t& done) {
    done = 0;
    if (!IsOpen()) return kErrorNotOpen;
    if (count == 0) return kErrorNone;
    return WriteFileAt(m_handle, offset, data, count, done);
}

int File::Write(const std::string& bytes) {
    uint32_t done = 0;
    return Write(bytes.data(), static_cast<uint32_t>(bytes.size()), done);
}

int File::Seek(int origin, int64_t offset, uint32_t& position) {
    position = 0;
    if (!IsOpen()) return kErrorNotOpen;
    return SeekFile(m_handle, origin, offset, position);
}

int File::Length(uint32_t& length) {
    length = 0;
    if (!IsOpen()) return kErrorNotOpen;
    return FileLength(m_handle, length);
}

int File::Identity(uint64_t& device, uint64_t& file) {
    device = file = 0;
    if (!IsOpen()) return kErrorNotOpen;
    return FileIdentity(m_handle, device, file);
}

int File::Truncate(uint32_t size) {
    if (!IsOpen()) return kErrorNotOpen;
    return TruncateFile(m_handle, size);
}

int File::Sync() {
    if (!IsOpen()) return kErrorNotOpen;
    return SyncFile(m_handle);
}

}  // namespace platform
