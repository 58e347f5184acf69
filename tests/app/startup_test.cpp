#include "app/startup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "app/kiosk_mode.h"
#include "app/sale.h"
#include "app/schema.h"
#include "app/settings_checksum.h"
#include "app/settings_keys.h"
#include "db/database.h"
#include "db/operation.h"
#include "foundation/system_path.h"
#include "platform/file_access.h"
#include "storage/paths.h"
#include "storage/rollback_journal.h"
#include "storage/store_lock.h"
#include "tests/support/child_run.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/temp_dir.h"
#include "tests/support/till_files.h"

namespace {

using testing_support::kTestNow;
using testing_support::TempDirTest;
using testing_support::TillSnapshot;

constexpr uint32_t kDay = 86400;

class StartupTest : public TempDirTest {
  protected:
    std::filesystem::path File() { return Dir() / "settings" / "Kolvaro.$$$"; }
    std::filesystem::path ChecksumFile() { return Dir() / "settings" / "Kolvaro.crc.$$$"; }
    // As the guide has a shop change its settings by hand: the file, then its checksum removed,
    // so that the next start takes the file as it is.
    void EditByHand(const std::string& text) {
        WriteAll(File(), text);
        std::filesystem::remove(ChecksumFile());
    }

    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        std::string all = ReadAll(File());
        for (std::size_t start = 0, end; (end = all.find("\r\n", start)) != std::string::npos;
             start = end + 2) {
            lines.push_back(all.substr(start, end - start));
        }
        return lines;
    }

    int Start() {
        CKolvaroApp app;
        bool ran = false;
        app.runMainDialog = [&](TTill&) { ran = true; };
        int result = app.InitInstance();
        EXPECT_TRUE(ran);
        return result;
    }

    TSettings Loaded() {
        TSettings s;
        OpenSettings(kSettingsName, s);
        return s;
    }
};

// The eleven, then the keys added since as lines after them (KIOSK).
TEST_F(StartupTest, FirstStartWritesTheElevenDefaultsInOrderThenTheAddedKeys) {
    EXPECT_EQ(Start(), 0);
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[11], "KIOSK=0");
    const char* expected[] = {"DB=Kolvaro",      nullptr,        "SUMM=0.00",    "SUMM_REL=0.00",
                              "SUMM_DAY=0.00",   "IMPORT_CHR=,", "EXPORT_CHR=,", "IMPORT_FILE=txt",
                              "EXPORT_FILE=txt", nullptr,        "MIN_COUNT=2"};
    for (std::size_t i = 0; i < 11; ++i) {
        if (expected[i]) {
            EXPECT_EQ(lines[i], expected[i]);
        }
    }
    EXPECT_EQ(lines[1].rfind("PASS=$argon2id$", 0), 0u);
    EXPECT_EQ(lines[9], "DT_SUMM_DAY=" + std::to_string(kTestNow));
    EXPECT_TRUE(Loaded().CheckPassword("905"));  // the build's default password
    // The store was made too.
    EXPECT_TRUE(std::filesystem::exists(Dir() / "FlashDisk/brelmot_db/Dorvine.$db$"));
}

// The kiosk mode: KIOSK=1 in the settings, or --kiosk among the arguments after the program's
// name.
TEST_F(StartupTest, TheKioskModeComesFromTheSettingOrTheOption) {
    Start();
    EXPECT_FALSE(KioskMode({"kolvaro"}));
    EXPECT_TRUE(KioskMode({"kolvaro", "--kiosk"}));
    EXPECT_FALSE(KioskMode({"--kiosk"}));
    EXPECT_FALSE(KioskMode({}));
    std::string file = ReadAll(File());
    file.replace(file.find("KIOSK=0"), 7, "KIOSK=1");
    EditByHand(file);
    EXPECT_TRUE(KioskMode({"kolvaro"}));
    Start();  // a later start keeps the line as the shop set it
    EXPECT_EQ(Lines().back(), "KIOSK=1");
}

