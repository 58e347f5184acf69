#include "app/settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

#include "app/password_hash.h"
#include "app/schema.h"
#include "app/settings_checksum.h"
#include "db/database.h"
#include "db/operation.h"
#include "foundation/cp1251.h"
#include "storage/file.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDirTest;

class SettingsTest : public TempDirTest {
  protected:
    std::filesystem::path File() { return Dir() / "settings" / "Kolvaro.$$$"; }
    TSettings Open() {
        TSettings s;
        EXPECT_EQ(OpenSettings("Kolvaro", s), 1);
        return s;
    }
    std::string Text(const TSettings& s, const char* key) {
        return s.Get(key, kVtText).ToText().CStr();
    }
};

TEST_F(SettingsTest, AMissingFileIsCreatedEmpty) {
    TSettings s = Open();
    EXPECT_TRUE(std::filesystem::is_directory(Dir() / "settings"));
    // Not by the load: a crash before the first save would leave an empty file, which is damage.
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_EQ(s.Count(), 0u);
    EXPECT_EQ(s.Save(), 1);
    EXPECT_EQ(ReadAll(File()), "");
}

TEST_F(SettingsTest, LinesCommentsAndDroppedLines) {
    WriteAll(File(),
             "A=1\r\n"
             "\r\n"
             "; a comment\r\n"
             "x;y=z\r\n"
             "=no key\r\n"
             "no mark at all\r\n"
             "B=v=w;u\r\n"
             "C=lone\rCR\nLF\r\n"
             "A=second\r\n"
             "a=small\r\n"
             "\xD0\xF3\xE1=\xEB\xFC\r\n"
             "Last=no end");
    TSettings s = Open();
    EXPECT_EQ(Text(s, "A"), "1");
    EXPECT_EQ(Text(s, "a"), "small");
    EXPECT_EQ(Text(s, "B"), "v=w;u");
    EXPECT_EQ(Text(s, "C"), "lone\rCR\nLF");
    EXPECT_EQ(Text(s, "Last"), "no end");
    EXPECT_EQ(Text(s, "\xD0\xF3\xE1"), "\xEB\xFC");
    EXPECT_EQ(s.Get("Missing", kVtText).GetType(), kVtEmpty);
    EXPECT_EQ(s.Get("Missing", kVtLong).RawLong(), 0);
    ASSERT_EQ(s.Set("A", TVariant("changed")), 1);
    ASSERT_EQ(s.Save(), 1);
    EXPECT_EQ(ReadAll(File()),
              "A=changed\r\n"
              "; a comment\r\n"
              ";y=z\r\n"
              "B=v=w;u\r\n"
              "C=lone\rCR\nLF\r\n"
              "A=second\r\n"
              "a=small\r\n"
              "\xD0\xF3\xE1=\xEB\xFC\r\n"
              "Last=no end\r\n");
}

TEST_F(SettingsTest, ConversionsToTheRequestedType) {
    WriteAll(File(), "N=42abc\r\nR=12,50\r\nBad=x\r\nNeg=-7\r\n");
    TSettings s = Open();
    EXPECT_EQ(s.Get("N", kVtLong).RawLong(), 42);
    EXPECT_EQ(s.Get("N", kVtLong).GetType(), kVtLong);
    EXPECT_EQ(s.Get("N", kVtShort).GetType(), kVtShort);
    EXPECT_DOUBLE_EQ(s.Get("R", kVtDouble).RawDouble(), 12.5);
    EXPECT_EQ(s.Get("Bad", kVtLong).RawLong(), 0);
    EXPECT_EQ(s.Get("Neg", kVtLong).RawLong(), -7);
    EXPECT_EQ(Text(s, "R"), "12,50");
}

TEST_F(SettingsTest, DoublesAreWrittenWithTwoDecimalsAndReadBack) {
    TSettings s = Open();
    s.Set("SUMM", TVariant(12.5));
    s.Set("SUMM_REL", TVariant(19.99));
    s.Set("NEG", TVariant(-3.5));
    s.Set("N", TVariant(7L));
    ASSERT_EQ(s.Save(), 1);
    EXPECT_EQ(ReadAll(File()), "SUMM=12.50\r\nSUMM_REL=19.99\r\nNEG=-3.50\r\nN=7\r\n");
    TSettings again = Open();
    EXPECT_DOUBLE_EQ(again.Get("SUMM", kVtDouble).RawDouble(), 12.5);
    EXPECT_DOUBLE_EQ(again.Get("SUMM_REL", kVtDouble).RawDouble(), 19.99);
    EXPECT_DOUBLE_EQ(again.Get("NEG", kVtDouble).RawDouble(), -3.5);  // the sign comes back
}

