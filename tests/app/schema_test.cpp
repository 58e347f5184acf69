/*
 * Checks how EnsureSchema creates, keeps, rebuilds or declines to touch the table catalogue, and
 * how DamagedTables names the tables that do not fit it. Each test first calls EnsureSchema to get
 * a sound store in its temporary folder. The later ones then add a row or rewrite files on disk,
 * and call EnsureSchema again or ask DamagedTables. Results are judged by raw file bytes and sizes
 * as well as return values: 1 for a usable catalogue, 0 for one left as it was.
 */
#include "app/schema.h"

#include <gtest/gtest.h>

#include "db/cursor.h"
#include "db/exchange.h"
#include "platform/files.h"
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
        // The stored names carry their square brackets, so the comparison needs them too.
        for (const TTableDef& t : tables) {
            if (std::string(t.name.CStr()) == e.name) def = &t;
        }
        ASSERT_NE(def, nullptr) << e.name;
        EXPECT_EQ(def->columnCount, e.columns);
        // Positions count from 0: "modify" at 15 is the last of the 16 columns of [main_goods].
        EXPECT_STREQ(def->fields[e.position]->GetName().CStr(), e.field);
        EXPECT_EQ(def->fields[e.position]->GetType(), e.type);
    }
    for (const char* table : {"[main_goods]", "[operations_select]", "[operations_data]"}) {
        // file_size throws for a missing file, so this also proves that each table file was
        // created, though it holds no rows.
        EXPECT_EQ(std::filesystem::file_size(Store() / (std::string(table) + ".$tab$")), 0u);
    }
}

TEST_F(SchemaTest, ASecondStartKeepsTheRows) {
    EnsureSchema();
    {
        // The inner block destroys the connection before the catalogue is read and EnsureSchema
        // runs again.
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
    // One row with just its id set takes 288 bytes, so this size shows that the second start
    // neither emptied nor extended the table.
    EXPECT_EQ(std::filesystem::file_size(Store() / "[main_goods].$tab$"), 288u);
}

// A catalogue that lost entries is written anew; the rows of every table stay.
TEST_F(SchemaTest, ACutCatalogueIsRebuiltAndTheDataKept) {
    EnsureSchema();
    const std::string whole = ReadAll(Store() / "Dorvine.$db$");
    const std::size_t goodsEntry = whole.find("[operations_select]");
    ASSERT_NE(goodsEntry, std::string::npos);
    struct Case {
        const char* what;
        std::string catalogue;
        // Tells an empty catalogue file from an absent one, as both cases carry an empty string.
        bool present;
    } cases[] = {
        {"cut inside the goods entry", whole.substr(0, 8), true},
        {"cut after the goods entry", whole.substr(0, goodsEntry), true},
        {"cut inside the journal entry", whole.substr(0, whole.size() - 3), true},
        {"empty", "", true},
        {"missing", "", false},
    };
    for (const Case& c : cases) {
        // Filler bytes stand in for rows: 288 and 144 bytes are lengths DamagedTables accepts, and
        // a rebuild that touched either table would show in the comparisons below.
        WriteAll(Store() / "[main_goods].$tab$", std::string(288, 'x'));
        WriteAll(Store() / "[operations_data].$tab$", std::string(144, 'y'));
        if (c.present)
            WriteAll(Store() / "Dorvine.$db$", c.catalogue);
        else
            std::filesystem::remove(Store() / "Dorvine.$db$");
        EXPECT_EQ(EnsureSchema(), 1) << c.what;
        EXPECT_EQ(ReadAll(Store() / "Dorvine.$db$"), whole) << c.what;
        EXPECT_EQ(ReadAll(Store() / "[main_goods].$tab$"), std::string(288, 'x')) << c.what;
        EXPECT_EQ(ReadAll(Store() / "[operations_data].$tab$"), std::string(144, 'y')) << c.what;
        EXPECT_TRUE(DamagedTables().empty()) << c.what;
    }
}

// A cut catalogue that another program holds is not one to rebuild: it cannot be read, so it is
// left as it is, and the start says why.
TEST_F(SchemaTest, AHeldCatalogueIsNeverWrittenOver) {
    EnsureSchema();
    // The same 8-byte cut is rebuilt in the test above, so here only the exclusive open can make
    // the difference.
    const std::string cut = ReadAll(Store() / "Dorvine.$db$").substr(0, 8);
    WriteAll(Store() / "Dorvine.$db$", cut);
    platform::FileHandle holder = platform::kNoFile;
    ASSERT_EQ(platform::OpenFile((Store() / "Dorvine.$db$").string(), platform::kAccessReadWrite,
                                 platform::kOpenExisting, platform::kShareNone, holder),
              0);
    EXPECT_EQ(EnsureSchema(), 0);
    // The handle must be closed before the file can be read back and the last call can rebuild it.
    platform::CloseFile(holder);
    EXPECT_EQ(ReadAll(Store() / "Dorvine.$db$"), cut);
    EXPECT_EQ(EnsureSchema(), 1);  // free again: rebuilt
}

// A catalogue that describes other tables is not the till's to change: it is reported.
TEST_F(SchemaTest, ACatalogueThatDiffersIsLeftAndReported) {
    EnsureSchema();
    std::string catalogue = ReadAll(Store() / "Dorvine.$db$");
    std::string changed = catalogue;
    // "cnt1" has four characters, so +5 lands on the second byte after the name. The catalogue
    // keeps its length and still parses, but no longer describes the expected column.
    changed[changed.find("cnt1") + 5] = 8;  // the stock count of level 1 becomes a text
    WriteAll(Store() / "Dorvine.$db$", changed);
    EXPECT_EQ(EnsureSchema(), 0);
    EXPECT_EQ(ReadAll(Store() / "Dorvine.$db$"), changed);
    std::vector<TString> damaged = DamagedTables();
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_STREQ(damaged[0].CStr(), "[main_goods]");
}

TEST_F(SchemaTest, ATableThatCannotBeOpenedIsReported) {
    EnsureSchema();
    // One byte more than the 144 accepted in the rebuild test.
    WriteAll(Store() / "[operations_data].$tab$", std::string(145, '\0'));
    std::vector<TString> damaged = DamagedTables();
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_STREQ(damaged[0].CStr(), "[operations_data]");
    // Reporting must not trim the odd byte away.
    EXPECT_EQ(std::filesystem::file_size(Store() / "[operations_data].$tab$"), 145u);
}

}  // namespace