TEST_F(StartupTest, MissingKeysAreAppendedAndPresentValuesKept) {
    WriteAll(File(), "MIN_COUNT=5\r\nSUMM=40.00\r\n; note\r\n");
    Start();
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], "MIN_COUNT=5");
    EXPECT_EQ(lines[1], "SUMM=40.00");
    EXPECT_EQ(lines[2], "; note");
    EXPECT_EQ(lines[3], "DB=Kolvaro");
}

TEST_F(StartupTest, DayRolloverComparesTheWholeLocalDate) {
    struct Case {
        std::string started;
        bool rolls;
    } cases[] = {
        {std::to_string(kTestNow - kDay), true},        // yesterday
        {std::to_string(kTestNow - 31 * kDay), true},   // 7 October against 7 November
        {std::to_string(kTestNow - 365 * kDay), true},  // 7 November a year earlier
        {std::to_string(kTestNow - 3600), false},       // earlier today
        {"not a number", true},                         // reads as 1970-01-01
    };
    for (const Case& c : cases) {
        EditByHand("SUMM=10.00\r\nSUMM_REL=20.00\r\nSUMM_DAY=30.00\r\nDT_SUMM_DAY=" + c.started +
                   "\r\n");
        Start();
        TSettings s = Loaded();
        EXPECT_DOUBLE_EQ(s.Get(kKeyDaySales, kVtDouble).RawDouble(), c.rolls ? 0.0 : 30.0)
            << c.started;
        EXPECT_DOUBLE_EQ(s.Get(kKeyCash, kVtDouble).RawDouble(), 10.0);
        EXPECT_DOUBLE_EQ(s.Get(kKeySales, kVtDouble).RawDouble(), 20.0);
        std::string started = s.Get(kKeyDayStarted, kVtText).ToText().CStr();
        EXPECT_EQ(started, c.rolls ? std::to_string(kTestNow) : c.started) << c.started;
    }
}

TEST_F(StartupTest, AnUnreadableSettingsFileDoesNotStopTheStart) {
    std::filesystem::create_directories(File());  // a directory where the file should be
    EXPECT_EQ(Start(), 0);
    EXPECT_TRUE(std::filesystem::exists(Dir() / "FlashDisk/brelmot_db/Dorvine.$db$"));
}

// What a start must not touch: every path under the test directory with its bytes and its time.
std::map<std::string, std::string> Tree(const std::filesystem::path& root) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::string& seen = tree[entry.path().string()];
        seen = std::to_string(entry.last_write_time().time_since_epoch().count());
        if (entry.is_regular_file())
            seen.append(":").append(testing_support::TillFiles::Read(entry.path()));
    }
    return tree;
}

class StartProblemTest : public StartupTest {
  protected:
    // Starts the till; the problem it reported, if any, and whether the main window ran.
    std::optional<StartProblem> StartWithProblem(bool& ran) {
        CKolvaroApp app;
        std::optional<StartProblem> problem;
        ran = false;
        app.runMainDialog = [&](TTill&) { ran = true; };
        app.reportProblem = [&](const StartProblem& p) { problem = p; };
        app.InitInstance();
        return problem;
    }
};

TEST_F(StartProblemTest, ASecondInstanceIsRefusedAndTouchesNothing) {
    EXPECT_EQ(Start(), 0);
    TStoreLock first;  // the till that runs
    ASSERT_EQ(first.Acquire(), Status::kDone);
    const auto before = Tree(Dir());
    bool ran = true;
    auto problem = StartWithProblem(ran);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, StartProblem::kAlreadyRunning);
    EXPECT_FALSE(ran);
    EXPECT_EQ(Tree(Dir()), before);

    // The same from another process, as a second kolvaro started on the same store.
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        auto seen = StartWithProblem(ran);
        ::_exit(seen && seen->kind == StartProblem::kAlreadyRunning && !ran ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Tree(Dir()), before);
}