TEST_F(SettingsTest, ALeadingMinusSignIsRead) {
    WriteAll(File(), "A=-5.5\r\nB=-0,25\r\nC=5-5\r\nD=-\r\nE=\r\n");
    TSettings s = Open();
    struct Case {
        const char* key;
        double value;
    } cases[] = {{"A", -5.5}, {"B", -0.25}, {"C", 55}, {"D", 0}, {"E", 0}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(s.Get(c.key, kVtDouble).RawDouble(), c.value) << c.key;
        TVariant single = s.Get(c.key, kVtReal4);
        float f;
        std::memcpy(&f, single.GetData(), sizeof f);
        EXPECT_FLOAT_EQ(f, static_cast<float>(c.value)) << c.key;
    }
    EXPECT_EQ(s.Get("A", kVtLong).RawLong(), -5);
}

TEST_F(SettingsTest, DeclareAddsOnlyMissingKeys) {
    WriteAll(File(), "B=kept\r\n");
    TSettings s = Open();
    EXPECT_EQ(s.Declare("A", TVariant(0.0)), 1);
    EXPECT_EQ(s.Declare("B", TVariant("default")), 1);
    EXPECT_EQ(s.Declare("", TVariant("x")), 0);
    ASSERT_EQ(s.Save(), 1);
    EXPECT_EQ(ReadAll(File()), "B=kept\r\nA=0.00\r\n");
}

TEST_F(SettingsTest, IterationWalksEveryEntry) {
    WriteAll(File(), "id=3\r\nname=8\r\n");
    TSettings s = Open();
    ASSERT_TRUE(s.First());
    EXPECT_STREQ(s.CurrentKey().CStr(), "id");
    EXPECT_EQ(s.CurrentValue(kVtShort).RawLong() & 0xFFFF, 3);
    ASSERT_TRUE(s.Next());
    EXPECT_STREQ(s.CurrentKey().CStr(), "name");
    EXPECT_FALSE(s.Next());
    EXPECT_STREQ(s.CurrentKey().CStr(), "name");
}

TEST_F(SettingsTest, PasswordIsNeverStoredInTheClear) {
    WriteAll(File(), "PASS=905\r\n");
    TSettings s = Open();
    EXPECT_TRUE(s.CheckPassword("905"));
    EXPECT_FALSE(s.CheckPassword("906"));
    EXPECT_FALSE(s.CheckPassword("90"));
    ASSERT_EQ(s.Save(), 1);
    std::string saved = ReadAll(File());
    EXPECT_EQ(saved.rfind("PASS=$argon2id$", 0), 0u);
    EXPECT_EQ(saved.find("905"), std::string::npos);
    TSettings again = Open();
    EXPECT_TRUE(again.CheckPassword("905"));
    EXPECT_FALSE(again.CheckPassword("9050"));
    again.Set("PASS", TVariant("1234"));  // a new password is hashed on save too
    ASSERT_EQ(again.Save(), 1);
    EXPECT_EQ(ReadAll(File()).find("1234"), std::string::npos);
    EXPECT_TRUE(Open().CheckPassword("1234"));
}

TEST_F(SettingsTest, AStoreThatIsNotLoadedDoesNothing) {
    TSettings s;
    EXPECT_EQ(s.Declare("A", TVariant("1")), 0);
    EXPECT_EQ(s.Set("A", TVariant("1")), 0);
    EXPECT_EQ(s.Save(), 0);
    EXPECT_EQ(s.Get("A", kVtLong).GetType(), kVtLong);
    EXPECT_FALSE(s.First());
    EXPECT_FALSE(s.CheckPassword(""));
    EXPECT_EQ(Open().CheckPassword(""), false);  // loaded, but no PASS
}

TEST_F(SettingsTest, AHeldFileIsNeitherLoadedNorOverwritten) {
    WriteAll(File(), "SUMM=100.00\r\n");
    TSettings loaded = Open();
    loaded.Set("SUMM", TVariant(0.0));
    {
        TFile holder(File().c_str(), platform::kAccessReadWrite, platform::kOpenAlways,
                     platform::kShareNone);
        ASSERT_TRUE(holder.IsOpen());
        TSettings blocked;
        EXPECT_EQ(OpenSettings("Kolvaro", blocked), 0);
        EXPECT_FALSE(blocked.IsLoaded());
        EXPECT_EQ(loaded.Save(), 0);
    }
    EXPECT_EQ(ReadAll(File()), "SUMM=100.00\r\n");
}

