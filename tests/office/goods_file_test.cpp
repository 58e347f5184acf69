// Goods sheets turned into the till's import file, and that file loaded by the till's own import
// into a real goods table.
#include "office/goods_file.h"

#include <gtest/gtest.h>

#include "app/goods_import.h"
#include "app/sample_goods.h"
#include "foundation/cp1251.h"
#include "foundation/system_path.h"
#include "office/column_list.h"
#include "office/goods_fields.h"
#include "office/goods_sheet.h"
#include "tests/app/till_store_fixture.h"
#include "tests/office/office_fixture.h"

namespace {

using Row = std::vector<std::string>;

class GoodsFileTest : public testing_support::TillStoreTest {
  protected:
    void SetUp() override {
        TillStoreTest::SetUp();
        ASSERT_EQ(WriteSampleFiles(SettingsDirectory(), TString((Dir() / "sample.txt").c_str())),
                  Status::kDone);
        m_listPath = SystemPath(SettingsPath(TString("Load.os")));
        ASSERT_EQ(ReadColumnListFile(m_listPath, m_list), 0);
    }

    GoodsFileOutcome Make(const std::string& sheet, char separator = ',') {
        return MakeGoodsFile(ReadGoodsSheet(sheet), m_list, separator, nullptr);
    }

    // The file loaded by the till's import, as the till reads its column list; the goods rows
    // as the till shows them (UTF-8 here).
    std::vector<Row> LoadIntoTill(const std::string& file, char separator = ',') {
        WriteAll(Dir() / "goods.txt", file);
        TSettings settings = Settings();
        settings.Set(kKeyImportSeparator, TVariant(std::string(1, separator).c_str()));
        TSettings list;
        EXPECT_EQ(list.Load(TString(m_listPath.c_str())), 1);
        GoodsImportOutcome outcome =
            ImportGoods(goods, order, journal, settings, ReadColumnList(list),
                        TString((Dir() / "goods.txt").c_str()), true);
        EXPECT_EQ(outcome.status, GoodsImportStatus::kLoaded);
        EXPECT_EQ(outcome.linesNotLoaded, 0);
        std::vector<Row> rows;
        for (Row& row : GoodsRows()) {
            for (std::string& cell : row) cell = cp1251::ToUtf8(cell);
            rows.push_back(row);
        }
        return rows;
    }

