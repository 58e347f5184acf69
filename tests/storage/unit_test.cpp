// Units of work over a store's table files and the log they commit to: one flush a commit, the
// files on the disk left as the last checkpoint wrote them until their bytes are written for good,
// a rollback that puts the content back, and the replay that a start makes of what a crash left.
#include "storage/unit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "storage/crc32.h"
#include "storage/paths.h"
#include "storage/store_log.h"
#include "storage/table_file.h"
#include "tests/support/child_run.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDirTest;

class UnitTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        MakeStoreDirectory();
        m_scope = Opened();
    }
    void TearDown() override {
        m_scope.reset();
        TempDirTest::TearDown();
    }
    std::filesystem::path Store() { return Dir() / "FlashDisk" / "brelmot_db"; }
    std::filesystem::path Log() { return Store() / "D.$log$"; }
    // The data file of table `name` of store "D" with these bytes, open on `scope`.
    void Table(TTableFile& file, const char* name, const std::string& bytes,
               const UnitScopePtr& scope) {
        WriteAll(Store() / (std::string(name) + ".$tab$"), bytes);
        file.scope = scope;
        ASSERT_EQ(file.Open(TablePath(name)), 1);
    }
    void Table(TTableFile& file, const char* name, const std::string& bytes) {
        Table(file, name, bytes, m_scope);
    }
    std::string Bytes(const char* name) { return ReadAll(Store() / name); }
    // Which file of the disk bears the name: one written anew and renamed over it is another.
    ino_t Inode(const char* name) {
        struct stat st {};
        EXPECT_EQ(::stat((Store() / name).c_str(), &st), 0);
        return st.st_ino;
    }
    // Whether the log holds no record that counts.
    bool LogEmpty() { return ReadLogBytes(ReadAll(Log())).units.empty(); }
    // What the table file reads now, through the store.
    static std::string Content(TTableFile& file) {
        std::string bytes(file.GetLength(), '\0');
        if (!bytes.empty()) file.ReadBlock(0, bytes.data(), file.GetLength());
        return bytes;
    }
    static std::size_t Flushes(const std::string& kinds) {
        std::size_t n = 0;
        for (char k : kinds) n += k == 's' || k == 'd';
        return n;
    }
    // A store "D" freshly opened, its log replayed.
    static UnitScopePtr Opened() {
        auto scope = std::make_shared<TUnitScope>(TString("D"));
        EXPECT_EQ(scope->Recover().status, Status::kDone);
        return scope;
    }

    UnitScopePtr m_scope;
};

// One commit: one write of the log and one flush of it, whatever the unit changed. Inserts and
// removals with a long tail after them move no byte of the files on the disk until a checkpoint
// writes them anew; the files read as the unit left them all along.
TEST_F(UnitTest, ACommitIsOneFlushAndTheCheckpointWritesTheFiles) {
    const std::string tail(100 * 1024, 'z');  // more than a short tail
    TTableFile a, b;
    Table(a, "[a]", "ABCDEF" + tail);
    Table(b, "[b]", "123456" + tail);
    {
        TUnit unit(m_scope);
        EXPECT_EQ(a.InsertAt(2, "xy"), 1);
        EXPECT_EQ(b.RemoveAt(0, 2), 1);
        EXPECT_EQ(b.Append("!"), 1);
        EXPECT_EQ(Content(a), "ABxyCDEF" + tail);
        testing_support::SetFault(testing_support::Fault::kNone, 0);
        EXPECT_EQ(unit.Commit(), Status::kDone);
        EXPECT_EQ(Flushes(testing_support::FaultStepKinds()), 1u);
    }
    EXPECT_EQ(Content(a), "ABxyCDEF" + tail);
    EXPECT_EQ(Content(b), "3456" + tail + "!");
    EXPECT_EQ(Bytes("[a].$tab$"), "ABCDEF" + tail);  // the checkpoint writes them
    EXPECT_FALSE(LogEmpty());
    testing_support::SetFault(testing_support::Fault::kNone, 0);
    EXPECT_EQ(m_scope->Checkpoint(), Status::kDone);
    EXPECT_EQ(Bytes("[a].$tab$"), "ABxyCDEF" + tail);
    EXPECT_EQ(Bytes("[b].$tab$"), "3456" + tail + "!");
    EXPECT_TRUE(LogEmpty());
    EXPECT_EQ(Content(a), "ABxyCDEF" + tail);  // read through the file written anew
}

