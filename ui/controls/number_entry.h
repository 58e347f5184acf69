// The number entry of the in-place editor: the text keeps the fixed form of an amount, whole
// digits, ".", two decimals. Digits typed in the whole part are inserted, digits typed in the
// decimals overwrite them, a separator jumps to the decimals, and erasing turns decimals into 0
// instead of removing them. Each step takes the text and the selection [start, end) (start ==
// end: the caret) and gives the new text and the caret.
#pragma once

#include <string>

struct NumberEntry {
    std::string text;
    int start = 0;
    int end = 0;
};

// A typed character; anything but a digit or one of ".,-/" changes nothing.
NumberEntry TypeCharacter(NumberEntry entry, char c);
NumberEntry EraseBackward(NumberEntry entry);  // Backspace
NumberEntry EraseForward(NumberEntry entry);   // Delete
