#include "app/backup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "app/schema.h"
#include "app/startup.h"
#include "platform/files.h"
#include "storage/text_store.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::kTestNow;
using testing_support::TempDirTest;
namespace fs = std::filesystem;

// kTestNow in the test zone (three hours east of Greenwich).
constexpr const char* kFirstFolder = "2005-11-07_15-00-00";

class BackupTest : public TempDirTest {
  protected:
    fs::path Store() { return Dir() / "FlashDisk" / "brelmot_db"; }
    fs::path Settings() { return Dir() / "settings" / "Kolvaro.$$$"; }
    fs::path Backups() { return Dir() / "FlashDisk" / "backup"; }

    TXT_STORE_API m_store;

    // Runs a whole start; returns the failures it reported.
    std::vector<BackupOutcome> Start() {
        std::vector<BackupOutcome> reported;
        CKolvaroApp app;
        bool ran = false;
        app.runMainDialog = [&](TTill&) { ran = true; };
        app.reportBackupFailure = [&](const BackupOutcome& o) { reported.push_back(o); };
        EXPECT_EQ(app.InitInstance(), 0);
        EXPECT_TRUE(ran) << "the start went on to the main window";
        return reported;
    }

    // Every file under `dir`, by its path relative to `dir`, with its bytes.
    static std::map<std::string, std::string> Files(const fs::path& dir) {
        std::map<std::string, std::string> files;
        if (!fs::exists(dir)) return files;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
            if (e.is_regular_file())
                files[fs::relative(e.path(), dir).string()] = ReadAll(e.path());
        }
        return files;
    }

    std::vector<std::string> Folders() {
        std::vector<std::string> names;
        if (!fs::exists(Backups())) return names;
        for (const fs::directory_entry& e : fs::directory_iterator(Backups())) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(BackupTest, AStartCopiesTheStoreAndSettingsAsTheyWereBeforeItChangedThem) {
    // A damaged catalogue, which the start replaces by a new one, and a settings file that the
    // start completes: the copy must hold both as they were. The goods file is one whole row, so
    // that the start goes on (a file of no whole number of rows would be reported as damaged).
    WriteAll(Store() / "Dorvine.$db$", std::string("\x01\x02 damaged \0 catalogue", 21));
    WriteAll(Store() / "[main_goods].$tab$",
             std::string("goods rows \xff\x00\x7f", 14) + std::string(288 - 14, '\0'));
    WriteAll(Settings(), "SUMM=125.50\r\nPASS=905\r\n");
    std::map<std::string, std::string> store = Files(Store());
    std::map<std::string, std::string> settings = Files(Settings().parent_path());

    EXPECT_TRUE(Start().empty());

    fs::path folder = Backups() / kFirstFolder;
    EXPECT_EQ(Folders(), std::vector<std::string>{kFirstFolder});
    EXPECT_EQ(Files(folder / "brelmot_db"), store);
    EXPECT_EQ(Files(folder / "settings"), settings);
    EXPECT_NE(Files(Store()), store) << "the start did make its new database";
    EXPECT_NE(ReadAll(Settings()), settings["Kolvaro.$$$"]);
    for (const auto& [name, bytes] : Files(folder)) {
        struct stat info {};
        ASSERT_EQ(::stat((folder / name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
    }
}

TEST_F(BackupTest, AFirstStartHasNothingToCopyAndTheNextCopiesWhatItMade) {
    EXPECT_TRUE(Start().empty());
    EXPECT_TRUE(Folders().empty());
    std::map<std::string, std::string> store = Files(Store());
    std::map<std::string, std::string> settings = Files(Settings().parent_path());
    ASSERT_FALSE(store.empty());

    m_clock.Set(kTestNow + 61);
    CKolvaroApp second;
    second.runMainDialog = [](TTill&) {};
    second.InitInstance();
    EXPECT_EQ(second.LastBackup().status, BackupOutcome::Status::kCopied);
    EXPECT_EQ(second.LastBackup().previous, "") << "no start before it made one";
    EXPECT_EQ(Folders(), std::vector<std::string>{"2005-11-07_15-01-01"});
    EXPECT_EQ(Files(Backups() / "2005-11-07_15-01-01" / "brelmot_db"), store);
    EXPECT_EQ(Files(Backups() / "2005-11-07_15-01-01" / "settings"), settings);
}

TEST_F(BackupTest, TheNewestThirtyAreKept) {
    EnsureSchema();
    WriteAll(Settings(), "SUMM=1.00\r\n");
    fs::create_directories(Backups() / "kept by hand");
    constexpr uint32_t kHour = 3600;
    for (uint32_t i = 0; i < kBackupsKept; ++i) {
        ASSERT_EQ(BackUpAtStart(m_store, kTestNow + i * kHour).status,
                  BackupOutcome::Status::kCopied);
    }
    std::vector<std::string> before = Folders();
    ASSERT_EQ(before.size(), kBackupsKept + 1u);
    EXPECT_EQ(before.front(), kFirstFolder);

    // The 31st start removes the oldest.
    m_clock.Set(kTestNow + kBackupsKept * kHour);
    CKolvaroApp app;
    app.runMainDialog = [](TTill&) {};
    app.InitInstance();
    EXPECT_EQ(fs::path(app.LastBackup().previous).filename(), "2005-11-08_20-00-00");
    std::vector<std::string> after = Folders();
    ASSERT_EQ(after.size(), kBackupsKept + 1u);
    EXPECT_EQ(after.front(), "2005-11-07_16-00-00");
    EXPECT_EQ(after[kBackupsKept - 1], "2005-11-08_21-00-00");  // this start's
    EXPECT_EQ(after.back(), "kept by hand");

    // Two starts in one second get two folders; a start after the clock was set back keeps its
    // own copy and drops the oldest of the others.
    BackupOutcome same = BackUpAtStart(m_store, kTestNow + kBackupsKept * kHour);
    EXPECT_EQ(fs::path(same.folder).filename(), "2005-11-08_21-00-00-2");
    BackupOutcome earlier = BackUpAtStart(m_store, kTestNow - 365 * 24 * kHour);
    EXPECT_EQ(fs::path(earlier.folder).filename(), "2004-11-07_15-00-00");
    after = Folders();
    ASSERT_EQ(after.size(), kBackupsKept + 1u);
    EXPECT_EQ(after.front(), "2004-11-07_15-00-00");
    EXPECT_EQ(after[1], "2005-11-07_18-00-00");
}

TEST_F(BackupTest, ABlockedBackupFolderIsReportedAndTheStartGoesOn) {
    WriteAll(Settings(), "SUMM=7.00\r\n");
    WriteAll(Backups(), "a file where the backups should go");

    std::vector<BackupOutcome> reported = Start();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].status, BackupOutcome::Status::kFailed);
    EXPECT_EQ(fs::path(reported[0].failedPath), Backups());
    EXPECT_EQ(reported[0].error, 12);  // access denied
    // The start did all its work: settings completed, store made.
    EXPECT_NE(ReadAll(Settings()).find("MIN_COUNT=2"), std::string::npos);
    EXPECT_TRUE(fs::exists(Store() / "Dorvine.$db$"));
}

TEST_F(BackupTest, ACopyThatRunsOutOfDiskLeavesNoHalfFolderAndKeepsTheOlderOnes) {
    EnsureSchema();
    WriteAll(Settings(), "SUMM=7.00\r\n");
    ASSERT_EQ(BackUpAtStart(m_store, kTestNow).status, BackupOutcome::Status::kCopied);
    std::map<std::string, std::string> older = Files(Backups() / kFirstFolder);

    // A file changed since: copied anew, not linked to the older copy.
    WriteAll(Store() / "[main_goods].$tab$", std::string(288, 'g'));
    testing_support::SetWriteBudget(10);
    BackupOutcome failed = BackUpAtStart(m_store, kTestNow + 60);
    testing_support::SetWriteBudget(-1);
    EXPECT_EQ(failed.status, BackupOutcome::Status::kFailed);
    EXPECT_EQ(failed.error, 20);  // disk full
    EXPECT_EQ(fs::path(failed.previous), Backups() / kFirstFolder);
    EXPECT_EQ(fs::path(failed.failedPath).parent_path(), Store());
    EXPECT_EQ(Folders(), std::vector<std::string>{kFirstFolder});
    EXPECT_EQ(Files(Backups() / kFirstFolder), older);
}

// A start killed while it copied left a folder without its mark: the next start removes it, and
// it is never offered as the backup to restore.
TEST_F(BackupTest, APartialBackupIsRemovedAndNeverOffered) {
    EnsureSchema();
    WriteAll(Settings(), "SUMM=7.00\r\n");
    ASSERT_EQ(BackUpAtStart(m_store, kTestNow).status, BackupOutcome::Status::kCopied);
    const fs::path partial = Backups() / "2005-11-07_16-00-00";
    fs::create_directories(partial / "brelmot_db");
    WriteAll(partial / "brelmot_db" / "Dorvine.$db$", "half");
    WriteAll(Store() / "[main_goods].$tab$", std::string(7, 'g'));  // damaged: no whole row
    m_clock.Set(kTestNow + 7200);
    CKolvaroApp app;
    std::optional<StartProblem> problem;
    app.runMainDialog = [](TTill&) {};
    app.reportProblem = [&](const StartProblem& p) { problem = p; };
    app.InitInstance();
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, StartProblem::kDamagedTables);
    EXPECT_EQ(fs::path(problem->backup), Backups() / kFirstFolder);
    EXPECT_FALSE(fs::exists(partial));
    EXPECT_EQ(Folders(), (std::vector<std::string>{kFirstFolder, "2005-11-07_17-00-00"}));
}

// A file that has not changed since the newest complete backup is a second name of that backup's
// copy, never of the live file; a changed one is copied. Thirty backups of an unchanged store
// take the room of one.
TEST_F(BackupTest, AnUnchangedFileIsASecondNameOfTheOlderCopy) {
    EnsureSchema();
    WriteAll(Settings(), "SUMM=7.00\r\n");
    WriteAll(Store() / "[operations_data].$tab$", std::string(144 * 1000, 'j'));
    auto inode = [](const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_ino;
    };
    constexpr uint32_t kHour = 3600;
    for (uint32_t i = 0; i < kBackupsKept; ++i)
        ASSERT_EQ(BackUpAtStart(m_store, kTestNow + i * kHour).status,
                  BackupOutcome::Status::kCopied);
    const std::vector<std::string> folders = Folders();
    ASSERT_EQ(folders.size(), kBackupsKept + 0u);
    const fs::path first = Backups() / folders.front(), last = Backups() / folders.back();
    const std::pair<const char*, fs::path> files[] = {
        {"brelmot_db/[operations_data].$tab$", Store() / "[operations_data].$tab$"},
        {"brelmot_db/Dorvine.$db$", Store() / "Dorvine.$db$"},
        {"settings/Kolvaro.$$$", Settings()}};
    for (const auto& [file, live] : files) {
        EXPECT_EQ(inode(last / file), inode(first / file)) << file;
        EXPECT_NE(inode(first / file), inode(live)) << file;
    }
    std::map<ino_t, uintmax_t> kept;  // each stored file once, with its size
    for (const auto& e : fs::recursive_directory_iterator(Backups()))
        if (e.is_regular_file()) kept[inode(e.path())] = e.file_size();
    uintmax_t room = 0;
    for (const auto& [ino, size] : kept) room += size;
    EXPECT_LT(room, 144 * 1000 * 11 / 10);  // one copy, and the marks
    // A changed file is copied anew; the others are still linked.
    WriteAll(Store() / "[operations_data].$tab$", std::string(144 * 1000, 'k'));
    BackupOutcome next = BackUpAtStart(m_store, kTestNow + kBackupsKept * kHour);
    ASSERT_EQ(next.status, BackupOutcome::Status::kCopied);
    const fs::path newest(next.folder);
    EXPECT_NE(inode(newest / "brelmot_db/[operations_data].$tab$"),
              inode(last / "brelmot_db/[operations_data].$tab$"));
    EXPECT_EQ(ReadAll(newest / "brelmot_db/[operations_data].$tab$"), std::string(144 * 1000, 'k'));
    EXPECT_EQ(ReadAll(last / "brelmot_db/[operations_data].$tab$"), std::string(144 * 1000, 'j'));
    EXPECT_EQ(inode(newest / "settings/Kolvaro.$$$"), inode(last / "settings/Kolvaro.$$$"));
}

// A link planted where the backups go is no folder: nothing is copied through it, the operator is
// told, and the start goes on.
TEST_F(BackupTest, ALinkInPlaceOfTheBackupFolderIsRefused) {
    EnsureSchema();
    WriteAll(Settings(), "SUMM=7.00\r\n");
    fs::create_directories(Dir() / "elsewhere");
    fs::create_directory_symlink(Dir() / "elsewhere", Backups());
    std::vector<BackupOutcome> reported = Start();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].status, BackupOutcome::Status::kFailed);
    EXPECT_EQ(fs::path(reported[0].failedPath), Backups());
    EXPECT_TRUE(fs::is_empty(Dir() / "elsewhere"));
}

}  // namespace
