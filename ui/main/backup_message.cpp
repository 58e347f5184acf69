#include "ui/main/backup_message.h"

#include <string>

#include "foundation/cp1251.h"
#include "platform/files.h"
#include "resources/texts.h"
#include "toolkit/operator.h"

namespace {

std::string Reason(int error) {
    switch (error) {
        case platform::kErrorNotFound:
            return "файл не найден"_w;
        case platform::kErrorBadPath:
            return "неверный путь"_w;
        case platform::kErrorAccessDenied:
            return "нет доступа"_w;
        case platform::kErrorDiskFull:
            return "нет места на диске"_w;
        default: {
            std::string text = "ошибка "_w;
            text += std::to_string(error);
            return text;
        }
    }
}

}  // namespace

TString BackupFailureText(const BackupOutcome& outcome) {
    std::string text = "Не удалось сделать резервную копию данных:"_w;
    text += '\n';
    text += cp1251::FromUtf8(outcome.failedPath);
    text += "\n(";
    text += Reason(outcome.error);
    text += ").\n";
    text += "Программа работает дальше, но новой копии нет."_w;
    return TString(text.c_str());
}

void ShowBackupFailure(const BackupOutcome& outcome) {
    ui::CurrentOperator().MessageBox(nullptr, BackupFailureText(outcome), res::kVendorCaption,
                                     ui::MessageButtons::Ok);
}
