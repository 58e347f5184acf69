// Numbers to text and back, by the till's own rules rather than the C library's: the real parser
// takes "." or "," as the decimal separator and skips everything that is not a digit, the integer
// parser stops at the first non-digit. Output buffers are the caller's; 100 bytes hold any output
// of IntToText and HexText, HexDump needs two bytes per input byte plus one.
#pragma once

#include <cstdint>

// One optional sign, then decimal digits up to the first other character; wraps modulo 2^32.
// A null or empty text, or one without leading digits, gives 0.
int32_t TextToInt(const char* text);

// The last "." or "," is the decimal separator; every other non-digit (spaces, thousands marks,
// letters, the minus sign) is skipped, so the result is never negative. Reads at most 10,002
// characters.
double TextToReal(const char* text);

// The whole part of a real, truncated toward zero and held to the 32-bit range (NaN gives the
// lowest value).
int32_t TruncateToLong(double number);

// Digits in base 2..10 without leading zeros. With `isSigned` a negative value gets "-" and its
// magnitude. Without it a negative value is printed the same way: a count that has gone below
// zero reads "-3", not an empty text or a huge unsigned number. Null for a null buffer or a
// base outside 2..10.
char* IntToText(char* out, int32_t value, bool isSigned, int base);

// The low `bytes` (1..4) bytes of the value, two hex digits each; without `fullWidth` leading zero
// bytes are dropped but one byte is always printed.
char* HexText(char* out, uint32_t value, int bytes, bool fullWidth, bool upper);

// Two hex digits per byte of the first `count` bytes of data, or of the whole text when count is
// -1. Null if either pointer is null.
char* HexDump(char* out, const char* data, bool upper, int count);