TEST_F(SettingsTest, AFailedWriteLeavesThePreviousFile) {
    WriteAll(File(), "SUMM=100.00\r\nPASS=905\r\n");
    TSettings s = Open();
    s.Set("SUMM", TVariant(250.0));
    // Short of room in the side file of its checksum (0, 5), or after it (20): either way the
    // file on disk still matches its checksum.
    for (int64_t budget : {0, 5, 20}) {
        testing_support::SetWriteBudget(budget);
        EXPECT_EQ(s.Save(), 0) << budget;
        testing_support::SetWriteBudget(-1);
        EXPECT_EQ(ReadAll(File()), "SUMM=100.00\r\nPASS=905\r\n") << budget;
        EXPECT_EQ(CheckSettingsFile(TString(File().c_str())), SettingsCheck::kSound) << budget;
    }
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Dir() / "settings"))
        names.insert(entry.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"Kolvaro.$$$", "Kolvaro.crc.$$$"}));
    EXPECT_EQ(s.Save(), 1);
    EXPECT_EQ(ReadAll(File()).rfind("SUMM=250.00\r\n", 0), 0u);
}

TEST_F(SettingsTest, AFileSizeLimitInAnotherProcessLeavesThePreviousFile) {
    WriteAll(File(), "SUMM=100.00\r\n");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{8, 8};
        setrlimit(RLIMIT_FSIZE, &limit);
        TSettings s;
        OpenSettings("Kolvaro", s);
        s.Set("SUMM", TVariant(987654.25));
        _exit(s.Save() == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadAll(File()), "SUMM=100.00\r\n");
}

TEST(PasswordHash, SaltedAndVerified) {
    TString a = HashPassword("905"), b = HashPassword("905");
    EXPECT_TRUE(IsPasswordHash(a));
    EXPECT_FALSE(a.Equals(b));  // a fresh salt each time
    EXPECT_TRUE(PasswordMatches(a, "905"));
    EXPECT_FALSE(PasswordMatches(a, "095"));
    EXPECT_TRUE(PasswordMatches("clear", "clear"));
    EXPECT_FALSE(PasswordMatches("clear", "clea"));
}

}  // namespace