    std::string m_listPath;
    std::vector<ListColumn> m_list;
};

// Sheet -> import file -> the till's import -> the goods table: every value as the sheet shows
// it, in the sheet's row order, whatever the sheet's column order.
TEST_F(GoodsFileTest, ASheetBecomesTheTillsGoods) {
    const std::string sheet =
        "\xEF\xBB\xBF"
        "description,id,groupName,priceName1,price1,cnt1,priceName2,price2,cnt2,priceName3,"
        "price3,cnt3,modify\n"
        "\"Сок \"\"Добрый\"\", 1 л\",7,Напитки,стакан,\"45,50\",10,литр,1 234.5,2,,,,1\n"
        "Хлеб ржаной,3,Выпечка,половина,24,20,буханка,45.00,\"1 000\",две,88,10,\n"
        ",,,,,,,,,,,,\n"
        "Ёлка,12,Разное,шт.,0,0,,,,,,,\n";
    GoodsFileOutcome made = Make(sheet);
    ASSERT_EQ(made.status, GoodsFileOutcome::Status::kMade) << made.problems.front();
    EXPECT_EQ(made.rows, 3u);
    ASSERT_EQ(made.notes.size(), 1u);
    EXPECT_NE(made.notes[0].find("«modify» не входит в список столбцов"), std::string::npos);
    // The till's own bytes: Windows-1251, CR LF, the list's order.
    EXPECT_EQ(made.file.substr(0, made.file.find("\r\n") + 2),
              cp1251::FromUtf8(
                  "7,Напитки,стакан,литр,,45.50,1234.5,,10,2,,\"Сок \"\"Добрый\"\", 1 л\",\r\n"));

    std::vector<Row> rows = LoadIntoTill(made.file);
    std::vector<Row> expected = {
        {"7", "Напитки", "стакан", "литр", "", "Сок \"Добрый\", 1 л", "45.50", "1234.50", "0.00",
         "10", "2", "0", "0", "0", "0", "false"},
        {"3", "Выпечка", "половина", "буханка", "две", "Хлеб ржаной", "24.00", "45.00", "88.00",
         "20", "1000", "10", "0", "0", "0", "false"},
        {"12", "Разное", "шт.", "", "", "Ёлка", "0.00", "0.00", "0.00", "0", "0", "0", "0", "0",
         "0", "false"},
    };
    ASSERT_EQ(rows.size(), expected.size());
    // The till keeps its goods in id order.
    EXPECT_EQ(rows[0], expected[1]);
    EXPECT_EQ(rows[1], expected[0]);
    EXPECT_EQ(rows[2], expected[2]);

    // A barcode column goes into the file where the list has it, its digits only; a code with
    // anything else in it is named.
    const std::string kWithCodes =
        "id,groupName,priceName1,priceName2,priceName3,price1,price2,price3,cnt1,cnt2,cnt3,"
        "description,barcode\n";
    made = Make(kWithCodes + "7,Напитки,шт.,,,10,,,1,,,Сок,4 600000 000017\n");
    ASSERT_EQ(made.status, GoodsFileOutcome::Status::kMade);
    EXPECT_EQ(made.file, cp1251::FromUtf8("7,Напитки,шт.,,,10,,,1,,,Сок,4600000000017\r\n"));
    made = Make(kWithCodes + "7,Напитки,шт.,,,10,,,1,,,Сок,46-00\n");
    ASSERT_EQ(made.status, GoodsFileOutcome::Status::kBadRows);
    EXPECT_NE(made.problems.at(0).find("barcode"), std::string::npos) << made.problems[0];

    // Another separator (the till's IMPORT_CHR ";"): a text with ";" is quoted, "," is not.
    made = Make("id,groupName,description\n5,а;б,в,г\n", ';');
    ASSERT_EQ(made.status, GoodsFileOutcome::Status::kSheetUnusable);  // the list wants prices
}

// The texts of a row may fill the goods row exactly, and the till stores them whole; one byte
// more and the office refuses the row (the till would shorten it).
TEST_F(GoodsFileTest, TheTextsFitTheGoodsRowAsTheTillStoresIt) {
    const uint32_t room = GoodsTextRoom();
    std::string header =
        "id,groupName,priceName1,priceName2,priceName3,price1,price2,price3,cnt1,"
        "cnt2,cnt3,description\n";
    auto rowWith = [&](uint32_t descriptionLength) {
        return header + "1,ГГГГГГГГГГ,a,b,c,1,2,3,4,5,6," + std::string(descriptionLength, 'x') +
               "\n";
    };
    const uint32_t others = 10 + 3;  // the group and the three level names
    GoodsFileOutcome made = Make(rowWith(room - others));
    ASSERT_EQ(made.status, GoodsFileOutcome::Status::kMade);
    std::vector<Row> rows = LoadIntoTill(made.file);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][kGoodsDescription], std::string(room - others, 'x'));
    EXPECT_EQ(rows[0][kGoodsGroupName], "ГГГГГГГГГГ");

    made = Make(rowWith(room - others + 1));
    EXPECT_EQ(made.status, GoodsFileOutcome::Status::kBadRows);
    ASSERT_EQ(made.problems.size(), 1u);
    EXPECT_EQ(made.problems[0],
              "строка 2: тексты строки вместе длиннее, чем вмещает строка "
              "товара: " +
                  std::to_string(room + 1) + " знаков из " + std::to_string(room));
    EXPECT_TRUE(made.file.empty());
}

// Each broken value is named with its row and its field, all of them at once, and no file is made.
TEST_F(GoodsFileTest, EveryBadValueIsNamedWithItsRow) {
    const std::string header =
        "id,groupName,priceName1,priceName2,priceName3,price1,price2,price3,cnt1,cnt2,cnt3,"
        "description\n";
    struct Case {
        const char* row;
        const char* problem;
    } cases[] = {
        {"x1,Г,a,b,c,1,2,3,4,5,6,Чай", "строка 2: id: «x1» не целое число"},
        {",Г,a,b,c,1,2,3,4,5,6,Чай", "строка 2: id: нет номера товара"},
        {"0,Г,a,b,c,1,2,3,4,5,6,Чай", "строка 2: id: номер товара должен быть больше 0"},
        {"1,Г,a,b,c,-1,2,3,4,5,6,Чай",
         "строка 2: price1: отрицательная сумма «-1» (касса прочтёт её без минуса)"},
        {"1,Г,a,b,c,1.5.0,2,3,4,5,6,Чай", "строка 2: price1: «1.5.0» не число"},
        {"1,Г,a,b,c,12 руб.,2,3,4,5,6,Чай", "строка 2: price1: «12 руб.» не число"},
        {"1,Г,a,b,c,1,2,3,4.5,5,6,Чай", "строка 2: cnt1: «4.5» не целое число"},
        {"1,Г,a,b,c,1,2,3,2147483648,5,6,Чай",
         "строка 2: cnt1: «2147483648» вне допустимого (-2147483648 … 2147483647)"},
        {"1,Г,a,b,c,1,2,3,4,5,6,Чай ☕",
         "строка 2: description: знака «☕» нет в кодировке кассы (Windows-1251)"},
        {"1,Г,a,b,c,1,2,3,4,5,6,\"две\nстроки\"",
         "строка 2: description: управляющий знак в тексте (перевод строки?)"},
        {"1,Г,a,b,c,1,2,3,4,5,6,Чай,лишнее",
         "строка 2: ячеек больше, чем столбцов в первой строке"},
    };
    for (const Case& c : cases) {
        GoodsFileOutcome made = Make(header + c.row + "\n" + "2,Г,a,b,c,1,2,3,4,5,6,Кофе\n");
        EXPECT_EQ(made.status, GoodsFileOutcome::Status::kBadRows) << c.row;
        ASSERT_EQ(made.problems.size(), 1u) << c.row;
        EXPECT_EQ(made.problems[0], c.problem);
        EXPECT_TRUE(made.file.empty());
    }
    // Every problem of every row, and a repeated id with the row that has it first.
    GoodsFileOutcome made =
        Make(header + "1,Г,a,b,c,x,2,3,y,5,6,Чай\n" + "1,Г,a,b,c,1,2,3,4,5,6,Кофе\n");
    std::vector<std::string> expected = {"строка 2: price1: «x» не число",
                                         "строка 2: cnt1: «y» не целое число",
                                         "строка 3: id: номер товара 1 уже есть в строке 2"};
    EXPECT_EQ(made.problems, expected);
}

