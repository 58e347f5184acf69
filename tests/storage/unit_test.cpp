// The rollback journal and units of work, on table files of a store directory.
#include "storage/unit.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <vector>

#include "storage/paths.h"
#include "storage/rollback_journal.h"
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
    }
    std::filesystem::path Store() { return Dir() / "FlashDisk" / "brelmot_db"; }
    std::filesystem::path Journal() { return Store() / "D.$jnl$"; }
    // The data file of table `name` of database "D" with these bytes, open.
    void Table(TTableFile& file, const char* name, const std::string& bytes) {
        WriteAll(Store() / (std::string(name) + ".$tab$"), bytes);
        ASSERT_EQ(file.Open(TablePath(name)), 1);
        file.scope = m_scope;
    }
    std::string Bytes(const char* name) { return ReadAll(Store() / name); }
    // The units of database "D", which the tables above belong to.
    UnitScopePtr m_scope = std::make_shared<TUnitScope>(TString("D"));
    static std::string Record(const std::string& path, uint32_t oldLength, uint32_t offset,
                              const char* kept) {
        TString out;
        EncodeJournalRecord(out, TString(path.c_str()), oldLength, offset, TString(kept));
        return std::string(out.CStr(), out.Length());
    }
    static std::string KeptFileRecord(const std::string& path, const std::string& kept) {
        TString out;
        EncodeKeptFileRecord(out, TString(path.c_str()), TString(kept.c_str()));
        return std::string(out.CStr(), out.Length());
    }
    void WriteJournal(const std::string& bytes) { WriteAll(Journal(), bytes); }
    // A record as any writer could plant it: the name as it stands, a sound CRC-32.
    static std::string RawRecord(const std::string& name, uint32_t oldLength, uint32_t offset,
                                 const std::string& kept, bool keptFile = false) {
        auto number = [](std::string& out, uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
        };
        std::string record = keptFile ? "KJK1" : "KJR1";
        number(record, static_cast<uint32_t>(18 + name.size() + kept.size() + 4), 4);
        number(record, oldLength, 4);
        number(record, offset, 4);
        number(record, static_cast<uint32_t>(name.size()), 2);
        record += name + kept;
        uint32_t crc = 0xFFFFFFFFu;
        for (unsigned char byte : record) {
            crc ^= byte;
            for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
        number(record, crc ^ 0xFFFFFFFFu, 4);
        return record;
    }
};

// A replaced file's old content under its second name: renamed back, and the older records of the
// same file then put their bytes back into it, as they were made against it.
TEST_F(UnitTest, PlayBackRenamesAKeptFileBack) {
    const std::string a = "FlashDisk/brelmot_db/a.$tab$";
    WriteAll(Store() / "a.$tab$", "replaced");
    WriteAll(Store() / "a.$tab$.old-Q1w2E3", "oXd");  // "old" once its first change had been made
    WriteAll(Store() / "b.$tab$", "b now");
    WriteJournal(Record(a, 3, 1, "l") + Record("FlashDisk/brelmot_db/b.$tab$", 5, 0, "b old") +
                 KeptFileRecord(a, a + ".old-Q1w2E3"));
    EXPECT_EQ(PlayBackJournal(JournalPath("D")), Status::kDone);
    EXPECT_EQ(Bytes("a.$tab$"), "old");
    EXPECT_EQ(Bytes("b.$tab$"), "b old");
    EXPECT_FALSE(std::filesystem::exists(Store() / "a.$tab$.old-Q1w2E3"));
    EXPECT_FALSE(std::filesystem::exists(Journal()));
}

// The kept file is not there when the path already holds the old content: the replacement had
// not happened (the second name is the path's own file), or a playback had renamed it back and
// stopped before removing the journal.
TEST_F(UnitTest, AKeptFileAlreadyBackOrNeverReplacedLeavesThePathAsItIs) {
    const std::string a = "FlashDisk/brelmot_db/a.$tab$";
    for (bool linked : {false, true}) {
        WriteAll(Store() / "a.$tab$", "old");
        if (linked)
            std::filesystem::create_hard_link(Store() / "a.$tab$", Store() / "a.$tab$.old-Q1w2E3");
        WriteJournal(KeptFileRecord(a, a + ".old-Q1w2E3"));
        EXPECT_EQ(PlayBackJournal(JournalPath("D")), Status::kDone) << linked;
        EXPECT_EQ(Bytes("a.$tab$"), "old") << linked;
        EXPECT_FALSE(std::filesystem::exists(Store() / "a.$tab$.old-Q1w2E3")) << linked;
        EXPECT_FALSE(std::filesystem::exists(Journal())) << linked;
    }
}

