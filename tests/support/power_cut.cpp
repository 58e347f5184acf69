/*
 * Follows the changes made to files and names, works out which of the unflushed ones a power cut
 * keeps, and rewrites the disk to match. Files, names and folders are known by index into shared
 * tables, so a rename or a link changes only which inode index a name holds. A file's old state is
 * read from the disk when it is first met, so Meet or MeetOpen must come before the change and
 * Wrote, Renamed and the like after it. Report and Leave both replay the pending changes through
 * Choose, and Report must run first because it compares the model with the files as they stand.
 */
#include "tests/support/power_cut.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "platform/file_system.h"

namespace testing_support {
namespace {

constexpr uint64_t kSector = 512;

// How Choose picks among the pending changes. File contents and names are decided separately:
// kNamesOnly drops all contents, kBytesOnly drops all names, and kAlternateSectors tears writes
// but keeps every change of a name.
enum class Choice {
    kEverything,
    kNothing,
    kNamesOnly,
    kBytesOnly,
    kAllButLast,
    kAllButFirst,
    kAlternateSectors,
    kRandom
};

struct Way {
    const char* name;
    Choice choice;
};

// The position is the way's number. Row 0 must stay kEverything, since Report checks the model
// against it. The random rows share one choice and differ only through their number, which goes
// into the seed. A row too few would compile and leave a way with a null name.
constexpr Way kWays[kPowerCutWays] = {
    {"every change kept (as a plain crash)", Choice::kEverything},
    {"every unflushed change lost", Choice::kNothing},
    {"every unflushed write and truncation lost, every change of names kept", Choice::kNamesOnly},
    {"every unflushed change of names lost, every write and truncation kept", Choice::kBytesOnly},
    {"the last unflushed change of each file and of each folder lost", Choice::kAllButLast},
    {"the first unflushed change of each file and of each folder lost", Choice::kAllButFirst},
    {"every unflushed write torn: its first, third, fifth... sectors kept",
     Choice::kAlternateSectors},
    {"random choice 1", Choice::kRandom},
    {"random choice 2", Choice::kRandom},
    {"random choice 3", Choice::kRandom},
    {"random choice 4", Choice::kRandom},
};

// splitmix64: the same numbers on every machine and in every build.
struct Random {
    uint64_t state;
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    bool Coin() { return Next() & 1; }
};

// Returns false when the file can't be opened or a read fails; after a failed read `out` holds the
// part read so far. An empty file succeeds with empty `out`.
bool ReadWhole(const std::string& path, std::string& out) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return n == 0;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

// Writes from offset 0 over whatever is there, then sets the length, so a longer old file loses
// its tail. A write that makes no progress ends the loop with false instead of spinning.
bool WriteWhole(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
}

std::string BaseName(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A write's bytes put down in the sectors that `kept` (one flag a sector the write touches)
// keeps; a write kept in no sector leaves the file as it was.
void PutDown(std::string& file, const std::string& bytes, uint64_t offset,
             const std::vector<bool>& kept) {
    // This must come before the resize: a write that lost all its sectors may not lengthen the
    // file.
    if (std::find(kept.begin(), kept.end(), true) == kept.end()) return;
    const uint64_t end = offset + bytes.size();
    // Growing to the full end first fills the gap with zeros, which is what a lost sector past the
    // old end then shows.
    if (file.size() < end) file.resize(end, '\0');
    const uint64_t first = offset / kSector;
    for (std::size_t s = 0; s < kept.size(); ++s) {
        if (!kept[s]) continue;
        // The first and last sectors are clipped to the write. For 100 bytes at offset 1000,
        // sector 1 gives bytes 1000 to 1023 (24 bytes) and sector 2 gives 1024 to 1099 (76 bytes).
        uint64_t from = std::max(offset, (first + s) * kSector);
        uint64_t to = std::min(end, (first + s + 1) * kSector);
        std::memcpy(file.data() + from, bytes.data() + (from - offset), to - from);
    }
}

// Counts the sectors touched, not those filled: 2 bytes at offset 511 touch sectors 0 and 1, so
// the result is 2. A count of zero is handled apart because the subtraction would wrap around at
// offset 0.
std::size_t SectorsOf(uint64_t offset, std::size_t count) {
    return count == 0 ? 0 : (offset + count - 1) / kSector - offset / kSector + 1;
}

}  // namespace

const char* PowerCutWayName(int way) {
    return way >= 0 && way < kPowerCutWays ? kWays[way].name : "no such way";
}

// Also forgets the paths of open descriptors. A file opened earlier can still be followed through
// its descriptor, but its name is not known again until a call gives its path.
void DiskModel::Reset() {
    *this = DiskModel();
}

// Numbers folders from 0 in the order they are met. The key is device and inode, so two spellings
// of one folder's path share a number; a folder that can't be examined gives kNone.
int DiskModel::DirectoryOfPath(const std::string& path) {
    struct stat info {};
    if (::stat(platform::DirectoryOf(path).c_str(), &info) != 0) return kNone;
    Key key{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
    auto [at, added] = m_directoryAt.try_emplace(key, static_cast<int>(m_directoryAt.size()));
    return at->second;
}

int DiskModel::FindName(const std::string& path) {
    auto at = m_nameAt.find({DirectoryOfPath(path), BaseName(path)});
    return at == m_nameAt.end() ? kNone : at->second;
}

// Takes the name as already on the disk, with `inode` as both its durable and its live file. For a
// name about to be made, callers pass kNone, so that dropping the change leaves no name.
int DiskModel::AddName(const std::string& path, int inode) {
    Name name;
    name.path = path;
    name.directory = DirectoryOfPath(path);
    name.durable = name.live = inode;
    m_names.push_back(name);
    int index = static_cast<int>(m_names.size()) - 1;
    m_nameAt[{name.directory, BaseName(path)}] = index;
    return index;
}

int DiskModel::NameOf(const std::string& path) {
    int name = FindName(path);
    return name != kNone ? name : AddName(path, InodeAtPath(path));
}

int DiskModel::NewInode(const std::string& bytes, mode_t mode) {
    Inode inode;
    inode.durable = bytes;
    inode.mode = mode;
    m_inodes.push_back(std::move(inode));
    return static_cast<int>(m_inodes.size()) - 1;
}

// Uses lstat, so a symbolic link is not followed and counts as no regular file. The bytes read at
// the first meeting become the durable ones, which is right only while the change at hand has not
// yet happened.
int DiskModel::InodeAtPath(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return kNone;
    Key key{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
    if (auto at = m_inodeAt.find(key); at != m_inodeAt.end()) return at->second;
    std::string bytes;
    // A file that can't be read leaves the model without its old bytes; the flag makes Report say
    // that the model did not hold.
    if (!ReadWhole(path, bytes)) m_lost = true;
    int inode = NewInode(bytes, info.st_mode & 07777);
    m_inodeAt[key] = inode;
    return inode;
}

int DiskModel::InodeOfFd(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return kNone;
    Key key{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
    if (auto at = m_inodeAt.find(key); at != m_inodeAt.end()) return at->second;
    // Read again through the open file, whatever it was opened for.
    std::string bytes;
    if (!ReadWhole("/proc/self/fd/" + std::to_string(fd), bytes)) m_lost = true;
    int inode = NewInode(bytes, info.st_mode & 07777);
    m_inodeAt[key] = inode;
    // Its name, when the path it was opened by still names it.
    if (auto path = m_pathOfFd.find(fd); path != m_pathOfFd.end()) {
        // The path may have been renamed or replaced since the open, so the name is recorded only
        // if it still leads to the same device and inode.
        struct stat named {};
        if (::lstat(path->second.c_str(), &named) == 0 && named.st_dev == info.st_dev &&
            named.st_ino == info.st_ino)
            NameOf(path->second);
    }
    return inode;
}

void DiskModel::Opened(int fd, const std::string& path) {
    m_pathOfFd[fd] = path;
}

// The system reuses descriptor numbers, so a path left here could be taken for that of a later
// file.
void DiskModel::Closed(int fd) {
    m_pathOfFd.erase(fd);
}

void DiskModel::Meet(const std::string& path) {
    NameOf(path);
}

// Without this call before a file's first write, Wrote would be the first to read the file and
// would take the new bytes as already durable.
void DiskModel::MeetOpen(int fd) {
    InodeOfFd(fd);
}

void DiskModel::Created(int fd, const std::string& path) {
    m_pathOfFd[fd] = path;
    int name = FindName(path);
    if (name == kNone) name = AddName(path, kNone);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        m_lost = true;
        return;
    }
    // A new inode is made without looking up the key first: the system may give a new file the
    // inode number of a removed one, and the old entry would bring that file's bytes along. The
    // assignment below replaces such an entry.
    int inode = NewInode(std::string(), info.st_mode & 07777);
    m_inodeAt[{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)}] = inode;
    m_names[name].live = inode;
    m_nameChanges.push_back(
        {NameChangeKind::kCreate, kNone, name, inode, {m_names[name].directory}});
}

void DiskModel::Wrote(int fd, uint64_t offset, const char* data, uint32_t count) {
    if (count == 0) return;
    int inode = InodeOfFd(fd);
    if (inode == kNone) return;
    ContentChange change;
    change.offset = offset;
    change.bytes.assign(data, count);
    m_inodes[inode].unflushed.push_back(std::move(change));
}

void DiskModel::Truncated(int fd, uint64_t size) {
    int inode = InodeOfFd(fd);
    if (inode == kNone) return;
    ContentChange change;
    change.truncation = true;
    change.offset = size;
    m_inodes[inode].unflushed.push_back(std::move(change));
}

// Replays the changes in the order they were made, since the order decides the result: 100 bytes
// written at 0 and then a truncation to 10 leave 10 bytes, the other way round 100.
void DiskModel::Settle(Inode& inode) {
    for (const ContentChange& change : inode.unflushed) {
        if (change.truncation) {
            inode.durable.resize(change.offset, '\0');
        } else {
            PutDown(inode.durable, change.bytes, change.offset,
                    std::vector<bool>(SectorsOf(change.offset, change.bytes.size()), true));
        }
    }
    inode.unflushed.clear();
}

void DiskModel::Flushed(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return;
    auto at =
        m_inodeAt.find({static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)});
    if (at == m_inodeAt.end()) return;  // never changed since it was met
    Settle(m_inodes[at->second]);
}

// Both names must have been met before the rename, even a target that did not exist; otherwise the
// model can't tell what a dropped rename would bring back, and it is marked as lost.
void DiskModel::Renamed(const std::string& from, const std::string& to) {
    int source = FindName(from), target = FindName(to);
    if (source == kNone || target == kNone) {
        m_lost = true;
        return;
    }
    int inode = m_names[source].live;
    // Two names of one file: the rename does nothing.
    if (inode == m_names[target].live) return;
    m_names[target].live = inode;
    m_names[source].live = kNone;
    // The target's folder goes first because Choose files the change under the first folder. The
    // source's folder follows only if it differs, so that a flush of either one finds the change.
    NameChange change{NameChangeKind::kRename, source, target, inode, {m_names[target].directory}};
    if (m_names[source].directory != m_names[target].directory)
        change.directories.push_back(m_names[source].directory);
    m_nameChanges.push_back(change);
}

void DiskModel::Linked(const std::string& from, const std::string& to) {
    int source = FindName(from);
    if (source == kNone) {
        m_lost = true;
        return;
    }
    int target = FindName(to);
    if (target == kNone) target = AddName(to, kNone);
    int inode = m_names[source].live;
    m_names[target].live = inode;
    m_nameChanges.push_back(
        {NameChangeKind::kLink, source, target, inode, {m_names[target].directory}});
}

void DiskModel::Removed(const std::string& path) {
    int name = FindName(path);
    if (name == kNone) {
        m_lost = true;
        return;
    }
    // The inode stays in m_inodes after its last name goes, as a dropped removal needs its bytes
    // to bring the file back.
    int inode = m_names[name].live;
    m_names[name].live = kNone;
    m_nameChanges.push_back(
        {NameChangeKind::kRemove, name, kNone, inode, {m_names[name].directory}});
}

// Carries out one change on `names`, which holds an inode index for each name. If the source no
// longer holds the expected inode, nothing is altered. For example, when the create of a is
// dropped, a later rename of a to b finds kNone at a and is skipped, so b keeps what it had.
bool DiskModel::Apply(const NameChange& change, std::vector<int>& names) {
    switch (change.kind) {
        case NameChangeKind::kCreate:
            names[change.to] = change.inode;
            return true;
        case NameChangeKind::kRemove:
            if (names[change.from] != change.inode) return false;
            names[change.from] = kNone;
            return true;
        case NameChangeKind::kRename:
            if (names[change.from] != change.inode) return false;
            names[change.from] = kNone;
            names[change.to] = change.inode;
            return true;
        case NameChangeKind::kLink:
            if (names[change.from] != change.inode) return false;
            names[change.to] = change.inode;
            return true;
    }
    return false;
}

// Moves the chosen changes, and those they rest on, into the names' durable state and keeps the
// rest pending in order. `count` must be the length of the whole list, as both callers pass it:
// changes from `count` on would be forgotten.
void DiskModel::MakeDurable(std::size_t count, const std::vector<bool>& chosen) {
    // A change made durable carries the earlier changes of the names it touches.
    std::vector<bool> durable = chosen;
    // Going from last to first lets one pass follow whole chains, because a mark is only ever set
    // on an earlier change, which is still to be visited. With create a, rename a to b, create c
    // and only the rename chosen, the create of a is marked too and c stays pending.
    for (std::size_t i = count; i-- > 0;) {
        if (!durable[i]) continue;
        const NameChange& later = m_nameChanges[i];
        for (std::size_t j = 0; j < i; ++j) {
            const NameChange& earlier = m_nameChanges[j];
            for (int name : {earlier.from, earlier.to}) {
                // The test for kNone matters: a create has no source and a removal no target, and
                // two such blanks would otherwise count as a shared name.
                if (name != kNone && (name == later.from || name == later.to)) durable[j] = true;
            }
        }
    }
    std::vector<int> names(m_names.size());
    for (std::size_t i = 0; i < m_names.size(); ++i) names[i] = m_names[i].durable;
    std::vector<NameChange> left;
    for (std::size_t i = 0; i < count; ++i) {
        if (durable[i]) {
            Apply(m_nameChanges[i], names);
        } else {
            left.push_back(m_nameChanges[i]);
        }
    }
    for (std::size_t i = 0; i < m_names.size(); ++i) m_names[i].durable = names[i];
    m_nameChanges = std::move(left);
}

// Touches names only: the unflushed bytes of the files in the folder stay pending until the files
// themselves are flushed.
void DiskModel::DirectoryFlushed(const std::string& dir) {
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0) return;
    auto at = m_directoryAt.find(
        {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)});
    if (at == m_directoryAt.end()) return;  // no name in it has changed
    std::vector<bool> chosen(m_nameChanges.size(), false);
    for (std::size_t i = 0; i < m_nameChanges.size(); ++i) {
        const std::vector<int>& dirs = m_nameChanges[i].directories;
        chosen[i] = std::find(dirs.begin(), dirs.end(), at->second) != dirs.end();
    }
    MakeDurable(m_nameChanges.size(), chosen);
}

