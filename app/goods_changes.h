// The goods list's corrections of a goods row: the stock change of the stock view, the take-back
// of sold items of the totals view, and the storing of a cell edited in place. Price level k (1 to
// 3) is the list's column k.
#pragma once

#include <cstdint>
#include <optional>

#include "app/till.h"

// The stock dialog's prompt and the count it adds to.
struct StockChange {
    TString prompt;
    int32_t old = 0;
};
// For a double-click on `cellText` (the count as the list shows it) of goods row `id`. A click
// that was not on a level's cell (`onCell` false) gives the first prompt line only and 0; a cell
// whose goods row is gone gives none, and nothing is shown.
std::optional<StockChange> BeginStockChange(TTill& till, bool onCell, uint32_t id,
                                            const TString& cellText);
// The new count: old + typed, truncated toward zero, never below 0 (5 and -2.5 give 2).
int32_t NewStockCount(int32_t old, double typed);
// Stores `count` as the stock count of level `level` (1 to 3) of goods row `id`, in editor mode
// or not. kNothingDone when the row is gone or could not be written (it is as it was on disk).
Status StoreStockCount(TTill& till, uint32_t id, int32_t level, int32_t count);

// The take-back dialog's prompt for level `level` of goods row `id`, with the selected group's
// name (the goods' own while searching); none when the row is gone or the level has no
// description or price name (then no dialog is shown).
std::optional<TString> TakeBackPrompt(TTill& till, uint32_t id, int32_t level);

struct TakeBackOutcome {
    enum class Status {
        kGone,       // the goods row is gone: nothing changed
        kNotBooked,  // the settings could not be opened, or a write failed: nothing changed
        kTakenBack,
    };
    Status status = Status::kGone;
    int32_t count = 0;  // the number taken back
};
// Takes the typed number of sold items of level `level` back (truncated toward zero, at most the
// sold count; a negative number works the other way round): the sold count falls and the stock
// count grows by it, its money comes off the three totals (none going below 0), and a journal
// entry of money paid out records it. The goods row, the journal entry and the totals are one
// unit (app/till_unit.h): all of them are on disk, or none.
TakeBackOutcome TakeBackSold(TTill& till, uint32_t id, int32_t level, double typed);

enum class EditedCell {
    kStored,         // the goods row was updated
    kNotStored,      // it could not be written: it is as it was on disk
    kNothingToStore  // editor mode is off, id 0, or the row is gone: nothing was written
};
// Writes the number text of an edited cell into the field its column shows (`field` of type
// `type`) of goods row `id`: a count (type 3) as the leading whole number of the text, a price
// (type 5) as its leading decimal number; other types are not written, but the row is still
// updated.
EditedCell StoreEditedCell(TTill& till, uint32_t id, int32_t field, int32_t type,
                           const TString& text);
