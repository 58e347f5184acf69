#include "app/startup.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "app/schema.h"
#include "app/settings_keys.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::kTestNow;
using testing_support::TempDirTest;

constexpr uint32_t kDay = 86400;

class StartupTest : public TempDirTest {
  protected:
    std::filesystem::path File() { return Dir() / "settings" / "Kolvaro.$$$"; }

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

TEST_F(StartupTest, FirstStartWritesTheElevenDefaultsInOrder) {
    EXPECT_EQ(Start(), 0);
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 11u);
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

TEST_F(StartupTest, MissingKeysAreAppendedAndPresentValuesKept) {
    WriteAll(File(), "MIN_COUNT=5\r\nSUMM=40.00\r\n; note\r\n");
    Start();
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 12u);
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
        WriteAll(File(), "SUMM=10.00\r\nSUMM_REL=20.00\r\nSUMM_DAY=30.00\r\nDT_SUMM_DAY=" +
                             c.started + "\r\n");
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

}  // namespace
