// TVariant: the value cell of the whole till. Every field of every row, every setting and most
// computed amounts travel as one: a value of a small fixed set of types tagged with its type code.
//
// Type codes (also the column types of the table store and the types asked of the settings):
//   0 empty, 1 one-byte flag, 2 16-bit integer, 3 32-bit integer, 4 4-byte real,
//   5 double (every money amount), 6 8-byte real, 7 32-bit boolean, 8 text.
//
// A text variant owns its buffer; copies are deep. A variant releases its storage through its
// distributor, which is always the variant itself.
#pragma once

#include <cstdint>

#include "foundation/money_text.h"
#include "foundation/tstring.h"

enum VariantType : int32_t {
    kVtEmpty = 0,
    kVtByte = 1,
    kVtShort = 2,
    kVtLong = 3,
    kVtReal4 = 4,
    kVtDouble = 5,
    kVtReal8 = 6,
    kVtBool = 7,
    kVtText = 8,
};

// Bytes of a value of a fixed-size type code (1 to 7); 0 for text and any other code.
int32_t FixedTypeSize(int32_t type);

class IVariantMemoryDistributor {
  public:
    // Frees a text buffer held in `storage` (type 8) and nulls the stored pointer.
    virtual void ReleaseValue(void* storage, int32_t type) = 0;

  protected:
    ~IVariantMemoryDistributor() = default;
};

class TVariant : public IVariantMemoryDistributor {
  public:
    explicit TVariant(VariantType type = kVtEmpty);
    TVariant(long value);           // NOLINT: type 3
    TVariant(int value);            // NOLINT: type 3
    TVariant(double value);         // NOLINT: type 5
    TVariant(const char* text);     // NOLINT: type 8; null gives the empty text
    TVariant(const TString& text);  // NOLINT: type 8
    TVariant(const TVariant& other);
    // Makes this variant an exact copy of `other`, type included (unlike Copy, which keeps a
    // typed variant's code).
    TVariant& operator=(const TVariant& other);
    ~TVariant();

    void ReleaseValue(void* storage, int32_t type) override;
    // Leaving code 8 releases the text; other moves keep the value bytes as they are.
    virtual void SetType(int32_t type);
    virtual int32_t GetType() const { return m_type; }
    virtual int32_t GetSize() const;
    // Text: the empty text (the buffer stays); otherwise the first 32 bits of the value become 0.
    virtual void Clear();
    // The text pointer for code 8 (may be null), null for code 0, else the value bytes.
    virtual void* GetData();
    virtual void SetDeclaredSize(int32_t n) { m_declaredSize = n; }
    virtual int32_t GetDeclaredSize() const { return m_declaredSize; }

    const void* GetData() const { return const_cast<TVariant*>(this)->GetData(); }
    // The text, or null when this is not a text or has no buffer.
    const char* Text() const { return m_type == kVtText ? m_value.text : nullptr; }

    // Typed assignment. An empty variant takes the setter's code; a variant of another numeric
    // code keeps its code and gets the raw bytes; a text variant becomes the setter's code.
    TVariant& SetByte(char value);
    TVariant& SetShort(short value);
    TVariant& SetLong(long value);
    TVariant& SetLong(int value) { return SetLong(static_cast<long>(value)); }
    TVariant& SetReal4(float value);
    TVariant& SetDouble(double value);
    TVariant& SetReal8(double value);
    TVariant& SetBool(int32_t value);
    // Always makes the variant a text; a null pointer changes nothing.
    TVariant& SetText(const char* text);
    TVariant& SetText(const TString& text);
    TVariant& Copy(const TVariant& source);

    // Display text: integers in decimal, flags "true"/"false", money with two truncated cent
    // digits (callers add 0.001 first, see MoneyText), reals 4 and 6 as a plain decimal that
    // TextToReal reads back.
    TString ToText() const;

    int32_t GetMatchMode() const { return m_matchMode; }
    void SetMatchMode(int32_t mode) { m_matchMode = mode; }

    // The raw value bytes read as the given width, whatever the code.
    int32_t RawLong() const;
    double RawDouble() const;

  private:
    template <typename T>
    TVariant& SetRaw(T value, int32_t code);

    int32_t m_matchMode = 0;  // 1 asks for case-insensitive prefix matching of texts
    IVariantMemoryDistributor* m_distributor;
    union {
        unsigned char bytes[8];
        char* text;
    } m_value{};
    int32_t m_type;
    int32_t m_declaredSize = 0;
};

// Codes 4, 5 and 6.
bool IsRealType(int32_t type);
// The text a value is shown or stored with: amounts as their money text, anything else ToText.
TString DisplayText(const TVariant& value);

// The equality rule of searches and row filters. Two texts compare byte for byte, or, when either
// match mode is 1, the stored text must begin with the searched text ignoring case. A searched
// real (codes 4-6) compares the 8-byte values as doubles; anything else the first 32 bits.
bool VariantsMatch(const TVariant& searched, const TVariant& stored);

// The value converted to another type code: a text read with TextToInt or TextToReal, a number
// written as its text (an amount as its money text), numbers of other widths converted by value,
// an empty value as the zero or empty value of the code. The same type gives an exact copy.
TVariant ConvertedTo(const TVariant& value, int32_t type);
