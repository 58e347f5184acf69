// The message a start shows when it could not make its backup.
#include "ui/main/backup_message.h"

#include <gtest/gtest.h>

#include "foundation/cp1251.h"
#include "resources/texts.h"
#include "tests/support/scripted_operator.h"

namespace {

// Gives ShowBackupFailure a failed outcome for each of three error numbers and checks the single
// message the scripted operator logged. Errors 12 and 20 are worded, while 17 stands for an error
// with no wording of its own and appears as its number.
TEST(BackupMessageTest, SaysWhatCouldNotBeCopiedAndWhy) {
    struct Case {
        int error;
        const char* reason;
    } cases[] = {{12, "(нет доступа)"_w}, {20, "(нет места на диске)"_w}, {17, "(ошибка 17)"_w}};
    for (const Case& c : cases) {
        testing_support::ScriptedOperator op;
        BackupOutcome outcome;
        outcome.status = BackupOutcome::Status::kFailed;
        // The path goes in as UTF-8 but is looked for below in its _w form, so showing the raw
        // bytes fails.
        outcome.failedPath = "/srv/касса/FlashDisk/backup";  // file-system bytes, UTF-8
        outcome.error = c.error;
        ShowBackupFailure(outcome);
        ASSERT_EQ(op.Log().size(), 1u);
        const std::string& text = op.Log()[0].text;
        EXPECT_EQ(op.Log()[0].caption, res::kVendorCaption);
        EXPECT_NE(text.find("/srv/касса/FlashDisk/backup"_w), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << c.error;
        EXPECT_NE(text.find("резервную копию"_w), std::string::npos);
    }
}

}  // namespace
