// The binary form of values and rows in the table store's files. Numbers are little-endian in
// 1 (code 1), 2 (code 2), 4 (codes 3, 4, 7) or 8 (codes 5, 6) bytes; a text (code 8) is its bytes
// and one 0 byte. There is no length prefix, separator or line end: the type code alone says how
// many bytes a value takes. The codec never writes or consumes a partial value or row.
#pragma once

#include <cstdint>

#include "dbapi/database_api.h"
#include "foundation/tvariant.h"

// Appends the binary form of `value` under `code`. A value of another type is converted to the
// code first (a text in a numeric column stores its number, a number in a text column its text).
// Fails, appending nothing, for a code outside 1..8.
int EncodeValue(TString& buffer, const TVariant& value, int32_t code);
// The same into the `room` bytes at `to` (a row built in place); the bytes written, or -1 when
// they do not fit or the code is outside 1..8.
int32_t EncodeValueAt(char* to, uint32_t room, const TVariant& value, int32_t code);
// Reads one value from the front of `buffer` into `value` (typed assignment) and removes its
// bytes. Fails, changing nothing, when the buffer is too short, a text has no 0 byte, or the code
// is outside 1..8.
int DecodeValue(TVariant& value, TString& buffer, int32_t code);
// The same reading without removing anything; `count` gets the bytes the value took (0 on failure).
int PeekValue(TVariant& value, const TString& buffer, int32_t code, uint32_t& count);
// The same from `available` bytes at `data` (a row read in a block with others).
int PeekValueAt(TVariant& value, const char* data, uint32_t available, int32_t code,
                uint32_t& count);

// Encodes values[0..count) under the codes of descs[0..count) and appends the row to `out`.
// `out` is unchanged on failure.
int EncodeRow(const FieldDescs& descs, int32_t count, const TVariant* values, int32_t valueCount,
              TString& out);
// Decodes `count` values from the front of `buffer` and removes their bytes. On failure the
// buffer is as it was; values already decoded keep their new contents.
int DecodeRow(const FieldDescs& descs, int32_t count, TString& buffer, TVariant* values,
              int32_t valueCount);
// Bytes that one encoded row of these descriptors takes at the front of `buffer`, or -1.
int32_t MeasureRow(const FieldDescs& descs, int32_t count, const TString& buffer);
// Bytes that the first `count` values of these descriptors take in `available` bytes at `data`,
// or -1 when they cannot all be read there (what DecodeRow would refuse).
int32_t MeasureValuesAt(const FieldDescs& descs, int32_t count, const char* data,
                        uint32_t available);