TEST_F(StartProblemTest, TheStoreIsFreeAgainOnceTheTillHasEnded) {
    EXPECT_EQ(Start(), 0);
    TStoreLock next;
    EXPECT_EQ(next.Acquire(), Status::kDone);
}

TEST_F(StartProblemTest, ADamagedTableIsReportedInsteadOfAnEmptyTill) {
    EXPECT_EQ(Start(), 0);
    const auto goods = Dir() / "FlashDisk/brelmot_db/[main_goods].$tab$";
    WriteAll(goods, std::string(290, 'g'));
    bool ran = true;
    auto problem = StartWithProblem(ran);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, StartProblem::kDamagedTables);
    ASSERT_EQ(problem->tables.size(), 1u);
    EXPECT_STREQ(problem->tables[0].CStr(), "[main_goods]");
    EXPECT_FALSE(ran);
    EXPECT_EQ(ReadAll(goods), std::string(290, 'g'));
}

// A unit that a crash stopped after its commit, before the settings it saved reached the disk: the
// start replays it from the store's log before it reads them, so the day's rollover and the
// totals work on what was committed. One stopped before its commit leaves them as they were.
TEST_F(StartProblemTest, ACommittedUnitIsReplayedBeforeTheSettingsAreRead) {
    EXPECT_EQ(Start(), 0);
    const std::string settings = ReadAll(File());
    for (bool committed : {false, true}) {
        std::fflush(nullptr);
        pid_t child = ::fork();
        if (child == 0) {
            auto* database = new TDatabase(kBackendTextStore);  // never closed: no checkpoint
            database->Open(kDatabaseName, "", "");
            auto* unit = new TOperation(database, {});
            TSettings s;
            OpenSettings(kSettingsName, s);
            s.Set(kKeyCash, TVariant(999.0));
            s.Save(*unit);
            if (committed) unit->Commit();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // What a power cut right after the commit leaves: the settings written in place lost,
        // the log's flushed record kept.
        WriteAll(File(), settings);
        EXPECT_EQ(Start(), 0);
        TSettings s;
        ASSERT_EQ(OpenSettings(kSettingsName, s), 1);
        EXPECT_DOUBLE_EQ(s.Get(kKeyCash, kVtDouble).RawDouble(), committed ? 999.0 : 0.0)
            << committed;
    }
}

// The new goods table of an import that a crash stopped before the rename: the start removes it
// and keeps the old table.
TEST_F(StartProblemTest, TheNewTableOfAnImportCutShortIsRemoved) {
    EXPECT_EQ(Start(), 0);
    const auto goods = Dir() / "FlashDisk/brelmot_db/[main_goods].$tab$";
    const std::string table = ReadAll(goods);
    const auto leftover = Dir() / "FlashDisk/brelmot_db/[main_goods].$tab$.new-aBc123";
    WriteAll(leftover, std::string(288, 'n'));
    EXPECT_EQ(Start(), 0);
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_EQ(ReadAll(goods), table);
}

// The old goods table's second name: a journal that names it (an import stopped after its rename)
// renames it back; one that no journal names (an import stopped after its commit) is removed.
TEST_F(StartProblemTest, TheOldTableOfAnImportIsRenamedBackOrRemoved) {
    EXPECT_EQ(Start(), 0);
    const auto goods = Dir() / "FlashDisk/brelmot_db/[main_goods].$tab$";
    const std::string table = ReadAll(goods);
    const auto kept = Dir() / "FlashDisk/brelmot_db/[main_goods].$tab$.old-aBc123";
    for (bool named : {true, false}) {
        SCOPED_TRACE(named ? "named" : "left over");
        WriteAll(kept, named ? table : std::string(288, 'o'));
        if (named) {
            WriteAll(goods, std::string(288, 'n'));
            TString record, name = KeptFilePrefix(TablePath(kGoodsTable));
            name.Append("aBc123");
            EncodeKeptFileRecord(record, TablePath(kGoodsTable), name);
            WriteAll(Dir() / "FlashDisk/brelmot_db/Dorvine.$jnl$",
                     std::string(record.CStr(), record.Length()));
        }
        EXPECT_EQ(Start(), 0);
        EXPECT_FALSE(std::filesystem::exists(kept));
        EXPECT_FALSE(std::filesystem::exists(Dir() / "FlashDisk/brelmot_db/Dorvine.$jnl$"));
        EXPECT_EQ(ReadAll(goods), table);
    }
}

TEST_F(StartProblemTest, AJournalThatCannotBePlayedBackStopsTheStart) {
    EXPECT_EQ(Start(), 0);
    // A complete record for a table file that is no longer there.
    TString record;
    EncodeJournalRecord(record, TablePath("[gone]"), 4, 0, "abcd");
    WriteAll(Dir() / "FlashDisk/brelmot_db/Dorvine.$jnl$",
             std::string(record.CStr(), record.Length()));
    // Only the start's backup is made; the store and the settings stay as the crash left them.
    const auto store = Tree(Dir() / "FlashDisk/brelmot_db");
    const auto settings = Tree(Dir() / "settings");
    bool ran = true;
    auto problem = StartWithProblem(ran);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, StartProblem::kNotRestored);
    EXPECT_FALSE(ran);
    EXPECT_EQ(Tree(Dir() / "FlashDisk/brelmot_db"), store);
    EXPECT_EQ(Tree(Dir() / "settings"), settings);
}

