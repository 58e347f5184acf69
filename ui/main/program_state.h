// The state that the main window and the operations share for the whole run. None of it is
// saved: after a restart the sales view of the first group page shows, with no order.
#pragma once

#include <cstdint>

#include "foundation/tstring.h"

// A solid background colour that a view gives the dialogs.
struct Brush {
    uint32_t rgb;  // 0x00RRGGBB
};

enum ViewMode : int32_t { kSalesView = 0, kStockView = 1, kTotalsView = 2 };

extern bool g_editorMode;
extern int32_t g_viewMode;
extern const Brush* g_viewBrush;   // the brush of the current view; none at start
extern TString g_currentGroup;     // the selected goods group; empty means all groups
extern int32_t g_groupPageOffset;  // groups skipped before the first group button
extern int32_t g_nextLineUid;      // number of the next order line

// Back to the state at program start.
void ResetProgramState();
