// The model of a power cut (tests/support/power_cut.h) on small cases of its own: files changed
// through the test file system in a child process whose power then fails, in every way, and the
// folder read back. What was flushed is never lost; what was not may be, in whole sectors; a change
// of names is kept or dropped whole until its folder is flushed.
#include "tests/support/power_cut.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/child_run.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/temp_dir.h"

namespace {

using Folder = std::map<std::string, std::string>;  // a file's name and its bytes

// A step that the changes never come to: the power fails once they are done.
constexpr int64_t kAfterTheChanges = 1 << 20;

class PowerCutTest : public testing_support::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        std::filesystem::create_directory(Dir() / "d");
    }

    // The folder as the files were put there: on the disk, flushed.
    void Make(const Folder& files) {
        for (const auto& [name, bytes] : files) WriteAll(Dir() / "d" / name, bytes);
    }

    Folder Read() const {
        Folder files;
        for (const auto& entry : std::filesystem::directory_iterator(Dir() / "d"))
            files[entry.path().filename()] = ReadAll(entry.path());
        return files;
    }

    // The folder after `changes` and a power cut in `way`, then made as it was before.
    Folder AfterPowerCut(const std::function<void()>& changes, int way,
                         testing_support::PowerCutReport* told = nullptr) {
        const Folder before = Read();
        testing_support::PowerCutReport report;
        bool reported = false;
        testing_support::Ended ended = testing_support::RunToPowerCut(
            [&] {
                changes();
                return 1;
            },
            kAfterTheChanges, way, report, reported);
        EXPECT_EQ(ended, testing_support::Ended::kKilled) << testing_support::PowerCutWayName(way);
        EXPECT_TRUE(reported && report.modelHeld) << testing_support::PowerCutWayName(way);
        if (told) *told = report;
        Folder after = Read();
        std::filesystem::remove_all(Dir() / "d");
        std::filesystem::create_directory(Dir() / "d");
        Make(before);
        return after;
    }

    // The folder after every way, by way.
    std::vector<Folder> AfterEveryWay(const std::function<void()>& changes) {
        std::vector<Folder> folders;
        for (int way = 0; way < testing_support::kPowerCutWays; ++way)
            folders.push_back(AfterPowerCut(changes, way));
        return folders;
    }
};

std::string Path(const std::string& name) {
    return "d/" + name;
}

// Writes `bytes` at `offset` of the file (made when it is not there), flushed when `flush`.
void Put(const std::string& name, uint32_t offset, const std::string& bytes, bool flush) {
    platform::FileHandle file = platform::kNoFile;
    ASSERT_EQ(platform::OpenFile(Path(name), platform::kAccessReadWrite, platform::kOpenAlways,
                                 platform::kShareNone, file),
              0);
    uint32_t position = 0, done = 0;
    ASSERT_EQ(platform::SeekFile(file, 0, offset, position), 0);
    ASSERT_EQ(platform::WriteFile(file, bytes.data(), static_cast<uint32_t>(bytes.size()), done),
              0);
    if (flush) {
        ASSERT_EQ(platform::SyncFile(file), 0);
    }
    platform::CloseFile(file);
}

std::string Sector(char c) {
    return std::string(512, c);
}

TEST_F(PowerCutTest, AWriteAfterTheLastFlushMayBeLostOneBeforeItNever) {
    Make({{"f", Sector('o') + Sector('o')}});
    auto changes = [] {
        Put("f", 0, Sector('A'), true);
        Put("f", 512, Sector('B'), false);
    };
    std::vector<Folder> after = AfterEveryWay(changes);
    std::set<std::string> second;
    for (int way = 0; way < testing_support::kPowerCutWays; ++way) {
        const std::string& f = after[way]["f"];
        ASSERT_EQ(f.size(), 1024u) << testing_support::PowerCutWayName(way);
        EXPECT_EQ(f.substr(0, 512), Sector('A')) << testing_support::PowerCutWayName(way);
        second.insert(f.substr(512));
    }
    EXPECT_EQ(second, (std::set<std::string>{Sector('o'), Sector('B')}));
    EXPECT_EQ(after[0]["f"].substr(512), Sector('B'));  // everything kept
    EXPECT_EQ(after[1]["f"].substr(512), Sector('o'));  // every unflushed change lost
}

