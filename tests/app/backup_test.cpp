#include "app/backup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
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

}  // namespace
