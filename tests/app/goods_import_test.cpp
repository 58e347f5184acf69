// The goods import over a real store: reading rules, conversions, and what every refusal leaves.
#include "app/goods_import.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "app/sample_goods.h"
#include "foundation/cp1251.h"
#include "foundation/crc32c.h"
#include "foundation/date_time.h"
#include "storage/file.h"
#include "storage/row_checksums.h"
#include "tests/app/till_store_fixture.h"
#include "tests/support/fault_file_system.h"

namespace {

using testing_support::kTestNow;
using testing_support::TillStoreTest;

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

class GoodsImportTest : public TillStoreTest {
  protected:
    std::vector<ImportColumn> Columns(std::initializer_list<std::pair<const char*, int16_t>> list) {
        std::vector<ImportColumn> columns;
        for (auto& [field, code] : list) columns.push_back({TString(field), code});
        return columns;
    }

    GoodsImportOutcome Import(const std::string& bytes, const std::vector<ImportColumn>& columns,
                              bool journalMayBeEmptied = false) {
        WriteAll(Dir() / "goods.txt", bytes);
        TSettings settings = Settings();
        return ImportGoods(goods, order, journal, settings, columns,
                           TString((Dir() / "goods.txt").c_str()), journalMayBeEmptied);
    }

    // id and groupName of every goods row.
    Rows IdsAndGroups() {
        Rows out;
        for (const Row& row : GoodsRows()) out.push_back({row[kGoodsId], row[kGoodsGroupName]});
        return out;
    }

    double Total(const char* key) { return Settings().Get(key, kVtDouble).RawDouble(); }

