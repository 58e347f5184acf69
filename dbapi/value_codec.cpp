/*
 * Turns typed values and whole rows into the table store's bytes and back. Encoding converts a
 * value to the column's type if needed, then copies the bytes that StoredBytes exposes. Reading
 * and measuring both end in PeekAt, for one value directly or for a row through WalkRow, which
 * steps from value to value. A null destination turns the same walk into a measurement, so
 * decoding and measuring accept the same bytes. No state is kept between calls.
 */
#include "dbapi/value_codec.h"

#include <cstring>

namespace {

// Bytes of a fixed-width code, 0 for text, -1 for no binary form.
int FixedWidth(int32_t code) {
    // The range is checked first, so 0 from here can be taken as text and -1 as a refusal.
    if (code < kVtByte || code > kVtText) return -1;
    return FixedTypeSize(code);
}

template <typename T>
T Load(const char* data) {
    // Values lie packed without padding, so a number may start at any address; memcpy avoids a
    // misaligned read.
    T v;
    std::memcpy(&v, data, sizeof v);
    return v;
}

// Reads one value from `available` bytes at `data`.
int PeekAt(TVariant* value, const char* data, uint32_t available, int32_t code, uint32_t& count) {
    count = 0;
    int width = FixedWidth(code);
    if (width < 0 || available == 0) return 0;
    if (width == 0) {
        // SetText is given no length, so the closing 0 must be found within the available bytes
        // first. The count includes it: "ab" takes 3 bytes, an empty text 1.
        const void* end = std::memchr(data, 0, available);
        if (!end) return 0;
        if (value) value->SetText(data);
        count = static_cast<uint32_t>(static_cast<const char*>(end) - data) + 1;
        return 1;
    }
    if (available < static_cast<uint32_t>(width)) return 0;
    if (value) {
        switch (code) {
            case kVtByte:
                value->SetByte(data[0]);
                break;
            case kVtShort:
                value->SetShort(Load<short>(data));
                break;
            case kVtLong:
                value->SetLong(Load<int32_t>(data));
                break;
            case kVtReal4:
                value->SetReal4(Load<float>(data));
                break;
            case kVtDouble:
                value->SetDouble(Load<double>(data));
                break;
            case kVtReal8:
                value->SetReal8(Load<double>(data));
                break;
            case kVtBool:
                value->SetBool(Load<int32_t>(data));
                break;
        }
    }
    count = static_cast<uint32_t>(width);
    return 1;
}

// The stored bytes of a value already of type `code` (of width `width`), without a text's
// closing 0.
void StoredBytes(const TVariant& value, int width, const char*& bytes, uint32_t& count) {
    if (width == 0) {
        bytes = value.Text();
        count = bytes ? static_cast<uint32_t>(std::strlen(bytes)) : 0;
    } else {
        bytes = static_cast<const char*>(value.GetData());
        count = static_cast<uint32_t>(width);
    }
}

}  // namespace

int EncodeValue(TString& buffer, const TVariant& value, int32_t code) {
    int width = FixedWidth(code);
    if (width < 0) return 0;
    // The converted copy lives until the inner call returns. The recursion ends there because the
    // copy must have type `code`.
    if (value.GetType() != code) return EncodeValue(buffer, ConvertedTo(value, code), code);
    const char* bytes;
    uint32_t count;
    StoredBytes(value, width, bytes, count);
    if (count > 0) buffer.Append(bytes, count);
    if (width == 0) {
        char zero = 0;
        buffer.Append(&zero, 1);
    }
    return 1;
}

int32_t EncodeValueAt(char* to, uint32_t room, const TVariant& value, int32_t code) {
    int width = FixedWidth(code);
    if (width < 0) return -1;
    if (value.GetType() != code) return EncodeValueAt(to, room, ConvertedTo(value, code), code);
    const char* bytes;
    uint32_t count;
    StoredBytes(value, width, bytes, count);
    // Checked before anything is written: "abc" needs 4 bytes, so a room of 3 gives -1 and leaves
    // `to` untouched.
    const uint32_t needed = count + (width == 0 ? 1 : 0);
    if (needed > room) return -1;
    if (count > 0) std::memcpy(to, bytes, count);
    if (width == 0) to[count] = 0;
    return static_cast<int32_t>(needed);
}

int PeekValue(TVariant& value, const TString& buffer, int32_t code, uint32_t& count) {
    return PeekAt(&value, buffer.CStr(), buffer.Length(), code, count);
}

int PeekValueAt(TVariant& value, const char* data, uint32_t available, int32_t code,
                uint32_t& count) {
    return PeekAt(&value, data, available, code, count);
}

int DecodeValue(TVariant& value, TString& buffer, int32_t code) {
    uint32_t count = 0;
    if (!PeekValue(value, buffer, code, count)) return 0;
    buffer.DropFront(count);
    return 1;
}

int EncodeRow(const FieldDescs& descs, int32_t count, const TVariant* values, int32_t valueCount,
              TString& out) {
    if (count < 0 || !values) return 0;
    // Built apart and appended only when complete, so a value that fails midway leaves `out` as it
    // was.
    TString row;
    for (int32_t i = 0; i < count; ++i) {
        if (static_cast<std::size_t>(i) >= descs.size() || !descs[i] || i >= valueCount) return 0;
        if (!EncodeValue(row, values[i], descs[i]->GetType())) return 0;
    }
    out.Append(row.CStr(), row.Length());
    return 1;
}

namespace {

// The bytes that `count` values of these descriptors take in `available` bytes at `data`,
// decoding them into `values` when it is not null; -1 when a descriptor or value is missing or the
// bytes end first.
int32_t WalkRow(const FieldDescs& descs, int32_t count, const char* data, uint32_t available,
                TVariant* values, int32_t valueCount) {
    uint32_t offset = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (static_cast<std::size_t>(i) >= descs.size() || !descs[i]) return -1;
        if (values && i >= valueCount) return -1;
        uint32_t used = 0;
        // offset never passes `available`, since PeekAt counts only bytes that are there; the
        // subtraction therefore cannot wrap. Codes 2, 8 and 3 holding a short, "ab" and a long
        // start at 0, 2 and 5, for a total of 9.
        if (!PeekAt(values ? &values[i] : nullptr, data + offset, available - offset,
                    descs[i]->GetType(), used)) {
            return -1;
        }
        offset += used;
    }
    return static_cast<int32_t>(offset);
}

}  // namespace

int DecodeRow(const FieldDescs& descs, int32_t count, TString& buffer, TVariant* values,
              int32_t valueCount) {
    if (count < 0 || !values) return 0;
    int32_t size = WalkRow(descs, count, buffer.CStr(), buffer.Length(), values, valueCount);
    if (size < 0) return 0;
    // Bytes are dropped once, after the whole row has been read, which keeps the buffer intact on
    // failure.
    buffer.DropFront(static_cast<uint32_t>(size));
    return 1;
}

int32_t MeasureRow(const FieldDescs& descs, int32_t count, const TString& buffer) {
    // Stricter than MeasureValuesAt: a count of 0 gives -1 here but 0 there.
    if (count <= 0 || descs.empty() || buffer.Length() == 0) return -1;
    return WalkRow(descs, count, buffer.CStr(), buffer.Length(), nullptr, 0);
}

int32_t MeasureValuesAt(const FieldDescs& descs, int32_t count, const char* data,
                        uint32_t available) {
    if (count < 0 || !data) return -1;
    return WalkRow(descs, count, data, available, nullptr, 0);
}
