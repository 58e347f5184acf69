// Fixed texts of the till that are not part of a dialog layout.
#pragma once

#include "foundation/cp1251.h"

namespace res {

// The caption of the till's message boxes: the program's short name.
inline const char* const kVendorCaption = "Kolvaro";
// The caption of the completion messages of the goods import and the journal export.
inline const char* const kExchangeCaption = "БРЕЛМОТ"_w;

inline const char* const kAllGroups = "все"_w;

// The goods import and the journal export.
inline const char* const kLockedByEditor = "ЗАБЛОКИРОВАНО РЕДАКТОРОМ"_w;
inline const char* const kImportDone = "ЗАГРУЗКА ЗАВЕРШЕНА"_w;
inline const char* const kExportDone = "ВЫГРУЗКА ЗАВЕРШЕНА"_w;
inline const char* const kImportLinesNotLoaded = "Не загружено строк: "_w;
inline const char* const kImportOrderOpen =
    "Заказ не закрыт. Оплатите или отмените его, затем загружайте товары."_w;
inline const char* const kImportNoColumns =
    "Нет списка столбцов settings/Load.os.$$$ или в нём нет полей товаров. Товары не изменены."_w;
// Followed by the number of rows and kImportJournalQuestionEnd.
inline const char* const kImportJournalQuestion = "В журнале есть невыгруженные продажи: "_w;
inline const char* const kImportJournalQuestionEnd =
    ".\nПри загрузке товаров они будут удалены. Загрузить товары?"_w;
// Followed by the file's name.
inline const char* const kImportFileNotOpened =
    "Файл не открывается (он занят другой программой, нет доступа или его нет). Товары не "
    "изменены.\n"_w;
inline const char* const kImportFileNotRead = "Файл не прочитан до конца. Товары не изменены."_w;
// Followed by the largest number of rows and kImportTooManyRowsEnd.
inline const char* const kImportTooManyRows = "В файле больше строк, чем можно загрузить ("_w;
inline const char* const kImportTooManyRowsEnd = "). Товары не изменены."_w;
inline const char* const kImportStoreFailed =
    "Товары не записаны (нет места на диске?). Прежние товары сохранены."_w;
inline const char* const kNoSettings = "Файл настроек не читается. Ничего не изменено."_w;
inline const char* const kImportTotalsNotReset = "\nСуммы не обнулены: файл настроек не записан."_w;
inline const char* const kImportJournalNotEmptied = "\nЖурнал продаж не очищен."_w;
// Followed by the number of rows and kExportRowsKeptEnd.
inline const char* const kExportRowsKept = "ВЫГРУЗКА НЕ ЗАВЕРШЕНА\nНе записано строк: "_w;
inline const char* const kExportRowsKeptEnd =
    ". Они остались в журнале и будут выгружены в следующий раз."_w;
inline const char* const kExportJournalNotUpdated =
    "\nЖурнал не обновлён: при следующей выгрузке строки запишутся ещё раз."_w;

}  // namespace res