// Another program holds a file of the till -- the catalogue (its last entry cut), a table, the
// settings: the start names it as held, which program holds it, and changes nothing; it is no
// damage, and once the file is free the start goes on as usual.
TEST_F(StartProblemTest, AHeldFileIsToldAsHeldAndTheStartChangesNothing) {
    EXPECT_EQ(Start(), 0);
    const auto store = Dir() / "FlashDisk/brelmot_db";
    std::string catalogue = ReadAll(store / "Dorvine.$db$");
    WriteAll(store / "Dorvine.$db$", catalogue.substr(0, catalogue.size() - 5));
    const std::string held[] = {(store / "Dorvine.$db$").string(),
                                (store / "[operations_data].$tab$").string(), File().string()};
    // (The store's files are named by their whole paths too.)
    for (const std::string& path : held) {
        SCOPED_TRACE(path);
        platform::FileHandle holder = platform::kNoFile;
        ASSERT_EQ(platform::OpenFile(path, platform::kAccessReadWrite, platform::kOpenExisting,
                                     platform::kShareNone, holder),
                  0);
        const auto before = Tree(Dir());
        bool ran = true;
        auto problem = StartWithProblem(ran);
        platform::CloseFile(holder);
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->kind, StartProblem::kUnusableFiles);
        ASSERT_EQ(problem->files.size(), 1u);
        EXPECT_EQ(problem->files[0].kind, platform::AccessProblem::Kind::kHeld);
        EXPECT_EQ(problem->files[0].path, path);
        EXPECT_EQ(problem->files[0].holder.rfind("kolvaro (", 0), 0u) << problem->files[0].holder;
        EXPECT_TRUE(problem->backup.empty());  // no damage: no backup to restore
        EXPECT_FALSE(ran);
        EXPECT_EQ(Tree(Dir()), before);
    }
    EXPECT_EQ(Start(), 0);  // free again: the cut entry is rebuilt and the till runs
    EXPECT_EQ(ReadAll(store / "Dorvine.$db$"), catalogue);
}

