#include "app/backup.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

#include "app/settings.h"
#include "foundation/date_time.h"
#include "foundation/system_path.h"
#include "platform/directories.h"
#include "platform/file.h"
#include "platform/file_copy.h"
#include "platform/file_system.h"
#include "platform/files.h"

namespace {

constexpr int kFileNotFound = 9;
// Starts within one second get "-2", "-3"...; this many are tried before giving up.
constexpr int kMostFoldersPerSecond = 100;
constexpr const char kNamePattern[] = "dddd-dd-dd_dd-dd-dd";
constexpr std::size_t kNameLength = sizeof kNamePattern - 1;
// Written last into a backup folder: only a folder with it is a backup. It lists the stamp that
// each copied file had when it was copied, "<source>/<file>\t<size>\t<time>\t<device>\t<file>".
constexpr const char kMark[] = "complete";

std::string Join(const std::string& dir, const std::string& name) {
    return dir + platform::kPathSeparator + name;
}

std::string FolderName(uint32_t now) {
    TDateTimeParts t;
    SecondsToLocalTime(now, t);
    char name[48];  // room for any 16-bit fields; a real date fills kNameLength
    std::snprintf(name, sizeof name, "%04u-%02u-%02u_%02u-%02u-%02u", unsigned{t.year},
                  unsigned{t.month}, unsigned{t.day}, unsigned{t.hour}, unsigned{t.minute},
                  unsigned{t.second});
    return name;
}

bool AllDigits(const std::string& text, std::size_t from) {
    return from < text.size() &&
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Whether FolderName (with or without a "-N" suffix) made this name: only such folders count
// towards the kept backups, so a folder the operator put there is never removed.
bool IsBackupName(const std::string& name) {
    if (name.size() < kNameLength) return false;
    for (std::size_t i = 0; i < kNameLength; ++i) {
        bool digit = name[i] >= '0' && name[i] <= '9';
        if (kNamePattern[i] == 'd' ? !digit : name[i] != kNamePattern[i]) return false;
    }
    return name.size() == kNameLength ||
           (name[kNameLength] == '-' && AllDigits(name, kNameLength + 1));
}

// The plain files of `dir` (links and folders are not part of the store); a directory that is not
// there yet holds none.
int FilesIn(const std::string& dir, std::vector<std::string>& files) {
    files.clear();
    std::vector<platform::DirectoryEntry> entries;
    int error = platform::ListDirectory(dir, entries);
    if (error == kFileNotFound) return 0;
    if (error != 0) return error;
    for (const platform::DirectoryEntry& entry : entries) {
        if (entry.kind == platform::EntryKind::kFile) files.push_back(entry.name);
    }
    std::sort(files.begin(), files.end());
    return 0;
}

void RemoveTree(const std::string& path) {
    std::vector<platform::DirectoryEntry> entries;
    platform::ListDirectory(path, entries);
    for (const platform::DirectoryEntry& entry : entries) {
        std::string inner = Join(path, entry.name);
        if (entry.kind == platform::EntryKind::kDirectory) {
            RemoveTree(inner);
        } else {
            platform::RemoveFile(inner);
        }
    }
    platform::RemoveDirectory(path);
}

// A new, empty folder for this start's copy.
int MakeFolder(const std::string& backups, uint32_t now, std::string& folder) {
    std::string base = Join(backups, FolderName(now));
    folder = base;
    for (int n = 2; platform::DirectoryExists(folder); ++n) {
        if (n > kMostFoldersPerSecond) return 12;
        folder = base + "-" + std::to_string(n);
    }
    return platform::MakeDirectory(folder);
}

struct Source {
    std::string dir;
    std::string name;  // of its copy inside the backup folder
    std::vector<std::string> files;
};

// A folder's mark as read back: each copied file's stamp, by "<source>/<file>".
using Mark = std::map<std::string, platform::FileStamp>;

std::string MarkLine(const std::string& name, const platform::FileStamp& s) {
    std::ostringstream line;
    line << name << '\t' << s.size << '\t' << s.modifiedNs << '\t' << s.device << '\t' << s.file
         << '\n';
    return line.str();
}

Mark ReadMark(const std::string& folder) {
    Mark mark;
    platform::File file;
    std::string text;
    if (file.Open(Join(folder, kMark), platform::kAccessRead, platform::kOpenExisting,
                  platform::kShareRead) != 0 ||
        file.ReadToEnd(text) != 0)
        return mark;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name;
        platform::FileStamp stamp;
        if (std::getline(fields, name, '\t') &&
            fields >> stamp.size >> stamp.modifiedNs >> stamp.device >> stamp.file)
            mark[name] = stamp;
    }
    return mark;
}

bool IsComplete(const std::string& folder) {
    platform::FileStamp stamp;
    return platform::StampOf(Join(folder, kMark), stamp) == 0;
}

// The newest complete backup, whose copies a file that has not changed since is linked to.
struct Previous {
    std::string folder;  // empty when there is none
    Mark mark;
};

// Copies one source into folder/name, each file that has not changed since the previous backup
// as a second name of that backup's copy (never of the live file, which the store changes in
// place); its lines go to `mark`. On failure `failed` names what could not be made or copied.
int CopySource(const Source& source, const std::string& folder, const Previous& previous,
               std::string& mark, std::string& failed) {
    std::string target = Join(folder, source.name);
    failed = target;
    if (int error = platform::MakeDirectory(target)) return error;
    for (const std::string& file : source.files) {
        failed = Join(source.dir, file);
        platform::FileStamp stamp;
        if (int error = platform::StampOf(failed, stamp)) return error;
        const std::string name = source.name + platform::kPathSeparator + file;
        auto before = previous.mark.find(name);
        bool linked = before != previous.mark.end() && before->second == stamp &&
                      platform::LinkFile(Join(Join(previous.folder, source.name), file),
                                         Join(target, file)) == 0;
        if (!linked) {
            if (int error = platform::CopyFile(failed, Join(target, file))) return error;
        }
        mark += MarkLine(name, stamp);
    }
    failed = target;
    return platform::SyncDirectory(target);
}

// Writes the mark last, in one step: a folder without it is no backup.
int WriteMark(const std::string& folder, const std::string& mark) {
    const std::string path = Join(folder, kMark);
    platform::File out;
    if (int error = out.Open(path + ".new", platform::kAccessReadWrite, platform::kCreateNew,
                             platform::kShareNone))
        return error;
    int error = out.Write(mark);
    if (!error) error = out.Sync();
    out.Close();
    if (!error) error = platform::RenameFile(path + ".new", path);
    if (!error) error = platform::SyncDirectory(folder);
    return error;
}

// The backup folders other than `except`, oldest first: the complete ones, or those without
// their mark (what a start stopped in the middle of its copy left).
std::vector<std::string> BackupsBesides(const std::string& backups, const std::string& except,
                                        bool complete = true) {
    std::vector<std::string> found;
    std::vector<platform::DirectoryEntry> entries;
    platform::ListDirectory(backups, entries);
    for (const platform::DirectoryEntry& entry : entries) {
        std::string path = Join(backups, entry.name);
        if (entry.kind == platform::EntryKind::kDirectory && IsBackupName(entry.name) &&
            path != except && IsComplete(path) == complete) {
            found.push_back(path);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

void RemoveIncomplete(const std::string& backups) {
    std::vector<std::string> partial = BackupsBesides(backups, std::string(), false);
    for (const std::string& folder : partial) RemoveTree(folder);
    if (!partial.empty()) platform::SyncDirectory(backups);
}

void RemoveOldest(const std::string& backups, const std::string& newest) {
    // The new folder is kept whatever its name says, even after the clock has been set back.
    std::vector<std::string> older = BackupsBesides(backups, newest);
    if (older.size() < static_cast<std::size_t>(kBackupsKept)) return;
    std::size_t excess = older.size() + 1 - kBackupsKept;
    for (std::size_t i = 0; i < excess; ++i) RemoveTree(older[i]);
    platform::SyncDirectory(backups);
}

// The store's paths are relative to the current directory; the operator is shown whole paths.
std::string Absolute(const TString& relative) {
    std::string current = platform::CurrentDirectory();
    std::string path = SystemPath(relative);
    return current.empty() ? path : Join(current, path);
}

BackupOutcome Failed(const std::string& path, int error) {
    BackupOutcome outcome;
    outcome.status = BackupOutcome::Status::kFailed;
    outcome.failedPath = path;
    outcome.error = error;
    return outcome;
}

// The backups lie beside the store: FlashDisk/backup.
std::string BackupDirectory(const std::string& store) {
    return Join(platform::DirectoryOf(store), "backup");
}

BackupOutcome Copy(const std::string& store, uint32_t now) {
    Source sources[] = {{store, "brelmot_db", {}},
                        {SystemPath(SettingsDirectory()), "settings", {}}};
    bool anything = false;
    for (Source& source : sources) {
        if (int error = FilesIn(source.dir, source.files)) return Failed(source.dir, error);
        anything = anything || !source.files.empty();
    }
    if (!anything) return BackupOutcome{};

    std::string backups = BackupDirectory(store);
    for (const std::string& dir : {platform::DirectoryOf(store), backups}) {
        if (int error = platform::MakeDirectory(dir)) return Failed(dir, error);
    }
    RemoveIncomplete(backups);
    Previous previous;
    if (std::vector<std::string> complete = BackupsBesides(backups, std::string());
        !complete.empty()) {
        previous.folder = complete.back();
        previous.mark = ReadMark(previous.folder);
    }
    std::string folder;
    if (int error = MakeFolder(backups, now, folder)) return Failed(folder, error);

    std::string failed, mark;
    int error = 0;
    for (const Source& source : sources) {
        if (!source.files.empty() && (error = CopySource(source, folder, previous, mark, failed)))
            break;
    }
    if (error == 0 && (error = platform::SyncDirectory(folder)) != 0) failed = folder;
    if (error == 0 && (error = WriteMark(folder, mark)) != 0) failed = Join(folder, kMark);
    if (error == 0 && (error = platform::SyncDirectory(backups)) != 0) failed = backups;
    if (error != 0) {
        RemoveTree(folder);
        return Failed(failed, error);
    }

    RemoveOldest(backups, folder);
    BackupOutcome outcome;
    outcome.status = BackupOutcome::Status::kCopied;
    outcome.folder = folder;
    return outcome;
}

}  // namespace

BackupOutcome BackUpAtStart(STORE_API& store, uint32_t now) {
    const std::string directory = Absolute(store.Directory());
    BackupOutcome outcome = Copy(directory, now);
    std::vector<std::string> earlier = BackupsBesides(BackupDirectory(directory), outcome.folder);
    if (!earlier.empty()) outcome.previous = earlier.back();
    return outcome;
}