void DiskModel::FlushAll() {
    for (Inode& inode : m_inodes) Settle(inode);
    MakeDurable(m_nameChanges.size(), std::vector<bool>(m_nameChanges.size(), true));
}

// Works on copies and leaves the model as it is, so every way can be tried from the same state.
// The same way, step and pending changes give the same result, which lets Leave reproduce what
// Report compared.
DiskModel::Kept DiskModel::Choose(int way, int64_t step) const {
    const Choice choice = kWays[way].choice;
    // Ways stay below 64, so no two pairs of step and way share a seed: step 3 with way 7 gives
    // 199, step 4 with way 7 gives 263. Every draw comes from this one sequence, so changing the
    // order of the draws changes what the random ways leave.
    Random random{static_cast<uint64_t>(step) * 64 + static_cast<uint64_t>(way)};
    Kept kept;
    // The files' changes first, file by file in the order the model met them; then the names'.
    std::vector<std::string> bytes(m_inodes.size());
    for (std::size_t i = 0; i < m_inodes.size(); ++i) {
        const Inode& inode = m_inodes[i];
        std::string& file = bytes[i];
        file = inode.durable;
        const std::size_t count = inode.unflushed.size();
        for (std::size_t k = 0; k < count; ++k) {
            const ContentChange& change = inode.unflushed[k];
            // A truncation can't be torn, so it gets a single flag and shares the choices below
            // with writes.
            const std::size_t sectors =
                change.truncation ? 1 : SectorsOf(change.offset, change.bytes.size());
            std::vector<bool> sectorKept(sectors, true);
            switch (choice) {
                case Choice::kEverything:
                    break;
                case Choice::kNothing:
                case Choice::kNamesOnly:
                    sectorKept.assign(sectors, false);
                    break;
                case Choice::kBytesOnly:
                    break;
                case Choice::kAllButLast:
                    // A file with a single pending change loses it here and under kAllButFirst
                    // alike.
                    if (k + 1 == count) sectorKept.assign(sectors, false);
                    break;
                case Choice::kAllButFirst:
                    if (k == 0) sectorKept.assign(sectors, false);
                    break;
                case Choice::kAlternateSectors:
                    // Counted from the first sector the write touches, not from the start of the
                    // file: a write over sectors 1, 2 and 3 keeps 1 and 3. A write within one
                    // sector is kept whole, and so is a truncation.
                    for (std::size_t s = 0; s < sectors; ++s) sectorKept[s] = s % 2 == 0;
                    break;
                case Choice::kRandom: {
                    // A quarter lost, a quarter kept, half torn sector by sector.
                    uint64_t pick = random.Next() % 4;
                    if (pick == 0) sectorKept.assign(sectors, false);
                    // A truncation comes out even: it is kept for pick 1 and for half of picks 2
                    // and 3, so in 1/4 + 1/4 of the cases. A write whose coins all fall on lost is
                    // lost whole.
                    if (pick >= 2) {
                        for (std::size_t s = 0; s < sectors; ++s) sectorKept[s] = random.Coin();
                    }
                    break;
                }
            }
            if (change.truncation) {
                if (sectorKept[0]) file.resize(change.offset, '\0');
            } else {
                PutDown(file, change.bytes, change.offset, sectorKept);
            }
        }
    }

    const std::size_t count = m_nameChanges.size();
    std::vector<bool> nameKept(count, true);
    if (choice == Choice::kNothing || choice == Choice::kBytesOnly) nameKept.assign(count, false);
    if (choice == Choice::kAllButLast || choice == Choice::kAllButFirst) {
        std::map<int, std::size_t> chosen;  // a folder and its first (last) change
        for (std::size_t i = 0; i < count; ++i) {
            // A rename between folders counts only for the folder it moves the file into.
            int dir = m_nameChanges[i].directories.front();
            // For the last change each new index overwrites the one before; for the first, only a
            // folder not yet seen is entered. With changes in folders 0, 0, 1, 0, the last way
            // drops numbers 3 and 2, the first way 0 and 2.
            if (choice == Choice::kAllButLast || !chosen.count(dir)) chosen[dir] = i;
        }
        for (const auto& [dir, i] : chosen) nameKept[i] = false;
    }
    if (choice == Choice::kRandom) {
        for (std::size_t i = 0; i < count; ++i) nameKept[i] = random.Coin();
    }
    kept.names.resize(m_names.size());
    for (std::size_t i = 0; i < m_names.size(); ++i) kept.names[i] = m_names[i].durable;
    // Starts from the durable names and goes in order, so a change resting on a dropped one is
    // refused by Apply even when it was itself kept.
    for (std::size_t i = 0; i < count; ++i) {
        if (nameKept[i]) Apply(m_nameChanges[i], kept.names);
    }
    for (int inode : kept.names) {
        // Only files that still have a name are stored, so two ways that differ just in the bytes
        // of a nameless file compare as equal.
        if (inode != kNone) kept.bytes[inode] = bytes[static_cast<std::size_t>(inode)];
    }
    return kept;
}

