// The program's files as the operating system makes and opens them: their modes in a folder of
// the owner's alone and in one shared with a group, and links or other things where a file or a
// folder of the program's should be.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/directories.h"
#include "platform/file.h"
#include "platform/file_copy.h"
#include "platform/file_system.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public testing_support::TempDirTest {
  protected:
    static uint32_t ModeOf(const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }
    // Makes in `dir` what the program makes: a file, a unique file, a copy, a folder.
    static void MakeAll(const fs::path& dir) {
        platform::File file;
        ASSERT_EQ(file.Open((dir / "made").string(), platform::kAccessReadWrite,
                            platform::kOpenAlways, platform::kShareNone),
                  0);
        platform::File unique;
        ASSERT_EQ(unique.CreateUnique((dir / "tmp-").string()), 0);
        ASSERT_EQ(platform::CopyFile((dir / "made").string(), (dir / "copy").string()), 0);
        ASSERT_EQ(platform::MakeDirectory((dir / "folder").string()), 0);
        fs::rename(unique.Path(), dir / "unique");
    }
};

// Whatever the umask: the owner's alone in a private folder, the group's too in one whose group
// may write (and a folder made there passes its group on).
TEST_F(FilesTest, ModesFollowTheFolderNotTheUmask) {
    mode_t umask = ::umask(077);
    fs::create_directory(Dir() / "private");
    ::chmod((Dir() / "private").c_str(), 0700);
    fs::create_directory(Dir() / "shared");
    ::chmod((Dir() / "shared").c_str(), 02770);
    MakeAll(Dir() / "private");
    MakeAll(Dir() / "shared");
    ::umask(umask);
    for (const char* name : {"made", "unique", "copy"}) {
        EXPECT_EQ(ModeOf(Dir() / "private" / name), 0600u) << name;
        EXPECT_EQ(ModeOf(Dir() / "shared" / name), 0660u) << name;
    }
    EXPECT_EQ(ModeOf(Dir() / "private" / "folder"), 0700u);
    EXPECT_EQ(ModeOf(Dir() / "shared" / "folder"), 02770u);
    // A file that was there keeps its own mode.
    ::chmod((Dir() / "shared" / "made").c_str(), 0640);
    platform::File again;
    ASSERT_EQ(again.Open((Dir() / "shared" / "made").string(), platform::kAccessReadWrite,
                         platform::kOpenAlways, platform::kShareNone),
              0);
    EXPECT_EQ(ModeOf(Dir() / "shared" / "made"), 0640u);
}

// A link where a file is written or made is refused, never followed: what it points at is not
// touched. Reading follows a link (the operator's own import file may be one); anything but a
// plain file -- a pipe, a folder -- is refused at once, without waiting.
TEST_F(FilesTest, LinksAndOtherThingsAreNeverWrittenThrough) {
    WriteAll(Dir() / "victim", "keep");
    fs::create_symlink(Dir() / "victim", Dir() / "link");
    ::mkfifo((Dir() / "pipe").c_str(), 0600);
    fs::create_directory(Dir() / "folder");
    const struct {
        const char* name;
        int access, creation;
        bool opens;
    } cases[] = {
        {"link", platform::kAccessReadWrite, platform::kOpenAlways, false},
        {"link", platform::kAccessReadWrite, platform::kOpenExisting, false},
        {"link", platform::kAccessReadWrite, platform::kCreateAlways, false},
        {"link", platform::kAccessRead, platform::kOpenExisting, true},
        {"pipe", platform::kAccessRead, platform::kOpenExisting, false},
        {"pipe", platform::kAccessReadWrite, platform::kOpenAlways, false},
        {"folder", platform::kAccessRead, platform::kOpenExisting, false},
    };
    for (const auto& c : cases) {
        platform::File file;
        int error =
            file.Open((Dir() / c.name).string(), c.access, c.creation, platform::kShareNone);
        EXPECT_EQ(error == 0, c.opens) << c.name << " " << c.access << " " << c.creation;
    }
    EXPECT_EQ(ReadAll(Dir() / "victim"), "keep");
    EXPECT_NE(platform::CopyFile((Dir() / "victim").string(), (Dir() / "link").string()), 0);
    EXPECT_NE(platform::CopyFile((Dir() / "link").string(), (Dir() / "copy").string()), 0);
    EXPECT_EQ(ReadAll(Dir() / "victim"), "keep");
}

// A link to a folder, or a file, where a folder of the program's should be is no folder.
TEST_F(FilesTest, ALinkIsNoFolder) {
    fs::create_directory(Dir() / "elsewhere");
    fs::create_directory_symlink(Dir() / "elsewhere", Dir() / "backup");
    WriteAll(Dir() / "plain", "x");
    EXPECT_FALSE(platform::DirectoryExists((Dir() / "backup").string()));
    EXPECT_NE(platform::MakeDirectory((Dir() / "backup").string()), 0);
    EXPECT_NE(platform::MakeDirectory((Dir() / "plain").string()), 0);
    EXPECT_EQ(platform::MakeDirectory((Dir() / "elsewhere").string()), 0);  // a folder itself
    EXPECT_TRUE(fs::is_empty(Dir() / "elsewhere"));
}

// Who a file is, for the operator: its owner and group by name and its mode.
TEST_F(FilesTest, OwnershipNamesTheOwnerAndTheGroup) {
    WriteAll(Dir() / "f", "x");
    ::chmod((Dir() / "f").c_str(), 0640);
    platform::FileOwnership who;
    ASSERT_EQ(platform::Ownership((Dir() / "f").string(), who), 0);
    EXPECT_EQ(who.mode, 0640u);
    EXPECT_FALSE(who.owner.empty());
    EXPECT_FALSE(who.group.empty());
    EXPECT_NE(platform::Ownership((Dir() / "missing").string(), who), 0);
}

}  // namespace