// A file this account may not open is named with its owner, never as damage.
TEST_F(StartProblemTest, AFileWithoutAccessIsNamedWithItsOwner) {
    EXPECT_EQ(Start(), 0);
    const std::string goods = (Dir() / "FlashDisk/brelmot_db/[main_goods].$tab$").string();
    testing_support::DenyAccess(goods, false);
    testing_support::DenyAccess(SystemPath(SettingsPath(kImportColumnsName)), false);
    WriteAll(Dir() / "settings" / "Load.os.$$$", "id=3\r\n");
    bool ran = true;
    auto problem = StartWithProblem(ran);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, StartProblem::kUnusableFiles);
    ASSERT_EQ(problem->files.size(), 2u);
    EXPECT_EQ(problem->files[0].path, goods);
    EXPECT_EQ(problem->files[1].path, (Dir() / "settings" / "Load.os.$$$").string());
    for (const platform::AccessProblem& file : problem->files) {
        EXPECT_EQ(file.kind, platform::AccessProblem::Kind::kNoAccess);
        EXPECT_FALSE(file.ownership.owner.empty());
    }
    EXPECT_FALSE(ran);
    // The column list is only read: a list the account may read but not write is no problem.
    testing_support::DenyAccess("", false);
    testing_support::DenyAccess((Dir() / "settings" / "Load.os.$$$").string(), true);
    EXPECT_EQ(Start(), 0);
}

// A journal left by a crash that names a file which is not the till's -- a settings file of
// another folder -- is foreign: the start stops as on damage, plays nothing of it back, and
// leaves that file alone.
TEST_F(StartProblemTest, AJournalThatNamesAnotherFileStopsTheStart) {
    EXPECT_EQ(Start(), 0);
    const auto notes = Dir() / "elsewhere" / "notes.$$$";
    WriteAll(notes, "keep");
    TString record;
    ASSERT_FALSE(EncodeJournalRecord(record, TString(notes.c_str()), 2, 0, TString("XX")));
    // As a record of an older journal named its file: by its whole path.
    std::string planted = "KJR1";
    auto number = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) planted += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    const std::string name = notes.string();
    number(static_cast<uint32_t>(18 + name.size() + 2 + 4), 4);
    number(2, 4);
    number(0, 4);
    number(static_cast<uint32_t>(name.size()), 2);
    planted += name + "XX";
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : planted) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    number(crc ^ 0xFFFFFFFFu, 4);
    WriteAll(Dir() / "FlashDisk/brelmot_db/Dorvine.$jnl$", planted);
    bool ran = true;
    auto problem = StartWithProblem(ran);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, StartProblem::kForeignJournal);
    EXPECT_EQ(problem->foreign, name);
    EXPECT_FALSE(ran);
    EXPECT_EQ(ReadAll(notes), "keep");
    EXPECT_TRUE(std::filesystem::exists(Dir() / "FlashDisk/brelmot_db/Dorvine.$jnl$"));
}

