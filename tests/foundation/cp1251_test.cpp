/*
 * Checks the conversions between Windows-1251, UTF-8 and UTF-16, and the literal suffix that turns
 * UTF-8 source text into Windows-1251 bytes.
 */
#include "foundation/cp1251.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Cp1251, LiteralsBecomeWindows1251Bytes) {
    EXPECT_STREQ("ВЫХОД"_w, "\xC2\xDB\xD5\xCE\xC4");
    EXPECT_STREQ("кол. 1"_w, "\xEA\xEE\xEB. 1");
    EXPECT_STREQ("Ёё№"_w, "\xA8\xB8\xB9");
    // Each Cyrillic letter takes one byte here, against two in UTF-8.
    EXPECT_EQ(std::strlen("все"_w), 3u);
    // The same literal is one object with static storage.
    EXPECT_EQ("все"_w, "все"_w);
}

TEST(Cp1251, EveryByteRoundTripsThroughUnicode) {
    for (int b = 1; b < 256; ++b) {
        if (b == 0x98) continue;  // the one unassigned byte
        std::string one(1, static_cast<char>(b));
        EXPECT_EQ(cp1251::FromUtf16(cp1251::ToUtf16(one)), one) << b;
        EXPECT_EQ(cp1251::FromUtf8(cp1251::ToUtf8(one)), one) << b;
    }
}

TEST(Cp1251, UnknownCharactersBecomeQuestionMarks) {
    EXPECT_EQ(cp1251::FromUtf16(u"a\u4E2Db"), "a?b");
    // The four UTF-8 bytes of one character give one question mark. The literal is split because a
    // hex escape would take the following "b" as another digit.
    EXPECT_EQ(cp1251::FromUtf8("a\xF0\x9F\x98\x80"
                               "b"),
              "a?b");
    EXPECT_EQ(cp1251::FromUtf8("Итого"), "Итого"_w);
}

}  // namespace
