/*
 * Puts a platform file error code into a short Russian phrase that callers place after the name of
 * the file or folder.
 */
#include "office/file_error_text.h"

#include "platform/files.h"

std::string OfficeFileErrorText(int error) {
    switch (error) {
        case platform::kErrorNotFound:
            return "нет такого файла или папки";
        case platform::kErrorBadPath:
            return "неверный путь";
        case platform::kErrorAccessDenied:
            return "нет прав на доступ";
        case platform::kErrorSharingViolation:
        // Both codes get one text, since for the user the cause is the same: another program holds
        // the file.
        case platform::kErrorLockViolation:
            return "файл занят другой программой (касса выгружает?)";
        case platform::kErrorTooManyOpen:
            return "открыто слишком много файлов";
        case platform::kErrorDiskFull:
            return "диск заполнен";
        case platform::kErrorHardwareIo:
            return "ошибка чтения или записи на диске";
        default:
            // Keeps the number of a code without words of its own, so the cause can still be
            // looked up.
            return "ошибка файла " + std::to_string(error);
    }
}
