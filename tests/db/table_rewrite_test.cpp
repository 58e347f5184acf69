// A table written at once holds the same bytes as the same rows inserted one by one, and a
// failed replacement leaves the old data file.
#include "storage/table_rewrite.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "storage/paths.h"
#include "storage/unit.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/store_fixture.h"

namespace {

using testing_support::StoreTest;

class TableRewriteTest : public StoreTest {
  protected:
    // Inserts the rows one by one through a recordset and builds the same rows as an image;
    // returns the image's bytes, the table file holding the one-by-one bytes.
    std::string BothWays(const char* table, const std::vector<std::vector<TVariant>>& rows) {
        auto rs = OpenRecordset(table);
        TTableImage image(rs->GetFieldDescs());
        for (const auto& values : rows) {
            EXPECT_EQ(rs->AddNew(), 1);
            for (std::size_t c = 0; c < values.size(); ++c)
                *rs->GetValue(static_cast<int32_t>(c)) = values[c];
            EXPECT_EQ(rs->Update(), 1);
            EXPECT_EQ(image.AddRow(values.data(), static_cast<int32_t>(values.size())),
                      Status::kDone);
        }
        return image.FileBytes();
    }
};

TEST_F(TableRewriteTest, SameBytesAsInsertingOneByOne) {
    MakeStore({{"[ints]", {{"k", 3}, {"label", 8}, {"amount", 5}}},
               {"[texts]", {{"k", 8}, {"n", 3}}},
               {"[reals]", {{"k", 5}, {"n", 3}}}});
    std::mt19937 random(12345);
    struct Case {
        const char* table;
        int keyRange;  // keys drawn from 0..keyRange-1: small ranges give many twins
        int rows;
    } cases[] = {{"[ints]", 1000000, 500}, {"[ints]", 7, 300},   {"[ints]", 1, 100},
                 {"[texts]", 20, 300},     {"[reals]", 15, 300}, {"[ints]", 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.keyRange));
        std::vector<std::vector<TVariant>> rows;
        for (int i = 0; i < c.rows; ++i) {
            int key = static_cast<int>(random() % static_cast<unsigned>(c.keyRange));
            // Negative ids order after the positive ones, as unsigned numbers.
            if (key % 5 == 4) key = -key;
            std::string text = "row ";
            text += std::to_string(i);
            if (std::string(c.table) == "[ints]") {
                rows.push_back({TVariant(key), TVariant(text.c_str()), TVariant(i * 0.25)});
            } else if (std::string(c.table) == "[texts]") {
                std::string k = "k";
                k += std::to_string(key);
                rows.push_back({TVariant(k.c_str()), TVariant(i)});
            } else {
                rows.push_back({TVariant(key * 0.5), TVariant(i)});
            }
        }
        auto rs = OpenRecordset(c.table);
        rs->ClearTable();
        std::string image = BothWays(c.table, rows);
        EXPECT_EQ(image, ReadAll(TableFile(c.table)));
        EXPECT_EQ(image.size(), rows.size() * 18 * rs->GetFieldCount());
    }
}

TEST_F(TableRewriteTest, ReplacingTheFile) {
    MakeStore({{"[ints]", {{"k", 3}, {"label", 8}}}});
    auto rs = OpenRecordset("[ints]");
    TTableImage image(rs->GetFieldDescs());
    for (int k : {3, 1, 2}) {
        TVariant values[] = {TVariant(k), TVariant("x")};
        ASSERT_EQ(image.AddRow(values, 2), Status::kDone);
    }
    TVariant tooLong[] = {TVariant(9), TVariant(std::string(40, 'y').c_str())};
    EXPECT_EQ(image.AddRow(tooLong, 2), Status::kNothingDone);
    EXPECT_EQ(image.RowCount(), 3u);
    rs->Close();
    std::string path = TableFile("[ints]").string();
    WriteAll(path, std::string(36, 'o'));

    testing_support::SetWriteBudget(40);
    EXPECT_EQ(ReplaceTableFile(TString(path.c_str()), image, nullptr), Status::kNothingDone);
    testing_support::SetWriteBudget(-1);
    EXPECT_EQ(ReadAll(path), std::string(36, 'o'));
    EXPECT_FALSE(AnyStartingWith(path + ".new"));

    ASSERT_EQ(ReplaceTableFile(TString(path.c_str()), image, nullptr), Status::kDone);
    EXPECT_EQ(ReadAll(path), image.FileBytes());
    ASSERT_EQ(rs->Open("[ints]"), 1);
    EXPECT_EQ(rs->GetRecordCount(), 3);
    rs->MoveFirst();
    EXPECT_EQ(rs->Fetch(-1)->GetValue(0)->RawLong(), 1);
}

// Inside a unit the new file waits beside the table until the unit ends: the commit gives it the
// table's name, a rollback removes it; either way none is left.
TEST_F(TableRewriteTest, ReplacingTheFileInsideAUnit) {
    MakeStore({{"[ints]", {{"k", 3}, {"label", 8}}}});
    auto rs = OpenRecordset("[ints]");
    TTableImage image(rs->GetFieldDescs());
    TVariant values[] = {TVariant(7), TVariant("x")};
    ASSERT_EQ(image.AddRow(values, 2), Status::kDone);
    rs->Close();
    const std::string path = TableFile("[ints]").string();
    const TString table = TablePath("[ints]");
    for (bool commit : {false, true}) {
        WriteAll(path, std::string(36, 'o'));
        TUnit unit(std::make_shared<TUnitScope>(TString("D")));
        ASSERT_EQ(ReplaceTableFile(table, image, &unit), Status::kDone) << commit;
        EXPECT_EQ(ReadAll(path), std::string(36, 'o')) << commit;
        EXPECT_TRUE(AnyStartingWith(path + ".new-")) << commit;
        if (commit) {
            EXPECT_EQ(unit.Commit(), Status::kDone);
        } else {
            unit.Rollback();
        }
        EXPECT_EQ(ReadAll(path), commit ? image.FileBytes() : std::string(36, 'o')) << commit;
        EXPECT_FALSE(AnyStartingWith(path + ".old-")) << commit;
        EXPECT_FALSE(AnyStartingWith(path + ".new")) << commit;
    }
}

}  // namespace
