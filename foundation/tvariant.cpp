/*
 * Keeps one value in eight bytes, read as a number or as a pointer to an allocated text according
 * to the type code. Setters write through SetRaw or SetText, and Copy takes a whole value from
 * another variant. All of them lean on one rule: while the code is 8, the bytes hold null or a
 * buffer this variant owns, so a change of code must release or null the pointer. The free
 * functions at the end show, match and convert values without changing them.
 */
#include "foundation/tvariant.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/format.h"
#include "foundation/money_text.h"
#include "foundation/number_text.h"
#include "foundation/text_compare.h"

namespace {

// `n` counts the terminating zero. The malloc here pairs with the free in ReleaseValue, so neither
// can change alone.
char* CopyText(const char* text, std::size_t n) {
    char* p = static_cast<char*>(std::malloc(n));
    if (!p) throw std::bad_alloc();
    std::memcpy(p, text, n);
    return p;
}

}  // namespace

TVariant::TVariant(VariantType type) : m_distributor(this), m_type(type) {}

TVariant::TVariant(long value) : TVariant(kVtEmpty) {
    SetLong(value);
}

TVariant::TVariant(int value) : TVariant(kVtEmpty) {
    SetLong(value);
}

TVariant::TVariant(double value) : TVariant(kVtEmpty) {
    SetDouble(value);
}

TVariant::TVariant(const char* text) : TVariant(kVtEmpty) {
    SetText(text ? text : "");
}

TVariant::TVariant(const TString& text) : TVariant(kVtEmpty) {
    SetText(text);
}

// The code is set before Copy runs, over zeroed bytes, so Copy finds a null text pointer. The
// distributor is not taken from `other`: it must point at this object, or releases would go
// through another variant.
TVariant::TVariant(const TVariant& other) : TVariant(static_cast<VariantType>(other.m_type)) {
    Copy(other);
    m_matchMode = other.m_matchMode;
    m_declaredSize = other.m_declaredSize;
}

TVariant& TVariant::operator=(const TVariant& other) {
    if (this == &other) return *this;
    // Passing through the empty code frees an old text and lets Copy take the source's code; a
    // variant still coded as a number would keep its own.
    SetType(kVtEmpty);
    std::memset(m_value.bytes, 0, sizeof m_value.bytes);
    Copy(other);
    m_matchMode = other.m_matchMode;
    m_declaredSize = other.m_declaredSize;
    return *this;
}

TVariant::~TVariant() {
    m_distributor->ReleaseValue(&m_value, m_type);
}

void TVariant::ReleaseValue(void* storage, int32_t type) {
    if (type == kVtText) {
        char** text = static_cast<char**>(storage);
        std::free(*text);
        *text = nullptr;
    } else {
        std::memset(storage, 0, 4);
    }
}

void TVariant::SetType(int32_t type) {
    if (m_type == kVtText && type != kVtText) m_distributor->ReleaseValue(&m_value, kVtText);
    // Number bytes are never taken for a text pointer.
    if (m_type != kVtText && type == kVtText) m_value.text = nullptr;
    m_type = type;
}

int32_t FixedTypeSize(int32_t type) {
    switch (type) {
        case kVtByte:
            return 1;
        case kVtShort:
            return 2;
        case kVtLong:
        case kVtReal4:
        case kVtBool:
            return 4;
        case kVtDouble:
        case kVtReal8:
            return 8;
        default:
            return 0;
    }
}

int32_t TVariant::GetSize() const {
    if (m_type == kVtText)
        return m_value.text ? static_cast<int32_t>(std::strlen(m_value.text)) : 0;
    return FixedTypeSize(m_type);
}

void TVariant::Clear() {
    if (m_type == kVtText) {
        if (m_value.text) m_value.text[0] = '\0';
    } else {
        std::memset(m_value.bytes, 0, 4);
    }
}

void* TVariant::GetData() {
    if (m_type == kVtText) return m_value.text;
    if (m_type == kVtEmpty) return nullptr;
    return m_value.bytes;
}

