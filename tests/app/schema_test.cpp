#include "app/schema.h"

#include <gtest/gtest.h>

#include "db/cursor.h"
#include "db/exchange.h"
#include "storage/catalogue.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDirTest;

class SchemaTest : public TempDirTest {
  protected:
    std::filesystem::path Store() { return Dir() / "FlashDisk" / "brelmot_db"; }
};

TEST_F(SchemaTest, AFirstStartMakesTheThreeTables) {
    EnsureSchema();
    TableDefList tables;
    ASSERT_EQ(LoadCatalogue(kDatabaseName, tables), 1);
    ASSERT_EQ(tables.size(), 3u);
    struct Expect {
        const char* name;
        int32_t columns;
        const char* field;
        int32_t position, type;
    } expected[] = {
        {"[main_goods]", 16, "groupName", 1, kVtText},
        {"[main_goods]", 16, "price3", 8, kVtDouble},
        {"[main_goods]", 16, "realisation1", 12, kVtLong},
        {"[main_goods]", 16, "modify", 15, kVtByte},
        {"[operations_select]", 7, "uid", 5, kVtLong},
        {"[operations_select]", 7, "realisationPrice", 3, kVtDouble},
        {"[operations_data]", 8, "dt_rel", 0, kVtLong},
        {"[operations_data]", 8, "realisationName", 2, kVtText},
    };
    for (const Expect& e : expected) {
        const TTableDef* def = nullptr;
        for (const TTableDef& t : tables) {
            if (std::string(t.name.CStr()) == e.name) def = &t;
        }
        ASSERT_NE(def, nullptr) << e.name;
        EXPECT_EQ(def->columnCount, e.columns);
        EXPECT_STREQ(def->fields[e.position]->GetName().CStr(), e.field);
        EXPECT_EQ(def->fields[e.position]->GetType(), e.type);
    }
    for (const char* table : {"[main_goods]", "[operations_select]", "[operations_data]"}) {
        EXPECT_EQ(std::filesystem::file_size(Store() / (std::string(table) + ".$tab$")), 0u);
    }
}

TEST_F(SchemaTest, ASecondStartKeepsTheRows) {
    EnsureSchema();
    {
        TWcConnection goods;
        ASSERT_EQ(goods.Connect(kBackendTextStore, kDatabaseName, kGoodsTable, "", ""), 1);
        ASSERT_EQ(goods.OpenTable(), 1);
        goods.AddNew();
        int32_t id = 5;
        ExchangeLong(kGoodsId, id, goods.GetRecordset(), 1);
        ASSERT_EQ(goods.Update(), 1);
    }
    std::string catalogue = ReadAll(Store() / "Dorvine.$db$");
    EnsureSchema();
    EXPECT_EQ(ReadAll(Store() / "Dorvine.$db$"), catalogue);
    EXPECT_EQ(std::filesystem::file_size(Store() / "[main_goods].$tab$"), 288u);
}

TEST_F(SchemaTest, ADamagedCatalogueIsMadeAnew) {
    WriteAll(Store() / "Dorvine.$db$", "[main_go");  // cut short: does not open
    WriteAll(Store() / "[main_goods].$tab$", std::string(288, 'x'));
    EnsureSchema();
    TableDefList tables;
    ASSERT_EQ(LoadCatalogue(kDatabaseName, tables), 1);
    EXPECT_EQ(tables.size(), 3u);
    EXPECT_EQ(std::filesystem::file_size(Store() / "[main_goods].$tab$"), 0u);
}

}  // namespace
