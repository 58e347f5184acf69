/*
 * Checks the catalogue, the file that lists a database's tables, against its exact bytes and
 * against the data files beside it. The tests write catalogue bytes by hand or let CreateDatabase
 * make them, then look at what LoadCatalogue and DropDatabase do and at what is on the disk. The
 * storage calls work with paths relative to the working directory, and the tests look for the
 * files under Dir(). A result of 1 is success and 0 is failure.
 */
#include "storage/catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "storage/paths.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDirTest;

// A table's entry is its name ended by a zero byte, a two-byte column count, then for each column
// a name ended the same way and a two-byte type: 5 + 2 + 4 + 8 + 9 = 28 bytes. The length is given
// because the text holds zero bytes and would otherwise end after the table's name.
const std::string kT1Catalogue("[t1]\0\x03\0k\0\x03\0label\0\x08\0amount\0\x05\0", 28);

class CatalogueTest : public TempDirTest {
  protected:
    std::filesystem::path Store() { return Dir() / "FlashDisk" / "brelmot_db"; }
};

TEST_F(CatalogueTest, PathsCreateTheStoreDirectoryWithItsParents) {
    EXPECT_STREQ(TablePath("[main_goods]").CStr(), "FlashDisk/brelmot_db/[main_goods].$tab$");
    EXPECT_STREQ(CataloguePath("Dorvine").CStr(), "FlashDisk/brelmot_db/Dorvine.$db$");
    EXPECT_TRUE(std::filesystem::is_directory(Store()));
}

TEST_F(CatalogueTest, CreateWritesTheCatalogueToTheByte) {
    TableDefList list;
    list.push_back(MakeTableDef("[t1]", {{"k", 3}, {"label", 8}, {"amount", 5}}));
    ASSERT_EQ(CreateDatabase("D", list), 1);
    EXPECT_EQ(ReadAll(Store() / "D.$db$"), kT1Catalogue);
    EXPECT_TRUE(std::filesystem::exists(Store() / "[t1].$tab$"));
    EXPECT_EQ(std::filesystem::file_size(Store() / "[t1].$tab$"), 0u);

    TableDefList loaded;
    ASSERT_EQ(LoadCatalogue("D", loaded), 1);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_STREQ(loaded[0].name.CStr(), "[t1]");
    ASSERT_EQ(loaded[0].columnCount, 3);
    EXPECT_STREQ(loaded[0].fields[1]->GetName().CStr(), "label");
    EXPECT_EQ(loaded[0].fields[2]->GetType(), 5);
}

TEST_F(CatalogueTest, ADamagedTailLosesOnlyTheEntriesFromTheDamageOn) {
    // Loading gives 1 when at least one whole entry was read. Twenty bytes of a second entry stop
    // inside its third column, and 27 of 28 bytes lack half of the last type, so neither counts as
    // a table.
    struct Case {
        std::string bytes;
        int result;
        std::size_t tables;
    } cases[] = {
        {kT1Catalogue + "\x01\x02\x03", 1, 1},
        {kT1Catalogue + kT1Catalogue.substr(0, 20), 1, 1},
        {kT1Catalogue.substr(0, 27), 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        WriteAll(Store() / "D.$db$", c.bytes);
        TableDefList list;
        EXPECT_EQ(LoadCatalogue("D", list), c.result) << c.bytes.size();
        EXPECT_EQ(list.size(), c.tables);
    }
    TableDefList none;
    EXPECT_EQ(LoadCatalogue("Missing", none), 0);
    EXPECT_EQ(LoadCatalogue("", none), 0);
}

// A table name is a file name in the store: one that would reach out of it marks the catalogue
// as damaged from there on, and no file is made or removed for it.
TEST_F(CatalogueTest, ATableNameThatIsNotPlainIsDamage) {
    auto entry = [](const std::string& name) { return name + std::string("\0\x01\0k\0\x03\0", 7); };
    WriteAll(Dir() / "x.$tab$", "outside");
    // From the store, "../../x" leads two folders up to the x.$tab$ written above, which a load or
    // a drop that followed the name would touch.
    const std::string names[] = {"../../x", "a/b", "..", std::string("t\x01"), ""};
    for (const std::string& bad : names) {
        WriteAll(Store() / "D.$db$", entry(bad));
        TableDefList list;
        EXPECT_EQ(LoadCatalogue("D", list), 0) << bad;
        WriteAll(Store() / "D.$db$", entry("[ok]") + entry(bad) + entry("[after]"));
        list.clear();
        EXPECT_EQ(LoadCatalogue("D", list), 1) << bad;
        ASSERT_EQ(list.size(), 1u) << bad;
        EXPECT_STREQ(list[0].name.CStr(), "[ok]");
        DropDatabase("D");
        EXPECT_EQ(ReadAll(Dir() / "x.$tab$"), "outside") << bad;
    }
    EXPECT_FALSE(std::filesystem::exists(Store() / "[after].$tab$"));
    TableDefList create;
    create.push_back(MakeTableDef("../../y", {{"k", 3}}));
    EXPECT_EQ(CreateDatabase("D", create), 0);
    EXPECT_FALSE(std::filesystem::exists(Dir() / "y.$tab$"));
}

TEST_F(CatalogueTest, LoadingMakesAMissingDataFile) {
    WriteAll(Store() / "D.$db$", kT1Catalogue);
    TableDefList list;
    ASSERT_EQ(LoadCatalogue("D", list), 1);
    EXPECT_TRUE(std::filesystem::exists(Store() / "[t1].$tab$"));
}

TEST_F(CatalogueTest, AnExistingDatabaseIsNeverOverwritten) {
    WriteAll(Store() / "D.$db$", kT1Catalogue);
    WriteAll(Store() / "[t1].$tab$", std::string(54, 'r'));
    TableDefList list;
    // The list names a different table, so a refusal that came too late would show in the old
    // bytes.
    list.push_back(MakeTableDef("[other]", {{"x", 3}}));
    EXPECT_EQ(CreateDatabase("D", list), 0);
    EXPECT_EQ(ReadAll(Store() / "D.$db$"), kT1Catalogue);
    EXPECT_EQ(ReadAll(Store() / "[t1].$tab$"), std::string(54, 'r'));
}

TEST_F(CatalogueTest, AnUnusableDefinitionLeavesNothingBehind) {
    TableDefList list;
    list.push_back(MakeTableDef("[a]", {{"x", 3}}));
    // A table without columns makes the whole list unusable, so the good [a] before it must not
    // leave a data file either.
    list.push_back(MakeTableDef("[b]", {}));
    EXPECT_EQ(CreateDatabase("D", list), 0);
    EXPECT_FALSE(std::filesystem::exists(Store() / "D.$db$"));
    EXPECT_FALSE(std::filesystem::exists(Store() / "[a].$tab$"));
}

TEST_F(CatalogueTest, DropRemovesCatalogueAndListedTables) {
    TableDefList list;
    list.push_back(MakeTableDef("[a]", {{"x", 3}}));
    list.push_back(MakeTableDef("[b]", {{"y", 8}}));
    ASSERT_EQ(CreateDatabase("D", list), 1);
    DropDatabase("D");
    EXPECT_FALSE(std::filesystem::exists(Store() / "D.$db$"));
    EXPECT_FALSE(std::filesystem::exists(Store() / "[a].$tab$"));
    EXPECT_FALSE(std::filesystem::exists(Store() / "[b].$tab$"));
}

}  // namespace