    const std::vector<ImportColumn> kIdGroup = Columns({{"id", 3}, {"groupName", 8}});
};

TEST_F(GoodsImportTest, TheFiveColumnExampleAndEmptyValuesEverywhereElse) {
    AddGoods(50, "old", 77);  // a loaded row with a stock count that must not leak
    auto columns =
        Columns({{"id", 3}, {"groupName", 8}, {"description", 8}, {"price1", 5}, {"cnt1", 3}});
    GoodsImportOutcome outcome =
        Import(std::string("7,") + "Напитки"_w + ",Чай"_w + ",25.50,10\r\n", columns);
    ASSERT_EQ(outcome.status, GoodsImportStatus::kLoaded);
    EXPECT_EQ(outcome.rowsLoaded, 1);
    Rows rows = GoodsRows();
    ASSERT_EQ(rows.size(), 1u);
    Row expected = {"7",    "Напитки"_w, "",  "",  "",  "Чай"_w, "25.50", "0.00",
                    "0.00", "10",        "0", "0", "0", "0",     "0",     "false"};
    EXPECT_EQ(rows[0], expected);
    EXPECT_EQ(outcome.firstGroup.CStr(), std::string("Напитки"_w));
}

TEST_F(GoodsImportTest, ReadingRulesOfTheFile) {
    struct Case {
        const char* name;
        std::string bytes;
        Rows rows;
    } cases[] = {
        {"CR LF at the end adds no row", "1,A\r\n2,B\r\n", {{"1", "A"}, {"2", "B"}}},
        {"the last field needs its end mark", "1,A\r\n2,B", {{"1", "A"}, {"2", ""}}},
        {"a blank line adds a row", "1,A\r\n\r\n2,B\r\n", {{"0", ""}, {"1", "A"}, {"2", "B"}}},
        {"extra fields begin the next record", "1,A,9\r\n", {{"1", "A"}, {"9", ""}}},
        {"a record cut short", "3\r\n", {{"3", ""}}},
        {"LF alone ends records when no CR is in the file", "1,A\n2,B\n", {{"1", "A"}, {"2", "B"}}},
        {"LF is text in a CR LF file", "1,A\nB\r\n", {{"1", "A\nB"}}},
        {"CR is never text", "1,A\rB\r\n", {{"1", "AB"}}},
        {"a 0 byte ends the record", std::string("1,A\0002,B\r\n", 9), {{"1", "A"}, {"2", "B"}}},
        {"quotes hold the separator and doubled quotes",
         "1,\"A,\"\"B\"\"\"\r\n",
         {{"1", "A,\"B\""}}},
        {"quotes hold line ends", "1,\"A\r\nB\"\r\n2,C\r\n", {{"1", "A\r\nB"}, {"2", "C"}}},
        {"a quoted field cut by the end of the file", "1,\"AB", {{"1", ""}}},
        {"rows are ordered by id, twins after twins",
         "5,a\r\n2,b\r\n5,c\r\n",
         {{"2", "b"}, {"5", "a"}, {"5", "c"}}},
        {"bytes that Windows-1251 lacks stay as they are", "1,\x98\xff\r\n", {{"1", "\x98\xff"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoodsImportOutcome outcome = Import(c.bytes, kIdGroup);
        ASSERT_EQ(outcome.status, GoodsImportStatus::kLoaded);
        EXPECT_EQ(IdsAndGroups(), c.rows);
        EXPECT_EQ(outcome.rowsLoaded, static_cast<int32_t>(c.rows.size()));
    }
}

// A file from which not one goods row can be read -- empty, a megabyte without an end mark, a
// quote never closed -- is no goods file: the goods, the journal and the totals stay as they were.
TEST_F(GoodsImportTest, AFileWithoutOneGoodsRowChangesNothing) {
    AddGoods(1, "old", 5);
    AddJournalRow(kTestNow, 1, "sold", 1, 2.5, 1);
    const std::string goodsBefore = ReadAll(StoreFile(kGoodsTable));
    for (const std::string& bytes :
         {std::string(), std::string(1 << 20, 'A'), std::string("\"never closed,2,B\r\n")}) {
        GoodsImportOutcome outcome = Import(bytes, kIdGroup, true);
        EXPECT_EQ(outcome.status, GoodsImportStatus::kNoGoods) << bytes.size();
        EXPECT_EQ(ReadAll(StoreFile(kGoodsTable)), goodsBefore) << bytes.size();
        EXPECT_EQ(IdsAndGroups(), (Rows{{"1", "old"}}));
        EXPECT_EQ(journal.GetRecordCount(), 1);
        EXPECT_EQ(Total(kKeyCash), 120.5);
    }
}

// The same rules wherever in a long run of text the byte that ends it stands: fields are read
// eight bytes at a time up to the word that holds it.
TEST_F(GoodsImportTest, AFieldEndsAtItsMarkWhereverItStands) {
    for (std::size_t length = 0; length <= 17; ++length) {
        const std::string x(length, 'x');
        struct Case {
            const char* name;
            std::string bytes;
            Rows rows;
        } cases[] = {
            {"the separator", "1," + x + ",9\r\n", {{"1", x}, {"9", ""}}},
            {"CR LF", "1," + x + "\r\n2,B\r\n", {{"1", x}, {"2", "B"}}},
            {"LF in a CR LF file", "1," + x + "\nB\r\n", {{"1", x + "\nB"}}},
            {"LF alone", "1," + x + "\n2,B\n", {{"1", x}, {"2", "B"}}},
            {"CR", "1," + x + "\rB\r\n", {{"1", x + "B"}}},
            {"a 0 byte", "1," + x + std::string(1, '\0') + "2,B\r\n", {{"1", x}, {"2", "B"}}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(length));
            ASSERT_EQ(Import(c.bytes, kIdGroup).status, GoodsImportStatus::kLoaded);
            EXPECT_EQ(IdsAndGroups(), c.rows);
        }
    }
}

TEST_F(GoodsImportTest, TheSeparatorIsTheFirstCharacterOfImportChr) {
    struct Case {
        const char* setting;
        const char* bytes;
    } cases[] = {{";", "1;A\r\n"}, {";;", "1;A\r\n"}, {"", "1,A\r\n"}, {"\t", "1\tA\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        SetSetting(kKeyImportSeparator, c.setting);
        ASSERT_EQ(Import(c.bytes, kIdGroup).status, GoodsImportStatus::kLoaded);
        EXPECT_EQ(IdsAndGroups(), (Rows{{"1", "A"}}));
    }
}

TEST_F(GoodsImportTest, ConversionsByCode) {
    SetSetting(kKeyImportSeparator, ";");
    auto columns = Columns({{"id", 3},
                            {"price1", 5},
                            {"price2", 5},
                            {"price3", 5},
                            {"cnt1", 10},
                            {"cnt2", 0},
                            {"description", 8},
                            {"cnt3", 2},
                            {"nosuchfield", 8},
                            {"realisation1", 3}});
    ASSERT_EQ(Import("12x;1,5;1e400;-;05.11.05;77;  text  ;-4;lost;9\r\n", columns).status,
              GoodsImportStatus::kLoaded);
    Rows rows = GoodsRows();
    ASSERT_EQ(rows.size(), 1u);
    TDateTimeParts day;
    day.year = 2005, day.month = 11, day.day = 5;
    EXPECT_EQ(rows[0][kGoodsId], "12");
    EXPECT_EQ(rows[0][kGoodsPrice1], "1.50");
    EXPECT_EQ(rows[0][GoodsPrice(2)],
              "1400.00");  // every non-digit but the last "." or "," is skipped
    EXPECT_EQ(rows[0][GoodsPrice(3)], "0.00");
    EXPECT_EQ(rows[0][kGoodsCount1], std::to_string(LocalTimeToSeconds(day)));
    EXPECT_EQ(rows[0][GoodsCount(2)], "0");  // code 0 skips its column
    EXPECT_EQ(rows[0][kGoodsDescription], "  text  ");
    EXPECT_EQ(rows[0][GoodsCount(3)], "-4");
    EXPECT_EQ(rows[0][kGoodsSold1], "9");  // an unknown name consumes its column only
}

TEST(DateText, DayMonthAndYearByPosition) {
    testing_support::ScopedClock clock(testing_support::kTestNow, {-180, 0, false});
    auto at = [](int y, int m, int d) {
        TDateTimeParts p;
        p.year = static_cast<uint16_t>(y), p.month = static_cast<uint16_t>(m);
        p.day = static_cast<uint16_t>(d);
        return LocalTimeToSeconds(p);
    };
    struct Case {
        const char* text;
        uint32_t seconds;
    } cases[] = {
        {"05.11.2005", at(2005, 11, 5)}, {"05.11.05", at(2005, 11, 5)},
        {"05.11.70", at(2070, 11, 5)},   {"05.11.71", at(1971, 11, 5)},
        {"01.01.99", at(1999, 1, 1)},    {"5.11.05", at(2005, 0, 0)},
        {"2005-11-05", at(2005, 0, 0)},  {"31.02.2005", at(2005, 2, 31)},
        {"05.11.2005 ", at(0, 11, 5)},   {"", at(0, 0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(DateTextToSeconds(c.text), c.seconds) << c.text;
}

TEST_F(GoodsImportTest, TooLongTextsAreShortenedToFitTheRow) {
    auto columns = Columns({{"id", 3}, {"groupName", 8}, {"priceName1", 8}, {"description", 8}});
    std::string longText(300, 'x');
    GoodsImportOutcome outcome = Import(
        "1,Group,piece," + longText + "\r\n2,G," + longText + "," + longText + "\r\n", columns);
    ASSERT_EQ(outcome.status, GoodsImportStatus::kLoaded);
    EXPECT_EQ(outcome.rowsLoaded, 2);
    EXPECT_EQ(outcome.linesNotLoaded, 0);
    Rows rows = GoodsRows();
    ASSERT_EQ(rows.size(), 2u);
    // 288-byte rows: 53 bytes of numbers and five text ends leave 230 bytes of text.
    EXPECT_EQ(rows[0][kGoodsGroupName], "Group");
    EXPECT_EQ(rows[0][kGoodsPriceName1], "piece");
    EXPECT_EQ(rows[0][kGoodsDescription], std::string(230 - 10, 'x'));
    // Both long texts are cut to one length; the short group name stays whole.
    EXPECT_EQ(rows[1][kGoodsGroupName], "G");
    EXPECT_EQ(rows[1][kGoodsPriceName1], std::string(114, 'x'));
    EXPECT_EQ(rows[1][kGoodsDescription], std::string(114, 'x'));
}

TEST_F(GoodsImportTest, ReplacesTheTablesAndResetsTheTotals) {
    AddGoods(1, "old", 5);
    AddJournalRow(kTestNow, 1, "sold", 1, 2.5, 1);
    TSettings before = Settings();
    uint32_t dayStarted = static_cast<uint32_t>(before.Get(kKeyDayStarted, kVtLong).RawLong());
    GoodsImportOutcome outcome = Import("3,B\r\n2,A\r\n", kIdGroup, true);
    ASSERT_EQ(outcome.status, GoodsImportStatus::kLoaded);
    EXPECT_EQ(IdsAndGroups(), (Rows{{"2", "A"}, {"3", "B"}}));
    EXPECT_EQ(outcome.firstGroup.CStr(), std::string("A"));
    EXPECT_EQ(journal.GetRecordCount(), 0);
    for (const char* key : {kKeyCash, kKeySales, kKeyDaySales}) EXPECT_EQ(Total(key), 0.0) << key;
    EXPECT_EQ(static_cast<uint32_t>(Settings().Get(kKeyDayStarted, kVtLong).RawLong()), dayStarted);
    EXPECT_FALSE(AnyStartingWith(StoreFile(kGoodsTable).string() + ".new"));
}

// Every refusal leaves the goods, the journal, the order and the totals as they were.
TEST_F(GoodsImportTest, RefusalsChangeNothing) {
    AddGoods(1, "old", 5);
    std::string goodsBefore = ReadAll(StoreFile(kGoodsTable));
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<ImportColumn> columns;
        GoodsImportStatus status;
        int journalRows;
    } cases[] = {
        {"an open order", [&] { AddOrderLine(1); }, kIdGroup, GoodsImportStatus::kOrderOpen, 0},
        {"an empty column list", [] {}, {}, GoodsImportStatus::kNoColumns, 0},
        {"a column list without goods fields", [] {}, Columns({{"nosuch", 3}}),
         GoodsImportStatus::kNoColumns, 0},
        {"unexported sales", [&] { AddJournalRow(kTestNow, 1, "sold", 1, 2.5, 1); }, kIdGroup,
         GoodsImportStatus::kJournalHasRows, 1},
        {"too many records", [] {}, Columns({{"id", 3}}), GoodsImportStatus::kTooManyRows, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        order.ClearTable();
        journal.ClearTable();
        c.arrange();
        int32_t journalBefore = journal.GetRecordCount();
        std::string bytes = c.status == GoodsImportStatus::kTooManyRows
                                ? std::string(kMaxImportRows + 1, ',')
                                : std::string("2,A\r\n");
        GoodsImportOutcome outcome = Import(bytes, c.columns);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.journalRows, c.journalRows);
        EXPECT_EQ(ReadAll(StoreFile(kGoodsTable)), goodsBefore);
        EXPECT_EQ(journal.GetRecordCount(), journalBefore);
        EXPECT_EQ(Total(kKeyCash), 120.5);
    }
}

TEST_F(GoodsImportTest, AFileThatCannotBeOpenedChangesNothing) {
    AddGoods(1, "old", 5);
    AddJournalRow(kTestNow, 1, "sold", 1, 2.5, 1);
    std::string goodsBefore = ReadAll(StoreFile(kGoodsTable));
    std::string path = (Dir() / "held.txt").string();
    WriteAll(path, "2,A\r\n");
    {
        // Another program holds the file.
        TFile holder(TString(path.c_str()), platform::kAccessReadWrite, platform::kOpenExisting,
                     platform::kShareNone);
        ASSERT_TRUE(holder.IsOpen());
        TSettings settings = Settings();
        GoodsImportOutcome outcome =
            ImportGoods(goods, order, journal, settings, kIdGroup, TString(path.c_str()), true);
        EXPECT_EQ(outcome.status, GoodsImportStatus::kFileNotOpened);
        EXPECT_EQ(outcome.fileError, 18);
    }
    // A name that does not exist is not created.
    TSettings settings = Settings();
    std::string missing = (Dir() / "missing.txt").string();
    GoodsImportOutcome outcome =
        ImportGoods(goods, order, journal, settings, kIdGroup, TString(missing.c_str()), true);
    EXPECT_EQ(outcome.status, GoodsImportStatus::kFileNotOpened);
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(ReadAll(StoreFile(kGoodsTable)), goodsBefore);
    EXPECT_EQ(journal.GetRecordCount(), 1);
    EXPECT_EQ(Total(kKeyCash), 120.5);
}

TEST_F(GoodsImportTest, AFullDiskInTheMiddleLeavesTheOldGoodsWhole) {
    AddGoods(1, "old", 5);
    AddGoods(2, "old", 6);
    std::string goodsBefore = ReadAll(StoreFile(kGoodsTable));
    std::string file;
    for (int i = 0; i < 100; ++i) file += std::to_string(i) + ",G\r\n";
    WriteAll(Dir() / "goods.txt", file);
    testing_support::SetWriteBudget(288 * 10);
    TSettings settings = Settings();
    GoodsImportOutcome outcome = ImportGoods(goods, order, journal, settings, kIdGroup,
                                             TString((Dir() / "goods.txt").c_str()), true);
    testing_support::SetWriteBudget(-1);
    EXPECT_EQ(outcome.status, GoodsImportStatus::kStoreFailed);
    EXPECT_EQ(ReadAll(StoreFile(kGoodsTable)), goodsBefore);
    EXPECT_FALSE(AnyStartingWith(StoreFile(kGoodsTable).string() + ".new"));
    // The full disk left no room to put the unit's files back either; once there is, the goods
    // open again (as the next operation opens them) on the old rows.
    ASSERT_EQ(goods.OpenTable(TString(kGoodsTable)), 1);
    EXPECT_EQ(IdsAndGroups(), (Rows{{"1", "old"}, {"2", "old"}}));
    EXPECT_EQ(Total(kKeyCash), 120.5);
}

// The new goods table's checksum file is written in the import's unit: after an import it holds
// each new row's checksum, and an import that fails leaves the old rows with their old ones.
TEST_F(GoodsImportTest, TheNewGoodsGetTheirChecksumsWithThem) {
    AddGoods(1, "old", 5);
    AddGoods(2, "old", 6);
    auto sums = [&] { return ReadAll(StoreFile(kGoodsTable, ".crc.$sid$")); };
    auto expected = [&] {
        const std::string rows = ReadAll(StoreFile(kGoodsTable));
        std::string sums;
        for (std::size_t at = 0; at + 288 <= rows.size(); at += 288) {
            char crc[4];
            PutCrc32c(crc, Crc32cByTable(rows.data() + at, 288));
            sums.append(crc, 4);
        }
        return sums;
    };
    const std::string before = sums();
    ASSERT_EQ(before, expected());
    std::string file;
    for (int i = 0; i < 100; ++i) file += std::to_string(i) + ",G\r\n";
    testing_support::SetWriteBudget(288 * 10);
    EXPECT_EQ(Import(file, kIdGroup, true).status, GoodsImportStatus::kStoreFailed);
    testing_support::SetWriteBudget(-1);
    ASSERT_EQ(goods.OpenTable(TString(kGoodsTable)), 1);  // what the next operation does
    EXPECT_EQ(sums(), before);

    ASSERT_EQ(Import("3,B\r\n2,A\r\n9,C\r\n", kIdGroup, true).status, GoodsImportStatus::kLoaded);
    EXPECT_EQ(sums().size(), 3u * 4);
    EXPECT_EQ(sums(), expected());
    EXPECT_EQ(CheckTableRows(kGoodsTable, 288).status, TableRowCheck::Status::kSound);
}

TEST_F(GoodsImportTest, ACrashBeforeTheRenameLeavesTheOldGoodsAndTheNextImportWorks) {
    AddGoods(1, "old", 5);
    // What a crash after writing the new file and before the rename leaves behind.
    WriteAll(StoreFile(kGoodsTable).string() + ".new", std::string(100, 'z'));
    // A new run: the borrowers let go of the database before its owner closes it.
    journal.Disconnect();
    order.Disconnect();
    goods.Disconnect();
    ASSERT_EQ(goods.Connect(kBuildBackend, kDatabaseName, kGoodsTable, "", ""), 1);
    ASSERT_EQ(goods.OpenTable(), 1);
    order.Attach(goods.GetDatabase());
    order.OpenTable(TString(kOrderTable));
    journal.Attach(goods.GetDatabase());
    journal.OpenTable(TString(kJournalTable));
    EXPECT_EQ(IdsAndGroups(), (Rows{{"1", "old"}}));
    ASSERT_EQ(Import("2,A\r\n", kIdGroup).status, GoodsImportStatus::kLoaded);
    EXPECT_EQ(IdsAndGroups(), (Rows{{"2", "A"}}));
}

TEST_F(GoodsImportTest, BadInputStaysBounded) {
    auto all = Columns({{"id", 3},
                        {"groupName", 8},
                        {"priceName1", 8},
                        {"priceName2", 8},
                        {"priceName3", 8},
                        {"description", 8},
                        {"price1", 5},
                        {"price2", 5},
                        {"price3", 5},
                        {"cnt1", 3},
                        {"cnt2", 3},
                        {"cnt3", 3}});
    // One line of 100 MB: one row, its text shortened.
    std::string line = "1,";
    line.append(100u << 20, 'a');
    line += "\r\n";
    GoodsImportOutcome outcome = Import(line, all);
    ASSERT_EQ(outcome.status, GoodsImportStatus::kLoaded);
    EXPECT_EQ(outcome.rowsLoaded, 1);
    line.clear();
    line.shrink_to_fit();
    // A million separators on one line: records of twelve empty fields each.
    outcome = Import(std::string(1000000, ',') + "\r\n", all);
    ASSERT_EQ(outcome.status, GoodsImportStatus::kLoaded);
    EXPECT_EQ(outcome.rowsLoaded, 1000000 / 12 + 1);
    EXPECT_EQ(goods.GetRecordCount(), outcome.rowsLoaded);
}

// The chosen path reaches the file system as it came from the file dialog.
TEST_F(GoodsImportTest, AFileInAFolderOfAnyName) {
    std::filesystem::path file = Dir() / "Waren \xC3\xBC \xD0\x96" / "goods.txt";
    WriteAll(file, "4,A\r\n");
    TSettings settings = Settings();
    GoodsImportOutcome outcome = ImportGoods(goods, order, journal, settings, kIdGroup,
                                             TString(file.string().c_str()), false);
    ASSERT_EQ(outcome.status, GoodsImportStatus::kLoaded);
    EXPECT_EQ(IdsAndGroups(), (Rows{{"4", "A"}}));
}

// What the installation provides loads as it stands: every sample item with its fields.
TEST_F(GoodsImportTest, TheSampleFileLoadsWithTheSampleColumnList) {
    ASSERT_EQ(WriteSampleFiles(TString((Dir() / "settings").c_str()),
                               TString((Dir() / "sample-goods.txt").c_str())),
              Status::kDone);
    std::string list = ReadAll(Dir() / "settings" / "Load.os.$$$");
    EXPECT_EQ(list.substr(0, 19), "id=3\r\ngroupName=8\r\n");
    TSettings columnList;
    ASSERT_EQ(OpenSettings(kImportColumnsName, columnList), 1);
    std::vector<ImportColumn> columns = ReadColumnList(columnList);
    ASSERT_EQ(columns.size(), 13u);
    EXPECT_STREQ(columns[12].field.CStr(), "barcode");
    TSettings settings = Settings();
    GoodsImportOutcome outcome = ImportGoods(goods, order, journal, settings, columns,
                                             TString((Dir() / "sample-goods.txt").c_str()), false);
    ASSERT_EQ(outcome.status, GoodsImportStatus::kLoaded);
    EXPECT_EQ(outcome.rowsLoaded, SampleGoodsCount());
    EXPECT_GE(SampleGoodsCount(), 24);
    // More groups than the eight buttons show, each with one set of level names for its goods,
    // as the group's header row names them.
    std::map<std::string, Row> levelNames;
    Rows rows = GoodsRows();
    for (const Row& row : rows) {
        Row names{row[GoodsPriceName(1)], row[GoodsPriceName(2)], row[GoodsPriceName(3)]};
        auto [at, first] = levelNames.try_emplace(row[kGoodsGroupName], names);
        EXPECT_EQ(at->second, names) << row[kGoodsDescription];
    }
    EXPECT_GT(levelNames.size(), 8u);
    EXPECT_GE(SampleGoodsCount(), 40);
    // A name that holds the separator came through its quotes.
    bool quoted = false;
    for (const Row& row : rows) quoted |= row[kGoodsPriceName1] == "0,5 л"_w;
    EXPECT_TRUE(quoted);
    Row tea = rows[0];
    EXPECT_EQ(tea, (Row{"101", "Кофе, чай"_w, "чашка"_w, "большая"_w, "с собой"_w, "Чай чёрный"_w,
                        "25.00", "40.00", "45.00", "100", "60", "50", "0", "0", "0", "false"}));
    // Every item's barcode is in the index.
    EXPECT_EQ(FindBarcode(goods.GetDatabase(), "4607000001011"), 101);
    EXPECT_EQ(FindBarcode(goods.GetDatabase(), "4607000010044"), 1004);
    // A shop's own files are never overwritten.
    WriteAll(Dir() / "mine.txt", "own");
    ASSERT_EQ(WriteSampleFiles(TString((Dir() / "settings").c_str()),
                               TString((Dir() / "mine.txt").c_str())),
              Status::kDone);
    EXPECT_EQ(ReadAll(Dir() / "mine.txt"), "own");
}

TEST_F(GoodsImportTest, ColumnListFromTheSettingsFile) {
    WriteAll(Dir() / "settings" / "Load.os.$$$", "id=3\r\ngroupName=8\r\nprice1=5\r\n");
    TSettings list;
    ASSERT_EQ(OpenSettings(kImportColumnsName, list), 1);
    std::vector<ImportColumn> columns = ReadColumnList(list);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_STREQ(columns[2].field.CStr(), "price1");
    EXPECT_EQ(columns[2].code, 5);
    TSettings empty;
    EXPECT_TRUE(ReadColumnList(empty).empty());
}

}  // namespace

namespace {

class BarcodeImportTest : public GoodsImportTest {
  protected:
    std::filesystem::path Index() { return Dir() / "FlashDisk" / "brelmot_db" / "barcodes.$sid$"; }
    const std::vector<ImportColumn> kWithCodes =
        Columns({{"id", 3}, {"barcode", 8}, {"groupName", 8}});
};

// The column "barcode" fills the side index beside the tables: digits only, in code order, the
// first of a code kept; the goods rows are as they would be without it.
TEST_F(BarcodeImportTest, TheBarcodeColumnFillsTheSideIndex) {
    GoodsImportOutcome outcome = Import(
        "7,4601234567893,A\r\n3, 4600000000017 ,B\r\n9,,C\r\n4,12-34,D\r\n5,4601234567893,E\r\n",
        kWithCodes);
    ASSERT_EQ(outcome.status, GoodsImportStatus::kLoaded);
    EXPECT_EQ(outcome.rowsLoaded, 5);
    EXPECT_EQ(ReadAll(Index()), "4600000000017=3\r\n4601234567893=7\r\n");
    EXPECT_EQ(FindBarcode(goods.GetDatabase(), "4601234567893"), 7);
    EXPECT_EQ(FindBarcode(goods.GetDatabase(), "4600000000017"), 3);
    EXPECT_EQ(FindBarcode(goods.GetDatabase(), "460123456789"), std::nullopt);
    EXPECT_EQ(IdsAndGroups(), (Rows{{"3", "B"}, {"4", "D"}, {"5", "E"}, {"7", "A"}, {"9", "C"}}));
    // The goods table is the table an import without the column makes.
    std::string withCodes = ReadAll(StoreFile(kGoodsTable));
    ASSERT_EQ(Import("7,A\r\n3,B\r\n9,C\r\n4,D\r\n5,E\r\n", kIdGroup).status,
              GoodsImportStatus::kLoaded);
    EXPECT_EQ(ReadAll(StoreFile(kGoodsTable)), withCodes);
}

// Without a barcode column no index is made; an index that is there is emptied, so that no code
// of the old goods names a new row.
TEST_F(BarcodeImportTest, AListWithoutTheColumnLeavesNoOldCodes) {
    ASSERT_EQ(Import("1,A\r\n", kIdGroup).status, GoodsImportStatus::kLoaded);
    EXPECT_FALSE(std::filesystem::exists(Index()));
    ASSERT_EQ(Import("1,4601234567893,A\r\n", kWithCodes).status, GoodsImportStatus::kLoaded);
    EXPECT_EQ(FindBarcode(goods.GetDatabase(), "4601234567893"), 1);
    ASSERT_EQ(Import("1,A\r\n", kIdGroup).status, GoodsImportStatus::kLoaded);
    EXPECT_EQ(ReadAll(Index()), "");
    EXPECT_EQ(FindBarcode(goods.GetDatabase(), "4601234567893"), std::nullopt);
}

// An import that fails at any step leaves the old goods with their old codes; one that loads
// leaves the new goods with the new codes.
TEST_F(BarcodeImportTest, TheIndexGoesWithTheGoodsTableAtEveryFailingStep) {
    ASSERT_EQ(Import("1,4601234567893,old\r\n", kWithCodes).status, GoodsImportStatus::kLoaded);
    const std::string goodsBefore = ReadAll(StoreFile(kGoodsTable));
    const std::string indexBefore = ReadAll(Index());
    WriteAll(Dir() / "new.txt", "2,4600000000017,new\r\n3,4601234567893,new\r\n");
    int failed = 0, loaded = 0;
    for (int64_t step = 1;; ++step) {
        SCOPED_TRACE(step);
        testing_support::SetFault(testing_support::Fault::kFailOnce, step);
        TSettings settings = Settings();
        GoodsImportOutcome outcome = ImportGoods(goods, order, journal, settings, kWithCodes,
                                                 TString((Dir() / "new.txt").c_str()), true);
        bool reached = testing_support::FaultSteps() >= step;
        testing_support::SetFault(testing_support::Fault::kNone, 0);
        if (outcome.status == GoodsImportStatus::kLoaded) {
            ++loaded;
            EXPECT_EQ(IdsAndGroups(), (Rows{{"2", "new"}, {"3", "new"}}));
            EXPECT_EQ(ReadAll(Index()), "4600000000017=2\r\n4601234567893=3\r\n");
        } else {
            ++failed;
            EXPECT_EQ(outcome.status, GoodsImportStatus::kStoreFailed);
            EXPECT_EQ(ReadAll(StoreFile(kGoodsTable)), goodsBefore);
            EXPECT_EQ(ReadAll(Index()), indexBefore);
        }
        // Back to the old goods and codes for the next step.
        if (outcome.status == GoodsImportStatus::kLoaded) {
            ASSERT_EQ(Import("1,4601234567893,old\r\n", kWithCodes).status,
                      GoodsImportStatus::kLoaded);
        }
        if (!reached) break;
    }
    // A failure after the commit (the old table's second name not removed) still loads.
    EXPECT_GT(failed, 10);
    EXPECT_GE(loaded, 1);
}

}  // namespace
