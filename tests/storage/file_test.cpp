/*
 * Tests the storage layer's file classes on real files in a temporary folder, mostly reading the
 * results back past those classes. FileTest covers TFile and the platform calls under it;
 * TableFileTest adds an open table file, whose inserts and removals shift the bytes after them.
 * Full disks and failing steps are brought about by SetWriteBudget and SetFault, which act on the
 * calls that follow. TFile's reads and writes give a byte count and leave the reason for a failure
 * in GetError, while the table file's calls give 1 or 0.
 */
#include "storage/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "storage/table_file.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDirTest;

class FileTest : public TempDirTest {
  protected:
    // Returns the bare name, not the full path: the file classes are given names relative to the
    // working directory, which here is Dir().
    TString Make(const std::string& name, const std::string& bytes) {
        WriteAll(Dir() / name, bytes);
        return TString(name.c_str());
    }
};

TEST_F(FileTest, ReadsAndWritesAtThePosition) {
    TFile file("data.bin", platform::kAccessReadWrite, platform::kOpenAlways, platform::kShareNone);
    ASSERT_TRUE(file.IsOpen());
    TString bytes("hello");
    EXPECT_EQ(file.Write(bytes, 5), 5u);
    EXPECT_EQ(file.GetLength(), 5u);
    // Seek takes the origin first and the distance second. Origin 0 is the start of the file;
    // origin 1 with 3 lands on 3 below, from position 0, and not on 8, so it does not count from
    // the end.
    EXPECT_EQ(file.Seek(0, 1), 1u);
    TString buffer;
    EXPECT_EQ(file.Read(buffer, 10), 4u);
    EXPECT_STREQ(buffer.CStr(), "ello");
    EXPECT_EQ(file.Read(buffer, 10), 0u);  // end of file is not an error
    EXPECT_EQ(file.GetError(), 0);
    EXPECT_EQ(file.Read(buffer, 0), 0u);
    EXPECT_EQ(file.GetError(), 7);
    EXPECT_EQ(file.Seek(0, 0), 0u);
    EXPECT_EQ(file.Seek(1, 3), 3u);
    EXPECT_EQ(file.Seek(0, file.GetLength()), 5u);
    EXPECT_EQ(file.Truncate(2), 1);
    EXPECT_EQ(file.GetLength(), 2u);
    EXPECT_EQ(file.Write(bytes, 300), 0u);  // more than the buffer holds
    EXPECT_EQ(file.GetError(), 7);
}

TEST_F(FileTest, OpenAndCloseStates) {
    TFile file;
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(file.GetError(), 7);
    TString buffer;
    EXPECT_EQ(file.Read(buffer, 4), 0u);
    EXPECT_EQ(file.GetError(), 7);
    EXPECT_EQ(file.Open("missing", platform::kAccessReadWrite, platform::kOpenExisting,
                        platform::kShareNone),
              0);
    EXPECT_EQ(file.GetError(), 9);
    EXPECT_EQ(
        file.Open("made", platform::kAccessReadWrite, platform::kOpenAlways, platform::kShareNone),
        1);
    // A second Open on an object that already holds a file fails with 8 and leaves the first file
    // open, so a Close is needed in between.
    EXPECT_EQ(
        file.Open("made", platform::kAccessReadWrite, platform::kOpenAlways, platform::kShareNone),
        0);
    EXPECT_EQ(file.GetError(), 8);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Close(), 1);
    EXPECT_EQ(file.GetError(), 0);
    EXPECT_STREQ(file.GetName().CStr(), "");
    EXPECT_EQ(file.Open("no/such/dir/f", platform::kAccessReadWrite, platform::kOpenAlways,
                        platform::kShareNone),
              0);
    EXPECT_NE(file.GetError(), 0);
}