// One write over four sectors, one from the middle of a sector into the next, one past the end:
// each sector shows all of a write's bytes in it or none, zeros past the old end.
TEST_F(PowerCutTest, ATornWriteKeepsWholeSectors) {
    Make({{"f", std::string(2048, 'o')}});
    auto changes = [] {
        Put("f", 0, std::string(2048, 'N'), false);
        Put("f", 2048, std::string(1024, 'P'), false);
    };
    std::vector<Folder> after = AfterEveryWay(changes);
    bool torn = false;
    for (int way = 0; way < testing_support::kPowerCutWays; ++way) {
        const std::string& f = after[way]["f"];
        const char* name = testing_support::PowerCutWayName(way);
        ASSERT_TRUE(f.size() == 2048 || f.size() == 3072) << name << ": " << f.size();
        std::set<char> inside;
        for (std::size_t s = 0; s < f.size() / 512; ++s) {
            const std::string sector = f.substr(s * 512, 512);
            const std::string whole = s < 4 ? Sector('N') : Sector('P');
            EXPECT_TRUE(sector == whole || sector == (s < 4 ? Sector('o') : Sector('\0')))
                << name << ", sector " << s;
            if (s < 4) inside.insert(sector[0]);
        }
        torn = torn || inside.size() == 2;
    }
    EXPECT_TRUE(torn) << "no way tore the write";
    // Every write torn, its first and third sectors kept.
    EXPECT_EQ(after[6]["f"],
              Sector('N') + Sector('o') + Sector('N') + Sector('o') + Sector('P') + Sector('\0'));

    Make({{"g", Sector('o') + Sector('o')}});
    auto across = [] { Put("g", 500, std::string(100, 'M'), false); };
    for (int way = 0; way < testing_support::kPowerCutWays; ++way) {
        const std::string g = AfterPowerCut(across, way)["g"];
        ASSERT_EQ(g.size(), 1024u);
        EXPECT_TRUE(g.substr(500, 12) == std::string(12, 'M') ||
                    g.substr(500, 12) == std::string(12, 'o'))
            << testing_support::PowerCutWayName(way);
        EXPECT_TRUE(g.substr(512, 88) == std::string(88, 'M') ||
                    g.substr(512, 88) == std::string(88, 'o'))
            << testing_support::PowerCutWayName(way);
    }
}

// A truncation is a change of the file like a write: lost with what was not flushed.
TEST_F(PowerCutTest, ATruncationAfterTheLastFlushMayBeLost) {
    Make({{"f", Sector('o') + Sector('o')}});
    auto changes = [] {
        platform::FileHandle file = platform::kNoFile;
        ASSERT_EQ(platform::OpenFile(Path("f"), platform::kAccessReadWrite, platform::kOpenExisting,
                                     platform::kShareNone, file),
                  0);
        ASSERT_EQ(platform::TruncateFile(file, 100), 0);
        platform::CloseFile(file);
    };
    std::set<std::size_t> sizes;
    for (int way = 0; way < testing_support::kPowerCutWays; ++way) {
        const std::string f = AfterPowerCut(changes, way)["f"];
        sizes.insert(f.size());
        EXPECT_EQ(f, std::string(f.size(), 'o'));
    }
    EXPECT_EQ(sizes, (std::set<std::size_t>{100, 1024}));
}

// Changes of names, each without a flush of the folder and with one: the folder before the
// change, after it, and what else a cut may leave between them.
struct NameChangeCase {
    const char* name;
    Folder before;
    std::function<void()> change;
    Folder after;
    std::vector<Folder> between;
};

std::vector<NameChangeCase> NameChangeCases() {
    return {
        {"a new file, written and flushed",
         {},
         [] { Put("n", 0, "data", true); },
         {{"n", "data"}},
         {}},
        {"a new file renamed over an old one, its bytes flushed first",
         {{"s", "old"}},
         [] {
             Put("t", 0, "new", true);
             ASSERT_EQ(platform::RenameFile(Path("t"), Path("s")), 0);
         },
         {{"s", "new"}},
         {{{"s", "old"}, {"t", "new"}}}},
        {"a removal after an unflushed write",
         {{"r", "kept"}},
         [] {
             Put("r", 0, "KEPT", false);
             ASSERT_EQ(platform::RemoveFile(Path("r")), 0);
         },
         {},
         {{{"r", "KEPT"}}}},
        {"a second name",
         {{"a", "x"}},
         [] { ASSERT_EQ(platform::LinkFile(Path("a"), Path("b")), 0); },
         {{"a", "x"}, {"b", "x"}},
         {}},
    };
}

TEST_F(PowerCutTest, AChangeOfNamesMayBeDroppedUntilItsFolderIsFlushed) {
    for (const NameChangeCase& c : NameChangeCases()) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(Dir() / "d");
        std::filesystem::create_directory(Dir() / "d");
        Make(c.before);
        std::vector<Folder> unflushed = AfterEveryWay(c.change);
        EXPECT_EQ(unflushed[0], c.after);   // everything kept
        EXPECT_EQ(unflushed[1], c.before);  // every unflushed change lost
        for (int way = 0; way < testing_support::kPowerCutWays; ++way) {
            const Folder& found = unflushed[way];
            bool known = found == c.before || found == c.after;
            for (const Folder& between : c.between) known = known || found == between;
            EXPECT_TRUE(known) << testing_support::PowerCutWayName(way);
        }
        auto flushed = [&] {
            c.change();
            ASSERT_EQ(platform::SyncDirectoryOf(Path("x")), 0);
        };
        for (int way = 0; way < testing_support::kPowerCutWays; ++way) {
            testing_support::PowerCutReport report;
            EXPECT_EQ(AfterPowerCut(flushed, way, &report), c.after)
                << testing_support::PowerCutWayName(way);
            // Nothing left unflushed: every way leaves the files of a plain crash.
            EXPECT_EQ(report.unflushed, 0);
            EXPECT_EQ(report.sameAs[way], 0) << testing_support::PowerCutWayName(way);
        }
    }
}

}  // namespace
