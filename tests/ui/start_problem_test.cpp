// What the operator is told when the till does not start, through the operator seam.
#include "ui/main/start_problem.h"

#include <gtest/gtest.h>

#include "app/schema.h"
#include "foundation/cp1251.h"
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

TEST_F(StartProblemWindowTest, AStartWithoutAProblemShowsNoMessage) {
    EXPECT_TRUE(Start());
    EXPECT_TRUE(op.Log().empty());
}

}  // namespace
