// The table store backend, driven through recordsets as the till drives it.
#include <gtest/gtest.h>

#include <string>

#include "db/fields.h"
#include "storage/txt_db_api.h"
#include "tests/support/store_fixture.h"

namespace {

using testing_support::StoreTest;

// Codes 3, 8 and 5 are a four-byte long, a zero-ended text and an eight-byte double. A row takes
// 18 bytes per column whatever its values need, so three columns make 54 bytes, and the file sizes
// 54, 108 and 162 below stand for one, two and three rows.
const testing_support::ColumnList kT1 = {{"k", 3}, {"label", 8}, {"amount", 5}};

class TextStoreTest : public StoreTest {
  protected:
    // Fills the row begun by AddNew and lets Update put it at its key's place. A failed ASSERT
    // here leaves only this helper, not the test that called it, so the test goes on with the row
    // missing.
    void AddRow(TRecordset& rs, int32_t k, const char* label, double amount) {
        ASSERT_EQ(rs.AddNew(), 1);
        rs.GetValue(0)->SetLong(k);
        rs.GetValue(1)->SetText(label);
        rs.GetValue(2)->SetDouble(amount);
        ASSERT_EQ(rs.Update(), 1);
    }

    // Walks the rows in file order, so the result shows where inserts landed. It moves the current
    // row, and a row that cannot be loaded ends the walk early, which then shows as a short list.
    std::vector<int32_t> Keys(TRecordset& rs) {
        std::vector<int32_t> keys;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            TFields* fields = rs.Fetch(-1);
            if (!fields) break;
            keys.push_back(fields->GetValue(0)->RawLong());
        }
        return keys;
    }
};

TEST_F(TextStoreTest, TheMadeUpExampleToTheByte) {
    MakeStore({{"[t1]", kT1}});
    auto rs = OpenRecordset("[t1]");
    AddRow(*rs, 12, "Milk", 3.25);
    AddRow(*rs, 7, "Tea", 12.5);
    // Key 7 comes first though it was added second. Its row is 4 bytes of key, "Tea" with its zero
    // (4) and 12.5 as a double (8), 16 in all, then 38 zeros up to 54; "Milk" is one letter
    // longer, so 17 and 37. The lengths are given because the literals hold zeros that would
    // otherwise end them.
    std::string expected =
        std::string("\x07\0\0\0Tea\0\0\0\0\0\0\0\x29\x40", 16) + std::string(38, '\0') +
        std::string("\x0c\0\0\0Milk\0\0\0\0\0\0\0\x0a\x40", 17) + std::string(37, '\0');
    EXPECT_EQ(ReadAll(TableFile("[t1]")), expected);
    EXPECT_EQ(std::filesystem::file_size(Dir() / "FlashDisk/brelmot_db/D.$db$"), 28u);
}

TEST_F(TextStoreTest, OpeningChecksTheRowWidth) {
    MakeStore({{"[t1]", kT1}});
    struct Case {
        std::size_t bytes;
        int opens;
        // The size must be a whole number of 54-byte rows: 108 gives two, 110 leaves two bytes
        // over and is refused with a count of 0. An empty file is a valid table without rows.
        int32_t rows;
    } cases[] = {{0, 1, 0}, {108, 1, 2}, {110, 0, 0}, {54, 1, 1}};
    for (const Case& c : cases) {
        WriteAll(TableFile("[t1]"), std::string(c.bytes, '\0'));
        TRecordset* rs = m_db->CreateRecordset(1);
        EXPECT_EQ(rs->Open("[t1]"), c.opens) << c.bytes;
        EXPECT_EQ(rs->GetRecordCount(), c.rows) << c.bytes;
        rs->Release();
        EXPECT_EQ(std::filesystem::file_size(TableFile("[t1]")),
                  c.bytes);  // a refused file is untouched
    }
    TRecordset* rs = m_db->CreateRecordset(1);
    EXPECT_EQ(rs->Open("[T1]"), 0);  // names are case-sensitive
    EXPECT_EQ(rs->Open("[nope]"), 0);
    rs->Release();
}