template <typename T>
TVariant& TVariant::SetRaw(T value, int32_t code) {
    if (m_type == kVtText) {
        m_distributor->ReleaseValue(&m_value, kVtText);
        m_type = code;
    } else {
        // Without this, old bytes would survive beside a narrower value: on a little-endian
        // machine a long 300 given SetByte(1) would read 257 in RawLong instead of 1.
        Clear();
    }
    std::memcpy(m_value.bytes, &value, sizeof value);
    if (m_type == kVtEmpty) m_type = code;
    return *this;
}

TVariant& TVariant::SetByte(char value) {
    return SetRaw(value, kVtByte);
}
TVariant& TVariant::SetShort(short value) {
    return SetRaw(value, kVtShort);
}
TVariant& TVariant::SetLong(long value) {
    return SetRaw(static_cast<int32_t>(value), kVtLong);
}
TVariant& TVariant::SetReal4(float value) {
    return SetRaw(value, kVtReal4);
}
TVariant& TVariant::SetDouble(double value) {
    return SetRaw(value, kVtDouble);
}
TVariant& TVariant::SetReal8(double value) {
    return SetRaw(value, kVtReal8);
}
TVariant& TVariant::SetBool(int32_t value) {
    return SetRaw(value, kVtBool);
}

TVariant& TVariant::SetText(const char* text) {
    if (!text) return *this;
    std::size_t n = std::strlen(text) + 1;
    // The buffer's size is not stored, so the present text's length stands for the room: "abcd"
    // takes "xy" in place, but after Clear a non-empty text gets a new buffer. memmove allows
    // `text` to point into this same buffer.
    if (m_type == kVtText && m_value.text && std::strlen(m_value.text) + 1 >= n) {
        std::memmove(m_value.text, text, n);
    } else {
        // Copied before the release, so a failed allocation leaves the old value whole.
        char* fresh = CopyText(text, n);
        if (m_type == kVtText) m_distributor->ReleaseValue(&m_value, kVtText);
        m_value.text = fresh;
    }
    m_type = kVtText;
    return *this;
}

TVariant& TVariant::SetText(const TString& text) {
    return SetText(text.CStr());
}

TVariant& TVariant::Copy(const TVariant& source) {
    if (this == &source) return *this;
    if (source.m_type == kVtText) {
        // The code becomes 8 next, and SetText would then take the number's bytes for an owned
        // buffer.
        if (m_type != kVtText) m_value.text = nullptr;
        m_type = kVtText;
        return SetText(source.m_value.text ? source.m_value.text : "");
    }
    if (m_type == kVtText) {
        m_distributor->ReleaseValue(&m_value, kVtText);
        m_type = source.m_type;
    }
    // The bytes go over with no conversion: a variant coded 3 that copies a double stays 3 and
    // reads the first 32 bits as an integer. ConvertedTo converts by value.
    std::memcpy(m_value.bytes, source.m_value.bytes, sizeof m_value.bytes);
    if (m_type == kVtEmpty) m_type = source.m_type;
    return *this;
}

int32_t TVariant::RawLong() const {
    int32_t v;
    std::memcpy(&v, m_value.bytes, sizeof v);
    return v;
}

double TVariant::RawDouble() const {
    double v;
    std::memcpy(&v, m_value.bytes, sizeof v);
    return v;
}

namespace {

// Writes the shortest digits that read back to the same Real, so code 4 must arrive as a float:
// 0.1f gives "0.1", but widened to double it would give "0.10000000149011612". The longest fixed
// forms stay below 350 characters. Infinities and NaN become "0".
template <typename Real>
TString RealText(Real value) {
    if (!std::isfinite(value)) return TString("0");
    char buffer[400];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::fixed);
    *result.ptr = '\0';
    return TString(buffer);
}

}  // namespace

