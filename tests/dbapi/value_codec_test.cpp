/*
 * Checks the byte form of values and rows by comparing whole buffers, zeros included. Encoding
 * appends to the end of a buffer and decoding takes from its front, so what one writes the other
 * can read back in the same order. The row functions apply this to the columns in turn, guided by
 * the descriptors. Throughout, a refused call must leave the buffer as it was, which is why the
 * failing cases look at its content or length afterwards.
 */
#include "dbapi/value_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes the length from the string itself, since encoded values hold zeros that would cut a plain
// C string short.
std::string Bytes(const TString& s) {
    return std::string(s.CStr(), s.Length());
}

// Builds one descriptor per code, in order, named "0", "1" and so on.
FieldDescs Descs(std::initializer_list<int32_t> codes) {
    FieldDescs descs;
    int i = 0;
    for (int32_t code : codes)
        descs.push_back(
            std::make_unique<TFieldType>(TString(std::to_string(i++).c_str()), code, 0));
    return descs;
}

TEST(ValueCodec, EncodesEachCodeLittleEndian) {
    struct Case {
        TVariant value;
        int32_t code;
        std::string bytes;
    };
    TVariant flag, shortValue, real4, bool32, real8;
    flag.SetByte(1);
    shortValue.SetShort(-2);
    real4.SetReal4(1.0f);
    bool32.SetBool(1);
    real8.SetReal8(12.5);
    // The lowest byte comes first: short -2 is 0xFFFE and gives FE FF, and 1.0f is 0x3F800000 and
    // gives 00 00 80 3F. Text has no length in front, only a zero behind, so empty text is still
    // one byte.
    const Case cases[] = {
        {TVariant(12.5), kVtDouble, std::string("\0\0\0\0\0\0\x29\x40", 8)},
        {TVariant(""), kVtText, std::string("\0", 1)},
        {TVariant("Tea"), kVtText, std::string("Tea\0", 4)},
        {TVariant(7L), kVtLong, std::string("\x07\0\0\0", 4)},
        {flag, kVtByte, "\x01"},
        {shortValue, kVtShort, "\xFE\xFF"},
        {real4, kVtReal4, std::string("\0\0\x80\x3F", 4)},
        {bool32, kVtBool, std::string("\x01\0\0\0", 4)},
        {real8, kVtReal8, std::string("\0\0\0\0\0\0\x29\x40", 8)},
    };
    for (const Case& c : cases) {
        TString buffer;
        ASSERT_EQ(EncodeValue(buffer, c.value, c.code), 1) << c.code;
        EXPECT_EQ(Bytes(buffer), c.bytes) << c.code;
    }
    // An unknown code must add nothing, and the "x" already there shows that earlier content
    // survives too.
    TString buffer("x");
    EXPECT_EQ(EncodeValue(buffer, TVariant(1L), 9), 0);
    EXPECT_EQ(EncodeValue(buffer, TVariant(1L), 0), 0);
    EXPECT_EQ(Bytes(buffer), "x");
}

TEST(ValueCodec, ConvertsAValueToItsColumnsType) {
    struct Case {
        TVariant value;
        int32_t code;
        TVariant expected;
    };
    // Text may use a decimal comma, a fraction is cut off and not rounded (2.9 becomes 2), and a
    // value never set becomes 0 or empty text.
    const Case cases[] = {
        {TVariant("42"), kVtLong, TVariant(42L)}, {TVariant("19,99"), kVtDouble, TVariant(19.99)},
        {TVariant(17L), kVtText, TVariant("17")}, {TVariant(19.99), kVtText, TVariant("19.99")},
        {TVariant(2.9), kVtLong, TVariant(2L)},   {TVariant(3L), kVtDouble, TVariant(3.0)},
        {TVariant(), kVtLong, TVariant(0L)},      {TVariant(), kVtText, TVariant("")},
    };
    for (const Case& c : cases) {
        // Both sides are encoded with the same code and compared as bytes, so doubles must match
        // exactly.
        TString got, want;
        ASSERT_EQ(EncodeValue(got, c.value, c.code), 1);
        ASSERT_EQ(EncodeValue(want, c.expected, c.code), 1);
        EXPECT_EQ(Bytes(got), Bytes(want)) << c.value.ToText().CStr() << " as " << c.code;
    }
}

