// The password rule of every prompt: the typed number as decimal text against the stored hash.
#include "app/password_check.h"

#include <gtest/gtest.h>

#include "storage/file.h"
#include "tests/support/temp_dir.h"

namespace {

class PasswordCheckTest : public testing_support::TempDirTest {
  protected:
    // Stores the password as the program keeps it: hashed by the save.
    void StorePassword(const char* password) {
        // A failed ASSERT here ends only this helper, and the calling test runs on.
        TSettings settings;
        ASSERT_EQ(OpenSettings("Kolvaro", settings), 1);
        settings.Set("PASS", TVariant(password));
        ASSERT_EQ(settings.Save(), 1);
        // Makes sure the checks below run against a hash at the start of the file and not against
        // the plain password.
        ASSERT_EQ(ReadAll(Dir() / "settings" / "Kolvaro.$$$").rfind("PASS=$argon2id$", 0), 0u);
    }
};

// The fraction is cut toward zero, so -0.5 gives "0" without a sign, and numbers beyond 32 bits
// stop at the nearest limit.
TEST(TypedPasswordText, WholeSignedDecimalWithoutLeadingZeros) {
    const struct {
        double typed;
        const char* text;
    } cases[] = {{905, "905"}, {905.99, "905"},      {-905.99, "-905"},     {0, "0"},
                 {-0.5, "0"},  {1e12, "2147483647"}, {-1e12, "-2147483648"}};
    for (const auto& c : cases) EXPECT_STREQ(TypedPasswordText(c.typed).CStr(), c.text) << c.typed;
}

TEST_F(PasswordCheckTest, TheTypedNumberMustBeThePassword) {
    StorePassword("905");
    // 905.7 passes because it is cut to 905. 9050 and 90 show that the whole text counts, not a
    // shared beginning.
    const struct {
        double typed;
        bool passes;
    } cases[] = {{905, true}, {905.7, true}, {904, false}, {9050, false},
                 {90, false}, {-905, false}, {0, false}};
    for (const auto& c : cases) EXPECT_EQ(CheckTypedPassword(c.typed), c.passes) << c.typed;
}

TEST_F(PasswordCheckTest, ANegativePasswordIsTypedWithItsSign) {
    StorePassword("-12");
    EXPECT_TRUE(CheckTypedPassword(-12.9));
    EXPECT_FALSE(CheckTypedPassword(12));
}

TEST_F(PasswordCheckTest, AStoredPasswordWithALeadingZeroCanNeverBeTyped) {
    // The typed 905 becomes "905", which never equals "0905", whatever fraction follows it.
    StorePassword("0905");
    for (double typed : {905.0, 905.5, 0.0}) EXPECT_FALSE(CheckTypedPassword(typed)) << typed;
}

TEST_F(PasswordCheckTest, SettingsThatCannotBeOpenedFailTheCheck) {
    StorePassword("905");
    // The file is held without sharing until the test ends, so even the right password is refused.
    TFile holder((Dir() / "settings" / "Kolvaro.$$$").c_str(), platform::kAccessReadWrite,
                 platform::kOpenAlways, platform::kShareNone);
    ASSERT_TRUE(holder.IsOpen());
    EXPECT_FALSE(CheckTypedPassword(905));
}

TEST_F(PasswordCheckTest, NoStoredPasswordPassesNothing) {
    TSettings settings;
    ASSERT_EQ(OpenSettings("Kolvaro", settings), 1);
    // Without a stored password, typing 0 must not pass as a match for nothing. Both forms are
    // tried: the one given open settings and the one that takes only the number.
    EXPECT_FALSE(CheckTypedPassword(settings, 0));
    EXPECT_FALSE(CheckTypedPassword(0));
}

}  // namespace
