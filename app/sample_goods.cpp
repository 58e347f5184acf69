/*
 * Turns one built-in table of goods into import files and into rows of the goods table.
 * SampleColumnList and SampleGoodsFile give the two texts, which must agree on the order of the
 * columns, and WriteSampleFiles puts them on disk where they are missing. FillSampleGoods does not
 * read those files: it writes the same items straight into an empty goods table and then writes
 * the barcode index. Existing files and a table that already has rows are left alone, so both can
 * be run again.
 */
#include "app/sample_goods.h"

#include <cstdio>
#include <iterator>
#include <vector>

#include "app/barcode_index.h"
#include "app/schema.h"
#include "db/cursor.h"
#include "db/exchange.h"
#include "db/operation.h"
#include "foundation/cp1251.h"
#include "foundation/system_path.h"
#include "platform/file.h"
#include "platform/files.h"

namespace {

// One item of the sample. The arrays levels, prices and stock run in parallel: index 0 of each
// belongs to price level 1, index 2 to price level 3. The same item feeds both the goods file and
// the goods table, so a change here shows in both.
struct SampleItem {
    int32_t id;
    const char* group;
    const char* description;
    const char* levels[3];
    double prices[3];
    int32_t stock[3];
    const char* barcode;
};

// Ten groups, more than the eight buttons show, so that "все" and paging are seen at once;
// the goods of a group share its three level names, as its header row names them. Each has a
// barcode (EAN-13) for the scanner.
// clang-format off
const SampleItem kItems[] = {
    {101, "Кофе, чай"_w, "Чай чёрный"_w, {"чашка"_w, "большая"_w, "с собой"_w}, {25.0, 40.0, 45.0}, {100, 60, 50}, "4607000001011"},
    {102, "Кофе, чай"_w, "Чай зелёный"_w, {"чашка"_w, "большая"_w, "с собой"_w}, {25.0, 40.0, 45.0}, {80, 40, 40}, "4607000001028"},
    {103, "Кофе, чай"_w, "Кофе"_w, {"чашка"_w, "большая"_w, "с собой"_w}, {45.0, 70.0, 80.0}, {100, 100, 60}, "4607000001035"},
    {104, "Кофе, чай"_w, "Какао"_w, {"чашка"_w, "большая"_w, "с собой"_w}, {35.0, 55.0, 60.0}, {50, 30, 30}, "4607000001042"},
    {201, "Напитки"_w, "Вода минеральная"_w, {"0,5 л"_w, "1,5 л"_w, "упаковка"_w}, {35.0, 60.0, 330.0}, {48, 24, 4}, "4607000002018"},
    {202, "Напитки"_w, "Сок яблочный"_w, {"0,5 л"_w, "1,5 л"_w, "упаковка"_w}, {55.0, 120.0, 650.0}, {30, 12, 2}, "4607000002025"},
    {203, "Напитки"_w, "Квас"_w, {"0,5 л"_w, "1,5 л"_w, "упаковка"_w}, {40.0, 90.0, 500.0}, {60, 30, 3}, "4607000002032"},
    {204, "Напитки"_w, "Лимонад \"Дюшес\""_w, {"0,5 л"_w, "1,5 л"_w, "упаковка"_w}, {55.0, 100.0, 560.0}, {36, 18, 6}, "4607000002049"},
    {301, "Выпечка"_w, "Булочка с маком"_w, {"шт."_w, "пара"_w, "десяток"_w}, {18.5, 35.0, 170.0}, {40, 20, 4}, "4607000003015"},
    {302, "Выпечка"_w, "Пирожок с капустой"_w, {"шт."_w, "пара"_w, "десяток"_w}, {22.0, 42.0, 210.0}, {30, 15, 3}, "4607000003022"},
    {303, "Выпечка"_w, "Пирожок с картошкой"_w, {"шт."_w, "пара"_w, "десяток"_w}, {22.0, 42.0, 210.0}, {30, 15, 3}, "4607000003039"},
    {304, "Выпечка"_w, "Ватрушка"_w, {"шт."_w, "пара"_w, "десяток"_w}, {27.0, 52.0, 250.0}, {25, 10, 2}, "4607000003046"},
    {401, "Хлеб"_w, "Хлеб ржаной"_w, {"половина"_w, "целый"_w, "два"_w}, {24.0, 45.0, 88.0}, {20, 20, 10}, "4607000004012"},
    {402, "Хлеб"_w, "Батон нарезной"_w, {"половина"_w, "целый"_w, "два"_w}, {20.0, 38.0, 74.0}, {20, 20, 10}, "4607000004029"},
    {403, "Хлеб"_w, "Хлеб бородинский"_w, {"половина"_w, "целый"_w, "два"_w}, {30.0, 58.0, 112.0}, {15, 15, 5}, "4607000004036"},
    {404, "Хлеб"_w, "Багет"_w, {"половина"_w, "целый"_w, "два"_w}, {25.0, 48.0, 94.0}, {12, 12, 6}, "4607000004043"},
    {501, "Сладости"_w, "Шоколад молочный"_w, {"шт."_w, "упаковка"_w, "коробка"_w}, {89.9, 260.0, 850.0}, {25, 10, 3}, "4607000005019"},
    {502, "Сладости"_w, "Конфеты \"Ромашка\""_w, {"шт."_w, "упаковка"_w, "коробка"_w}, {12.0, 140.0, 450.0}, {100, 10, 5}, "4607000005026"},
    {503, "Сладости"_w, "Зефир"_w, {"шт."_w, "упаковка"_w, "коробка"_w}, {15.0, 120.0, 380.0}, {50, 12, 4}, "4607000005033"},
    {504, "Сладости"_w, "Печенье овсяное"_w, {"шт."_w, "упаковка"_w, "коробка"_w}, {8.0, 75.0, 240.0}, {80, 20, 5}, "4607000005040"},
    {601, "Мороженое"_w, "Пломбир в стаканчике"_w, {"шт."_w, "два"_w, "коробка"_w}, {55.0, 105.0, 600.0}, {60, 30, 5}, "4607000006016"},
    {602, "Мороженое"_w, "Эскимо"_w, {"шт."_w, "два"_w, "коробка"_w}, {65.0, 125.0, 700.0}, {40, 20, 4}, "4607000006023"},
    {603, "Мороженое"_w, "Рожок шоколадный"_w, {"шт."_w, "два"_w, "коробка"_w}, {75.0, 145.0, 800.0}, {40, 20, 4}, "4607000006030"},
    {604, "Мороженое"_w, "Фруктовый лёд"_w, {"шт."_w, "два"_w, "коробка"_w}, {35.0, 65.0, 380.0}, {30, 15, 3}, "4607000006047"},
    {701, "Табак"_w, "Спички"_w, {"шт."_w, "пачка"_w, "блок"_w}, {2.5, 25.0, 240.0}, {200, 20, 2}, "4607000007013"},
    {702, "Табак"_w, "Зажигалка"_w, {"шт."_w, "пачка"_w, "блок"_w}, {35.0, 320.0, 600.0}, {50, 5, 2}, "4607000007020"},
    {703, "Табак"_w, "Пепельница"_w, {"шт."_w, "пачка"_w, "блок"_w}, {90.0, 170.0, 800.0}, {10, 5, 1}, "4607000007037"},
    {704, "Табак"_w, "Папиросная бумага"_w, {"шт."_w, "пачка"_w, "блок"_w}, {15.0, 140.0, 650.0}, {40, 10, 2}, "4607000007044"},
    {801, "Газеты"_w, "Газета городская"_w, {"номер"_w, "два"_w, "подписка"_w}, {15.0, 28.0, 350.0}, {30, 5, 2}, "4607000008010"},
    {802, "Газеты"_w, "Журнал \"Огонёк\""_w, {"номер"_w, "два"_w, "подписка"_w}, {120.0, 230.0, 1300.0}, {15, 5, 2}, "4607000008027"},
    {803, "Газеты"_w, "Кроссворды"_w, {"номер"_w, "два"_w, "подписка"_w}, {35.0, 65.0, 380.0}, {25, 10, 2}, "4607000008034"},
    {804, "Газеты"_w, "Телепрограмма"_w, {"номер"_w, "два"_w, "подписка"_w}, {25.0, 48.0, 280.0}, {30, 10, 2}, "4607000008041"},
    {901, "Хозтовары"_w, "Батарейка АА"_w, {"шт."_w, "пара"_w, "упаковка"_w}, {35.0, 65.0, 120.0}, {48, 24, 12}, "4607000009017"},
    {902, "Хозтовары"_w, "Лампочка"_w, {"шт."_w, "пара"_w, "упаковка"_w}, {60.0, 115.0, 550.0}, {20, 10, 2}, "4607000009024"},
    {903, "Хозтовары"_w, "Губка"_w, {"шт."_w, "пара"_w, "упаковка"_w}, {12.0, 22.0, 95.0}, {60, 30, 6}, "4607000009031"},
    {904, "Хозтовары"_w, "Мыло хозяйственное"_w, {"шт."_w, "пара"_w, "упаковка"_w}, {28.0, 54.0, 500.0}, {40, 20, 2}, "4607000009048"},
    {1001, "Овощи"_w, "Картофель"_w, {"кг"_w, "сетка"_w, "ящик"_w}, {35.0, 165.0, 800.0}, {200, 20, 5}, "4607000010013"},
    {1002, "Овощи"_w, "Лук репчатый"_w, {"кг"_w, "сетка"_w, "ящик"_w}, {40.0, 110.0, 700.0}, {80, 20, 3}, "4607000010020"},
    {1003, "Овощи"_w, "Морковь"_w, {"кг"_w, "сетка"_w, "ящик"_w}, {45.0, 120.0, 750.0}, {60, 15, 3}, "4607000010037"},
    {1004, "Овощи"_w, "Яблоки"_w, {"кг"_w, "сетка"_w, "ящик"_w}, {99.0, 450.0, 1400.0}, {50, 6, 3}, "4607000010044"},
};
// clang-format on

// The columns of the sample file, in file order, with their import codes.
const std::pair<const char*, int> kColumns[] = {
    {"id", 3},     {"groupName", 8},   {"priceName1", 8}, {"priceName2", 8}, {"priceName3", 8},
    {"price1", 5}, {"price2", 5},      {"price3", 5},     {"cnt1", 3},       {"cnt2", 3},
    {"cnt3", 3},   {"description", 8}, {"barcode", 8}};

// A text field as a spreadsheet writes it: quoted when it holds a comma or a quote.
void AppendText(TString& line, const char* text) {
    TString field(text);
    bool quote = false;
    // The whole field is looked through first, because the opening quote must be written before
    // the first character. The level name 0,5 л needs quotes for its comma; without them it would
    // be read as two columns.
    for (uint32_t i = 0; i < field.Length(); ++i)
        quote |= field.CharAt(i) == ',' || field.CharAt(i) == '"';
    if (!quote) {
        line.Append(field);
        return;
    }
    line.Append("\"");
    for (uint32_t i = 0; i < field.Length(); ++i) {
        char c = field.CharAt(i);
        line.Append(&c, 1);
        // A quote inside a quoted field is written twice, so that it is not taken for the end of
        // the field: Лимонад "Дюшес" becomes "Лимонад ""Дюшес""".
        if (c == '"') line.Append(&c, 1);
    }
    line.Append("\"");
}

// Gives true when the file is there afterwards, whether it was found or has just been written
// whole.
bool WriteIfMissing(const TString& path, const TString& text) {
    const std::string name = SystemPath(path);
    platform::File existing;
    // Opening for reading serves as the test of existence; nothing is read, so the content of a
    // file that is there is not compared with the text.
    if (existing.Open(name, platform::kAccessRead, platform::kOpenExisting, platform::kShareRead) ==
        0)
        return true;
    platform::File out;
    // Only a new file is created here. A file that exists but could not be opened above makes this
    // fail, instead of being overwritten.
    if (out.Open(name, platform::kAccessReadWrite, platform::kCreateNew, platform::kShareNone))
        return false;
    // The flush counts as part of the write: a text that may not have reached the disk is treated
    // as not written.
    bool whole = out.Write(SystemPath(text)) == 0 && out.Sync() == 0;
    // Closed before the removal below, because a file held open without sharing cannot be removed
    // on Windows.
    out.Close();
    // A partial file must not stay: the next run would find it, take it for a file of the shop's
    // own and leave it cut short.
    if (!whole) platform::RemoveFile(name);
    return whole;
}

}  // namespace

