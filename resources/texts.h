// Fixed texts of the till that are not part of a dialog layout.
#pragma once

#include "foundation/cp1251.h"

namespace res {

// The caption of the till's message boxes: the program's short name.
inline const char* const kVendorCaption = "Kolvaro";
// The caption of the completion messages of the goods import and the journal export.
inline const char* const kExchangeCaption = "БРЕЛМОТ"_w;

inline const char* const kAllGroups = "все"_w;

}  // namespace res