TEST(ValueCodec, DecodeRefusesShortBuffersAndLeavesThemAlone) {
    TVariant v;
    // Text without its ending zero counts as incomplete, just like seven bytes for an eight-byte
    // double.
    TString noZero("abc");
    EXPECT_EQ(DecodeValue(v, noZero, kVtText), 0);
    EXPECT_EQ(Bytes(noZero), "abc");
    TString seven(std::string(7, '\x01').c_str());
    EXPECT_EQ(DecodeValue(v, seven, kVtDouble), 0);
    EXPECT_EQ(seven.Length(), 7u);
    TString empty;
    EXPECT_EQ(DecodeValue(v, empty, kVtByte), 0);
    TString eight;
    eight.Append("\0\0\0\0\0\0\x29\x40", 8);
    EXPECT_EQ(DecodeValue(v, eight, kVtDouble), 1);
    EXPECT_EQ(eight.Length(), 0u);
    EXPECT_DOUBLE_EQ(v.RawDouble(), 12.5);
    EXPECT_EQ(v.GetType(), kVtDouble);
    TString text;
    text.Append("Tea\0rest", 8);
    uint32_t count = 0;
    // Peeking reports how many bytes the value takes, here 4 for "Tea" and its zero, and leaves
    // all 8 in place.
    EXPECT_EQ(PeekValue(v, text, kVtText, count), 1);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(text.Length(), 8u);
    EXPECT_EQ(DecodeValue(v, text, 0), 0);
}

TEST(ValueCodec, RowsEncodeDecodeAndMeasureWhole) {
    FieldDescs descs = Descs({kVtLong, kVtText, kVtDouble});
    TVariant row[3] = {TVariant(7L), TVariant("Tea"), TVariant(12.5)};
    TString out("@");
    ASSERT_EQ(EncodeRow(descs, 3, row, 3, out), 1);
    EXPECT_EQ(Bytes(out), std::string("@\x07\0\0\0Tea\0\0\0\0\0\0\0\x29\x40", 17));
    out.DropFront(1);
    // 4 bytes of key, 4 of text and 8 of amount; the "@" had to go first, as measuring starts at
    // the front.
    EXPECT_EQ(MeasureRow(descs, 3, out), 16);
    TVariant back[3] = {TVariant(kVtLong), TVariant(kVtText), TVariant(kVtDouble)};
    TString copy;
    copy.Append(out.CStr(), out.Length());
    // Bytes after the row must stay for the next read.
    copy.Append("++", 2);
    ASSERT_EQ(DecodeRow(descs, 3, copy, back, 3), 1);
    EXPECT_EQ(Bytes(copy), "++");
    EXPECT_STREQ(back[1].ToText().CStr(), "Tea");
    EXPECT_STREQ(back[2].ToText().CStr(), "12.50");

    TString cut;
    // Key and text take 8 bytes, leaving 2 of the amount's 8. The whole row is refused, and the
    // two columns that could be read stay in the buffer as well.
    cut.Append(out.CStr(), 10);  // ends inside the amount
    EXPECT_EQ(DecodeRow(descs, 3, cut, back, 3), 0);
    EXPECT_EQ(cut.Length(), 10u);
    EXPECT_EQ(MeasureRow(descs, 3, cut), -1);
    EXPECT_EQ(MeasureRow(FieldDescs(), 3, out), -1);
    TString unchanged("#");
    EXPECT_EQ(EncodeRow(descs, 4, row, 3, unchanged), 0);  // a missing descriptor
    EXPECT_EQ(Bytes(unchanged), "#");
}

}  // namespace