// A payment stopped by a power cut right after its commit, the program's folder then moved and a
// file put where its settings were: the log writes the settings into the folder where they are
// now, never into the file at the old place, so the payment stands with its totals, booked once.
TEST_F(StartProblemTest, AfterACrashAndAMovedFolderThePaymentIsBookedOnce) {
    testing_support::TillFiles files(Dir());
    files.Make();
    auto cash = [](const std::filesystem::path& settings) {
        TSettings s;
        s.Load(TString(settings.c_str()));
        return std::string(s.Get(kKeyCash, kVtText).ToText().CStr());
    };
    const std::string cashBefore = cash(File());
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        auto* till = new TTill;  // never closed: no checkpoint
        ::_exit(till->Open() == Status::kDone &&
                        PayOrder(*till).status == PaymentOutcome::Status::kPaid
                    ? 0
                    : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The power cut: every file as it was before the payment but the log, which was flushed.
    const auto log = files.Store() / "Dorvine.$log$";
    const std::string committed = ReadAll(log);
    files.Restore();
    WriteAll(log, committed);
    ASSERT_EQ(cash(File()), cashBefore);

    std::filesystem::create_directories(Dir() / "moved");
    std::filesystem::rename(Dir() / "settings", Dir() / "moved" / "settings");
    testing_support::SetProgramPath((Dir() / "moved" / "kolvaro").string());
    WriteAll(File(), "a file of someone else's");  // where the settings were
    bool ran = false;
    auto problem = StartWithProblem(ran);
    EXPECT_FALSE(problem) << problem->kind;
    EXPECT_TRUE(ran);
    EXPECT_EQ(ReadAll(File()), "a file of someone else's");
    const auto moved = Dir() / "moved" / "settings" / "Kolvaro.$$$";
    EXPECT_NE(cash(moved), cashBefore);
    TTill till;
    ASSERT_EQ(till.Open(), Status::kDone);
    EXPECT_EQ(till.order.GetRecordCount(), 0);        // paid
    EXPECT_EQ(till.journal.GetRecordCount(), 4 + 3);  // the three lines, once
}

// Damage the checksums find: a start names the table's file, its first failing row and how
// many fail, points at the backup of the start before, and changes nothing -- neither the store
// nor the settings (only this start's own backup is made).
class DamageAtStartTest : public StartProblemTest {
  protected:
    void SetUp() override {
        StartProblemTest::SetUp();
        files.Make();
        ASSERT_EQ(Start(), 0);  // its backup is the one to restore
        ASSERT_EQ(Start(), 0);
    }

    // Starts on the files as they are; what was reported, with the two folders as they were.
    std::optional<StartProblem> StartOnDamage() {
        const auto store = Tree(files.Store()), settings = Tree(files.Settings());
        bool ran = true;
        auto problem = StartWithProblem(ran);
        EXPECT_FALSE(ran);
        EXPECT_EQ(Tree(files.Store()), store);
        EXPECT_EQ(Tree(files.Settings()), settings);
        return problem;
    }

    std::filesystem::path DataFile(const char* table) {
        return files.Store() / (std::string(table) + ".$tab$");
    }
    std::string Table(const char* table) { return ReadAll(DataFile(table)); }
    void SetTable(const char* table, const std::string& bytes) { WriteAll(DataFile(table), bytes); }

    testing_support::TillFiles files{Dir()};
};

TEST_F(DamageAtStartTest, AFailingRowIsNamedWithItsTableAndRow) {
    struct Case {
        const char* what;
        const char* table;
        std::function<std::string(std::string)> damage;
        const char* file;
        uint32_t firstRow, rows;
    } cases[] = {
        // A price of the fifth goods row: a value that still decodes.
        {"a flipped value byte", kGoodsTable,
         [](std::string t) {
             const std::size_t at = 4 * 288 + 5 * 18 + 3;
             if (t.size() > at) t.replace(at, 1, 1, static_cast<char>(t[at] ^ 0x01));
             return t;
         },
         "[main_goods].$tab$", 4, 1},
        {"two rows of four cut off at a row boundary", kJournalTable,
         [](std::string t) { return t.substr(0, 2 * 144); }, "[operations_data].$tab$", 2, 2},
        {"emptied", kOrderTable, [](std::string) { return std::string(); },
         "[operations_select].$tab$", 0, 3},
        {"a row cut short", kOrderTable, [](std::string t) { return t.substr(0, 126 + 50); },
         "[operations_select].$tab$", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string whole = Table(c.table);
        SetTable(c.table, c.damage(whole));
        auto problem = StartOnDamage();
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->kind, StartProblem::kDamagedTables);
        ASSERT_EQ(problem->tables.size(), 1u);
        EXPECT_STREQ(problem->tables[0].CStr(), c.table);
        ASSERT_EQ(problem->damage.rows.size(), 1u);
        EXPECT_EQ(problem->damage.rows[0].file, c.file);
        EXPECT_EQ(problem->damage.rows[0].firstRow, c.firstRow);
        EXPECT_EQ(problem->damage.rows[0].rows, c.rows);
        EXPECT_EQ(problem->damage.settings, SettingsCheck::kSound);
        EXPECT_FALSE(problem->backup.empty());
        SetTable(c.table, whole);
    }
    EXPECT_EQ(Start(), 0);  // the table back: the till runs again
}

// An empty settings file is no new till, and a cut one no shorter list of settings: both are
// damage, and the start writes neither defaults nor anything else.
TEST_F(DamageAtStartTest, AnEmptyOrCutSettingsFileIsDamage) {
    const std::string whole = ReadAll(File());
    struct Case {
        std::string bytes;
        SettingsCheck found;
    } cases[] = {
        {"", SettingsCheck::kEmpty},
        {whole.substr(0, whole.size() / 2), SettingsCheck::kChanged},
        {whole.substr(0, whole.size() - 2), SettingsCheck::kChanged},        // its last CR LF
        {whole.substr(0, whole.find("\r\n") + 2), SettingsCheck::kChanged},  // one whole line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        WriteAll(File(), c.bytes);
        auto problem = StartOnDamage();
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->kind, StartProblem::kDamagedTables);
        EXPECT_TRUE(problem->tables.empty());
        EXPECT_EQ(problem->damage.settings, c.found);
        EXPECT_EQ(problem->damage.settingsFile, "Kolvaro.$$$");
        EXPECT_EQ(ReadAll(File()), c.bytes);
    }
    WriteAll(File(), whole);
    EXPECT_EQ(Start(), 0);
    EXPECT_DOUBLE_EQ(Loaded().Get(kKeyCash, kVtDouble).RawDouble(), 100.0);
}