namespace {

// The temporary file of a save is a new file of its own: a link planted where it could be is
// never written through, and a leftover of a crashed save goes at the next save.
TEST_F(SettingsTest, TheTemporaryFileIsNewAndLeftoversGo) {
    WriteAll(File(), "SUMM=1.00\r\n");
    WriteAll(Dir() / "target", "not yours");
    std::filesystem::create_symlink(Dir() / "target", File().string() + ".new");
    WriteAll(File().string() + ".new-Ab3dE9", "left by a crash");
    TSettings s = Open();
    s.Set("SUMM", TVariant(2.0));
    ASSERT_EQ(s.Save(), 1);
    EXPECT_EQ(ReadAll(File()), "SUMM=2.00\r\n");
    EXPECT_EQ(ReadAll(Dir() / "target"), "not yours");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Dir() / "settings"))
        names.insert(entry.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"Kolvaro.$$$", "Kolvaro.crc.$$$"}));
    auto mode = std::filesystem::status(File()).permissions();
    EXPECT_EQ(mode & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Saved in an operation of the store, the settings go back with the tables when it does not
// commit.
TEST_F(SettingsTest, AUnitThatDoesNotCommitPutsTheOldSettingsBack) {
    WriteAll(File(), "SUMM=100.00\r\n");
    ASSERT_EQ(EnsureSchema(), 1);
    TDatabase database(kBackendTextStore);
    ASSERT_EQ(database.Open(kDatabaseName, "", ""), 1);
    {
        TOperation unit(&database, {});
        TSettings s = Open();
        s.Set("SUMM", TVariant(150.0));
        ASSERT_EQ(s.Save(unit), 1);
        EXPECT_EQ(ReadAll(File()), "SUMM=100.00\r\n");  // written at the commit
        s.Set("SUMM", TVariant(175.0));
        ASSERT_EQ(s.Save(unit), 1);
    }
    EXPECT_EQ(ReadAll(File()), "SUMM=100.00\r\n");
    {
        TOperation unit(&database, {});
        TSettings s = Open();
        s.Set("SUMM", TVariant(150.0));
        ASSERT_EQ(s.Save(unit), 1);
        EXPECT_EQ(unit.Commit(), Status::kDone);
    }
    EXPECT_EQ(ReadAll(File()), "SUMM=150.00\r\n");
}

// A save alone renames its file over the old one, and its checksum file cannot change in the
// same step: until the next save both the content before and the new one pass, so that a crash
// between the two renames finds either matching. The next save drops the older one.
TEST_F(SettingsTest, ASaveAloneKeepsTheChecksumsOfThePresentAndTheNewContent) {
    const TString path(File().c_str());
    WriteAll(File(), "SUMM=1.00\r\n");  // from before checksums were kept
    EXPECT_EQ(CheckSettingsFile(path), SettingsCheck::kSound);
    TSettings s = Open();
    s.Set("SUMM", TVariant(2.0));
    ASSERT_EQ(s.Save(), 1);
    s.Set("SUMM", TVariant(3.0));
    ASSERT_EQ(s.Save(), 1);
    struct Case {
        const char* content;
        SettingsCheck found;
    } cases[] = {
        {"SUMM=3.00\r\n", SettingsCheck::kSound},    // saved last
        {"SUMM=2.00\r\n", SettingsCheck::kSound},    // on disk while that save ran
        {"SUMM=1.00\r\n", SettingsCheck::kChanged},  // dropped by it
        {"SUMM=3.0\r\n", SettingsCheck::kChanged},  {"", SettingsCheck::kEmpty},
    };
    for (const Case& c : cases) {
        WriteAll(File(), c.content);
        EXPECT_EQ(CheckSettingsFile(path), c.found) << c.content;
    }
}

// A save that fails after its checksum file was written: a sound file on disk still passes; a
// damaged one does not come to pass by it.
TEST_F(SettingsTest, ASaveThatFailsLeavesADamagedFileDamaged) {
    const TString path(File().c_str());
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "sound");
        WriteAll(File(), "SUMM=1.00\r\n");
        std::filesystem::remove(Dir() / "settings" / "Kolvaro.crc.$$$");
        TSettings s = Open();
        ASSERT_EQ(s.Save(), 1);
        if (damaged) WriteAll(File(), "SUMM=7.00\r\n");
        s.Set("SUMM", TVariant(2.0));
        // Room for the checksum file (with one entry, or with the present one's too), none for the
        // settings file after it.
        testing_support::SetWriteBudget(damaged ? 8 : 16);
        EXPECT_EQ(s.Save(), 0);
        testing_support::SetWriteBudget(-1);
        EXPECT_EQ(CheckSettingsFile(path),
                  damaged ? SettingsCheck::kChanged : SettingsCheck::kSound);
    }
}

// Saved in an operation, the checksum goes into its unit with the file: both stay or both go
// back. A settings file the operation would make is not there after a rollback -- a new till --
// even where a checksum file of some earlier file was left beside it.
TEST_F(SettingsTest, AnOperationKeepsTheChecksumWithTheFile) {
    ASSERT_EQ(EnsureSchema(), 1);
    TDatabase database(kBackendTextStore);
    ASSERT_EQ(database.Open(kDatabaseName, "", ""), 1);
    const TString path(File().c_str());
    auto save = [&](double summ, bool commit) {
        TOperation unit(&database, {});
        TSettings s = Open();
        s.Set("SUMM", TVariant(summ));
        KeepSettingsFile(unit, s.Path());
        ASSERT_EQ(unit.KeepAhead(), Status::kDone);
        ASSERT_EQ(s.Save(unit), 1);
        if (commit) {
            ASSERT_EQ(unit.Commit(), Status::kDone);
        }
    };
    std::filesystem::create_directories(Dir() / "settings");
    ASSERT_TRUE(WriteChecksums(path, {ChecksumOf("SUMM=4.00\r\n")}));
    save(5.0, false);
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_EQ(CheckSettingsFile(path), SettingsCheck::kMissing);
    save(6.0, true);
    EXPECT_EQ(ReadAll(File()), "SUMM=6.00\r\n");
    EXPECT_EQ(CheckSettingsFile(path), SettingsCheck::kSound);
    WriteAll(File(), "SUMM=6.01\r\n");  // the checksum is this content's, not any
    EXPECT_EQ(CheckSettingsFile(path), SettingsCheck::kChanged);
    WriteAll(File(), "SUMM=6.00\r\n");
    const std::string sums = ReadAll(Dir() / "settings" / "Kolvaro.crc.$$$");
    save(8.0, false);
    EXPECT_EQ(ReadAll(File()), "SUMM=6.00\r\n");
    EXPECT_EQ(ReadAll(Dir() / "settings" / "Kolvaro.crc.$$$"), sums);
    EXPECT_EQ(CheckSettingsFile(path), SettingsCheck::kSound);
}

