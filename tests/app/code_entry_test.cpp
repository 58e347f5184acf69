// The code entry of the till core: keys as a scanner or the operator types them, the code found
// in the barcode index or as a goods id in every group, and what Enter adds.
#include "app/code_entry.h"

#include <gtest/gtest.h>

#include "foundation/cp1251.h"
#include "tests/support/back_office_fixture.h"

namespace {

using Status = CodeOutcome::Status;
using testing_support::GoodsRow;

class CodeEntryTest : public testing_support::BackOfficeFixture {
  protected:
    void SetUp() override {
        BackOfficeFixture::SetUp();
        AddGoods({{5, "Напитки"_w, "Чай"_w, {"чашка"_w, "чайник"_w, ""}, {25, 60, 0}, {10, 3, 0}},
                  {7, "Выпечка"_w, "Булка"_w, {"", "пара"_w, ""}, {0, 35, 0}, {0, 8, 0}},
                  {9, "Выпечка"_w, "Без цены"_w, {"", "", ""}, {5, 0, 0}, {5, 0, 0}},
                  {2147483647, "Прочее"_w, "Последний"_w, {"шт."_w, "", ""}, {1, 0, 0}, {}}});
        ASSERT_EQ(till.Open(), ::Status::kDone);
        // The list shows another group than the goods scanned.
        till.state.currentGroup = TString("Напитки"_w);
    }

