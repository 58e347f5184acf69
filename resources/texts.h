// Fixed texts of the till that are not part of a dialog layout.
#pragma once

#include "foundation/cp1251.h"

namespace res {

// The caption of the till's message boxes: the program's short name.
inline const char* const kVendorCaption = "Kolvaro";
// The caption of the completion messages of the goods import and the journal export.
inline const char* const kExchangeCaption = "БРЕЛМОТ"_w;

inline const char* const kAllGroups = "все"_w;

// The sale.
inline const char* const kLockedByEditor = "ЗАБЛОКИРОВАНО РЕДАКТОРОМ"_w;
inline const char* const kCancelOrderQuestion = "Отменить заказ"_w;
inline const char* const kDeleteLineQuestion = "УДАЛИТЬ ПОЗИЦИЮ?"_w;
inline const char* const kQuantityOutOfRange =
    "Количество должно быть целым числом от 0 до 2147483647"_w;
inline const char* const kLineNotStored = "Позиция не записана: заказ не изменён"_w;
inline const char* const kSettingsUnavailable =
    "Не удалось открыть файл настроек: заказ не оплачен, ничего не изменено"_w;
// A payment that could not be written whole: none of it was.
inline const char* const kPaymentNotBooked =
    "Не удалось записать оплату (нет места на диске?): заказ не оплачен, ничего не изменено"_w;

// The code entry and the search (the status line and the search field of the main window).
// Followed by the code.
inline const char* const kCodeUnknown = "Нет товара с кодом "_w;
// Followed by the code and kCodeNotSellableEnd.
inline const char* const kCodeNotSellable = "Товар с кодом "_w;
inline const char* const kCodeNotSellableEnd = " не продаётся: у него нет цены с названием"_w;
inline const char* const kSearchHint = "Поиск по названию; Esc закрывает"_w;
inline const char* const kNothingFound = "Ничего не найдено"_w;

// The back office.
inline const char* const kWrongPassword = "Не правильный пароль"_w;
inline const char* const kEditorPrompt = "ВКЛЮЧИТЬ РЕДАКТИР\r\nВВЕДИТЕ ПАРОЛЬ"_w;
inline const char* const kResetPrompt = "СБРОС ЦЕН И ПРОДАЖ\r\nВВЕДИТЕ ПАРОЛЬ"_w;
inline const char* const kResetDone = "Сброс цен и продаж произведен"_w;
inline const char* const kCashCollected = "Произведена инкассация"_w;
inline const char* const kWithdrawalTooLarge = "ОШИБКА ИЗЪЯТИЯ ДЕНЕГ\r\nБОЛЬШЕ НОРМЫ"_w;
// A booking whose settings could not be opened, or whose files could not be written: the
// settings and the tables are as they were.
inline const char* const kNothingBooked =
    "Не удалось записать изменения: ничего не проведено, итоги не изменены"_w;
inline const char* const kResetNotSaved =
    "Не удалось записать изменения: сброс не произведен, ничего не изменено"_w;
// An edited cell whose goods row could not be written; the list shows what is stored again.
inline const char* const kCellNotStored = "Значение не записано"_w;

// The goods import and the journal export.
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
inline const char* const kImportNoGoods =
    "В файле не найдено ни одного товара. Товары не загружены."_w;
// Followed by the largest number of rows and kImportTooManyRowsEnd.
inline const char* const kImportTooManyRows = "В файле больше строк, чем можно загрузить ("_w;
inline const char* const kImportTooManyRowsEnd = "). Товары не изменены."_w;
inline const char* const kImportStoreFailed =
    "Товары не записаны (нет места на диске?). Ничего не изменено: прежние товары, журнал и суммы сохранены."_w;
inline const char* const kNoSettings = "Файл настроек не читается. Ничего не изменено."_w;
// Followed by the number of rows and kExportRowsKeptEnd.
inline const char* const kExportRowsKept = "ВЫГРУЗКА НЕ ЗАВЕРШЕНА\nНе записано строк: "_w;
inline const char* const kExportRowsKeptEnd =
    ". Они остались в журнале и будут выгружены в следующий раз."_w;
// Followed by the file's name and kExportNotAFileEnd.
inline const char* const kExportNotAFile = "\nНа месте файла "_w;
inline const char* const kExportNotAFileEnd =
    " ссылка или не обычный файл: он не тронут. Уберите его и выгрузите снова."_w;
inline const char* const kExportJournalNotUpdated =
    "\nЖурнал не обновлён: при следующей выгрузке строки запишутся ещё раз."_w;

// Why the till does not start.
inline const char* const kAlreadyRunning = "Касса уже запущена."_w;
inline const char* const kNotRestored =
    "Прерванную сбоем операцию не удалось отменить: данные кассы не восстановлены. "
    "Касса не запущена, файлы оставлены как есть."_w;
inline const char* const kTableDamaged = "Повреждена таблица "_w;
inline const char* const kTablesDamaged = "Повреждены таблицы "_w;
inline const char* const kNotStarted = ". Касса не запущена, файлы оставлены как есть."_w;
// A settings file that fails its checksum: followed by its name and what is wrong with it.
inline const char* const kSettingsDamaged = "Повреждён файл настроек "_w;
inline const char* const kSettingsEmpty = ": он пуст"_w;
inline const char* const kSettingsChanged = ": он обрезан или изменён"_w;
inline const char* const kSettingsChecksumBroken = ": повреждён файл его контрольной суммы"_w;
// For a settings file that was changed: "Если файл <name> изменён вручную, удалите <its checksum
// file> и запустите кассу снова."
inline const char* const kSettingsByHand = "\nЕсли файл "_w;
inline const char* const kSettingsByHandRemove = " изменён вручную, удалите "_w;
inline const char* const kSettingsByHandEnd = " и запустите кассу снова."_w;
// A file whose rows fail their checksums, a line each: the file's name, then the first row that
// fails (counted from 1), then how many fail and kDamagedRowsEnd.
inline const char* const kDamagedRow = ": повреждена строка "_w;
inline const char* const kDamagedRows = " (всего повреждённых строк: "_w;
inline const char* const kDamagedRowsEnd = ")"_w;
// A journal whose record names a file that is not the till's, followed by that name.
inline const char* const kForeignJournal =
    "Журнал прерванной операции повреждён: в нём запись о чужом файле "_w;
// Files that another program holds or that this account may not open: neither is damage.
inline const char* const kUnusableFiles = "Касса не может открыть свои файлы:"_w;
inline const char* const kFileHeld = " — занят другой программой"_w;     // then ": <holder>"
inline const char* const kFileNoAccess = " — нет доступа: владелец "_w;  // then the owner
inline const char* const kFileGroup = ", группа "_w;
inline const char* const kFileMode = ", права "_w;
inline const char* const kAskForAccess =
    "Закройте программу, которая держит файл, или попросите владельца файла или администратора "
    "открыть его группе кассы (chmod g+rw <файл>), и запустите кассу снова. Касса не запущена, "
    "файлы оставлены как есть."_w;
// The launcher could not enter the till's data folder: followed by the folder, its owner and group.
inline const char* const kNoDataFolder = "Нет доступа к папке данных кассы "_w;
inline const char* const kFolderOwner = " (владелец "_w;
inline const char* const kJoinGroup = "Попросите администратора включить пользователя "_w;
inline const char* const kJoinGroupIn = " в группу "_w;
inline const char* const kJoinGroupEnd =
    " (sudo adduser <пользователь> <группа>), затем войдите в систему заново."_w;
// Followed by the folder of the newest earlier backup (README: how to restore it).
inline const char* const kRestoreBackup = "\nПоследняя резервная копия: "_w;

// Tables that the main window could not open: the till runs, and books nothing that needs them.
inline const char* const kTableNotOpen = "Не открывается таблица "_w;
inline const char* const kTablesNotOpen = "Не открываются таблицы "_w;
inline const char* const kTableNotOpenEnd =
    ": её держит другая программа или нет доступа. Пока она не откроется, всё, что её "
    "меняет, не проводится."_w;
inline const char* const kTablesNotOpenEnd =
    ": их держит другая программа или нет доступа. Пока они не откроются, всё, что их "
    "меняет, не проводится."_w;

// Receipts and the day's report.
inline const char* const kReceiptsOn = "Печать чеков: включена"_w;
inline const char* const kReceiptsOff = "Печать чеков: выключена"_w;
inline const char* const kReceiptsNotSet = "Настройка печати чеков не сохранена."_w;
inline const char* const kNoReceiptYet = "Чеков ещё не было."_w;
// "Чек не напечатан на принтере <queue>: <why>." or "Чек не сохранён в файл <path> (<why>)."
inline const char* const kReceiptNotPrinted = "Чек не напечатан на принтере "_w;
inline const char* const kReceiptNotSaved = "Чек не сохранён в файл "_w;
inline const char* const kSaleBookedAnyway = "\nПродажа проведена."_w;
inline const char* const kReceiptSavedTo = "Чек сохранён в файл "_w;
inline const char* const kReportNotPrinted = "Отчёт не напечатан на принтере "_w;
inline const char* const kReportNotSaved = "Отчёт не сохранён в файл "_w;
inline const char* const kReportSavedTo = "Отчёт сохранён в файл "_w;
inline const char* const kNoSuchPrinter = "нет такого принтера"_w;
inline const char* const kPrinterUnusable = "принтер недоступен"_w;
inline const char* const kPrinterRefused = "принтер не принял задание"_w;
inline const char* const kPdfNotMade = "PDF не получился"_w;
// The last sale taken back.
inline const char* const kNoSaleToTakeBack = "Продаж ещё не было: отменять нечего."_w;
inline const char* const kSaleTakenBackOnce = "Последняя продажа уже отменена."_w;
inline const char* const kSaleNotInJournal =
    "Последняя продажа уже выгружена на ПК или товары загружены заново: отменить её нельзя."_w;
inline const char* const kSaleTakenBack = "Продажа отменена. Возвращено покупателю: "_w;

}  // namespace res
