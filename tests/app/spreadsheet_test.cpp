// The desktop side of the exchange is a real spreadsheet program: LibreOffice Calc, headless.
// A spreadsheet of goods is saved as CSV in Windows-1251 and loaded into the till; an export file
// of the till is opened as a spreadsheet and its cells are read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>

#include "app/day_report.h"
#include "app/goods_import.h"
#include "app/journal_export.h"
#include "foundation/cp1251.h"
#include "foundation/date_time.h"
#include "tests/app/till_store_fixture.h"

namespace {

using testing_support::TillStoreTest;

// The CSV filter of Calc: field separator 44 (","), text delimiter 34 ("), character set 34
// (Windows-1251), from line 1, standard column formats, language 1033 (US English: "." as the
// decimal separator); on saving, text cells quoted and numbers written as shown.
constexpr const char* kCsvSave = "Text - txt - csv (StarCalc):44,34,34,1,,1033,true,true,true";
constexpr const char* kCsvOpen = "Text - txt - csv (StarCalc):44,34,34,1,,1033";

class SpreadsheetTest : public TillStoreTest {
  protected:
    // Runs Calc headless on `input` with its own profile in the test's directory; false when it
    // did not finish within the time limit or left no output.
    bool Convert(const std::string& input, const std::string& to, const char* infilter = nullptr) {
        // Calc under the C locale, so that the numbers it shows in the sheet are the same on
        // every machine (the values it reads are fixed by the filter's language, 1033).
        std::string command = "LC_ALL=C.UTF-8 timeout 240 soffice -env:UserInstallation=file://" +
                              (Dir() / "profile").string() + " --headless --norestore";
        if (infilter) command += std::string(" '--infilter=") + infilter + "'";
        command += " --convert-to '" + to + "' --outdir '" + (Dir() / "out").string() + "' '" +
                   input + "' >'" + (Dir() / "soffice.log").string() + "' 2>&1";
        int status = std::system(command.c_str());
        EXPECT_EQ(status, 0) << command << "\n" << ReadAll(Dir() / "soffice.log");
        return status == 0;
    }

    static std::string Cell(const char* type, const std::string& content) {
        return "<table:table-cell office:value-type=\"" + std::string(type) + "\"" + content;
    }
    static std::string Text(const std::string& text) {
        return Cell("string", "><text:p>" + text + "</text:p></table:table-cell>");
    }
    static std::string Number(const char* value, const char* shown, bool money) {
        return "<table:table-cell" + std::string(money ? " table:style-name=\"money\"" : "") +
               " office:value-type=\"float\" office:value=\"" + value + "\"><text:p>" + shown +
               "</text:p></table:table-cell>";
    }
};

constexpr const char* kFodsHead =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
<number:number-style style:name="N2"><number:number number:decimal-places="2"
 number:min-decimal-places="2" number:min-integer-digits="1"/></number:number-style>
<style:style style:name="money" style:family="table-cell" style:data-style-name="N2"/>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="Goods">
)";
constexpr const char* kFodsTail =
    "</table:table></office:spreadsheet></office:body></office:document>\n";