    // Keys as typed; false when one was not taken.
    bool Type(const std::string& keys) {
        bool all = true;
        for (char key : keys) all = TypeCodeKey(till, key) && all;
        return all;
    }
    CodeOutcome Scan(const std::string& keys) {
        Type(keys);
        return EnterCode(till);
    }
    void WriteIndex(const std::string& text) {
        WriteAll(Dir() / "FlashDisk" / "brelmot_db" / "barcodes.$sid$", text);
    }
};

// A scanner's digits and Enter add one piece at the first level with a price name, under the
// goods' own group; the same code again raises that line.
TEST_F(CodeEntryTest, AScannedCodeAddsOnePieceAndTheSameCodeOneMore) {
    CodeOutcome first = Scan("7");
    ASSERT_EQ(first.status, Status::kAdded);
    EXPECT_EQ(first.line.goodsId, 7);
    EXPECT_EQ(first.line.level, 2);
    EXPECT_EQ(first.line.count, 1);
    EXPECT_STREQ(first.line.text.CStr(), "Выпечка Булка пара 1шт. 35.00"_w);
    EXPECT_TRUE(till.state.code.Empty());
    CodeOutcome again = Scan("7");
    ASSERT_EQ(again.status, Status::kRaised);
    EXPECT_EQ(again.line.uid, first.line.uid);
    EXPECT_EQ(again.line.count, 2);
    EXPECT_STREQ(again.line.text.CStr(), "Выпечка Булка пара 2шт. 70.00"_w);
    ASSERT_EQ(StoredOrder().size(), 1u);
    EXPECT_EQ(till.state.orderSum, 70.0);
    ASSERT_EQ(Scan("0005").status, Status::kAdded);  // a code with leading zeros names id 5
    EXPECT_EQ(StoredOrder().size(), 2u);
    EXPECT_EQ(till.state.orderSum, 95.0);
}

// A quantity, "*", then the code adds that many; more than 9 999 pieces are asked about first.
TEST_F(CodeEntryTest, AQuantityBeforeTheStar) {
    EXPECT_EQ(CodeEntryText(till.state).Length(), 0u);
    ASSERT_TRUE(Type("3*5"));
    EXPECT_STREQ(CodeEntryText(till.state).CStr(), "Код: 3*5"_w);
    CodeOutcome three = EnterCode(till);
    ASSERT_EQ(three.status, Status::kAdded);
    EXPECT_EQ(three.line.count, 3);
    EXPECT_EQ(till.state.orderSum, 75.0);

    CodeOutcome large = Scan("46001234*5");
    EXPECT_EQ(large.status, Status::kAskFirst);
    EXPECT_EQ(large.count, 46001234);
    EXPECT_STREQ(LargeQuantityQuestion(large.count).CStr(), "Добавить 46 001 234 шт.?"_w);
    EXPECT_EQ(StoredOrder()[0].count, 3);  // nothing added before the answer
    CodeOutcome confirmed = EnterCode(till, true);
    ASSERT_EQ(confirmed.status, Status::kRaised);
    EXPECT_EQ(confirmed.line.count, 46001237);
    EXPECT_TRUE(till.state.code.Empty());
    EXPECT_EQ(Scan("9999*7").status, Status::kAdded);  // 9 999 itself needs no question
}

TEST_F(CodeEntryTest, WhatAddsNothing) {
    struct Case {
        const char* what;
        std::string keys;
        bool editorMode;
        Status status;
    } cases[] = {
        {"an unknown code", "123", false, Status::kUnknownCode},
        {"a code beyond any id", "46012345678934", false, Status::kUnknownCode},
        {"goods without a price name", "9", false, Status::kNotSellable},
        {"editor mode", "5", true, Status::kLockedByEditor},
        {"a quantity of 0", "0*5", false, Status::kOutOfRange},
        {"a quantity beyond 32 bits", "2147483648*5", false, Status::kOutOfRange},
        {"nothing typed", "", false, Status::kNoCode},
        {"a quantity without a code", "3*", false, Status::kNoCode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        till.state.editorMode = c.editorMode;
        EXPECT_EQ(Scan(c.keys).status, c.status);
        EXPECT_TRUE(till.state.code.Empty());
        EXPECT_TRUE(StoredOrder().empty());
        EXPECT_EQ(till.state.orderSum, 0.0);
    }
    till.state.editorMode = false;
    ASSERT_EQ(Scan("2147483647").status, Status::kAdded);
    EXPECT_EQ(Scan("2147483647*2147483647").status, Status::kOutOfRange);  // the line would wrap
    EXPECT_EQ(StoredOrder()[0].count, 1);
}

// "*" needs digits before it and comes once; Backspace takes the last key back; a pause drops a
// half-typed code before the next key counts.
TEST_F(CodeEntryTest, TheKeysOfTheEntry) {
    EXPECT_FALSE(TypeCodeKey(till, '*'));
    EXPECT_TRUE(Type("12*"));
    EXPECT_FALSE(TypeCodeKey(till, '*'));
    EXPECT_FALSE(TypeCodeKey(till, 'a'));
    EXPECT_STREQ(CodeEntryText(till.state).CStr(), "Код: 12*"_w);
    EraseCodeKey(till);
    EXPECT_STREQ(CodeEntryText(till.state).CStr(), "Код: 12"_w);
    EraseCodeKey(till);
    EXPECT_STREQ(CodeEntryText(till.state).CStr(), "Код: 1"_w);
    EXPECT_TRUE(Type(std::string(kCodeMaxDigits - 1, '9')));
    EXPECT_FALSE(TypeCodeKey(till, '9'));
    DropCode(till);
    EXPECT_TRUE(till.state.code.Empty());

    EXPECT_TRUE(Type("10"));
    m_clock.Set(testing_support::kTestNow + kCodePauseSeconds - 1);
    EXPECT_FALSE(DropStaleCode(till));
    EXPECT_TRUE(Type("2"));  // still the same code
    EXPECT_STREQ(CodeEntryText(till.state).CStr(), "Код: 102"_w);
    m_clock.Set(testing_support::kTestNow + 2 * kCodePauseSeconds - 1);
    EXPECT_TRUE(Type("5"));  // the code typed a pause ago is gone
    EXPECT_STREQ(CodeEntryText(till.state).CStr(), "Код: 5"_w);
    m_clock.Set(testing_support::kTestNow + 3 * kCodePauseSeconds);
    EXPECT_TRUE(DropStaleCode(till));
    EXPECT_EQ(CodeEntryText(till.state).Length(), 0u);
}

// The barcode index is asked first; a code it does not hold is a goods id.
TEST_F(CodeEntryTest, TheBarcodeIndexComesBeforeTheId) {
    WriteIndex("4601234567893=5\r\n7=5\r\n");
    CodeOutcome ean = Scan("4601234567893");
    ASSERT_EQ(ean.status, Status::kAdded);
    EXPECT_EQ(ean.line.goodsId, 5);
    CodeOutcome seven = Scan("7");
    ASSERT_EQ(seven.status, Status::kRaised);
    EXPECT_EQ(seven.line.goodsId, 5);
    EXPECT_EQ(Scan("2147483647").status, Status::kAdded);
    EXPECT_EQ(Scan("4601234567890").status, Status::kUnknownCode);
}

}  // namespace