TEST_F(FileTest, AHeldFileRefusesConflictingOpensWithSharingViolation) {
    Make("held", "precious");
    // kShareNone keeps others out whatever sharing they offer: the second attempt below allows
    // both reading and writing and still gets 18.
    TFile holder("held", platform::kAccessReadWrite, platform::kOpenAlways, platform::kShareNone);
    ASSERT_TRUE(holder.IsOpen());
    TFile other;
    EXPECT_EQ(other.Open("held", platform::kAccessReadWrite, platform::kCreateAlways,
                         platform::kShareNone),
              0);
    EXPECT_EQ(other.GetError(), 18);
    EXPECT_EQ(other.Open("held", platform::kAccessReadWrite, platform::kOpenExisting,
                         platform::kShareReadWrite),
              0);
    EXPECT_EQ(other.GetError(), 18);
    EXPECT_EQ(ReadAll(Dir() / "held"), "precious");  // "create always" did not empty it

    TTableFile table;  // the two shared handles of a table file coexist
    Make("table", "rows");
    EXPECT_EQ(table.Open("table"), 1);
    TFile exclusive;
    EXPECT_EQ(exclusive.Open("table", platform::kAccessReadWrite, platform::kOpenAlways,
                             platform::kShareNone),
              0);
    EXPECT_EQ(exclusive.GetError(), 18);
}

TEST_F(FileTest, AFullDiskIsReported) {
    TFile file("full", platform::kAccessReadWrite, platform::kOpenAlways, platform::kShareNone);
    // Three of the six bytes fit, so the write gives a count above 0 and an error together; a
    // caller that looks only for 0 would miss the failure.
    testing_support::SetWriteBudget(3);
    TString bytes("abcdef");
    EXPECT_EQ(file.Write(bytes, 6), 3u);
    EXPECT_EQ(file.GetError(), 20);
}

TEST_F(FileTest, RemoveFileDeletesAReadOnlyFile) {
    Make("ro", "x");
    ::chmod((Dir() / "ro").c_str(), 0444);
    RemoveFile("ro");
    EXPECT_FALSE(std::filesystem::exists(Dir() / "ro"));
    RemoveFile("ro");  // missing: nothing happens
}

