#include "storage/rollback_journal.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/settings_folder.h"
#include "platform/files.h"
#include "storage/change_count.h"
#include "storage/file.h"
#include "storage/paths.h"

namespace {

constexpr char kMagic[4] = {'K', 'J', 'R', '1'};
constexpr char kKeptFileMagic[4] = {'K', 'J', 'K', '1'};
constexpr const char* kKeptFileTail = ".old-";
constexpr uint32_t kHeaderSize = 18;  // magic, length, old length, offset, path length
constexpr uint32_t kCrcSize = 4;

// CRC-32 (the polynomial of zip and PNG), eight bytes a step: a journal record can hold a
// whole table, and the check must not cost more than writing it.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

constexpr CrcTables MakeCrcTables() {
    CrcTables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i) {
        for (int s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    }
    return t;
}
constexpr CrcTables kCrc = MakeCrcTables();

uint32_t Crc32(const char* data, std::size_t n) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    uint32_t c = 0xFFFFFFFFu;
    for (; n >= 8; n -= 8, p += 8) {
        uint32_t low = c ^ (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
        c = kCrc[7][low & 0xFF] ^ kCrc[6][(low >> 8) & 0xFF] ^ kCrc[5][(low >> 16) & 0xFF] ^
            kCrc[4][low >> 24] ^ kCrc[3][p[4]] ^ kCrc[2][p[5]] ^ kCrc[1][p[6]] ^ kCrc[0][p[7]];
    }
    for (; n > 0; --n, ++p) c = kCrc[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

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

// A record names its file by the folder it lies in and its name there, never by a whole path:
// moving the program or the store elsewhere moves what the journal puts back with them.
constexpr std::string_view kStoreRoot = "store:";
constexpr std::string_view kSettingsRoot = "settings:";

bool EndsWith(const std::string& text, std::string_view tail) {
    return text.size() > tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The files of the store that a journal writes back: the catalogue, a table, a side file, and
// (for a rename back) a table's second name.
bool StoreFileName(const std::string& name, bool kept) {
    if (!IsPlainName(TString(name.c_str()))) return false;
    if (kept) return name.find(std::string(".$tab$") + kKeptFileTail) != std::string::npos;
    return EndsWith(name, ".$tab$") || EndsWith(name, ".$db$") || EndsWith(name, ".$sid$");
}

// A settings file of the program: a plain name in its settings folder.
bool SettingsFileName(const std::string& name) {
    return IsPlainName(TString(name.c_str())) && EndsWith(name, ".$$$");
}

// The folder part and the name of `path`.
void Split(const std::string& path, std::string& folder, std::string& name) {
    std::string::size_type slash = path.rfind(platform::kPathSeparator);
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name a record gives `path`; false for a file the journal never names.
bool NameOf(const TString& path, bool kept, TString& out) {
    std::string folder, name;
    Split(SystemPath(path), folder, name);
    std::string text;
    if (folder == SystemPath(StoreDirectory()) && StoreFileName(name, kept)) {
        text = std::string(kStoreRoot) + name;
    } else if (!kept && folder == SettingsFolder() && SettingsFileName(name)) {
        text = std::string(kSettingsRoot) + name;
    } else {
        return false;
    }
    out = TString();
    out.Append(text.data(), static_cast<uint32_t>(text.size()));
    return true;
}

// The path that a record's name stands for; false for one that names any other file. A record
// of an older journal names its file by its whole path: it is taken when that is one of the same
// files where they are now.
bool PathOf(const std::string& name, bool kept, TString& out) {
    std::string path;
    if (name.compare(0, kStoreRoot.size(), kStoreRoot) == 0) {
        std::string file = name.substr(kStoreRoot.size());
        if (!StoreFileName(file, kept)) return false;
        path = SystemPath(StoreDirectory()) + platform::kPathSeparator + file;
    } else if (name.compare(0, kSettingsRoot.size(), kSettingsRoot) == 0) {
        std::string file = name.substr(kSettingsRoot.size());
        if (kept || !SettingsFileName(file)) return false;
        path = SettingsFolder() + platform::kPathSeparator + file;
    } else {
        TString whole(name.c_str()), named;
        if (!NameOf(whole, kept, named)) return false;
        path = name;
    }
    out = TString();
    out.Append(path.data(), static_cast<uint32_t>(path.size()));
    return true;
}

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
        if (name.find('\0') != std::string::npos || !PathOf(name, false, r.path) ||
            (keptFile && (kept.find('\0') != std::string::npos || !PathOf(kept, true, r.keptPath) ||
                          !MayRenameBack(r.path, r.keptPath)))) {
            parsed.foreign = keptFile && PathOf(name, false, r.path) ? kept : name;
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

bool JournalNames(const TString& path) {
    TString name;
    return NameOf(path, false, name);
}

char* StartJournalRecord(TString& out, const TString& path, uint32_t oldLength, uint32_t offset,
                         uint32_t count) {
    TString name;
    if (!NameOf(path, false, name)) return nullptr;
    return StartRecord(out, kMagic, name, oldLength, offset, count);
}

void FinishJournalRecord(TString& out, uint32_t start) {
    AppendCrc(out, start);
}

bool EncodeKeptFileRecord(TString& out, const TString& path, const TString& kept) {
    TString name, keptName;
    if (!NameOf(path, false, name) || !NameOf(kept, true, keptName)) return false;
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
    if (!NameOf(path, false, name)) return false;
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