// Files no till writes: none of them crashes the load, takes more than time in proportion to
// its size, or makes a password check run an unbounded cost.
TEST_F(SettingsTest, HostileFiles) {
    std::string huge(8u << 20, 'x');
    WriteAll(File(), "A=" + huge + "\r\nB=2\r\n" + huge);
    {
        TSettings s = Open();
        EXPECT_EQ(s.Count(), 2u);  // the last line has neither "=" nor ";"
        EXPECT_EQ(std::strlen(s.Get("A", kVtText).Text()), huge.size());
        EXPECT_EQ(s.Get("B", kVtLong).RawLong(), 2);
        EXPECT_EQ(s.Save(), 1);
        EXPECT_EQ(ReadAll(File()).size(), 2 + huge.size() + 2 + 5);
    }
    std::string lines;
    uint32_t count = 0;
    for (; lines.size() < (2u << 20); ++count)
        lines.append("k").append(std::to_string(count)).append("=1\r\n");
    WriteAll(File(), lines);
    {
        TSettings s = Open();
        EXPECT_EQ(s.Count(), count);
        EXPECT_EQ(s.Get("k777", kVtLong).RawLong(), 1);
        EXPECT_EQ(s.Save(), 1);
        EXPECT_EQ(ReadAll(File()), lines);
    }
    const char withNul[] = "SUMM=12\0junk\r\nMIN_COUNT=3\r\n\0\0\0\r\nX\0=1\r\n\0=\r\n";
    WriteAll(File(), std::string(withNul, sizeof withNul - 1));
    {
        TSettings s = Open();
        EXPECT_EQ(s.Count(), 2u);  // a line is read up to its first NUL byte
        EXPECT_DOUBLE_EQ(s.Get("SUMM", kVtDouble).RawDouble(), 12);
        EXPECT_EQ(s.Get("MIN_COUNT", kVtLong).RawLong(), 3);
    }
    const char* salted = "$c29tZXNhbHRzb21lc2FsdA$MTIzNDU2Nzg5MDEyMzQ1Njc4OTAxMjM0NTY3ODkwMTI";
    const std::string costs[] = {
        "m=4194304,t=1,p=1",  // 4 GiB
        "m=65536,t=4294967295,p=1",
        "m=65536,t=2,p=255",
        "m=0,t=2,p=1",
        "m=65536,t=0,p=1",
        "m=99999999999999999999,t=2,p=1",
        "m=65536,t=2",
        "t=2,m=65536,p=1",
    };
    for (const std::string& cost : costs) {
        WriteAll(File(), "PASS=$argon2id$v=19$" + cost + salted + "\r\n");
        EXPECT_FALSE(Open().CheckPassword("905")) << cost;
        EXPECT_FALSE(HasSaneCost(("$argon2id$v=19$" + cost + salted).c_str())) << cost;
    }
    EXPECT_FALSE(HasSaneCost(("$argon2id$v=16$m=65536,t=2,p=1" + std::string(salted)).c_str()));
    TString sound = HashPassword("905");
    EXPECT_TRUE(HasSaneCost(sound));
    WriteAll(File(), std::string("PASS=") + sound.CStr() + std::string(200, 'z') + "\r\n");
    EXPECT_FALSE(Open().CheckPassword("905"));  // too long for a hash string
}

// A program folder named outside Windows-1251 still finds its settings: the path reaches the file
// system as its own bytes.
TEST_F(SettingsTest, AProgramFolderOfAnyNameIsFound) {
    for (const char* folder : {"Kasse \xC3\xBC", "Касса"}) {
        SCOPED_TRACE(folder);
        std::filesystem::path dir = Dir() / folder;
        std::filesystem::create_directories(dir / "settings");
        WriteAll(dir / "settings" / "Kolvaro.$$$", "SUMM=12.50\r\n");
        testing_support::SetProgramPath((dir / "kolvaro").string());
        TSettings s = Open();
        EXPECT_EQ(Text(s, "SUMM"), "12.50");
        s.Set("SUMM", TVariant(3.0));
        EXPECT_EQ(s.Save(), 1);
        EXPECT_EQ(ReadAll(dir / "settings" / "Kolvaro.$$$"), "SUMM=3.00\r\n");
    }
}

}  // namespace
