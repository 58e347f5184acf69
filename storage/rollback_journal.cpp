#include "storage/rollback_journal.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/settings_folder.h"
#include "platform/files.h"
#include "storage/change_count.h"
#include "storage/crc32.h"
#include "storage/file.h"
#include "storage/paths.h"
#include "storage/store_names.h"

namespace {

bool EndsWith(const std::string& text, const char* tail) {
    const std::size_t n = std::strlen(tail);
    return text.size() > n && text.compare(text.size() - n, n, tail) == 0;
}

constexpr char kMagic[4] = {'K', 'J', 'R', '1'};
constexpr char kKeptFileMagic[4] = {'K', 'J', 'K', '1'};
constexpr uint32_t kHeaderSize = 18;  // magic, length, old length, offset, path length
constexpr uint32_t kCrcSize = 4;

void PutNumber(TString& out, uint32_t value, int bytes) {
    char b[4];
    for (int i = 0; i < bytes; ++i) b[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    out.Append(b, static_cast<uint32_t>(bytes));
}

uint32_t GetNumber(const char* p, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return value;
}

struct Record {
    TString path;
    uint32_t oldLength;
    uint32_t offset;
    const char* kept;
    uint32_t keptCount;
    bool keptFile = false;  // a record of a replaced file: `kept` names the file of its old content
    TString keptPath;       // that file's path
};

struct Parsed {
    std::vector<Record> records;  // the complete records at the front, oldest first
    std::string foreign;          // a complete record's name for a file it may not name
};

// Only a table file of the store is replaced by a rename, and only its own second name is ever
// renamed back over it.
bool MayRenameBack(const TString& path, const TString& kept) {
    TString prefix = KeptFilePrefix(path);
    return EndsWith(SystemPath(path), ".$tab$") && kept.Length() > prefix.Length() &&
           std::memcmp(kept.CStr(), prefix.CStr(), prefix.Length()) == 0;
}

// The complete records at the front of the journal, oldest first, up to one that names a file
// the journal may not name.
Parsed ParseRecords(const std::string& bytes) {
    Parsed parsed;
    std::vector<Record>& records = parsed.records;
    std::size_t at = 0;
    while (bytes.size() - at >= kHeaderSize + kCrcSize) {
        const char* p = bytes.data() + at;
        bool keptFile = std::memcmp(p, kKeptFileMagic, sizeof kKeptFileMagic) == 0;
        if (!keptFile && std::memcmp(p, kMagic, sizeof kMagic) != 0) break;
        uint32_t length = GetNumber(p + 4, 4);
        uint32_t pathLength = GetNumber(p + 16, 2);
        if (length < kHeaderSize + pathLength + kCrcSize || length > bytes.size() - at) break;
        if (Crc32(p, length - kCrcSize) != GetNumber(p + length - kCrcSize, 4)) break;
        Record r;
        r.oldLength = GetNumber(p + 8, 4);
        r.offset = GetNumber(p + 12, 4);
        const std::string name(p + kHeaderSize, pathLength);
        r.kept = p + kHeaderSize + pathLength;
        r.keptCount = length - kHeaderSize - pathLength - kCrcSize;
        r.keptFile = keptFile;
        const std::string kept(r.kept, r.keptCount);
        // Complete, and naming a file the journal may not name: the journal is not the store's.
        if (name.find('\0') != std::string::npos || !StorePathOf(name, false, r.path) ||
            (keptFile &&
             (kept.find('\0') != std::string::npos || !StorePathOf(kept, true, r.keptPath) ||
              !MayRenameBack(r.path, r.keptPath)))) {
            parsed.foreign = keptFile && StorePathOf(name, false, r.path) ? kept : name;
            break;
        }
        bool sound = keptFile ? r.oldLength == 0 && r.offset == 0
                              : r.offset <= r.oldLength && r.keptCount <= r.oldLength - r.offset;
        if (!sound) break;
        records.push_back(std::move(r));
        at += length;
    }
    return parsed;
}

bool ReadWhole(TFile& file, std::string& out) {
    TString chunk;
    for (;;) {
        uint32_t got = file.Read(chunk, 1u << 16);
        if (got == 0) return file.GetError() == 0;
        out.append(chunk.CStr(), got);
    }
}

bool PutBack(const Record& r) {
    TFile file(r.path, platform::kAccessReadWrite, platform::kOpenExisting,
               platform::kShareReadWrite);
    if (!file.IsOpen()) return false;
    NoteChangedFile(file);
    if (r.keptCount > 0) {
        TString bytes;
        bytes.Append(r.kept, r.keptCount);
        if (file.Seek(0, r.offset) != r.offset) return false;
        if (file.Write(bytes, r.keptCount) != r.keptCount) return false;
    }
    return file.Truncate(r.oldLength) == 1;
}

// The old content of a replaced file back under its name. A kept file that is not there has
// been renamed back already, or the path was never replaced; one that is the same file as the
// path (the replacement had not happened) only loses its second name.
bool RenameBack(const Record& r) {
    std::string kept = SystemPath(r.keptPath);
    if (!platform::FileExists(kept)) return true;
    if (platform::RenameFile(kept, SystemPath(r.path)) != 0) return false;
    return !platform::FileExists(kept) || platform::RemoveFile(kept) == 0;
}

bool Flush(const TString& path) {
    TFile file(path, platform::kAccessReadWrite, platform::kOpenExisting,
               platform::kShareReadWrite);
    return file.IsOpen() && file.Sync();
}

// A record's head under `magic` for the file named `name` and room for `count` kept bytes;
// where they go.
char* StartRecord(TString& out, const char (&magic)[4], const TString& name, uint32_t oldLength,
                  uint32_t offset, uint32_t count) {
    uint32_t start = out.Length();
    uint32_t length = kHeaderSize + name.Length() + count + kCrcSize;
    out.Reserve(start + length + 1);  // the kept bytes are written in place
    out.Append(magic, sizeof magic);
    PutNumber(out, length, 4);
    PutNumber(out, oldLength, 4);
    PutNumber(out, offset, 4);
    PutNumber(out, name.Length(), 2);
    out.Append(name.CStr(), name.Length());
    uint32_t kept = out.Length();
    out.SetLength(kept + count);
    return out.Buffer() + kept;
}

void AppendCrc(TString& out, uint32_t start) {
    PutNumber(out, Crc32(out.CStr() + start, out.Length() - start), 4);
}

void EncodeRecord(TString& out, const char (&magic)[4], const TString& name, uint32_t oldLength,
                  uint32_t offset, const TString& kept) {
    uint32_t start = out.Length();
    char* to = StartRecord(out, magic, name, oldLength, offset, kept.Length());
    if (kept.Length() > 0) std::memcpy(to, kept.CStr(), kept.Length());
    AppendCrc(out, start);
}

}  // namespace

bool EncodeKeptFileRecord(TString& out, const TString& path, const TString& kept) {
    TString name, keptName;
    if (!StoreNameOf(path, false, name) || !StoreNameOf(kept, true, keptName)) return false;
    EncodeRecord(out, kKeptFileMagic, name, 0, 0, keptName);
    return true;
}

TString KeptFilePrefix(const TString& path) {
    TString prefix = path;
    prefix.Append(kKeptFileTail);
    return prefix;
}

bool EncodeJournalRecord(TString& out, const TString& path, uint32_t oldLength, uint32_t offset,
                         const TString& kept) {
    TString name;
    if (!StoreNameOf(path, false, name)) return false;
    EncodeRecord(out, kMagic, name, oldLength, offset, kept);
    return true;
}

Status PlayBackJournal(const TString& journal) {
    std::string system = SystemPath(journal);
    if (!platform::FileExists(system)) return Status::kDone;
    std::string bytes;
    {
        TFile file(journal, platform::kAccessReadWrite, platform::kOpenExisting,
                   platform::kShareNone);
        if (!file.IsOpen() || !ReadWhole(file, bytes)) return Status::kNothingDone;
    }
    Parsed parsed = ParseRecords(bytes);
    // A journal that names another file is not played back at all: it stays, for the start to
    // report it.
    if (!parsed.foreign.empty()) return Status::kNothingDone;
    const std::vector<Record>& records = parsed.records;
    // Newest first: where a unit changed a range twice, the oldest bytes are written last.
    bool renamed = false;
    for (auto r = records.rbegin(); r != records.rend(); ++r) {
        if (!(r->keptFile ? RenameBack(*r) : PutBack(*r))) return Status::kNothingDone;
        renamed = renamed || r->keptFile;
    }
    std::vector<std::string> flushed;
    for (const Record& r : records) {
        // A file renamed back was flushed before it was replaced.
        if (r.keptFile) continue;
        std::string name = r.path.CStr();
        bool seen = false;
        for (const std::string& f : flushed) seen = seen || f == name;
        if (seen) continue;
        if (!Flush(r.path)) return Status::kNothingDone;
        flushed.push_back(name);
    }
    // The names put back must be on disk before the journal that puts them back goes.
    if (renamed && platform::SyncDirectoryOf(system) != 0) return Status::kNothingDone;
    if (platform::RemoveFile(system) != 0) return Status::kNothingDone;
    platform::SyncDirectoryOf(system);
    return Status::kDone;
}

std::string ForeignFileOfJournal(const TString& journal) {
    std::string bytes;
    TFile file(journal, platform::kAccessRead, platform::kOpenExisting, platform::kShareReadWrite);
    if (!file.IsOpen() || !ReadWhole(file, bytes)) return std::string();
    return ParseRecords(bytes).foreign;
}