TEST_F(FileTest, FilesAreMadeForTheOwnerAlone) {
    TFile made("made", platform::kAccessReadWrite, platform::kOpenAlways, platform::kShareNone);
    TFile unique;
    ASSERT_EQ(unique.CreateUnique("tmp-"), 1);
    for (const std::string& name : {std::string("made"), std::string(unique.GetName().CStr())}) {
        struct stat info {};
        ASSERT_EQ(::stat((Dir() / name).c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
    }
}

TEST_F(FileTest, AUniqueFileIsAlwaysNewAndNeverALink) {
    Make("target", "keep");
    TFile a, b;
    ASSERT_EQ(a.CreateUnique("new-"), 1);
    ASSERT_EQ(b.CreateUnique("new-"), 1);
    EXPECT_NE(std::string(a.GetName().CStr()), std::string(b.GetName().CStr()));
    EXPECT_EQ(std::string(a.GetName().CStr()).size(), 10u);  // "new-" and six letters
    // A link at a name a unique file may take is never opened through.
    std::filesystem::create_symlink(Dir() / "target", Dir() / "link");
    platform::FileHandle handle;
    // kCreateNew demands a free name, and the link itself occupies this one, so the open fails and
    // the target keeps its bytes.
    EXPECT_NE(platform::OpenFile("link", platform::kAccessReadWrite, platform::kCreateNew,
                                 platform::kShareNone, handle),
              0);
    EXPECT_EQ(ReadAll(Dir() / "target"), "keep");
}

TEST_F(FileTest, RemovingALinkLeavesWhatItPointsTo) {
    Make("target", "keep");
    ::chmod((Dir() / "target").c_str(), 0400);
    std::filesystem::create_symlink(Dir() / "target", Dir() / "link");
    RemoveFile("link");
    EXPECT_FALSE(std::filesystem::is_symlink(Dir() / "link"));
    // The mode is checked because chmod follows links: a removal that first made the name writable
    // would change the target's 0400 and still remove only the link.
    struct stat info {};
    ASSERT_EQ(::stat((Dir() / "target").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0400u);
}

TEST_F(FileTest, ADirectoryLockIsExclusiveAndLeavesTheFilesInsideShared) {
    std::filesystem::create_directory(Dir() / "store");
    Make("store/t", "rows");
    platform::FileHandle first, second;
    ASSERT_EQ(platform::LockDirectory((Dir() / "store").string(), first), 0);
    // Both handles belong to this one process, so the lock is held by a handle and not by the
    // process; it ends when that handle is closed.
    EXPECT_EQ(platform::LockDirectory((Dir() / "store").string(), second),
              platform::kErrorSharingViolation);
    TTableFile table;
    EXPECT_EQ(table.Open("store/t"), 1);
    platform::CloseFile(first);
    EXPECT_EQ(platform::LockDirectory((Dir() / "store").string(), second), 0);
    platform::CloseFile(second);
}

// A full disk takes no new space, but what a file already has, and what a truncation frees, can
// be written again.
TEST_F(FileTest, AFullDiskRefusesOnlyNewSpace) {
    TFile file("f", platform::kAccessReadWrite, platform::kOpenAlways, platform::kShareNone);
    TString bytes("abcdefgh");
    ASSERT_EQ(file.Write(bytes, 8), 8u);
    testing_support::SetFault(testing_support::Fault::kDiskFull, 1);
    // Position 4 of 8 leaves four bytes the file already has. After "abcd" goes there, the cut to
    // 2 leaves "ab" and frees six bytes, and the next write fills them with "abcdef"; this gives
    // "ababcdef" at the end.
    file.Seek(0, 4);
    EXPECT_EQ(file.Write(bytes, 8), 4u);  // cut at the end of the file
    EXPECT_EQ(file.GetError(), platform::kErrorDiskFull);
    EXPECT_EQ(file.Truncate(2), 1);
    file.Seek(0, 2);
    EXPECT_EQ(file.Write(bytes, 8), 6u);  // the six bytes freed, no more
    EXPECT_EQ(file.Truncate(20), 0);
    TFile other;
    EXPECT_EQ(
        other.Open("g", platform::kAccessReadWrite, platform::kOpenAlways, platform::kShareNone),
        0);
    testing_support::SetFault(testing_support::Fault::kNone, 0);
    EXPECT_EQ(ReadAll(Dir() / "f"), "ababcdef");
}

TEST_F(FileTest, TheFaultSeamCountsEveryStepThatChangesAFile) {
    testing_support::SetFault(testing_support::Fault::kNone, 0);
    {
        TFile file("f", platform::kAccessReadWrite, platform::kOpenAlways, platform::kShareNone);
        TString bytes("abc");
        file.Write(bytes, 3);
        file.Truncate(1);
        file.Sync();
    }
    platform::ReplaceFile("f", "g");
    platform::RemoveFile("g");
    EXPECT_EQ(testing_support::FaultStepKinds(), "cwtsrdu");
    EXPECT_EQ(testing_support::FaultSteps(), 7);
    // One failing step fails that call alone.
    testing_support::SetFault(testing_support::Fault::kFailOnce, 2);
    // The count starts afresh with SetFault: opening "h" is step 1 and the first write is step 2,
    // which fails with nothing written. The next write comes after the failing step and goes
    // through.
    TFile file("h", platform::kAccessReadWrite, platform::kOpenAlways, platform::kShareNone);
    TString bytes("abc");
    EXPECT_EQ(file.Write(bytes, 3), 0u);
    EXPECT_EQ(file.GetError(), platform::kErrorHardwareIo);
    EXPECT_EQ(file.Write(bytes, 3), 3u);
    testing_support::SetFault(testing_support::Fault::kNone, 0);
}

// Starts each test with "ABCDEF" open in m_table. Bytes() reads the file by its path, so it shows
// what the file itself holds.
class TableFileTest : public FileTest {
  protected:
    void SetUp() override {
        FileTest::SetUp();
        Make("t", "ABCDEF");
        ASSERT_EQ(m_table.Open("t"), 1);
    }
    std::string Bytes() { return ReadAll(Dir() / "t"); }
    TTableFile m_table;
};

TEST_F(TableFileTest, InsertAndRemoveMoveTheTail) {
    EXPECT_EQ(m_table.InsertAt(0, "XY"), 1);
    EXPECT_EQ(Bytes(), "XYABCDEF");
    EXPECT_EQ(m_table.RemoveAt(2, 2), 1);
    EXPECT_EQ(Bytes(), "XYCDEF");
    EXPECT_EQ(m_table.InsertAt(3, "123"), 1);
    EXPECT_EQ(Bytes(), "XYC123DEF");
    EXPECT_EQ(m_table.InsertAt(9, "!"), 1);  // at the length: an append
    EXPECT_EQ(Bytes(), "XYC123DEF!");
    EXPECT_EQ(m_table.InsertAt(11, "?"), 0);
    EXPECT_EQ(m_table.InsertAt(2, ""), 0);
    EXPECT_EQ(m_table.RemoveAt(7, 3), 1);  // the last bytes: just shorter
    EXPECT_EQ(Bytes(), "XYC123D");
    // 5 + 3 = 8 reaches past the 7 bytes left; the removal is refused whole, and the two bytes
    // that are there stay.
    EXPECT_EQ(m_table.RemoveAt(5, 3), 0);
    EXPECT_EQ(Bytes(), "XYC123D");
}

TEST_F(TableFileTest, LongTailsMoveChunkByChunk) {
    std::string big;
    for (int i = 0; i < 1000; ++i) big += static_cast<char>('a' + i % 26);
    Make("big", big);
    TTableFile table;
    ASSERT_EQ(table.Open("big"), 1);
    // The 990 bytes after offset 10 move up by just 7, so their old and new places overlap; copied
    // from the front in pieces, the move would overwrite bytes not yet read.
    EXPECT_EQ(table.InsertAt(10, "0123456"), 1);
    std::string expected = big.substr(0, 10) + "0123456" + big.substr(10);
    EXPECT_EQ(ReadAll(Dir() / "big"), expected);
    EXPECT_EQ(table.RemoveAt(3, 7), 1);
    expected.erase(3, 7);
    EXPECT_EQ(ReadAll(Dir() / "big"), expected);
}

// Tails of several chunks (a move reads and writes 64 KiB or more at once, whole multiples of the
// bytes moved), of a whole number of chunks or not, and moves by more than a chunk.
TEST_F(FileTest, TailsOfManyChunksMoveWhole) {
    // With 288 bytes moved, a chunk is 228 x 288 = 65664 bytes, the first multiple of 288 not
    // below 65536. So an insert in the third and fourth cases moves exactly two chunks, while the
    // first case leaves 3008 bytes after three. The last three cases have an empty tail, a tail of
    // one byte and a tail as long as the move.
    struct Case {
        uint32_t length, offset, n;
    } cases[] = {
        {200000, 0, 288},   {200000, 1000, 288}, {65664 * 2, 0, 288}, {65664 * 2 + 288, 288, 288},
        {200003, 5, 70000}, {200000, 200000, 7}, {100000, 99999, 1},  {288, 0, 288},
    };
    for (const Case& c : cases) {
        std::string bytes(c.length, '\0');
        // The letters repeat every 26 bytes, since 7 and 26 share no factor. A shift by 288 is 2
        // places off in that cycle (288 = 11 x 26 + 2), so a chunk put one move out of place
        // shows.
        for (uint32_t i = 0; i < c.length; ++i) bytes[i] = static_cast<char>('a' + i * 7 % 26);
        std::string inserted(c.n, '#');
        Make("long", bytes);
        TTableFile table;
        ASSERT_EQ(table.Open("long"), 1);
        ASSERT_EQ(table.InsertAt(c.offset, TString(inserted.c_str())), 1);
        std::string expected = bytes;
        expected.insert(c.offset, inserted);
        EXPECT_TRUE(ReadAll(Dir() / "long") == expected)
            << c.length << " " << c.offset << " " << c.n;
        ASSERT_EQ(table.RemoveAt(c.offset, c.n), 1);
        EXPECT_TRUE(ReadAll(Dir() / "long") == bytes) << c.length << " " << c.offset << " " << c.n;
        // The second removal must lie within the file: 5 + 2 x 70000 = 140005 fits in 200003,
        // while 99999 + 2 is past 100000 and is left out.
        if (c.offset + 2 * c.n <= c.length) {
            ASSERT_EQ(table.RemoveAt(c.offset + c.n, c.n), 1);
            expected = bytes;
            expected.erase(c.offset + c.n, c.n);
            EXPECT_TRUE(ReadAll(Dir() / "long") == expected) << c.length << " " << c.offset;
        }
    }
}

TEST_F(TableFileTest, ReadAtWriteAtAppendAndBounds) {
    TString buffer;
    EXPECT_EQ(m_table.ReadAt(2, 4, buffer), 1);  // offset + count == length
    EXPECT_STREQ(buffer.CStr(), "CDEF");
    EXPECT_EQ(m_table.ReadAt(2, 5, buffer), 0);
    EXPECT_EQ(m_table.WriteAt(4, "xyz"), 1);
    EXPECT_EQ(Bytes(), "ABCDxyz");
    EXPECT_EQ(m_table.Append("!"), 1);
    EXPECT_EQ(Bytes(), "ABCDxyz!");
    testing_support::SetWriteBudget(1);
    EXPECT_EQ(m_table.WriteAt(0, "qq"), 0);  // a short write is a failure
    testing_support::SetWriteBudget(-1);
    EXPECT_EQ(m_table.InsertAt(0, ""), 0);
}

TEST_F(FileTest, ReadAtLeavesThePositionAndStopsAtTheEnd) {
    Make("r", "0123456789");
    TFile file("r", platform::kAccessReadWrite, platform::kOpenExisting, platform::kShareNone);
    EXPECT_EQ(file.Seek(0, 2), 2u);
    TString buffer;
    // TFile::ReadAt takes the buffer before the count, the table file's the other way round. It
    // also gives a short count near the end, 2 of 5 at offset 8, where the table file fails
    // outright.
    EXPECT_EQ(file.ReadAt(7, buffer, 2), 2u);
    EXPECT_STREQ(buffer.CStr(), "78");
    EXPECT_EQ(file.ReadAt(8, buffer, 5), 2u);  // the end of the file
    EXPECT_STREQ(buffer.CStr(), "89");
    EXPECT_EQ(file.ReadAt(10, buffer, 5), 0u);
    EXPECT_EQ(file.GetError(), 0);
    EXPECT_EQ(file.ReadAt(0, buffer, 0), 0u);
    EXPECT_EQ(file.GetError(), 7);
    EXPECT_EQ(buffer.Length(), 0u);
    EXPECT_EQ(file.Read(buffer, 3), 3u);  // still at 2
    EXPECT_STREQ(buffer.CStr(), "234");
}

// Reads that follow each other are served from a block read ahead; a change through any table
// file on the same file, under any of its names, is seen by the next read.
TEST_F(FileTest, ReadAheadSeesEveryChangeToTheFile) {
    std::string rows;
    for (char c = 'a'; c <= 'z'; ++c) rows += std::string(10, c);
    Make("rows", rows);
    // A hard link is a second name for the same file, so a reader that matched changes by path
    // would go on serving its old block.
    std::filesystem::create_hard_link(Dir() / "rows", Dir() / "other name");
    TTableFile reader, writer;
    ASSERT_EQ(reader.Open("rows"), 1);
    ASSERT_EQ(writer.Open("other name"), 1);
    // Reads row after row until ReadAt fails at the end, and gathers the first letter of each. The
    // walk also brings the read-ahead into use, so each change below comes when the reader may
    // hold old bytes.
    auto walk = [&]() {
        std::string seen;
        TString row;
        for (uint32_t offset = 0; reader.ReadAt(offset, 10, row); offset += 10)
            seen += row.CStr()[0];
        return seen;
    };
    EXPECT_EQ(walk(), "abcdefghijklmnopqrstuvwxyz");
    // The changes add up, each string following from the one before. After the insert the rows
    // stand one further on, so offset 200 is row 20, "t", and 20 bytes take out "t" and "u".
    struct Change {
        const char* what;
        std::function<void()> make;
        const char* seen;
    } changes[] = {
        {"overwrite", [&] { writer.WriteAt(30, std::string(10, 'D').c_str()); },
         "abcDefghijklmnopqrstuvwxyz"},
        {"insert", [&] { writer.InsertAt(0, std::string(10, '0').c_str()); },
         "0abcDefghijklmnopqrstuvwxyz"},
        {"remove", [&] { writer.RemoveAt(200, 20); }, "0abcDefghijklmnopqrsvwxyz"},
        {"append", [&] { writer.Append(std::string(10, '!').c_str()); },
         "0abcDefghijklmnopqrsvwxyz!"},
        {"its own write", [&] { reader.WriteAt(10, std::string(10, 'A').c_str()); },
         "0AbcDefghijklmnopqrsvwxyz!"},
        {"truncate", [&] { writer.Truncate(50); }, "0AbcD"},
    };
    for (const Change& c : changes) {
        c.make();
        EXPECT_EQ(walk(), c.seen) << c.what;
    }
}

TEST_F(TableFileTest, AShortWriteDuringInsertIsReported) {
    // Six bytes must move and two be added, eight in all, and the budget allows four.
    testing_support::SetWriteBudget(4);
    EXPECT_EQ(m_table.InsertAt(0, "XY"), 0);
}

}  // namespace