// Sixteen columns of 18 bytes make a 288-byte row, so 290 is one row and two stray bytes, while
// 576 is exactly two rows. The same recordset is used for both tries: a refused Open does not keep
// it from opening later.
TEST_F(TextStoreTest, GoodsShapedFileOf290BytesIsRefusedAnd576Opens) {
    testing_support::ColumnList goods = {
        {"id", 3},           {"groupName", 8},    {"priceName1", 8},   {"priceName2", 8},
        {"priceName3", 8},   {"description", 8},  {"price1", 5},       {"price2", 5},
        {"price3", 5},       {"cnt1", 3},         {"cnt2", 3},         {"cnt3", 3},
        {"realisation1", 3}, {"realisation2", 3}, {"realisation3", 3}, {"modify", 1}};
    MakeStore({{"[main_goods]", goods}});
    WriteAll(TableFile("[main_goods]"), std::string(290, '\0'));
    TRecordset* rs = m_db->CreateRecordset(1);
    EXPECT_EQ(rs->Open("[main_goods]"), 0);
    WriteAll(TableFile("[main_goods]"), std::string(576, '\0'));
    EXPECT_EQ(rs->Open("[main_goods]"), 1);
    EXPECT_EQ(rs->GetRecordCount(), 2);
    rs->Release();
}

TEST_F(TextStoreTest, InsertsKeepAscendingKeyOrderWithTwinsAfterTheirTwin) {
    MakeStore({{"[t1]", kT1}});
    auto rs = OpenRecordset("[t1]");
    AddRow(*rs, 20, "a", 0);  // into an empty table
    AddRow(*rs, 10, "b", 0);  // smaller than all
    AddRow(*rs, 30, "c", 0);  // greater than all
    AddRow(*rs, 25, "d", 0);  // between
    AddRow(*rs, 20, "twin", 0);
    EXPECT_EQ(Keys(*rs), (std::vector<int32_t>{10, 20, 20, 25, 30}));
    // MoveTo counts from 1 while GetPosition counts from 0, so this is the second of the two rows
    // with key 20.
    rs->MoveTo(3);
    EXPECT_STREQ(rs->Fetch(-1)->GetValue(1)->Text(), "twin");
    // After an insert the first row is current and is what the next load gives.
    AddRow(*rs, 27, "e", 0);
    EXPECT_EQ(rs->GetPosition(), 0);
    EXPECT_EQ(rs->Fetch(-1)->GetValue(0)->RawLong(), 10);
}

TEST_F(TextStoreTest, TheSearchPutsANewKeyAtItsPlace) {
    MakeStore({{"[t1]", kT1}});
    struct Case {
        int32_t key;
        int32_t index;  // where the new row lands among 10, 20, 30
    } cases[] = {{25, 2}, {5, 0}, {35, 3}, {20, 2}, {10, 1}, {15, 1}};
    for (const Case& c : cases) {
        auto rs = OpenRecordset("[t1]");
        // The cases share one table file, so the rows of the case before must go first, or the
        // expected indexes would be off.
        rs->ClearTable();
        for (int k : {10, 20, 30}) AddRow(*rs, k, "old", 0);
        AddRow(*rs, c.key, "new", 0);
        ASSERT_EQ(rs->MoveTo(c.index + 1), 1);
        EXPECT_STREQ(rs->Fetch(-1)->GetValue(1)->Text(), "new") << c.key;
    }
}

TEST_F(TextStoreTest, MovesDeleteAndClear) {
    MakeStore({{"[t1]", kT1}});
    auto rs = OpenRecordset("[t1]");
    for (int k : {1, 2, 3}) AddRow(*rs, k, "x", 0);
    DATABASE_API* store = m_db->GetApi();
    // These moves go straight to the store, whose result tells whether a row was loaded. The two
    // ends differ: next from the last row gives 0, but previous from the first gives 1 and loads
    // that row again.
    EXPECT_EQ(store->ReadRow(rs.get(), kMoveLast, 0, -1), 1);
    EXPECT_EQ(store->ReadRow(rs.get(), kMoveNext, 0, -1), 0);  // from the last row
    EXPECT_EQ(store->ReadRow(rs.get(), kMoveFirst, 0, -1), 1);
    EXPECT_EQ(store->ReadRow(rs.get(), kMovePrev, 0, -1), 1);  // stays on row 0
    EXPECT_EQ(rs->GetValue(0)->RawLong(), 1);
    EXPECT_EQ(store->ReadRow(rs.get(), 9, 0, -1), 0);

    rs->MoveLast();
    ASSERT_NE(rs->Fetch(-1), nullptr);
    EXPECT_EQ(rs->Delete(), 1);  // the last row: the file is one row shorter
    EXPECT_EQ(std::filesystem::file_size(TableFile("[t1]")), 108u);
    // The deleted row began at 2 * 54 = 108, which is now the end of the file, and the position
    // stays there.
    EXPECT_EQ(TXT_DB_API::TableOf(rs.get())->rowPosition, 108);
    EXPECT_EQ(rs->ClearTable(), 1);
    EXPECT_EQ(std::filesystem::file_size(TableFile("[t1]")), 0u);
    EXPECT_EQ(rs->GetRecordCount(), 0);
    // Clearing empties the table's data file only; the catalogue keeps its size.
    EXPECT_EQ(std::filesystem::file_size(Dir() / "FlashDisk/brelmot_db/D.$db$"), 28u);
}

