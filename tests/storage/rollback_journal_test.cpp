// The rollback journal of an older version of the program, played back at a start: what it
// puts back, and which journals it refuses.
#include "storage/rollback_journal.h"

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

class RollbackJournalTest : public TempDirTest {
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
TEST_F(RollbackJournalTest, PlayBackRenamesAKeptFileBack) {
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
TEST_F(RollbackJournalTest, AKeptFileAlreadyBackOrNeverReplacedLeavesThePathAsItIs) {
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
TEST_F(RollbackJournalTest, ACutKeptFileRecordEndsTheJournal) {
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
TEST_F(RollbackJournalTest, AJournalThatNamesAnyOtherFileIsForeignAndNotPlayedBack) {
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

TEST_F(RollbackJournalTest, PlayBackPutsTheOldBytesAndLengthBack) {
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
TEST_F(RollbackJournalTest, EveryCutOfTheJournalKeepsOnlyItsCompleteRecords) {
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

TEST_F(RollbackJournalTest, ADamagedRecordEndsTheJournal) {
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

TEST_F(RollbackJournalTest, AJournalThatCannotBePlayedBackStays) {
    WriteJournal(Record("FlashDisk/brelmot_db/gone.$tab$", 4, 0, "abcd"));
    EXPECT_EQ(PlayBackJournal(JournalPath("D")), Status::kNothingDone);
    EXPECT_TRUE(std::filesystem::exists(Journal()));
    EXPECT_EQ(ForeignFileOfJournal(JournalPath("D")), "");
}

// A journal left behind is played back when the store is opened, before anything reads it.
TEST_F(RollbackJournalTest, AJournalLeftBehindIsPlayedBackWhenTheStoreOpens) {
    WriteAll(Store() / "[a].$tab$", "half done");
    WriteJournal(Record("FlashDisk/brelmot_db/[a].$tab$", 6, 0, "ABCDEF"));
    EXPECT_EQ(m_scope->Recover().status, Status::kDone);
    EXPECT_EQ(Bytes("[a].$tab$"), "ABCDEF");
    EXPECT_FALSE(std::filesystem::exists(Journal()));
}

}  // namespace