// An insert or a removal near the end (rows of the same second going in before the last ones)
// is logged as a write of the bytes from there on, and a cut: nothing moves, so the checkpoint
// writes the same file in place, and a replay of the log gives the same bytes.
TEST_F(UnitTest, AnInsertOrARemovalWithAShortTailMovesNothing) {
    TTableFile a, b;
    Table(a, "[a]", "ABCDEF");
    Table(b, "[b]", "123456");
    const ino_t aFile = Inode("[a].$tab$");
    {
        TUnit unit(m_scope);
        EXPECT_EQ(a.InsertAt(4, "xy"), 1);
        EXPECT_EQ(b.RemoveAt(1, 2), 1);
        testing_support::SetFault(testing_support::Fault::kNone, 0);
        EXPECT_EQ(unit.Commit(), Status::kDone);
        EXPECT_EQ(Flushes(testing_support::FaultStepKinds()), 1u);
    }
    const std::string logged = ReadAll(Log());
    const LogContents log = ReadLogBytes(logged);
    ASSERT_EQ(log.units.size(), 1u);
    for (const LogEntry& e : log.units[0])
        EXPECT_TRUE(e.kind == LogEntry::Kind::kWrite || e.kind == LogEntry::Kind::kLength);
    EXPECT_EQ(m_scope->Checkpoint(), Status::kDone);
    EXPECT_EQ(Bytes("[a].$tab$"), "ABCDxyEF");
    EXPECT_EQ(Bytes("[b].$tab$"), "1456");
    EXPECT_EQ(Inode("[a].$tab$"), aFile);
    // As a crash before the checkpoint leaves it: the files as before, the log holding the unit.
    a.Close();
    b.Close();
    m_scope.reset();
    WriteAll(Store() / "[a].$tab$", "ABCDEF");
    WriteAll(Store() / "[b].$tab$", "123456");
    WriteAll(Log(), logged);
    m_scope = Opened();
    EXPECT_EQ(Bytes("[a].$tab$"), "ABCDxyEF");
    EXPECT_EQ(Bytes("[b].$tab$"), "1456");
}

// A commit writes the log alone: the changes stay in memory, read from there, until the
// checkpoint writes those that left the bytes where they were (writes, appends, a cut) into the
// same file in place.
TEST_F(UnitTest, ChangesStayInMemoryUntilTheCheckpointWritesThemInPlace) {
    TTableFile a;
    Table(a, "[a]", "ABCDEF");
    const ino_t file = Inode("[a].$tab$");
    {
        TUnit unit(m_scope);
        a.WriteAt(1, "b");
        a.Truncate(4);
        a.Append("xy");
        testing_support::SetFault(testing_support::Fault::kNone, 0);
        ASSERT_EQ(unit.Commit(), Status::kDone);
        EXPECT_EQ(Flushes(testing_support::FaultStepKinds()), 1u);
    }
    EXPECT_EQ(Content(a), "AbCDxy");
    EXPECT_EQ(Bytes("[a].$tab$"), "ABCDEF");
    EXPECT_EQ(m_scope->Checkpoint(), Status::kDone);
    EXPECT_EQ(Bytes("[a].$tab$"), "AbCDxy");
    EXPECT_EQ(Inode("[a].$tab$"), file);
}

TEST_F(UnitTest, AUnitLeftWithoutCommitIsRolledBack) {
    TTableFile a, b;
    Table(a, "[a]", "ABCDEF");
    Table(b, "[b]", "123456");
    {
        TUnit unit(m_scope);
        a.WriteAt(0, "abc");
        b.Truncate(1);
        a.RemoveAt(1, 4);
        {
            TUnit inner(m_scope);  // joins the outer unit
            EXPECT_EQ(b.WriteAt(0, "9"), 1);
            EXPECT_EQ(inner.Commit(), Status::kDone);
        }
        EXPECT_FALSE(unit.Failed());
    }
    EXPECT_EQ(Content(a), "ABCDEF");
    EXPECT_EQ(Content(b), "123456");
    EXPECT_TRUE(LogEmpty());
    {
        TUnit unit(m_scope);
        a.WriteAt(0, "abc");
        { TUnit abandoned(m_scope); }  // left without Commit: the outer unit goes too
        EXPECT_TRUE(unit.Failed());
        EXPECT_EQ(unit.Commit(), Status::kNothingDone);
    }
    EXPECT_EQ(Content(a), "ABCDEF");
    EXPECT_EQ(Bytes("[a].$tab$"), "ABCDEF");
}

