/*
 * Turns an error code into a lower-case phrase without a full stop, which fits inside a caller's
 * sentence, as in the brackets of BackupFailureText.
 */
#include "ui/main/file_error_text.h"

#include "foundation/cp1251.h"
#include "platform/files.h"

std::string FileErrorText(int error) {
    switch (error) {
        case platform::kErrorNotFound:
            return "файл не найден"_w;
        case platform::kErrorBadPath:
            return "неверный путь"_w;
        case platform::kErrorAccessDenied:
            return "нет доступа"_w;
        case platform::kErrorDiskFull:
            return "нет места на диске"_w;
        // A code with no phrase above keeps its number: an unlisted 999 reads "ошибка 999".
        default: {
            std::string text = "ошибка "_w;
            text += std::to_string(error);
            return text;
        }
    }
}
