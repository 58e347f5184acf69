// Comparing and scanning plain 8-bit (Windows-1251) texts.
#pragma once

#include <cstdint>

// Bytes as unsigned; a text that ends first is smaller; null counts as empty. -1, 0 or 1.
int CompareText(const char* a, const char* b);

// Folds Latin A-Z and Cyrillic А-Я (0xC0-0xDF) to lower case and nothing else. `b` only has to be
// a prefix of `a` for 0. A null text gives -1.
int CompareTextNoCase(const char* a, const char* b);

// Whether `part` occurs in `text` as someone looking for a name means it: letter case aside
// (Latin, Cyrillic) and "ё" read as "е". An empty part occurs in every text; a null text holds
// no part but the empty one.
bool HoldsText(const char* text, const char* part);

uint32_t TextLength(const char* text);  // 0 for null

// The first occurrence of `c`, or null (also for a null text).
const char* FindChar(const char* text, char c);