// A record of a replaced file cut anywhere ends the journal as any other: the rename it names
// had not been made, so the path stays and so does the second name (a start removes it).
TEST_F(UnitTest, ACutKeptFileRecordEndsTheJournal) {
    const std::string a = "FlashDisk/brelmot_db/a.$tab$";
    const std::string first = Record("FlashDisk/brelmot_db/b.$tab$", 5, 0, "b old");
    const std::string whole = first + KeptFileRecord(a, a + ".old-Q1w2E3");
    for (std::size_t cut = first.size(); cut <= whole.size(); ++cut) {
        WriteAll(Store() / "a.$tab$", "a now");
        WriteAll(Store() / "a.$tab$.old-Q1w2E3", "a old");
        WriteAll(Store() / "b.$tab$", "b now");
        WriteJournal(whole.substr(0, cut));
        ASSERT_EQ(PlayBackJournal(JournalPath("D")), Status::kDone) << cut;
        EXPECT_FALSE(std::filesystem::exists(Journal())) << cut;
        EXPECT_EQ(Bytes("b.$tab$"), "b old") << cut;
        bool complete = cut == whole.size();
        EXPECT_EQ(Bytes("a.$tab$"), complete ? "a old" : "a now") << cut;
        EXPECT_EQ(std::filesystem::exists(Store() / "a.$tab$.old-Q1w2E3"), !complete) << cut;
    }
}

// A record names its file by where it lies: the store's table, catalogue and side files and the
// program's settings file, whole paths of an older journal when they are those files. A complete
// record that names any other file, or any file but a table's own second name to rename back,
// makes the journal foreign: nothing of it is played back, and it stays for the start to report.
TEST_F(UnitTest, AJournalThatNamesAnyOtherFileIsForeignAndNotPlayedBack) {
    std::filesystem::create_directories(Dir() / "settings");
    WriteAll(Dir() / "outside", "keep");
    WriteAll(Dir() / "notes.$$$", "keep");
    WriteAll(Dir() / "settings" / "Kolvaro.$$$", "new");
    WriteAll(Store() / "a.$tab$", "a now");
    WriteAll(Store() / "a.$tab$.old-", "a old");
    WriteAll(Store() / "b.$tab$", "b now");
    const std::string table = Record("FlashDisk/brelmot_db/b.$tab$", 5, 0, "b old");
    const std::pair<std::string, std::string> foreign[] = {
        {RawRecord("outside", 2, 0, "XX"), "outside"},
        {RawRecord("FlashDisk/brelmot_db/../../outside", 2, 0, "XX"),
         "FlashDisk/brelmot_db/../../outside"},
        {RawRecord("/etc/passwd", 2, 0, "XX"), "/etc/passwd"},
        {RawRecord((Dir() / "notes.$$$").string(), 2, 0, "XX"), (Dir() / "notes.$$$").string()},
        {RawRecord("settings:../notes.$$$", 2, 0, "XX"), "settings:../notes.$$$"},
        {RawRecord("store:Dorvine.$jnl$", 2, 0, "XX"), "store:Dorvine.$jnl$"},
        {RawRecord("store:a", 2, 0, "XX"), "store:a"},
        {RawRecord("store:a.$tab$", 0, 0, "store:b.$tab$", true), "store:b.$tab$"},
        {RawRecord("store:a.$tab$", 0, 0, "store:a.$tab$.old-", true), "store:a.$tab$.old-"},
        {RawRecord("settings:Kolvaro.$$$", 0, 0, "settings:Kolvaro.$$$.old-Q1w2E3", true),
         "settings:Kolvaro.$$$.old-Q1w2E3"},
    };
    for (const auto& [record, name] : foreign) {
        WriteJournal(table + record);
        EXPECT_EQ(PlayBackJournal(JournalPath("D")), Status::kNothingDone) << name;
        EXPECT_EQ(ForeignFileOfJournal(JournalPath("D")), name);
        EXPECT_TRUE(std::filesystem::exists(Journal())) << name;
        EXPECT_EQ(ReadAll(Dir() / "outside"), "keep") << name;
        EXPECT_EQ(ReadAll(Dir() / "notes.$$$"), "keep") << name;
        EXPECT_EQ(Bytes("a.$tab$"), "a now") << name;
        EXPECT_EQ(Bytes("b.$tab$"), "b now") << name;  // not even the sound record before it
    }
    // The program's own settings file, by its name or by its whole path in an older journal.
    for (const std::string& name :
         {std::string("settings:Kolvaro.$$$"), (Dir() / "settings" / "Kolvaro.$$$").string()}) {
        WriteJournal(table + RawRecord(name, 3, 0, "old"));
        EXPECT_EQ(ForeignFileOfJournal(JournalPath("D")), "") << name;
        EXPECT_EQ(PlayBackJournal(JournalPath("D")), Status::kDone) << name;
        EXPECT_EQ(ReadAll(Dir() / "settings" / "Kolvaro.$$$"), "old") << name;
        EXPECT_EQ(Bytes("b.$tab$"), "b old") << name;
        WriteAll(Dir() / "settings" / "Kolvaro.$$$", "new");
        WriteAll(Store() / "b.$tab$", "b now");
    }
    // A unit never changes a file that no record can name.
    TTableFile outside;
    ASSERT_EQ(outside.Open(TString("outside")), 1);
    outside.scope = m_scope;
    EXPECT_EQ(outside.WriteAt(0, "XX"), 0);
    EXPECT_EQ(ReadAll(Dir() / "outside"), "keep");
}

