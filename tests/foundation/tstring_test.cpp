/*
 * Exercises a growable byte string through its public calls: stepped growth, edits in place,
 * dropping from the front, buffer reuse, copying and the conversion of wide text. Tables of cases
 * hold the boundaries, each case starting from a fresh string. Elsewhere one string runs through a
 * chain of calls, so an expectation depends on the steps above it. ExpectZeroTail follows many of
 * the edits, because text left behind the end would surface when the length grows again.
 */
#include "foundation/tstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Every byte between the text and the end of the buffer must be zero.
void ExpectZeroTail(const TString& s) {
    // A string of length 0 is not checked, as it may have no buffer to read.
    const char* base = s.Length() ? s.Data() : nullptr;
    if (!base) return;
    // The loop starts at the terminator: for 3 characters in 200 bytes it reads bytes 3 to 199.
    for (uint32_t i = s.Length(); i < s.Capacity(); ++i) ASSERT_EQ(base[i], 0) << "byte " << i;
}

TEST(TString, EmptyStringHasNoBuffer) {
    TString s;
    EXPECT_STREQ(s.CStr(), "");
    EXPECT_EQ(s.Data(), nullptr);
    EXPECT_EQ(s.Length(), 0u);
    EXPECT_EQ(s.Capacity(), 0u);
    EXPECT_EQ(s.CharAt(0), '\0');
    EXPECT_EQ(s.CopyOut(3), nullptr);
}

TEST(TString, GrowsInStepsStrictlyAboveNeed) {
    struct Case {
        // The capacity is the first multiple of the step above the text plus its terminator. With
        // step 200, 198 characters need 199 bytes and fit in 200, but 199 need exactly 200 and
        // move on to 400.
        uint32_t chars, step, capacity;
    } cases[] = {{0, 200, 200},   {198, 200, 200}, {199, 200, 400}, {398, 200, 400},
                 {399, 200, 600}, {5, 8, 8},       {7, 8, 16}};
    for (const Case& c : cases) {
        TString s(0, c.step);
        s.Append(std::string(c.chars, 'x').c_str(), c.chars);
        EXPECT_EQ(s.Capacity(), c.capacity) << c.chars << " chars, step " << c.step;
        EXPECT_EQ(s.Length(), c.chars);
        ExpectZeroTail(s);
    }
}

TEST(TString, ManySmallAppendsKeepTextAndZeroTail) {
    TString s;
    std::string expected;
    for (int i = 0; i < 500; ++i) {
        char c = static_cast<char>('a' + i % 26);
        s.Append(&c, 1);
        expected.push_back(c);
    }
    EXPECT_EQ(std::string(s.CStr()), expected);
    // 500 characters and the terminator take 501 bytes, so the third step of 200 is needed.
    EXPECT_EQ(s.Capacity(), 600u);
    ExpectZeroTail(s);
}

TEST(TString, AppendOfItsOwnTextSurvivesGrowth) {
    TString s(std::string(150, 'q').c_str());
    // The source lies in the buffer that must grow: 150 + 150 + 1 bytes exceed 200. Releasing the
    // old buffer before copying from it would break this.
    s.Append(s.CStr(), s.Length());
    EXPECT_EQ(std::string(s.CStr()), std::string(300, 'q'));
}

TEST(TString, DeleteInsideOrRefuses) {
    struct Case {
        uint32_t pos, n;
        // A range past the end is refused whole, not clipped: 3 + 5 exceeds 6, so nothing goes,
        // while 3 + 3 just reaches the end.
        const char* expected;
    } cases[] = {{3, 5, "abcdef"}, {3, 3, "abc"},  {0, 1, "bcdef"},
                 {6, 0, "abcdef"}, {2, 2, "abef"}, {0, 6, ""}};
    for (const Case& c : cases) {
        TString s("abcdef");
        s.Delete(c.pos, c.n);
        EXPECT_STREQ(s.CStr(), c.expected) << c.pos << "," << c.n;
        ExpectZeroTail(s);
    }
}

TEST(TString, InsertAtStartMiddleEndOrNotAtAll) {
    struct Case {
        const char* text;
        uint32_t pos;
        const char* expected;
    } cases[] = {{".", 0, ".abc"}, {".", 1, "a.bc"}, {".", 3, "abc."},
                 {".", 4, "abc"},  {"", 1, "abc"},   {nullptr, 1, "abc"}};
    for (const Case& c : cases) {
        TString s("abc");
        s.Insert(c.text, c.pos);
        EXPECT_STREQ(s.CStr(), c.expected) << c.pos;
    }
}

TEST(TString, DropFrontThenDeleteWorksOnRestoredText) {
    TString s("abcde");
    s.DropFront(2);
    EXPECT_STREQ(s.CStr(), "cde");
    EXPECT_EQ(s.Length(), 3u);
    // Capacity counts from the new front, 200 - 2; after the Delete below it is the full 200
    // again.
    EXPECT_EQ(s.Capacity(), 198u);
    s.Append("fg");
    EXPECT_STREQ(s.CStr(), "cdefg");
    s.Delete(0, 1);
    EXPECT_STREQ(s.CStr(), "bcdefg");
    EXPECT_EQ(s.Capacity(), 200u);
    ExpectZeroTail(s);
}

