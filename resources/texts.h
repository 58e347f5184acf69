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
// Followed by the money text of the total that is missing from the totals.
inline const char* const kTotalsNotSaved =
    "Товар продан, но итоги не сохранены в файле настроек. Не учтена сумма: "_w;

}  // namespace res