TString TVariant::ToText() const {
    TString text;
    switch (m_type) {
        case kVtByte:
        case kVtBool:
            text.Append(RawLong() != 0 ? "true" : "false");
            break;
        case kVtShort: {
            int16_t v;
            std::memcpy(&v, m_value.bytes, sizeof v);
            Format(text, "%d", static_cast<int>(v));
            break;
        }
        case kVtLong:
            Format(text, "%d", RawLong());
            break;
        case kVtReal4: {
            float v;
            std::memcpy(&v, m_value.bytes, sizeof v);
            text = RealText(v);
            break;
        }
        case kVtReal8:
            text = RealText(RawDouble());
            break;
        case kVtDouble:
            text = MoneyAmountText(RawDouble());
            break;
        case kVtText:
            text.Append(m_value.text);
            break;
        default:
            break;
    }
    return text;
}

bool IsRealType(int32_t type) {
    return type == kVtReal4 || type == kVtDouble || type == kVtReal8;
}

TString DisplayText(const TVariant& value) {
    return value.GetType() == kVtDouble ? MoneyText(value.RawDouble()) : value.ToText();
}

bool VariantsMatch(const TVariant& searched, const TVariant& stored) {
    if (searched.GetType() == kVtText && stored.GetType() == kVtText) {
        int a = searched.GetMatchMode(), b = stored.GetMatchMode();
        if (a == 0 && b == 0) return CompareText(searched.Text(), stored.Text()) == 0;
        // Argument order matters, as only the stored text may be longer: searched "mo" finds
        // stored "Money", not the reverse. Modes other than 0 match nothing unless one of them is
        // 1.
        if (a == 1 || b == 1) return CompareTextNoCase(stored.Text(), searched.Text()) == 0;
        return false;
    }
    // The searched value's code alone picks the comparison and nothing is converted: a searched
    // long 5 does not match a stored double 5.0. Bring both to one code first.
    if (IsRealType(searched.GetType())) return searched.RawDouble() == stored.RawDouble();
    return searched.RawLong() == stored.RawLong();
}

namespace {

double NumberOf(const TVariant& v) {
    switch (v.GetType()) {
        case kVtByte:
            return static_cast<signed char>(v.RawLong() & 0xFF);
        case kVtShort:
            return static_cast<int16_t>(v.RawLong() & 0xFFFF);
        case kVtReal4: {
            float f;
            std::memcpy(&f, v.GetData(), sizeof f);
            return f;
        }
        case kVtDouble:
        case kVtReal8:
            return v.RawDouble();
        case kVtText:
            return TextToReal(v.Text());
        case kVtEmpty:
            return 0;
        default:
            return v.RawLong();
    }
}

}  // namespace

TVariant ConvertedTo(const TVariant& value, int32_t type) {
    // Starting with the target code makes the setters below keep it. Match mode and declared size
    // stay 0 except in the same-type copy.
    TVariant out(static_cast<VariantType>(type));
    if (value.GetType() == type) {
        out = value;
        return out;
    }
    if (type == kVtText) {
        out.SetText(DisplayText(value));
        return out;
    }
    if (IsRealType(type)) {
        double real = NumberOf(value);
        if (type == kVtReal4)
            out.SetReal4(static_cast<float>(real));
        else if (type == kVtDouble)
            out.SetDouble(real);
        else
            out.SetReal8(real);
        return out;
    }
    // A text is read as an integer directly, not by way of a double. Narrower targets keep the low
    // bits: a whole of 300 becomes 44 as a byte.
    int32_t whole =
        value.GetType() == kVtText ? TextToInt(value.Text()) : TruncateToLong(NumberOf(value));
    switch (type) {
        case kVtByte:
            out.SetByte(static_cast<char>(whole));
            break;
        case kVtShort:
            out.SetShort(static_cast<short>(whole));
            break;
        case kVtLong:
            out.SetLong(whole);
            break;
        case kVtBool:
            out.SetBool(whole);
            break;
        default:
            break;
    }
    return out;
}
