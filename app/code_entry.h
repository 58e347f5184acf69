// The code entry of the main window: digits typed while no dialog is open collect into a code,
// as a barcode scanner types them (digits, then Enter), and Enter adds the goods of that code to
// the order at once, one piece at its first level with a price name. A quantity typed before
// "*" adds that many ("3*4600123"). The code is looked for in the barcode index first
// (app/barcode_index.h), then as a goods id, in every group. Escape, or a pause of a few seconds
// before the next key, drops a half-typed code.
#pragma once

#include <cstdint>

#include "app/sale.h"
#include "app/till.h"

// A code left this long without a key is dropped before the next key counts.
inline constexpr uint32_t kCodePauseSeconds = 5;
// No code or quantity is longer: a key beyond it is not taken.
inline constexpr std::size_t kCodeMaxDigits = 20;

// A digit or "*" typed now. A "*" after digits makes them the quantity; a "*" with no digits
// before it, or a second one, is not taken. False when the key was not taken.
bool TypeCodeKey(TTill& till, char key);
// Backspace: the last key typed is taken back.
void EraseCodeKey(TTill& till);
void DropCode(TTill& till);
// Drops a code whose last key came kCodePauseSeconds ago or longer; whether it did.
bool DropStaleCode(TTill& till);
// What the operator sees of it, as typed: "Код: 4600123", "Код: 3*4600123"; empty when nothing
// is typed.
TString CodeEntryText(const TillState& state);

struct CodeOutcome {
    enum class Status {
        kNoCode,          // nothing typed: Enter does what it does without a code
        kUnknownCode,     // no goods has the code: nothing added
        kNotSellable,     // the goods has no description or no level with a price name
        kLockedByEditor,  // editor mode is on: nothing added
        kOutOfRange,      // a quantity of 0, or a line beyond 2 147 483 647 pieces
        kAskFirst,        // more than kLargeQuantity pieces: ask, then enter it confirmed
        kNotStored,       // the order could not be written: nothing changed
        kAdded,           // a new line
        kRaised,          // more pieces on the newest line of the same goods and level
    };
    Status status = Status::kNoCode;
    TString code;       // the code entered, for what is said about it
    int32_t count = 0;  // the pieces added (or to be confirmed)
    OrderLine line;     // as stored (kAdded, kRaised)
};

// Enter with a code typed: finds its goods and adds the pieces to the newest line of the same
// goods and level, or as a new line under the goods' own group. The typed code is dropped,
// except on kNoCode and kAskFirst (`confirmed` then adds it).
CodeOutcome EnterCode(TTill& till, bool confirmed = false);