TString SampleColumnList() {
    TString text;
    for (auto& [field, code] : kColumns) {
        char line[64];
        // The first column gives id=3. The longest line, description=8 with its CR LF, takes 15
        // characters, well within the buffer.
        std::snprintf(line, sizeof line, "%s=%d\r\n", field, code);
        text.Append(line);
    }
    return text;
}

// Each item becomes one line whose fields follow kColumns: id, group, three level names, three
// prices, three stocks, description, barcode. A column added or moved in one place must be changed
// in the other as well, or the import would put values into the wrong fields. Item 101 starts with
// 101,"Кофе, чай",чашка, where only the group is quoted.
TString SampleGoodsFile() {
    TString text;
    text.SetStep(4096);
    for (const SampleItem& item : kItems) {
        char number[64];
        // The comma after the id is part of the format here, while the later fields each write
        // their comma in front; so the group follows directly and the line ends without a comma.
        std::snprintf(number, sizeof number, "%d,", item.id);
        text.Append(number);
        AppendText(text, item.group);
        for (const char* level : item.levels) {
            text.Append(",");
            AppendText(text, level);
        }
        for (double price : item.prices) {
            text.Append(",");
            // Prices do not go through AppendText, so this relies on MoneyText giving a text
            // without a comma.
            text.Append(MoneyText(price));
        }
        for (int32_t stock : item.stock) {
            std::snprintf(number, sizeof number, ",%d", stock);
            text.Append(number);
        }
        text.Append(",");
        AppendText(text, item.description);
        text.Append(",");
        // The barcodes in the table are digits only and need no quoting.
        text.Append(item.barcode);
        text.Append("\r\n");
    }
    return text;
}