TEST_F(GoodsFileTest, ASheetWhoseColumnsDoNotFitTheListIsRefused) {
    struct Case {
        std::string sheet;
        GoodsFileOutcome::Status status;
        std::vector<std::string> problems;
    } cases[] = {
        {"id,groupName,price1\n1,Г,2\n",
         GoodsFileOutcome::Status::kSheetUnusable,
         {"в таблице нет столбца «priceName1», который есть в списке столбцов",
          "в таблице нет столбца «priceName2», который есть в списке столбцов",
          "в таблице нет столбца «priceName3», который есть в списке столбцов",
          "в таблице нет столбца «price2», который есть в списке столбцов",
          "в таблице нет столбца «price3», который есть в списке столбцов",
          "в таблице нет столбца «cnt1», который есть в списке столбцов",
          "в таблице нет столбца «cnt2», который есть в списке столбцов",
          "в таблице нет столбца «cnt3», который есть в списке столбцов",
          "в таблице нет столбца «description», который есть в списке столбцов"}},
        {"id,groupName,priceName1,priceName2,priceName3,price1,price2,price3,cnt1,cnt2,cnt3,"
         "description,prise1,id\n",
         GoodsFileOutcome::Status::kSheetUnusable,
         {"столбец «prise1» не поле товара (поля: id, groupName, priceName1, priceName2, "
          "priceName3, description, price1, price2, price3, cnt1, cnt2, cnt3, realisation1, "
          "realisation2, realisation3, modify)",
          "столбец «id» в таблице дважды"}},
        {"id;groupName;priceName1;priceName2;priceName3;price1;price2;price3;cnt1;cnt2;cnt3;"
         "description\n\n;;;;;;;;;;;\n",
         GoodsFileOutcome::Status::kNoRows,
         {}},
    };
    for (const Case& c : cases) {
        GoodsFileOutcome made = Make(c.sheet);
        EXPECT_EQ(made.status, c.status) << c.sheet;
        EXPECT_EQ(made.problems, c.problems) << c.sheet;
    }
    EXPECT_EQ(ReadGoodsSheet("id,groupName\n1,Гд\n").status, GoodsSheet::Status::kRead);
    EXPECT_EQ(ReadGoodsSheet("id,groupName\n1,\xC3\n").status, GoodsSheet::Status::kNotUtf8);
    GoodsSheet quoted = ReadGoodsSheet("id,groupName\n1,ok\n2,\"bad\"x\n");
    EXPECT_EQ(quoted.status, GoodsSheet::Status::kBadQuoting);
    EXPECT_EQ(quoted.badLine, 3u);
}

// What the office knows of the goods table is the till's schema and the till's limits.
TEST(GoodsFields, AreTheTillsGoodsTable) {
    TableDefList schema = SchemaTables();
    const TTableDef& goods = schema.front();
    ASSERT_STREQ(goods.name.CStr(), kGoodsTable);
    ASSERT_EQ(static_cast<int>(goods.fields.size()), kGoodsFieldCount);
    for (int i = 0; i < kGoodsFieldCount; ++i) {
        EXPECT_STREQ(goods.fields[i]->GetName().CStr(), kGoodsFields[i].name);
        EXPECT_EQ(goods.fields[i]->GetType(), kGoodsFields[i].type) << kGoodsFields[i].name;
    }
    EXPECT_EQ(kGoodsFileMaxRows, kMaxImportRows);
}

}  // namespace