TEST_F(UnitTest, PlayBackPutsTheOldBytesAndLengthBack) {
    WriteAll(Store() / "a.$tab$", "ABxyz");
    WriteAll(Store() / "b.$tab$", "1234567890");
    std::string journal = Record("FlashDisk/brelmot_db/a.$tab$", 8, 2, "CDEFGH") +
                          Record("FlashDisk/brelmot_db/b.$tab$", 4, 4, "") +  // grown past 4: cut
                          // The same range changed twice: the older bytes are the ones that stay.
                          Record("FlashDisk/brelmot_db/a.$tab$", 8, 2, "xyzxyz");
    WriteJournal(journal);
    EXPECT_EQ(PlayBackJournal(JournalPath("D")), Status::kDone);
    EXPECT_EQ(Bytes("a.$tab$"), "ABCDEFGH");
    EXPECT_EQ(Bytes("b.$tab$"), "1234");
    EXPECT_FALSE(std::filesystem::exists(Journal()));
    EXPECT_EQ(PlayBackJournal(JournalPath("D")), Status::kDone);  // none: nothing to do
}

// A journal cut anywhere: the complete records are played back; a cut record's change had not
// begun, so without a complete record nothing is touched.
TEST_F(UnitTest, EveryCutOfTheJournalKeepsOnlyItsCompleteRecords) {
    const std::string first = Record("FlashDisk/brelmot_db/a.$tab$", 6, 0, "ABCDEF");
    const std::string whole = first + Record("FlashDisk/brelmot_db/b.$tab$", 3, 1, "23");
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        WriteAll(Store() / "a.$tab$", "now a");
        WriteAll(Store() / "b.$tab$", "now b");
        WriteJournal(whole.substr(0, cut));
        ASSERT_EQ(PlayBackJournal(JournalPath("D")), Status::kDone) << cut;
        EXPECT_FALSE(std::filesystem::exists(Journal())) << cut;
        EXPECT_EQ(Bytes("a.$tab$"), cut >= first.size() ? "ABCDEF" : "now a") << cut;
        EXPECT_EQ(Bytes("b.$tab$"), cut == whole.size() ? "n23" : "now b") << cut;
    }
}

TEST_F(UnitTest, ADamagedRecordEndsTheJournal) {
    const std::string first = Record("FlashDisk/brelmot_db/a.$tab$", 6, 0, "ABCDEF");
    const std::string whole = first + Record("FlashDisk/brelmot_db/b.$tab$", 3, 1, "23");
    for (std::size_t at = 0; at < whole.size(); ++at) {
        WriteAll(Store() / "a.$tab$", "now a");
        WriteAll(Store() / "b.$tab$", "now b");
        std::string flipped = whole;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x10);
        WriteAll(Journal(), flipped);
        ASSERT_EQ(PlayBackJournal(JournalPath("D")), Status::kDone) << at;
        // A flip in the first record drops both; one in the second keeps the first.
        bool inFirst = at < first.size();
        EXPECT_EQ(Bytes("a.$tab$"), inFirst ? "now a" : "ABCDEF") << at;
        EXPECT_EQ(Bytes("b.$tab$"), "now b") << at;
    }
}

