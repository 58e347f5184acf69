/*
 * Builds the Windows-1251 text about a failed copy from the outcome's path and error code, and
 * shows it through the current operator.
 */
#include "ui/main/backup_message.h"

#include <string>

#include "foundation/cp1251.h"
#include "platform/files.h"
#include "resources/texts.h"
#include "toolkit/operator.h"
#include "ui/main/file_error_text.h"

TString BackupFailureText(const BackupOutcome& outcome) {
    std::string text = "Не удалось сделать резервную копию данных:"_w;
    text += '\n';
    // The path is UTF-8 while the rest of the text is Windows-1251, so it is converted before it
    // is joined.
    text += cp1251::FromUtf8(outcome.failedPath);
    text += "\n(";
    text += FileErrorText(outcome.error);
    text += ").\n";
    text += "Программа работает дальше, но новой копии нет."_w;
    return TString(text.c_str());
}

void ShowBackupFailure(const BackupOutcome& outcome) {
    ui::CurrentOperator().MessageBox(nullptr, BackupFailureText(outcome), res::kVendorCaption,
                                     ui::MessageButtons::Ok);
}
