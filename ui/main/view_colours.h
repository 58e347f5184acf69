// The background colour of each view of the goods list, which the main window and the dialogs
// opened over it paint.
#pragma once

#include <cstdint>
#include <optional>

#include "app/till.h"
#include "toolkit/canvas.h"

constexpr uint32_t ViewColour(int32_t view) {
    switch (view) {
        case kStockView:
            return ui::Rgb(233, 218, 0);
        case kTotalsView:
            return ui::Rgb(215, 2, 2);
        default:
            return ui::Rgb(100, 100, 100);
    }
}

// The colour of the view last shown; none before the first view.
inline std::optional<uint32_t> ViewBackground(const TillState& state) {
    if (!state.shownView) return std::nullopt;
    return ViewColour(*state.shownView);
}