TEST_F(UnitTest, AJournalThatCannotBePlayedBackStays) {
    WriteJournal(Record("FlashDisk/brelmot_db/gone.$tab$", 4, 0, "abcd"));
    EXPECT_EQ(PlayBackJournal(JournalPath("D")), Status::kNothingDone);
    EXPECT_TRUE(std::filesystem::exists(Journal()));
    EXPECT_EQ(ForeignFileOfJournal(JournalPath("D")), "");
}

TEST_F(UnitTest, CommitKeepsEveryChangeAndLeavesNoJournal) {
    TTableFile a, b;
    Table(a, "[a]", "ABCDEF");
    Table(b, "[b]", "123456");
    {
        TUnit unit(m_scope);
        EXPECT_EQ(a.InsertAt(2, "xy"), 1);
        EXPECT_EQ(b.RemoveAt(0, 2), 1);
        EXPECT_EQ(b.Append("!"), 1);
        EXPECT_TRUE(std::filesystem::exists(Journal()));
        EXPECT_EQ(unit.Commit(), Status::kDone);
    }
    EXPECT_EQ(Bytes("[a].$tab$"), "ABxyCDEF");
    EXPECT_EQ(Bytes("[b].$tab$"), "3456!");
    EXPECT_FALSE(std::filesystem::exists(Journal()));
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
    EXPECT_EQ(Bytes("[a].$tab$"), "ABCDEF");
    EXPECT_EQ(Bytes("[b].$tab$"), "123456");
    EXPECT_FALSE(std::filesystem::exists(Journal()));
    {
        TUnit unit(m_scope);
        a.WriteAt(0, "abc");
        { TUnit abandoned(m_scope); }  // left without Commit: the outer unit goes too
        EXPECT_TRUE(unit.Failed());
        EXPECT_EQ(unit.Commit(), Status::kNothingDone);
    }
    EXPECT_EQ(Bytes("[a].$tab$"), "ABCDEF");
}

// A change that writes only over bytes an earlier record of the unit holds, or past the file's
// length when the unit first changed it, adds no record to the journal; a rollback still brings
// every byte back.
TEST_F(UnitTest, ChangesThatEarlierRecordsCoverAddNoRecord) {
    const std::string path = "FlashDisk/brelmot_db/[a].$tab$";
    struct Case {
        const char* what;
        std::function<void(TTableFile&)> changes;
        std::string records;  // what the journal holds after the changes
    } cases[] = {
        {"appends", [](TTableFile& a) { a.Append("x"), a.Append("yz"), a.Append("!"); },
         Record(path, 6, 6, "")},
        {"appends, then over them",
         [](TTableFile& a) { a.Append("xy"), a.WriteAt(6, "XY"), a.InsertAt(7, "--"); },
         Record(path, 6, 6, "")},
        {"a range twice", [](TTableFile& a) { a.WriteAt(2, "12"), a.WriteAt(2, "34"); },
         Record(path, 6, 2, "CD")},
        {"a range and one reaching past it",
         [](TTableFile& a) { a.WriteAt(2, "12"), a.WriteAt(3, "345"); },
         Record(path, 6, 2, "CD") + Record(path, 6, 3, "2EF")},
        {"cut, then grown back and over",
         [](TTableFile& a) { a.Truncate(2), a.Append("wxyz"), a.WriteAt(1, "b"); },
         Record(path, 6, 2, "CDEF") + Record(path, 6, 1, "B")},
        {"an insert, then its tail rewritten",
         [](TTableFile& a) { a.InsertAt(1, "ij"), a.WriteAt(3, "klm"), a.RemoveAt(2, 4); },
         Record(path, 6, 1, "BCDEF")},
    };
    for (const Case& c : cases) {
        TTableFile a;
        Table(a, "[a]", "ABCDEF");
        {
            TUnit unit(m_scope);
            c.changes(a);
            EXPECT_EQ(ReadAll(Journal()), c.records) << c.what;
        }
        EXPECT_EQ(Bytes("[a].$tab$"), "ABCDEF") << c.what;
        EXPECT_FALSE(std::filesystem::exists(Journal())) << c.what;
    }
}