TEST(TString, DropFrontLimitsAndCompact) {
    TString s("abc");
    s.DropFront(4);
    EXPECT_STREQ(s.CStr(), "abc");
    s.DropFront(3);
    EXPECT_STREQ(s.CStr(), "");
    s.Compact();
    EXPECT_STREQ(s.CStr(), "");
    TString t("hello");
    t.DropFront(1);
    t.DropFront(1);
    t.Compact();
    EXPECT_STREQ(t.CStr(), "llo");
    EXPECT_EQ(t.Capacity(), 200u);
    ExpectZeroTail(t);
    // Growth after a drop starts from the real allocation (no leak under the sanitizer).
    t.DropFront(1);
    t.Append(std::string(300, 'z').c_str());
    // "hello" has lost three characters by now, so "lo" and 300 more make 302.
    EXPECT_EQ(t.Length(), 302u);
}

TEST(TString, ReserveSetLengthClearAndFree) {
    TString s;
    s.Reserve(0);
    EXPECT_EQ(s.Capacity(), 0u);
    s.Reserve(16);
    EXPECT_EQ(s.Capacity(), 16u);
    s.SetLength(0);
    s.Append("abc");
    s.Reserve(10);  // never shrinks
    EXPECT_EQ(s.Capacity(), 16u);
    s.SetLength(40);  // grows keeping the text
    EXPECT_EQ(s.Length(), 40u);
    // One byte more than the length, for the terminator.
    EXPECT_GE(s.Capacity(), 41u);
    EXPECT_STREQ(s.CStr(), "abc");
    s.SetLength(2);
    EXPECT_STREQ(s.CStr(), "ab");
    s.Clear();
    EXPECT_EQ(s.Length(), 0u);
    EXPECT_GT(s.Capacity(), 0u);
    s.SetStep(0);
    EXPECT_EQ(s.Step(), 200u);
    s.Free();
    EXPECT_EQ(s.Capacity(), 0u);
    s.Append("again");
    EXPECT_STREQ(s.CStr(), "again");
}

TEST(TString, OverwriteAndAssignReuseTheBufferAndKeepTheTailZero) {
    TString s("a longer text than the next");
    const char* buffer = s.Buffer();
    s.DropFront(2);  // as a decoder leaves its buffer
    char* room = s.Overwrite(6);
    // Overwrite hands out the start of the allocation, not the place the dropped front had moved
    // to.
    EXPECT_EQ(room, buffer);
    std::memcpy(room, "bytes!", 6);
    // The cut must also zero the "s!" that was copied in behind the new end.
    s.SetLength(4);  // fewer came than there was room for
    EXPECT_STREQ(s.CStr(), "byte");
    ExpectZeroTail(s);
    room = s.Overwrite(500);  // more than the buffer holds: a fresh one
    EXPECT_GE(s.Capacity(), 501u);
    std::memcpy(room, "x", 1);
    s.SetLength(1);
    EXPECT_STREQ(s.CStr(), "x");
    ExpectZeroTail(s);

    TString t("first text");
    const char* before = t.CStr();
    t.Assign("next");
    EXPECT_STREQ(t.CStr(), "next");
    EXPECT_EQ(t.CStr(), before);
    ExpectZeroTail(t);
    // Source and target overlap here, so the text has to be moved in a way that allows it.
    t.Assign(t.CStr() + 1);  // from its own text
    EXPECT_STREQ(t.CStr(), "ext");
    t.Assign(nullptr);
    EXPECT_EQ(t.Length(), 0u);
    t.Assign(std::string(300, 'q').c_str());
    EXPECT_EQ(t.Length(), 300u);
    ExpectZeroTail(t);
}

TEST(TString, CopiesAreDeepAndEqualityComparesBytes) {
    TString a("Tea");
    TString b(a);
    b.Append("s");
    EXPECT_STREQ(a.CStr(), "Tea");
    EXPECT_FALSE(a.Equals(b));
    b.Delete(3, 1);
    EXPECT_TRUE(a.Equals(b));
    EXPECT_TRUE(TString().Equals(TString("")));
    a = b;
    EXPECT_STREQ(a.CStr(), "Tea");
    auto out = a.CopyOut(2);
    EXPECT_STREQ(out.get(), "Te");
    // Asking for more than there is gives the whole text, 3 characters for 10.
    auto all = a.CopyOut(10);
    EXPECT_STREQ(all.get(), "Tea");
}

TEST(TString, AppendWideMapsCyrillicOntoWindows1251) {
    TString s;
    // Each UTF-16 unit becomes one byte: the Latin A stays, and the three Cyrillic letters become
    // E1, C0 and FF.
    s.AppendWide(u"Aб\u0410\u044F");
    EXPECT_STREQ(s.CStr(), "A\xE1\xC0\xFF");
    s.AppendWide(u"");
    s.AppendWide(nullptr);
    EXPECT_EQ(s.Length(), 4u);
}

}  // namespace