// Seven columns give a 126-byte slot. Five longs and one double take 28 bytes, leaving 98 for the
// name with its ending zero, so 97 letters are the longest that fit.
TEST_F(TextStoreTest, ARowLongerThanItsSlotIsNeitherWrittenNorInserted) {
    testing_support::ColumnList order = {{"id", 3},
                                         {"realisationName", 8},
                                         {"realisationIndex", 3},
                                         {"realisationPrice", 5},
                                         {"realisationCount", 3},
                                         {"uid", 3},
                                         {"type", 3}};
    MakeStore({{"[operations_select]", order}});
    auto rs = OpenRecordset("[operations_select]");
    auto fill = [&](std::size_t nameBytes) {
        rs->GetValue(0)->SetLong(1);
        rs->GetValue(1)->SetText(std::string(nameBytes, 'n').c_str());
    };
    ASSERT_EQ(rs->AddNew(), 1);
    fill(97);  // 97 bytes of text fit the 126-byte row exactly
    EXPECT_EQ(rs->Update(), 1);
    std::string before = ReadAll(TableFile("[operations_select]"));
    EXPECT_EQ(before.size(), 126u);
    // The name starts after the 4 bytes of the id, so its ending zero is at offset 101.
    EXPECT_EQ(before[4 + 97], '\0');

    ASSERT_EQ(rs->AddNew(), 1);
    fill(98);
    EXPECT_EQ(rs->Update(), 0);
    // Loading the stored row turns the next Update into an overwrite instead of an insert, so both
    // ways of writing meet the same limit.
    ASSERT_NE(rs->Fetch(-1), nullptr);
    fill(98);
    EXPECT_EQ(rs->Update(), 0);  // overwrite refused too
    EXPECT_EQ(ReadAll(TableFile("[operations_select]")), before);
}

TEST_F(TextStoreTest, AValueOfAnotherTypeIsStoredAsItsColumnsType) {
    MakeStore({{"[t1]", kT1}});
    auto rs = OpenRecordset("[t1]");
    ASSERT_EQ(rs->AddNew(), 1);
    rs->GetValue(0)->SetText("42");
    // The value is made a long on purpose, so that Update gets a number for a text column and has
    // to store it as "17".
    rs->GetValue(1)->SetType(kVtLong);
    rs->GetValue(1)->SetLong(17);
    // A comma is read as the decimal sign too, giving 12.5.
    rs->GetValue(2)->SetText("12,50");
    ASSERT_EQ(rs->Update(), 1);
    TFields* fields = rs->Fetch(-1);
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(fields->GetValue(0)->RawLong(), 42);
    EXPECT_STREQ(fields->GetValue(1)->ToText().CStr(), "17");
    EXPECT_DOUBLE_EQ(fields->GetValue(2)->RawDouble(), 12.5);
}

// AppendRows reaches the store's AppendRaw through the backend interface: the buffer's first row
// goes on the end of the file as it is (not at its key's place) and leaves the buffer.
TEST_F(TextStoreTest, AppendRowsPutsTheBuffersFirstRowLast) {
    MakeStore({{"[t1]", kT1}});
    auto rs = OpenRecordset("[t1]");
    AddRow(*rs, 20, "b", 0);
    // The loaded row only serves to build the buffer: its values are changed in memory and saved
    // to the buffer without an Update, so the file still holds key 20 alone.
    ASSERT_NE(rs->Fetch(-1), nullptr);
    rs->GetValue(0)->SetLong(5);  // an insert would put it first
    rs->GetValue(1)->SetText("raw");
    TString buffer;
    ASSERT_EQ(rs->SaveRow(buffer, 0), 1);
    buffer.Append("\x07", 1);  // the start of a next row, which is not whole
    EXPECT_EQ(rs->AppendRows(buffer), 1);
    EXPECT_EQ(buffer.Length(), 1u);
    EXPECT_EQ(rs->GetRecordCount(), 1);  // the count is not changed
    EXPECT_EQ(std::filesystem::file_size(TableFile("[t1]")), 108u);
    EXPECT_EQ(rs->AppendRows(buffer), 0);  // no whole row: nothing is appended
    EXPECT_EQ(std::filesystem::file_size(TableFile("[t1]")), 108u);
    // Opening again counts the rows from the file, 108 bytes being two. It does not sort them, so
    // key 5 stays behind 20.
    ASSERT_EQ(rs->Open("[t1]"), 1);
    EXPECT_EQ(Keys(*rs), (std::vector<int32_t>{20, 5}));
}

}  // namespace