// A unit that moves bytes and writes in place in two tables, killed (also in the middle of a
// write) or failing at any step of its commit, its checkpoint or the replay after it, or with the
// disk full from any step on: once the store is opened again the files are all as before or all
// as after.
TEST_F(UnitTest, AUnitIsAllOrNothingAtEveryStep) {
    const std::string oldA = "ABCDEFGHIJ", oldB = "123456";
    auto restore = [&] {
        std::filesystem::remove(Log());
        WriteAll(Store() / "[a].$tab$", oldA);
        WriteAll(Store() / "[b].$tab$", oldB);
    };
    auto change = [] {
        auto scope = std::make_shared<TUnitScope>(TString("D"));
        if (scope->Recover().status != Status::kDone) return 0;
        TTableFile fa, fb;
        fa.scope = fb.scope = scope;
        if (!fa.Open(TablePath("[a]")) || !fb.Open(TablePath("[b]"))) return 0;
        int committed = 0;
        {
            TUnit unit(scope);
            fa.WriteAt(1, "bcd");
            fa.InsertAt(6, "++");
            fa.Append("K");
            fb.Truncate(0);
            fb.Append("new b");
            committed = unit.Commit() == Status::kDone ? 1 : 0;
        }
        fa.Close();
        fb.Close();
        return committed;  // the scope goes: its checkpoint
    };
    const std::string newA = "AbcdEF++GHIJK", newB = "new b";
    auto state = [&] {
        UnitScopePtr reopened = Opened();
        return Bytes("[a].$tab$") + "|" + Bytes("[b].$tab$");
    };
    const std::string before = oldA + "|" + oldB, after = newA + "|" + newB;

    restore();
    testing_support::SetFault(testing_support::Fault::kNone, 0);
    ASSERT_EQ(change(), 1);
    const std::string kinds = testing_support::FaultStepKinds();
    ASSERT_EQ(state(), after);

    for (std::size_t n = 1; n <= kinds.size(); ++n) {
        for (testing_support::Fault fault :
             {testing_support::Fault::kCrash, testing_support::Fault::kTornCrash}) {
            if (fault == testing_support::Fault::kTornCrash && kinds[n - 1] != 'w') continue;
            restore();
            EXPECT_EQ(testing_support::RunInChild(change, fault, static_cast<int64_t>(n)),
                      testing_support::Ended::kKilled)
                << n;
            const std::string now = state();
            EXPECT_TRUE(now == before || now == after) << "killed at step " << n << ": " << now;
        }
        for (testing_support::Fault fault :
             {testing_support::Fault::kFailOnce, testing_support::Fault::kDiskFull}) {
            restore();
            testing_support::SetFault(fault, static_cast<int64_t>(n));
            int result = change();
            testing_support::SetFault(testing_support::Fault::kNone, 0);
            EXPECT_EQ(state(), result == 1 ? after : before) << "failing at step " << n;
        }
    }
}

// A log that cannot take the record (a full disk) fails the commit: the unit is rolled back, and
// nothing of the record stays for a replay to take.
TEST_F(UnitTest, ACommitTheLogCannotTakeRollsTheUnitBack) {
    TTableFile a, b;
    Table(a, "[a]", "ABCDEF");
    Table(b, "[b]", "123456");
    TUnit unit(m_scope);
    EXPECT_EQ(a.InsertAt(0, "xy"), 1);
    EXPECT_EQ(b.Append("789"), 1);
    testing_support::SetWriteBudget(10);
    EXPECT_EQ(unit.Commit(), Status::kNothingDone);
    testing_support::SetWriteBudget(-1);
    EXPECT_TRUE(unit.Failed());
    EXPECT_EQ(Content(a), "ABCDEF");
    EXPECT_EQ(Content(b), "123456");
    EXPECT_EQ(a.WriteAt(0, "zz"), 0);  // refused: the unit has failed
    EXPECT_TRUE(LogEmpty());
    EXPECT_EQ(Bytes("[b].$tab$"), "123456");
}

TEST_F(UnitTest, AChangeOutsideAUnitIsAUnitOfItsOwn) {
    TTableFile a;
    Table(a, "[a]", "ABCDEF");
    EXPECT_EQ(a.InsertAt(3, "123"), 1);
    EXPECT_EQ(Content(a), "ABC123DEF");
    // Whichever step fails -- the log's write or its flush -- the content is as it was.
    testing_support::SetFault(testing_support::Fault::kNone, 0);
    ASSERT_EQ(a.InsertAt(1, "xyz"), 1);
    const int64_t steps = testing_support::FaultSteps();
    ASSERT_EQ(a.RemoveAt(1, 3), 1);
    for (int64_t n = 1; n <= steps; ++n) {
        testing_support::SetFault(testing_support::Fault::kFailOnce, n);
        int result = a.InsertAt(1, "xyz");
        testing_support::SetFault(testing_support::Fault::kNone, 0);
        EXPECT_EQ(Content(a), result ? "AxyzBC123DEF" : "ABC123DEF") << n;
        if (result) a.RemoveAt(1, 3);
    }
}

