// Fixed texts of the till that are not part of a dialog layout.
#pragma once

#include "foundation/cp1251.h"

namespace res {

// The caption of the till's message boxes: the program's short name.
inline const char* const kVendorCaption = "Kolvaro";
// The caption of the completion messages of the goods import and the journal export.
inline const char* const kExchangeCaption = "БРЕЛМОТ"_w;

inline const char* const kAllGroups = "все"_w;

// Why the till does not start.
inline const char* const kAlreadyRunning = "Касса уже запущена."_w;
inline const char* const kNotRestored =
    "Прерванную сбоем операцию не удалось отменить: данные кассы не восстановлены. "
    "Касса не запущена, файлы оставлены как есть."_w;
inline const char* const kTableDamaged = "Повреждена таблица "_w;
inline const char* const kTablesDamaged = "Повреждены таблицы "_w;
inline const char* const kNotStarted = ". Касса не запущена, файлы оставлены как есть."_w;

}  // namespace res