TEST_F(SpreadsheetTest, GoodsFromASpreadsheetAndSalesBackIntoOne) {
    // The shop's goods sheet: id, group, name of level 1, price 1, stock 1, description.
    struct Goods {
        const char* id;
        const char* group;
        const char* level;
        const char* price;
        const char* shown;
        const char* stock;
        const char* description;
    } sheet[] = {
        {"7", "Напитки", "чашка", "25.5", "25.50", "100", "Чай, зелёный"},
        {"3", "Сладости", "шт.", "1.15", "1.15", "40", "Зефир \"Белый\""},
        {"12", "Выпечка", "десяток", "170", "170.00", "4", "Булочка; с маком"},
    };
    std::string fods = kFodsHead;
    for (const Goods& g : sheet) {
        fods += "<table:table-row>" + Number(g.id, g.id, false) + Text(g.group) + Text(g.level) +
                Number(g.price, g.shown, true) + Number(g.stock, g.stock, false) +
                Text(std::regex_replace(g.description, std::regex("\""), "&quot;")) +
                "</table:table-row>\n";
    }
    fods += kFodsTail;
    WriteAll(Dir() / "goods.fods", fods);
    ASSERT_TRUE(Convert((Dir() / "goods.fods").string(), std::string("csv:") + kCsvSave));
    std::filesystem::path csv = Dir() / "out" / "goods.csv";
    ASSERT_TRUE(std::filesystem::exists(csv));

    std::vector<ImportColumn> columns = {{"id", 3},     {"groupName", 8}, {"priceName1", 8},
                                         {"price1", 5}, {"cnt1", 3},      {"description", 8}};
    TSettings settings = Settings();
    GoodsImportOutcome outcome =
        ImportGoods(goods, order, journal, settings, columns, TString(csv.string().c_str()), false);
    ASSERT_EQ(outcome.status, GoodsImportStatus::kLoaded) << ReadAll(csv);
    EXPECT_EQ(outcome.rowsLoaded, 3);
    auto rows = GoodsRows();
    ASSERT_EQ(rows.size(), 3u) << ReadAll(csv);
    // Ordered by id; texts in Windows-1251, the separator and the quotes of a name intact.
    const int order[] = {1, 0, 2};
    for (int i = 0; i < 3; ++i) {
        const Goods& g = sheet[order[i]];
        SCOPED_TRACE(g.id);
        EXPECT_EQ(rows[i][kGoodsId], g.id);
        EXPECT_EQ(rows[i][kGoodsGroupName], cp1251::FromUtf8(g.group));
        EXPECT_EQ(rows[i][kGoodsPriceName1], cp1251::FromUtf8(g.level));
        EXPECT_EQ(rows[i][kGoodsPrice1], g.shown);
        EXPECT_EQ(rows[i][kGoodsCount1], g.stock);
        EXPECT_EQ(rows[i][kGoodsDescription], cp1251::FromUtf8(g.description));
    }

    // The day's sales back to the desktop.
    TDateTimeParts paid;
    paid.year = 2005, paid.month = 11, paid.day = 5, paid.hour = 9, paid.minute = 5,
    paid.second = 7;
    uint32_t moment = LocalTimeToSeconds(paid);
    AddJournalRow(moment, 7, "Чай, зелёный"_w, 1, 25.5, 2);
    AddJournalRow(moment, 3, "Зефир \"Белый\""_w, 1, 1.15, 10);
    ASSERT_EQ(ExportJournal(journal, Settings()).rowsWritten, 2);
    std::filesystem::path exported = Dir() / "05.11.2005_9.5.7.txt";
    ASSERT_TRUE(std::filesystem::exists(exported));
    ASSERT_TRUE(Convert(exported.string(), "fods", kCsvOpen));
    std::string back = ReadAll(Dir() / "out" / "05.11.2005_9.5.7.fods");

    // Every cell of the sheet in order: (type, value, text).
    std::regex cell(
        R"re(<table:table-cell[^>]*?office:value-type="(\w+)"(?: office:value="([^"]*)")?[^>]*>\s*<text:p>([^<]*)</text:p>)re");
    std::vector<std::tuple<std::string, std::string, std::string>> cells;
    for (std::sregex_iterator it(back.begin(), back.end(), cell), end; it != end; ++it)
        cells.emplace_back((*it)[1], (*it)[2], (*it)[3]);
    using C = std::tuple<std::string, std::string, std::string>;
    std::vector<C> expected = {
        {"string", "", "05.11.2005_9.5.7"},
        {"float", "7", "7"},
        {"string", "", "Чай, зелёный"},
        {"float", "1", "1"},
        {"float", "25.5", "25.5"},
        {"float", "2", "2"},
        {"string", "", "05.11.2005_9.5.7"},
        {"float", "3", "3"},
        {"string", "", "Зефир &quot;Белый&quot;"},
        {"float", "1", "1"},
        {"float", "1.15", "1.15"},
        {"float", "10", "10"},
    };
    EXPECT_EQ(cells, expected) << back;
}

// The day's report saved as CSV opens in Calc with its times as dates and its amounts and counts
// as numbers, its names in Cyrillic.
TEST_F(SpreadsheetTest, TheDaysReportOpensWithDatesAndNumbers) {
    TDateTimeParts at;
    at.year = 2005, at.month = 11, at.day = 7, at.hour = 10, at.minute = 30, at.second = 5;
    const uint32_t moment = LocalTimeToSeconds(at);
    DayReport report;
    report.made = moment;
    report.dayStarted = moment;
    DayReportItem tea;
    tea.goodsId = 7;
    tea.name = TString("Чай, зелёный"_w);
    tea.soldCount = 3;
    tea.soldAmount = 76.5;
    report.items = {tea};
    report.incomes = {{moment, TString("Размен"_w), 100}};
    report.cash = {{moment, -30}};
    report.sold = 76.5;
    report.income = 100;
    report.journalDay = 176.5;
    report.totals = {146.5, 176.5, 176.5};
    WriteAll(Dir() / "report.csv", DayReportCsv(report));
    ASSERT_TRUE(Convert((Dir() / "report.csv").string(), "fods", kCsvOpen));
    const std::string sheet = ReadAll(Dir() / "out" / "report.fods");
    std::regex cell(
        R"re(<table:table-cell[^>]*?office:value-type="(\w+)"(?: office:(?:date-)?value="([^"]*)")?[^>]*>\s*<text:p>([^<]*)</text:p>)re");
    std::vector<std::tuple<std::string, std::string, std::string>> cells;
    for (std::sregex_iterator it(sheet.begin(), sheet.end(), cell), end; it != end; ++it)
        cells.emplace_back((*it)[1], (*it)[2], (*it)[3]);
    using C = std::tuple<std::string, std::string, std::string>;
    auto contains = [&](const C& wanted) {
        return std::find(cells.begin(), cells.end(), wanted) != cells.end();
    };
    EXPECT_TRUE(contains(C{"string", "", "Чай, зелёный"})) << sheet;
    EXPECT_TRUE(contains(C{"float", "76.5", "76.5"})) << sheet;
    EXPECT_TRUE(contains(C{"float", "3", "3"})) << sheet;
    EXPECT_TRUE(contains(C{"float", "-30", "-30"})) << sheet;
    // The time of the income and of the collection: a date and time, to the second.
    int dates = 0;
    for (const C& c : cells)
        dates += std::get<0>(c) == "date" && std::get<1>(c) == "2005-11-07T10:30:05";
    EXPECT_EQ(dates, 3) << sheet;  // the report's own time, the income's, the collection's
}

}  // namespace