// Even from before checksums were kept, an empty settings file is damage: only a missing one
// makes a new till.
TEST_F(StartProblemTest, AnEmptySettingsFileWithoutChecksumIsDamageAMissingOneANewTill) {
    std::filesystem::create_directories(Dir() / "settings");
    WriteAll(File(), "");
    bool ran = true;
    auto problem = StartWithProblem(ran);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->damage.settings, SettingsCheck::kEmpty);
    EXPECT_FALSE(ran);
    EXPECT_EQ(ReadAll(File()), "");
    std::filesystem::remove(File());
    EXPECT_FALSE(StartWithProblem(ran));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(Loaded().CheckPassword("905"));
}

// A settings file changed by hand is told as changed until its checksum file is removed, as the
// guide says; then the start takes it as it is and keeps its checksum from there on.
TEST_F(DamageAtStartTest, ASettingsFileChangedByHandIsTakenOnceItsChecksumIsRemoved) {
    std::string text = ReadAll(File());
    text.replace(text.find("SUMM=100.00"), 11, "SUMM=250.00");
    WriteAll(File(), text);
    auto problem = StartOnDamage();
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->damage.settings, SettingsCheck::kChanged);
    std::filesystem::remove(ChecksumFile());
    EXPECT_EQ(Start(), 0);
    EXPECT_DOUBLE_EQ(Loaded().Get(kKeyCash, kVtDouble).RawDouble(), 250.0);
    EXPECT_EQ(CheckSettingsFile(SettingsPath(kSettingsName)), SettingsCheck::kSound);
}

// A store from before: tables with rows and no checksum files, a settings file without one. The
// first start reports nothing, and makes them from the rows and the settings as they are.
TEST_F(DamageAtStartTest, AStoreWithoutChecksumFilesGetsThemAtItsFirstStart) {
    const TillSnapshot before = testing_support::ReadTill();
    std::vector<std::filesystem::path> made;
    for (const char* table : {kGoodsTable, kOrderTable, kJournalTable})
        made.push_back(files.Store() / (std::string(table) + ".crc.$sid$"));
    made.push_back(ChecksumFile());
    std::map<std::filesystem::path, std::string> sums;
    for (const auto& path : made) {
        sums[path] = ReadAll(path);
        ASSERT_FALSE(sums[path].empty()) << path;
        std::filesystem::remove(path);
    }
    // What a start that was making one when it stopped left: removed by the next.
    const auto leftover = files.Store() / "[main_goods].crc.$sid$.new-aBc123";
    WriteAll(leftover, "half");
    bool ran = false;
    auto problem = StartWithProblem(ran);
    EXPECT_FALSE(problem) << problem->kind;
    EXPECT_TRUE(ran);
    for (const auto& path : made) EXPECT_EQ(ReadAll(path), sums[path]) << path;
    EXPECT_EQ(testing_support::ReadTill(), before);
    EXPECT_FALSE(std::filesystem::exists(leftover));
}

}  // namespace