// Checks both sides: the replayed names must agree with the live ones, and the disk must show the
// same names and bytes. A name the model holds as gone must really be absent.
bool DiskModel::MatchesDisk(const Kept& kept) const {
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        if (kept.names[i] != m_names[i].live) return false;
        struct stat info {};
        bool there = ::lstat(m_names[i].path.c_str(), &info) == 0;
        if (kept.names[i] == kNone) {
            if (there) return false;
            continue;
        }
        std::string bytes;
        if (!there || !S_ISREG(info.st_mode) || !ReadWhole(m_names[i].path, bytes) ||
            bytes != kept.bytes.at(kept.names[i]))
            return false;
    }
    return true;
}

PowerCutReport DiskModel::Report(int64_t step) {
    PowerCutReport report;
    std::vector<Kept> kept;
    // Every way is worked out before any comparison, which holds the bytes of all named files in
    // memory once for each way.
    for (int way = 0; way < kPowerCutWays; ++way) kept.push_back(Choose(way, step));
    report.modelHeld = !m_lost && MatchesDisk(kept[0]);
    // The changes of files that a name gives, now or on the disk, and of names.
    std::set<int> named;
    // Both states count, since a file removed but not yet flushed is still named on the disk. A
    // file with no name in either state adds nothing, as no way of cutting can show its bytes
    // through that name.
    for (const Name& name : m_names) named.insert({name.durable, name.live});
    for (int inode : named) {
        if (inode != kNone)
            report.unflushed += static_cast<int32_t>(m_inodes[inode].unflushed.size());
    }
    report.unflushed += static_cast<int32_t>(m_nameChanges.size());
    for (int way = 0; way < kPowerCutWays; ++way) {
        int same = way;
        // Stops at the first match, so sameAs points to the lowest equal way. With nothing pending
        // all ways are equal and every entry is 0.
        for (int earlier = 0; earlier < way && same == way; ++earlier) {
            if (kept[static_cast<std::size_t>(earlier)] == kept[static_cast<std::size_t>(way)])
                same = earlier;
        }
        report.sameAs[way] = same;
    }
    return report;
}