int SampleGoodsCount() {
    // Taken from the table itself, so an item added there is counted without another edit.
    return static_cast<int>(std::size(kItems));
}

Status WriteSampleFiles(const TString& settingsDir, const TString& goodsFile) {
    // The result is not looked at: if the folder is neither there nor made, writing the list into
    // it fails and reports that. The folder of goodsFile is not made here and must exist already.
    platform::MakeDirectory(SystemPath(settingsDir));
    TString list = settingsDir;
    char separator = platform::kPathSeparator;
    list.Append(&separator, 1);
    list.Append("Load.os.$$$");
    // Both files are tried before the results are joined; with the calls inside one && a failure
    // of the list would leave the goods file unwritten.
    bool a = WriteIfMissing(list, SampleColumnList());
    bool b = WriteIfMissing(goodsFile, SampleGoodsFile());
    return DoneIf(a && b);
}

int FillSampleGoods() {
    TWcConnection goods;
    if (!goods.Connect(kBuildBackend, kDatabaseName, kGoodsTable, "", "") || !goods.OpenTable())
        return 0;
    // A table with even one row counts as the shop's own: neither its goods nor its barcode index
    // is touched.
    if (goods.GetRecordCount() > 0) return 0;
    int added = 0;
    for (const SampleItem& item : kItems) {
        // A refused new row ends the filling; the rows stored before it stay and are counted.
        if (!goods.AddNew()) break;
        IRecordset* rs = goods.GetRecordset();
        // The Exchange functions work in both directions through a reference, with 1 as the last
        // argument storing the variable into the row. They need a variable they could change,
        // hence the local copies of the constant item.
        int32_t id = item.id;
        ExchangeLong(kGoodsId, id, rs, 1);
        TString group(item.group), description(item.description);
        ExchangeText(kGoodsGroupName, group, rs, 1);
        ExchangeText(kGoodsDescription, description, rs, 1);
        // Levels count from 1 as the column functions expect, the arrays from 0. Level 2 takes
        // index 1 and goes to columns 3 (name), 7 (price), 10 (stock) and 13 (sold).
        for (int k = 1; k <= 3; ++k) {
            TString name(item.levels[k - 1]);
            double price = item.prices[k - 1];
            int32_t stock = item.stock[k - 1], sold = 0;
            ExchangeText(GoodsPriceName(k), name, rs, 1);
            ExchangeDouble(GoodsPrice(k), price, rs, 1);
            ExchangeLong(GoodsCount(k), stock, rs, 1);
            ExchangeLong(GoodsSold(k), sold, rs, 1);
        }
        // The row is stored by Update, so only a successful one counts as added.
        if (goods.Update()) ++added;
    }
    // The barcodes beside them, as an import of the sample file writes them.
    std::vector<BarcodeEntry> codes;
    for (const SampleItem& item : kItems) codes.push_back({item.barcode, item.id});
    TString path;
    // When there is no path for the index, it is left out and the number of rows is still
    // returned.
    if (BarcodeIndexPath(goods.GetDatabase(), path)) {
        // The operation starts after the rows were added and writes only the index. If the write
        // or the commit fails the result is 0, however many rows were added.
        TOperation operation(goods.GetDatabase(), {{&goods, kGoodsTable}});
        if (operation.WriteFile(path, BarcodeIndexText(codes)) != Status::kDone ||
            operation.Commit() != Status::kDone)
            return 0;
    }
    return added;
}
