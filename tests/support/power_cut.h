// What a disk keeps when its power fails, for the test file system (fault_file_system.h), which
// tells this model every call that changes a file while a power cut is set.
//
// A disk keeps for certain only what has been flushed. The model holds, for every file (an inode:
// all its names share it) the bytes it had at its last flush, and the writes and truncations made
// since; for every name in a folder the file it named at the folder's last flush, and the
// changes of names made since (creates, renames, links, removals). A file that the model meets
// for the first time is taken as flushed as it is: the state before the change is on the disk.
//
// At the cut, a way chooses which of the unflushed changes the disk kept; the files are then
// rewritten to that, as the disk would show them to the next start:
//   - a write is kept whole, lost whole, or torn: kept in some of the 512-byte sectors it touches
//     (counted from the start of the file) and lost in the others. A lost sector shows what was
//     there before the write, or zeros past the old end of the file: a write kept in any sector
//     makes the file as long as the whole write did, one kept in none leaves its length;
//   - a truncation is kept or lost;
//   - a change of a name is kept or dropped whole: a dropped create leaves no name (and the data
//     written to the file, flushed or not, is lost with it), a dropped rename leaves both names
//     naming what they named before, a dropped removal leaves the file there with what the disk
//     kept of its bytes (at least those of its last flush). A change whose file is not where it
//     was at the time (an earlier change of its name was dropped) is dropped too.
// What the kernel itself orders is kept so: a flush of a file makes its bytes and length durable
// (so the data flushed before a rename is what the new name shows, whether the rename was kept or
// not), and a flush of a folder makes every change of its names durable, with the earlier changes
// of those names that they rest on. A rename from one folder to another is one change, made
// durable by the flush of either. Folders themselves (made or removed) are on the disk at once.
//
// The ways, by number: 0 everything kept (the files of a plain crash); 1 everything unflushed
// lost; 2 every write and truncation lost, every change of names kept; 3 the other way round; 4 the
// last unflushed change of each file and of each folder lost; 5 the first lost; 6 every write torn,
// its first, third, fifth... sectors kept; 7 to 10 seeded random choices (of each write a quarter
// lost, a quarter kept, half torn sector by sector at random; each truncation and each change of a
// name kept or lost at random).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

inline constexpr int kPowerCutWays = 11;
// The way's name, for messages.
const char* PowerCutWayName(int way);

// What a power cut says before it rewrites the files, for the sweep to skip ways that leave the
// same files as another.
struct PowerCutReport {
    // 1 when every change kept (way 0) is exactly what the files on disk hold: the model did
    // not lose track of any call.
    int32_t modelHeld = 0;
    int32_t unflushed = 0;  // changes of files and names not flushed at the cut
    // For each way, the first way that leaves the same files (itself when none before it does;
    // 0 when they are those of a plain crash).
    int32_t sameAs[kPowerCutWays] = {};
};

class DiskModel {
  public:
    // Forgets everything: what is on the disk now is flushed.
    void Reset();

    // The file system tells every call that succeeded; what a call may replace or empty is told
    // before it (Meet), so that the model can read what it was.
    void Opened(int fd, const std::string& path);
    void Closed(int fd);
    // The name as it is now, and its file: before an open that may make or empty it, a rename,
    // a link or a removal.
    void Meet(const std::string& path);
    // Before a write or a truncation through `fd`.
    void MeetOpen(int fd);
    // `fd` is a new file made at `path`.
    void Created(int fd, const std::string& path);
    void Wrote(int fd, uint64_t offset, const char* data, uint32_t count);
    void Truncated(int fd, uint64_t size);
    void Flushed(int fd);
    void Renamed(const std::string& from, const std::string& to);
    void Linked(const std::string& from, const std::string& to);
    void Removed(const std::string& path);
    void DirectoryFlushed(const std::string& dir);
    // Everything so far durable, as after a flush of every file and folder.
    void FlushAll();

    // The power fails before the numbered change `step`: the files each way of losing would leave.
    // The random ways draw their choices from that number and their own, so that a way leaves the
    // same files every time it is tried.
    PowerCutReport Report(int64_t step);
    // Rewrites the files on disk to what `way` leaves.
    void Leave(int way, int64_t step);

  private:
    static constexpr int kNone = -1;
    using Key = std::pair<uint64_t, uint64_t>;  // device and inode

    struct ContentChange {
        bool truncation = false;
        uint64_t offset = 0;  // a truncation's new length
        std::string bytes;
    };
    struct Inode {
        std::string durable;
        std::vector<ContentChange> unflushed;
        mode_t mode = 0600;
    };
    struct Name {
        std::string path;
        int directory = 0;
        int durable = kNone;  // the inode it names on the disk
        int live = kNone;     // the inode it names now
    };
    enum class NameChangeKind { kCreate, kRemove, kRename, kLink };
    struct NameChange {
        NameChangeKind kind;
        int from = kNone;  // the name a rename or a link takes its file from, the name removed
        int to = kNone;    // the name made (create, rename, link)
        int inode = kNone;
        std::vector<int> directories;  // the first is the folder whose name it makes or removes
    };
    // What a way leaves: the inode of every name, and the bytes of every inode named.
    struct Kept {
        std::vector<int> names;
        std::map<int, std::string> bytes;
        bool operator==(const Kept&) const = default;
    };

    int DirectoryOfPath(const std::string& path);
    int FindName(const std::string& path);
    int AddName(const std::string& path, int inode);
    // The name, known to the model from now on with what it names now.
    int NameOf(const std::string& path);
    // The inode at `path` now (kNone when it is not a regular file), known from now on.
    int InodeAtPath(const std::string& path);
    // The inode open as `fd`, known from now on; its name too when its path still names it.
    int InodeOfFd(int fd);
    int NewInode(const std::string& bytes, mode_t mode);
    // Every unflushed change of the file on the disk.
    static void Settle(Inode& inode);
    void MakeDurable(std::size_t count, const std::vector<bool>& durable);
    static bool Apply(const NameChange& change, std::vector<int>& names);
    Kept Choose(int way, int64_t step) const;
    bool MatchesDisk(const Kept& kept) const;

    std::vector<Inode> m_inodes;
    std::map<Key, int> m_inodeAt;  // the inodes on the disk now
    std::vector<Name> m_names;
    std::map<std::pair<int, std::string>, int> m_nameAt;  // a folder and a name in it
    std::map<Key, int> m_directoryAt;
    std::vector<NameChange> m_nameChanges;  // the unflushed ones, in order
    std::map<int, std::string> m_pathOfFd;
    bool m_lost = false;  // a call the model could not follow
};

}  // namespace testing_support