// Makes the disk match in three passes: take away wrong names, rewrite files that keep a name,
// then make the missing names. All bytes come from memory, so the removals lose nothing. The
// model's own tables are not updated.
void DiskModel::Leave(int way, int64_t step) {
    const Kept kept = Choose(way, step);
    // A name whose file changes loses the one it has first.
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        // Must come first: the link and the exclusive create below fail when the name exists. If a
        // rename of t over f is dropped, f still leads to the new file here; it is unlinked, and
        // both names are then made afresh with their own bytes.
        if (m_names[i].live != kNone && m_names[i].live != kept.names[i])
            ::unlink(m_names[i].path.c_str());
    }
    // A file that keeps one of its names is written over in place, under that name.
    std::map<int, std::string> placed;
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        int inode = kept.names[i];
        // One live name is enough, as writing through it changes the file under all its names;
        // `placed` keeps the other names from writing it again.
        if (inode == kNone || m_names[i].live != inode || placed.count(inode)) continue;
        int fd = ::open(m_names[i].path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            WriteWhole(fd, kept.bytes.at(inode));
            ::close(fd);
        }
        placed[inode] = m_names[i].path;
    }
    // The names that come back or that name another file.
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        int inode = kept.names[i];
        if (inode == kNone || m_names[i].live == inode) continue;
        const std::string& path = m_names[i].path;
        // A file already placed gets a further link and not a copy, so that names which shared one
        // file still share it.
        if (auto at = placed.find(inode); at != placed.end()) {
            ::link(at->second.c_str(), path.c_str());
            continue;
        }
        // The mode is the one the file had when the model met it. The process's umask may take
        // bits away at the create, so fchmod sets it again in full.
        const mode_t mode = m_inodes[static_cast<std::size_t>(inode)].mode;
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            ::fchmod(fd, mode);
            WriteWhole(fd, kept.bytes.at(inode));
            ::close(fd);
        }
        // Remembered so that a later name of the same inode is linked to this path.
        placed[inode] = path;
    }
}

}  // namespace testing_support
