/*
 * Applies one key to an amount with two decimals, as pure functions from text and selection to new
 * text and caret. Positions are counted from the end because the whole part varies in length: with
 * length n the point is at n - 3 and the decimals are at n - 2 and n - 1. A text shorter than the
 * four characters of 0.00 is returned unchanged.
 */
#include "ui/controls/number_entry.h"

#include <algorithm>

namespace {

int Length(const NumberEntry& e) {
    return static_cast<int>(e.text.size());
}

NumberEntry Caret(NumberEntry e, int at) {
    e.start = e.end = std::clamp(at, 0, Length(e));
    return e;
}

// Decimals inside [from, to) become 0.
void ZeroDecimals(NumberEntry& e, int from, int to) {
    int n = Length(e);
    // The range is cut to the two decimals, so a selection may begin in the whole part.
    for (int i = std::max(from, n - 2); i < std::min(to, n); ++i)
        e.text[static_cast<std::size_t>(i)] = '0';
}

// The common start of erasing and of typing over a selection that reaches into the decimals:
// selected decimals become 0 and the selection is cut back to end at the point.
void CutBackToPoint(NumberEntry& e) {
    int n = Length(e);
    if (e.end > n - 3) {
        ZeroDecimals(e, e.start, e.end);
        e.end = std::max(e.start, n - 3);
    }
}

}  // namespace

NumberEntry TypeCharacter(NumberEntry e, char c) {
    int n = Length(e);
    if (n < 4) return e;
    if (c == '.' || c == ',' || c == '-' || c == '/') return Caret(e, n - 2);
    if (c < '0' || c > '9') return e;

    if (n - e.start <= 2) {
        ZeroDecimals(e, e.start, e.end);
    } else {
        // Typing over a selection that ends in the decimals clears both of them, selected or not.
        // In 123.45 with [1, 5) selected, a 9 gives 123.00, then 1.00, then 19.00 with the caret
        // at 2.
        if (n - e.end <= 2) {
            ZeroDecimals(e, n - 2, n);
            e.end = n - 3;
        }
        if (e.end > e.start) {
            e.text.erase(static_cast<std::size_t>(e.start),
                         static_cast<std::size_t>(e.end - e.start));
            // A whole part removed completely keeps its place with a 0.
            if (e.text[0] == '.') e.text.insert(e.text.begin(), '0');
        }
    }
    n = Length(e);
    int s = e.start;
    if (n - s <= 2) {
        // At the very end the last decimal is overwritten, so the length stays fixed: 7 typed
        // after 5.00 gives 5.07.
        int at = s < n ? s : n - 1;
        e.text[static_cast<std::size_t>(at)] = c;
        return Caret(e, at + 1);
    }
    // A lone 0 is a placeholder: 5 typed into 0.00 gives 5.00, not 50.00 or 05.00.
    if (n - 3 == 1 && e.text[0] == '0') {
        e.text[0] = c;
        return Caret(e, 1);
    }
    e.text.insert(e.text.begin() + s, c);
    return Caret(e, s + 1);
}

namespace {

NumberEntry EraseSelection(NumberEntry e) {
    int n = Length(e);
    int start = e.start;
    // With [1, 5) selected in 123.45, the selected 4 becomes 0 and the selection shrinks to [1,
    // 3); removing 23 then leaves 1.05.
    CutBackToPoint(e);
    if (e.end > e.start) {
        int whole = n - 3;
        int removed = e.end - e.start;
        if (removed >= whole) {
            e.text.erase(0, static_cast<std::size_t>(whole));
            e.text.insert(e.text.begin(), '0');
        } else {
            e.text.erase(static_cast<std::size_t>(e.start), static_cast<std::size_t>(removed));
        }
    }
    return Caret(e, std::min(start, Length(e)));
}

}  // namespace

NumberEntry EraseBackward(NumberEntry e) {
    int n = Length(e);
    if (n < 4) return e;
    if (e.start != e.end) return EraseSelection(e);
    int s = e.start;
    if (s > n - 2) {
        e.text[static_cast<std::size_t>(s - 1)] = '0';
        return Caret(e, s - 1);
    }
    if (n == 4) {
        // The caret steps back over the point without changing the text.
        if (s == 2) return Caret(e, 1);
        if (s == 1) {
            e.text[0] = '0';
            return Caret(e, 0);
        }
        return e;
    }
    // Just after the point, Backspace reaches across it to the last whole digit: 12.34 becomes
    // 1.34 with the caret before the point.
    if (s == n - 2) {
        e.text.erase(static_cast<std::size_t>(n - 4), 1);
        return Caret(e, Length(e) - 3);
    }
    if (s > 0 && s < n - 2) {
        e.text.erase(static_cast<std::size_t>(s - 1), 1);
        return Caret(e, s - 1);
    }
    return e;
}

NumberEntry EraseForward(NumberEntry e) {
    int n = Length(e);
    if (n < 4) return e;
    if (e.start != e.end) return EraseSelection(e);
    int s = e.start == n ? n - 1 : e.start;
    if (s >= n - 2) {
        e.text[static_cast<std::size_t>(s)] = '0';
        return Caret(e, s + 1);
    }
    if (s == n - 3) {
        if (n == 4) {
            e.text[2] = '0';
            return Caret(e, 3);
        }
        e.text[static_cast<std::size_t>(n - 1)] = '0';
        return Caret(e, n);
    }
    if (n > 4) {
        e.text.erase(static_cast<std::size_t>(s), 1);
        return Caret(e, s);
    }
    // Only a caret before a single whole digit gets here. The digit becomes 0 instead of
    // vanishing: 7.50 gives 0.50.
    e.text[0] = '0';
    return Caret(e, 1);
}
