// What the operator is told when the till does not start, through the operator seam.
#include "ui/main/start_problem.h"

#include <gtest/gtest.h>

#include "app/schema.h"
#include "foundation/cp1251.h"
#include "platform/file_access.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "resources/texts.h"
#include "storage/store_lock.h"
#include "tests/support/scripted_operator.h"
#include "tests/support/temp_dir.h"

namespace {

class StartProblemWindowTest : public testing_support::TempDirTest {
  protected:
    // Starts the till as main() does, with the operator's answers scripted.
    bool Start() {
        CKolvaroApp app;
        bool ran = false;
        app.runMainDialog = [&](TTill&) { ran = true; };
        app.reportProblem = ShowStartProblem;
        app.InitInstance();
        return ran;
    }
    testing_support::ScriptedOperator op;
};

TEST_F(StartProblemWindowTest, ASecondTillIsToldTheTillIsAlreadyRunning) {
    TStoreLock running;
    ASSERT_EQ(running.Acquire(), Status::kDone);
    EXPECT_FALSE(Start());
    ASSERT_EQ(op.Log().size(), 1u);
    EXPECT_EQ(op.Log()[0].text, "Касса уже запущена."_w);
    EXPECT_EQ(op.Log()[0].caption, res::kVendorCaption);
}

TEST_F(StartProblemWindowTest, TheDamagedTablesAreNamed) {
    EnsureSchema();
    WriteAll(Dir() / "FlashDisk/brelmot_db/[operations_data].$tab$", std::string(7, 'j'));
    EXPECT_FALSE(Start());
    std::string one = std::string("Повреждена таблица "_w) + "[operations_data]" +
                      ". Касса не запущена, файлы оставлены как есть."_w;
    EXPECT_EQ(op.Messages(), std::vector<std::string>{one});

    StartProblem two(StartProblem::kDamagedTables, {"[main_goods]", "[operations_data]"});
    EXPECT_STREQ(StartProblemText(two).CStr(),
                 (std::string("Повреждены таблицы "_w) + "[main_goods], [operations_data]" +
                  ". Касса не запущена, файлы оставлены как есть."_w)
                     .c_str());
}

// Damage the checksums found: the tables and the settings file in the first sentence, then each
// table's file on a line of its own with its first failing row (counted from 1) and how many
// fail, what to do about a settings file changed by hand, and the backup.
TEST_F(StartProblemWindowTest, DamageFoundByTheChecksumsNamesTheFileAndTheRow) {
    StartProblem problem(StartProblem::kDamagedTables, {"[main_goods]", "[operations_data]"});
    problem.damage.rows = {{"[main_goods]", "[main_goods].$tab$", 4, 1},
                           {"[operations_data]", "[operations_data].crc.$sid$", 999, 2}};
    problem.damage.settings = SettingsCheck::kChanged;
    problem.damage.settingsFile = "Kolvaro.$$$";
    problem.backup = "/var/lib/kolvaro/FlashDisk/backup/2005-11-07_17-00-00";
    EXPECT_EQ(std::string(StartProblemText(problem).CStr()),
              std::string("Повреждены таблицы "_w) + "[main_goods], [operations_data]. " +
                  "Повреждён файл настроек "_w + "Kolvaro.$$$" + ": он обрезан или изменён"_w +
                  ". Касса не запущена, файлы оставлены как есть."_w + "\n[main_goods].$tab$" +
                  ": повреждена строка 5 (всего повреждённых строк: 1)"_w +
                  "\n[operations_data].crc.$sid$" +
                  ": повреждена строка 1000 (всего повреждённых строк: 2)"_w + "\nЕсли файл "_w +
                  "Kolvaro.$$$" + " изменён вручную, удалите "_w + "Kolvaro.crc.$$$" +
                  " и запустите кассу снова."_w + "\nПоследняя резервная копия: "_w +
                  problem.backup);

    StartProblem empty(StartProblem::kDamagedTables);
    empty.damage.settings = SettingsCheck::kEmpty;
    empty.damage.settingsFile = "Kolvaro.$$$";
    EXPECT_EQ(std::string(StartProblemText(empty).CStr()),
              std::string("Повреждён файл настроек "_w) + "Kolvaro.$$$" + ": он пуст"_w +
                  ". Касса не запущена, файлы оставлены как есть."_w);
}

// The copy to restore is the newest one of an earlier start: this start's holds the damage too.
TEST_F(StartProblemWindowTest, ADamagedStorePointsAtTheBackupBeforeThisStart) {
    ASSERT_TRUE(Start());  // makes the store and the settings: nothing to copy yet
    ASSERT_TRUE(Start());  // the first backup
    std::vector<std::filesystem::path> backups;
    for (const auto& entry : std::filesystem::directory_iterator(Dir() / "FlashDisk/backup"))
        backups.push_back(entry.path());
    ASSERT_EQ(backups.size(), 1u);
    WriteAll(Dir() / "FlashDisk/brelmot_db/[operations_data].$tab$", std::string(7, 'j'));
    EXPECT_FALSE(Start());
    ASSERT_EQ(op.Messages().size(), 1u);
    const std::string text = op.Messages()[0];
    const std::string tail = std::string(res::kRestoreBackup) + backups[0].string();
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
}

// A held file and one the account may not open are each named on a line of their own, with
// what holds the one and whose the other is; then what to do. Neither points at a backup.
TEST_F(StartProblemWindowTest, UnusableFilesAreNamedLineByLine) {
    StartProblem problem(StartProblem::kUnusableFiles);
    platform::AccessProblem held;
    held.kind = platform::AccessProblem::Kind::kHeld;
    held.path = "/var/lib/kolvaro/FlashDisk/brelmot_db/Dorvine.$db$";
    held.holder = "kolvaro (4711)";
    platform::AccessProblem denied;
    denied.path = "/var/lib/kolvaro/settings/Касса.$$$";  // the file system's UTF-8
    denied.ownership = {"ольга", "kolvaro", 0640};
    problem.files = {held, denied};
    problem.backup = "/var/lib/kolvaro/FlashDisk/backup/2005-11-07_17-00-00";
    EXPECT_EQ(std::string(StartProblemText(problem).CStr()),
              std::string(res::kUnusableFiles) + "\n" + held.path + res::kFileHeld +
                  ": kolvaro (4711)\n" +
                  "/var/lib/kolvaro/settings/"
                  "Касса.$$$"_w +
                  res::kFileNoAccess + "ольга"_w + res::kFileGroup + "kolvaro" + res::kFileMode +
                  "rw-r-----\n" + res::kAskForAccess);
}

// A file the till holds itself -- a second till started on the same data past the order lock --
// is told through the window as held, by which program.
TEST_F(StartProblemWindowTest, AHeldCatalogueIsToldThroughTheWindow) {
    ASSERT_TRUE(Start());
    const std::string catalogue = (Dir() / "FlashDisk/brelmot_db/Dorvine.$db$").string();
    platform::FileHandle holder = platform::kNoFile;
    ASSERT_EQ(platform::OpenFile(catalogue, platform::kAccessReadWrite, platform::kOpenExisting,
                                 platform::kShareNone, holder),
              0);
    EXPECT_FALSE(Start());
    platform::CloseFile(holder);
    ASSERT_EQ(op.Messages().size(), 1u);
    const std::string text = op.Messages()[0];
    EXPECT_EQ(text.rfind(std::string(res::kUnusableFiles) + "\n" + catalogue + res::kFileHeld +
                             ": kolvaro (",
                         0),
              0u)
        << text;
    EXPECT_EQ(text.find(res::kRestoreBackup), std::string::npos);
}

TEST_F(StartProblemWindowTest, AForeignJournalNamesTheFileAndTheBackup) {
    StartProblem problem(StartProblem::kForeignJournal);
    problem.foreign = "/home/ольга/notes.$$$";
    problem.backup = "/var/lib/kolvaro/FlashDisk/backup/2005-11-07_17-00-00";
    EXPECT_EQ(std::string(StartProblemText(problem).CStr()),
              std::string(res::kForeignJournal) + "/home/ольга/notes.$$$"_w + res::kNotStarted +
                  res::kRestoreBackup + problem.backup);
}

// The launcher's word to an account outside the shop's group: the folder, its owner and group,
// and which user to put into which group.
TEST_F(StartProblemWindowTest, NoDataFolderNamesTheGroupToJoin) {
    platform::FileOwnership ownership;
    ASSERT_EQ(platform::Ownership(Dir().string(), ownership), 0);
    ASSERT_FALSE(ownership.group.empty());
    EXPECT_EQ(std::string(NoDataFolderText(Dir().string()).CStr()),
              std::string(res::kNoDataFolder) + Dir().string() + res::kFolderOwner +
                  ownership.owner + res::kFileGroup + ownership.group + ").\n" + res::kJoinGroup +
                  platform::CurrentUserName() + res::kJoinGroupIn + ownership.group +
                  res::kJoinGroupEnd);
}

TEST_F(StartProblemWindowTest, AStartWithoutAProblemShowsNoMessage) {
    EXPECT_TRUE(Start());
    EXPECT_TRUE(op.Log().empty());
}

}  // namespace