// Ranges kept ahead go to the journal in one write and one flush, one record each that no
// earlier record covers; the changes inside them then add nothing, and a rollback brings every
// byte back.
TEST_F(UnitTest, RangesKeptAheadGoToTheJournalTogether) {
    const std::string a = "FlashDisk/brelmot_db/[a].$tab$", b = "FlashDisk/brelmot_db/[b].$tab$";
    TTableFile fa, fb;
    Table(fa, "[a]", "ABCDEFGHIJ");
    Table(fb, "[b]", "123456");
    {
        TUnit unit(m_scope);
        ASSERT_EQ(fa.WriteAt(0, "a"), 1);  // an earlier record: [0, 1) of a
        std::vector<TUnit::Range> ranges(5);
        ASSERT_TRUE(fa.PresentRange(0, 4, ranges[0]));           // [1, 4) is new
        ASSERT_TRUE(fa.PresentRange(7, 2, ranges[1]));           // HI
        ASSERT_TRUE(fa.PresentRange(8, 100, ranges[2]));         // cut at the end: IJ, J new
        ASSERT_TRUE(fb.PresentRange(0, UINT32_MAX, ranges[3]));  // all of b
        ASSERT_TRUE(fb.PresentRange(UINT32_MAX, 0, ranges[4]));  // its end: covered by all
        const std::string before = ReadAll(Journal());
        testing_support::SetFault(testing_support::Fault::kNone, 0);
        EXPECT_EQ(unit.KeepAll(ranges), Status::kDone);
        EXPECT_EQ(testing_support::FaultStepKinds(), "ws");
        EXPECT_EQ(ReadAll(Journal()), before + Record(a, 10, 0, "aBCD") + Record(a, 10, 7, "HI") +
                                          Record(a, 10, 8, "IJ") + Record(b, 6, 0, "123456"));
        const std::string kept = ReadAll(Journal());
        testing_support::SetFault(testing_support::Fault::kNone, 0);
        EXPECT_EQ(fa.WriteAt(1, "bcd"), 1);
        EXPECT_EQ(fa.WriteAt(7, "hij"), 1);
        EXPECT_EQ(fb.Truncate(0), 1);
        EXPECT_EQ(fb.Append("new b"), 1);
        EXPECT_EQ(unit.KeepAll(ranges), Status::kDone);  // all covered now: nothing written
        EXPECT_EQ(testing_support::FaultStepKinds().find('s'), std::string::npos);
        EXPECT_EQ(ReadAll(Journal()), kept);
        EXPECT_EQ(Bytes("[a].$tab$"), "abcdEFGhij");
    }
    EXPECT_EQ(Bytes("[a].$tab$"), "ABCDEFGHIJ");
    EXPECT_EQ(Bytes("[b].$tab$"), "123456");
    EXPECT_FALSE(std::filesystem::exists(Journal()));
}

// A unit that keeps its ranges ahead, killed (also in the middle of a write) or failing at any
// step, or with the disk full from any step on: once the journal is played back, as the next
// open does, the files are all as before or all as after, and no journal is left.
TEST_F(UnitTest, AUnitThatKeptAheadIsAllOrNothingAtEveryStep) {
    const std::string oldA = "ABCDEFGHIJ", oldB = "123456";
    auto restore = [&] {
        WriteAll(Store() / "[a].$tab$", oldA);
        WriteAll(Store() / "[b].$tab$", oldB);
    };
    auto change = [] {
        TTableFile fa, fb;
        if (!fa.Open(TablePath("[a]")) || !fb.Open(TablePath("[b]"))) return 0;
        auto scope = std::make_shared<TUnitScope>(TString("D"));
        fa.scope = fb.scope = scope;
        TUnit unit(scope);
        std::vector<TUnit::Range> ranges(3);
        if (!fa.PresentRange(1, 3, ranges[0]) || !fa.PresentRange(6, 4, ranges[1]) ||
            !fb.PresentRange(0, UINT32_MAX, ranges[2]) || unit.KeepAll(ranges) != Status::kDone)
            return 0;
        fa.WriteAt(1, "bcd");
        fa.WriteAt(6, "ghij");
        fa.Append("K");  // past the first length: no record of its own
        fb.Truncate(0);
        fb.Append("new b");
        return unit.Commit() == Status::kDone ? 1 : 0;
    };
    const std::string newA = "AbcdEFghijK", newB = "new b";
    auto state = [&] { return Bytes("[a].$tab$") + "|" + Bytes("[b].$tab$"); };
    const std::string before = oldA + "|" + oldB, after = newA + "|" + newB;

    restore();
    testing_support::SetFault(testing_support::Fault::kNone, 0);
    ASSERT_EQ(change(), 1);
    const std::string kinds = testing_support::FaultStepKinds();
    ASSERT_EQ(state(), after);
    // One flush of the journal (and its directory) before the changes, one per file at the end.
    EXPECT_EQ(kinds, "cwsdwwwtwssud");

    for (std::size_t n = 1; n <= kinds.size(); ++n) {
        for (testing_support::Fault fault :
             {testing_support::Fault::kCrash, testing_support::Fault::kTornCrash}) {
            if (fault == testing_support::Fault::kTornCrash && kinds[n - 1] != 'w') continue;
            restore();
            EXPECT_EQ(testing_support::RunInChild(change, fault, static_cast<int64_t>(n)),
                      testing_support::Ended::kKilled)
                << n;
            EXPECT_EQ(PlayBackJournal(JournalPath("D")), Status::kDone) << n;
            const std::string now = state();
            EXPECT_TRUE(now == before || now == after) << "killed at step " << n << ": " << now;
            EXPECT_FALSE(std::filesystem::exists(Journal())) << n;
        }
        for (testing_support::Fault fault :
             {testing_support::Fault::kFailOnce, testing_support::Fault::kDiskFull}) {
            restore();
            testing_support::SetFault(fault, static_cast<int64_t>(n));
            int result = change();
            testing_support::SetFault(testing_support::Fault::kNone, 0);
            // Only a full disk may leave the journal, for the next open to play back.
            bool left = std::filesystem::exists(Journal());
            EXPECT_TRUE(!left || (fault == testing_support::Fault::kDiskFull && result != 1)) << n;
            EXPECT_EQ(PlayBackJournal(JournalPath("D")), Status::kDone) << n;
            EXPECT_EQ(state(), result == 1 ? after : before) << "failing at step " << n;
        }
    }
}