// What a crash left in the log: the whole records replayed over the files as the last checkpoint
// left them (a whole file too), an unfinished last one left out. A table that a checkpoint wrote
// anew (an R entry naming its new file) gets none of its changes before that entry again, whether
// the new file still waits beside it or has taken its name already.
TEST_F(UnitTest, TheLogIsReplayedWhenTheStoreOpens) {
    auto entry = [](LogEntry::Kind kind, const char* table, uint32_t offset,
                    const std::string& bytes) {
        LogEntry e;
        e.kind = kind;
        e.path = TablePath(table);
        e.offset = offset;
        e.bytes = bytes;
        return e;
    };
    LogEntry whole;
    whole.kind = LogEntry::Kind::kWhole;
    whole.path = SideFilePathOf(TString("x.$sid$"));
    whole.bytes = "side";
    LogEntry rewritten;
    rewritten.kind = LogEntry::Kind::kReplace;
    rewritten.path = TablePath("[b]");
    rewritten.newPath = TString((std::string(TablePath("[b]").CStr()) + ".new-AbCdEf").c_str());
    for (bool renamedAlready : {false, true}) {
        SCOPED_TRACE(renamedAlready);
        WriteAll(Store() / "[a].$tab$", "ABCDEF");
        WriteAll(Store() / (renamedAlready ? "[b].$tab$" : "[b].$tab$.new-AbCdEf"), "b+");
        if (!renamedAlready) WriteAll(Store() / "[b].$tab$", "b");
        std::string log;
        ASSERT_TRUE(EncodeLogRecord(log, 7,
                                    {entry(LogEntry::Kind::kInsert, "[a]", 2, "xy"),
                                     entry(LogEntry::Kind::kWrite, "[b]", 1, "+")}));
        ASSERT_TRUE(EncodeLogRecord(log, 8,
                                    {entry(LogEntry::Kind::kWrite, "[a]", 0, "a"), rewritten,
                                     entry(LogEntry::Kind::kWrite, "[b]", 2, "!"), whole}));
        std::string unfinished;
        ASSERT_TRUE(EncodeLogRecord(unfinished, 9,
                                    {entry(LogEntry::Kind::kWrite, "[a]", 0, "never committed")}));
        WriteAll(Log(), LogFileBytes(7, log + unfinished.substr(0, unfinished.size() - 3)));
        UnitScopePtr scope = Opened();
        EXPECT_EQ(Bytes("[a].$tab$"), "aBxyCDEF");
        EXPECT_EQ(Bytes("[b].$tab$"), "b+!");
        EXPECT_FALSE(std::filesystem::exists(Store() / "[b].$tab$.new-AbCdEf"));
        EXPECT_EQ(ReadAll(Store() / "x.$sid$"), "side");
        EXPECT_TRUE(LogEmpty());
    }
}

// A log damaged before its end -- a whole record after a damaged one -- or one that names a
// file of neither the store nor the program is not played back at all, and stays.
TEST_F(UnitTest, ADamagedOrForeignLogIsNotPlayedBack) {
    WriteAll(Store() / "[a].$tab$", "ABCDEF");
    auto write = [](const char* table, const std::string& bytes) {
        LogEntry e;
        e.kind = LogEntry::Kind::kWhole;
        e.path = TablePath(table);
        e.bytes = bytes;
        return e;
    };
    std::string first, second;
    ASSERT_TRUE(EncodeLogRecord(first, 1, {write("[a]", "first")}));
    ASSERT_TRUE(EncodeLogRecord(second, 2, {write("[a]", "second")}));
    std::string damaged = first;
    damaged[damaged.size() - 6] ^= 0x20;
    WriteAll(Log(), LogFileBytes(1, damaged + second));
    auto scope = std::make_shared<TUnitScope>(TString("D"));
    TUnitScope::Recovery recovery = scope->Recover();
    EXPECT_EQ(recovery.status, Status::kNothingDone);
    EXPECT_TRUE(recovery.damaged);
    EXPECT_EQ(Bytes("[a].$tab$"), "ABCDEF");
    scope.reset();
    EXPECT_EQ(ReadAll(Log()), LogFileBytes(1, damaged + second));  // kept for the start to report

    // A whole record naming a file elsewhere, with a sound check, as any writer could plant it.
    auto number = [](std::string& out, uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    const std::string name = "settings:../notes.$$$";
    std::string planted = "KLG1";
    number(planted, 16 + 1 + 2 + name.size() + 4 + 4 + 4, 4);
    number(planted, 1, 8);
    planted += 'F';
    number(planted, name.size(), 2);
    planted += name;
    number(planted, 4, 4);
    planted += "mine";
    number(planted, Crc32(planted.data(), planted.size()), 4);
    WriteAll(Log(), LogFileBytes(1, planted));
    scope = std::make_shared<TUnitScope>(TString("D"));
    recovery = scope->Recover();
    EXPECT_EQ(recovery.status, Status::kNothingDone);
    EXPECT_TRUE(recovery.foreign);
    EXPECT_EQ(recovery.name, name);
    EXPECT_FALSE(std::filesystem::exists(Dir() / "settings" / ".." / "notes.$$$"));
}

}  // namespace
