/*
 * Exercises a tagged value that holds a number, a flag or a text, with the helpers that print
 * money, read reals back and compare two values. The type code decides how the stored bytes are
 * read, so the tests follow when a setter, Copy, assignment or SetType may change it. ToText
 * serves as the common view of the result. Buffer addresses are compared where a text must stay in
 * place, and changes to copies show that texts are not shared.
 */
#include "foundation/tvariant.h"

#include <gtest/gtest.h>

#include <limits>

#include "foundation/cp1251.h"
#include "foundation/number_text.h"

namespace {

TEST(TVariant, ConstructionAndText) {
    EXPECT_EQ(TVariant().GetType(), kVtEmpty);
    EXPECT_STREQ(TVariant().ToText().CStr(), "");
    EXPECT_EQ(TVariant().GetData(), nullptr);
    EXPECT_STREQ(TVariant(42L).ToText().CStr(), "42");
    EXPECT_STREQ(TVariant(-7L).ToText().CStr(), "-7");
    EXPECT_EQ(TVariant(3).GetType(), kVtLong);
    // The cast picks the text constructor for a null pointer. The result has a buffer, unlike a
    // variant made from the code kVtText alone, which has none until a text is set.
    TVariant text(static_cast<const char*>(nullptr));
    EXPECT_EQ(text.GetType(), kVtText);
    EXPECT_NE(text.GetData(), nullptr);  // an empty text with a one-byte buffer
    EXPECT_EQ(text.GetSize(), 0);
    EXPECT_EQ(TVariant(kVtText).GetSize(), 0);
    EXPECT_EQ(TVariant(kVtText).GetData(), nullptr);
}

TEST(TVariant, TypedAssignmentTypesAnEmptyVariantOnly) {
    TVariant v;
    v.SetLong(5);
    EXPECT_EQ(v.GetType(), kVtLong);
    v.SetLong(9);
    EXPECT_STREQ(v.ToText().CStr(), "9");
    // Setting a text turns a number variant into a text one, whereas a number setter leaves
    // another number's code alone, as n shows below.
    v.SetText("abc");
    EXPECT_EQ(v.GetType(), kVtText);
    EXPECT_EQ(v.GetSize(), 3);

    TVariant n(3L);
    n.SetDouble(2.5);  // raw bytes under the old code
    EXPECT_EQ(n.GetType(), kVtLong);
    // The code has to be changed first; only then are the bytes of the double read back as a
    // double.
    n.SetType(kVtDouble);
    n.SetDouble(2.5);
    EXPECT_STREQ(n.ToText().CStr(), "2.50");

    TVariant flag;
    flag.SetByte(1);
    EXPECT_STREQ(flag.ToText().CStr(), "true");
    flag.SetByte(0);
    EXPECT_STREQ(flag.ToText().CStr(), "false");
    TVariant b;
    // Any nonzero value would do to show it: 7 prints as "true", not as a number.
    b.SetBool(7);
    EXPECT_STREQ(b.ToText().CStr(), "true");
    TVariant s;
    s.SetShort(-2);
    EXPECT_STREQ(s.ToText().CStr(), "-2");
    EXPECT_EQ(s.GetSize(), 2);
}

TEST(TVariant, NumberIntoTextVariantTakesTheNumbersCode) {
    TVariant v("label");
    v.SetLong(12);
    EXPECT_EQ(v.GetType(), kVtLong);
    EXPECT_STREQ(v.ToText().CStr(), "12");
    TVariant w("label");
    // A text variant takes over the code of the number copied into it; a variant typed as a number
    // does not.
    w.Copy(TVariant(3.25));
    EXPECT_EQ(w.GetType(), kVtDouble);
    EXPECT_STREQ(w.ToText().CStr(), "3.25");
    // A number variant switched to text starts as a text without buffer, not a stray pointer.
    TVariant x(77L);
    x.SetType(kVtText);
    EXPECT_EQ(x.GetData(), nullptr);
    EXPECT_STREQ(x.ToText().CStr(), "");
}

TEST(TVariant, ClearKeepsTypeAndTextBuffer) {
    TVariant t("abc");
    void* buffer = t.GetData();
    t.Clear();
    EXPECT_EQ(t.GetData(), buffer);
    EXPECT_STREQ(t.ToText().CStr(), "");
    EXPECT_EQ(t.GetType(), kVtText);
    TVariant n(99L);
    n.Clear();
    EXPECT_STREQ(n.ToText().CStr(), "0");
}

TEST(TVariant, SetTextReusesALongEnoughBuffer) {
    TVariant t("abcdef");
    void* buffer = t.GetData();
    // "xy" needs 3 bytes and the buffer of "abcdef" has at least 7, so the address must not
    // change.
    t.SetText("xy");
    EXPECT_EQ(t.GetData(), buffer);
    EXPECT_STREQ(t.ToText().CStr(), "xy");
    t.SetText("a much longer text than before");
    EXPECT_STREQ(t.ToText().CStr(), "a much longer text than before");
    // A null pointer leaves the old text standing, while an empty TString empties it.
    t.SetText(static_cast<const char*>(nullptr));
    EXPECT_STREQ(t.ToText().CStr(), "a much longer text than before");
    t.SetText(TString());
    EXPECT_STREQ(t.ToText().CStr(), "");
}

TEST(TVariant, CopiesOfTextsAreIndependent) {
    TVariant a("Milk");
    TVariant b(a);
    TVariant c;
    c.Copy(a);
    b.SetText("Tea");
    c.Clear();
    EXPECT_STREQ(a.ToText().CStr(), "Milk");
    EXPECT_STREQ(b.ToText().CStr(), "Tea");
    TVariant d(kVtLong);
    // Assignment replaces the code of a typed variant, where Copy into one keeps it.
    d = a;
    EXPECT_EQ(d.GetType(), kVtText);
    a.SetText("Kefir");
    EXPECT_STREQ(d.ToText().CStr(), "Milk");
    // Copying onto itself must not release the text before reading it.
    a.Copy(a);
    EXPECT_STREQ(a.ToText().CStr(), "Kefir");
    TVariant typed(kVtLong);
    typed.Copy(TVariant(2.0));  // a typed variant keeps its code
    EXPECT_EQ(typed.GetType(), kVtLong);
}

TEST(TVariant, MoneyTextTruncatesCents) {
    struct Case {
        // Cents are cut, not rounded. The double nearest to 19.99 lies slightly below it, so its
        // fraction gives 98 whole cents and the text is 19.98. An amount cut to zero loses its
        // sign, as -0.001 does.
        double amount;
        const char* text;
    } cases[] = {
        {0, "0.00"},
        {3, "3.00"},
        {12.5, "12.50"},
        {0.07, "0.07"},
        {9.999, "9.99"},
        {19.99, "19.98"},
        {19.991, "19.99"},
        {2045.5, "2045.50"},
        {-2.5, "-2.50"},
        {-0.001, "0.00"},
        {3000000000.25, "3000000000.25"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(TVariant(c.amount).ToText().CStr(), c.text) << c.amount;
    // MoneyText gives 19.99 for the very double that ToText shows as 19.98, so the two are not
    // interchangeable.
    EXPECT_STREQ(MoneyText(19.99).CStr(), "19.99");
    EXPECT_STREQ(MoneyText(-19.99).CStr(), "-19.99");
    EXPECT_STREQ(MoneyText(0).CStr(), "0.00");
}

// Past the 64-bit range of the whole part an amount is shown at the edge of that range (the
// sanitizer build checks that no conversion overflows on the way).
TEST(TVariant, MoneyTextBeyondTheRangeIsHeldAtItsEdge) {
    struct Case {
        // Finite amounts too large are held at 9.2e18, a little under the largest 64-bit integer
        // of about 9.22e18. Infinity and NaN have no nearest amount here and become zero.
        double amount;
        const char* text;
    } cases[] = {
        {9.1e18, "9100000000000000000.00"},
        {9.3e18, "9200000000000000000.00"},
        {1e19, "9200000000000000000.00"},
        {1e300, "9200000000000000000.00"},
        {-1e30, "-9200000000000000000.00"},
        {std::numeric_limits<double>::infinity(), "0.00"},
        {std::numeric_limits<double>::quiet_NaN(), "0.00"},
    };
    for (const Case& c : cases) EXPECT_STREQ(MoneyText(c.amount).CStr(), c.text) << c.amount;
}

TEST(TVariant, RealsFourAndSixReadBackThroughTextToReal) {
    // The comparison is exact, so the text must carry enough digits for values such as 0.1 that
    // binary cannot hold precisely.
    const double values[] = {0.0, 12.5, 0.1, 1234567.891, 1e-7, 98765432109.5, 3.141592653589793};
    for (double v : values) {
        TVariant r8(kVtReal8);
        r8.SetReal8(v);
        EXPECT_EQ(TextToReal(r8.ToText().CStr()), v) << r8.ToText().CStr();
        TVariant r4(kVtReal4);
        r4.SetReal4(static_cast<float>(v));
        // Both sides are narrowed to float: the text has to identify the float, not the double it
        // came from.
        EXPECT_EQ(static_cast<float>(TextToReal(r4.ToText().CStr())), static_cast<float>(v))
            << r4.ToText().CStr();
    }
}

TEST(VariantsMatch, TextsNumbersAndMatchModes) {
    TVariant upper("Хлеб"_w), lower("хлеб"_w), prefix("хл"_w);
    EXPECT_FALSE(VariantsMatch(upper, lower));
    EXPECT_TRUE(VariantsMatch(upper, TVariant("Хлеб"_w)));
    TVariant searched(prefix);
    // The mode is taken from the first argument. It also sets case aside: "хл" matches "Хлеб",
    // though the plain comparison above tells "Хлеб" from "хлеб".
    searched.SetMatchMode(1);
    EXPECT_TRUE(VariantsMatch(searched, upper));   // stored text begins with the searched one
    EXPECT_FALSE(VariantsMatch(upper, searched));  // but not the other way round
    searched.SetMatchMode(2);
    EXPECT_FALSE(VariantsMatch(searched, upper));
    EXPECT_TRUE(VariantsMatch(TVariant(8L), TVariant(8L)));
    EXPECT_FALSE(VariantsMatch(TVariant(8L), TVariant(9L)));
    EXPECT_TRUE(VariantsMatch(TVariant(12.5), TVariant(12.5)));
    EXPECT_FALSE(VariantsMatch(TVariant(12.5), TVariant(12.25)));
}

}  // namespace