TEST_F(UnitTest, AFailedWriteRollsTheUnitBackAtOnceAndRefusesTheRest) {
    TTableFile a, b;
    Table(a, "[a]", "ABCDEF");
    Table(b, "[b]", "123456");
    TUnit unit(m_scope);
    EXPECT_EQ(a.InsertAt(0, "xy"), 1);
    testing_support::SetFault(testing_support::Fault::kDiskFull, 1);
    EXPECT_EQ(b.Append("789"), 0);  // the journal cannot grow: nothing of it is written
    testing_support::SetFault(testing_support::Fault::kNone, 0);
    EXPECT_TRUE(unit.Failed());
    EXPECT_EQ(Bytes("[a].$tab$"), "ABCDEF");  // already back
    EXPECT_EQ(Bytes("[b].$tab$"), "123456");
    EXPECT_EQ(a.WriteAt(0, "zz"), 0);
    EXPECT_EQ(Bytes("[a].$tab$"), "ABCDEF");
    EXPECT_EQ(unit.Commit(), Status::kNothingDone);
    EXPECT_FALSE(std::filesystem::exists(Journal()));
}

TEST_F(UnitTest, AChangeOutsideAUnitIsAUnitOfItsOwn) {
    TTableFile a;
    Table(a, "[a]", "ABCDEF");
    EXPECT_EQ(a.InsertAt(3, "123"), 1);
    EXPECT_EQ(Bytes("[a].$tab$"), "ABC123DEF");
    EXPECT_FALSE(std::filesystem::exists(Journal()));
    // Whichever step fails -- the journal's record, its flush, a chunk of the move -- the file is
    // as it was, not partly moved.
    testing_support::SetFault(testing_support::Fault::kNone, 0);
    ASSERT_EQ(a.InsertAt(1, "xyz"), 1);
    const int64_t steps = testing_support::FaultSteps();
    ASSERT_EQ(a.RemoveAt(1, 3), 1);
    for (int64_t n = 1; n <= steps; ++n) {
        testing_support::SetFault(testing_support::Fault::kFailOnce, n);
        int result = a.InsertAt(1, "xyz");
        testing_support::SetFault(testing_support::Fault::kNone, 0);
        EXPECT_EQ(Bytes("[a].$tab$"), result ? "AxyzBC123DEF" : "ABC123DEF") << n;
        EXPECT_FALSE(std::filesystem::exists(Journal())) << n;
        if (result) a.RemoveAt(1, 3);
    }
}

TEST_F(UnitTest, AJournalLeftBehindIsPlayedBackBeforeTheNextUnitChangesAnything) {
    TTableFile a;
    Table(a, "[a]", "half done");
    WriteJournal(Record("FlashDisk/brelmot_db/[a].$tab$", 6, 0, "ABCDEF"));
    TUnit unit(m_scope);
    EXPECT_EQ(a.Append("!"), 1);
    EXPECT_EQ(unit.Commit(), Status::kDone);
    EXPECT_EQ(Bytes("[a].$tab$"), "ABCDEF!");
}

}  // namespace
