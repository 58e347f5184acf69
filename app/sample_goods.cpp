#include "app/sample_goods.h"

#include <cstdio>
#include <iterator>

#include "app/schema.h"
#include "db/cursor.h"
#include "db/exchange.h"
#include "foundation/cp1251.h"
#include "foundation/system_path.h"
#include "platform/file.h"
#include "platform/files.h"

namespace {

struct SampleItem {
    int32_t id;
    const char* group;
    const char* description;
    const char* levels[3];
    double prices[3];
    int32_t stock[3];
};

// clang-format off
const SampleItem kItems[] = {
    {101, "Напитки"_w, "Чай чёрный"_w, {"чашка"_w, "чайник"_w, "пачка"_w}, {25.0, 90.0, 120.5}, {100, 20, 12}},
    {102, "Напитки"_w, "Кофе"_w, {"чашка"_w, "двойной"_w, "пачка"_w}, {45.0, 80.0, 310.0}, {100, 100, 5}},
    {103, "Напитки"_w, "Сок яблочный"_w, {"стакан"_w, "литр"_w, "ящик"_w}, {30.0, 95.99, 1100.0}, {50, 12, 2}},
    {104, "Напитки"_w, "Вода минеральная"_w, {"0,5 л"_w, "1,5 л"_w, "упаковка"_w}, {35.0, 60.0, 330.0}, {48, 24, 4}},
    {105, "Напитки"_w, "Квас"_w, {"кружка"_w, "литр"_w, "бочонок"_w}, {40.0, 70.0, 650.0}, {60, 30, 1}},
    {106, "Напитки"_w, "Лимонад \"Дюшес\""_w, {"бутылка"_w, "две"_w, "упаковка"_w}, {55.0, 100.0, 300.0}, {36, 18, 6}},
    {201, "Выпечка"_w, "Булочка с маком"_w, {"шт."_w, "пара"_w, "десяток"_w}, {18.5, 35.0, 170.0}, {40, 20, 4}},
    {202, "Выпечка"_w, "Пирожок с капустой"_w, {"шт."_w, "пара"_w, "десяток"_w}, {22.0, 42.0, 210.0}, {30, 15, 3}},
    {203, "Выпечка"_w, "Пирожок с картошкой"_w, {"шт."_w, "пара"_w, "десяток"_w}, {22.0, 42.0, 210.0}, {30, 15, 3}},
    {204, "Выпечка"_w, "Ватрушка"_w, {"шт."_w, "пара"_w, "десяток"_w}, {27.0, 52.0, 250.0}, {25, 10, 2}},
    {205, "Выпечка"_w, "Хлеб ржаной"_w, {"половина"_w, "буханка"_w, "две"_w}, {24.0, 45.0, 88.0}, {20, 20, 10}},
    {206, "Выпечка"_w, "Батон нарезной"_w, {"половина"_w, "батон"_w, "два"_w}, {20.0, 38.0, 74.0}, {20, 20, 10}},
    {301, "Сладости"_w, "Шоколад молочный"_w, {"плитка"_w, "батончик"_w, "коробка"_w}, {89.9, 45.0, 450.0}, {25, 40, 6}},
    {302, "Сладости"_w, "Мороженое пломбир"_w, {"рожок"_w, "стакан"_w, "брикет"_w}, {55.0, 40.0, 199.99}, {60, 60, 10}},
    {303, "Сладости"_w, "Конфеты \"Ромашка\""_w, {"100 г"_w, "300 г"_w, "кг"_w}, {48.0, 140.0, 450.0}, {30, 10, 5}},
    {304, "Сладости"_w, "Пряник тульский"_w, {"шт."_w, "три"_w, "коробка"_w}, {65.0, 190.0, 600.0}, {20, 10, 3}},
    {305, "Сладости"_w, "Зефир"_w, {"шт."_w, "упаковка"_w, "коробка"_w}, {15.0, 120.0, 380.0}, {50, 12, 4}},
    {306, "Сладости"_w, "Печенье овсяное"_w, {"100 г"_w, "пачка"_w, "кг"_w}, {19.0, 75.0, 240.0}, {40, 20, 5}},
    {401, "Табак"_w, "Спички"_w, {"коробок"_w, "блок"_w, "упаковка"_w}, {2.5, 25.0, 240.0}, {200, 20, 2}},
    {402, "Табак"_w, "Зажигалка"_w, {"шт."_w, "две"_w, "блок"_w}, {35.0, 65.0, 600.0}, {50, 25, 2}},
    {403, "Табак"_w, "Пепельница"_w, {"шт."_w, "две"_w, "коробка"_w}, {90.0, 170.0, 800.0}, {10, 5, 1}},
    {501, "Газеты"_w, "Газета городская"_w, {"номер"_w, "неделя"_w, "месяц"_w}, {15.0, 90.0, 350.0}, {30, 5, 2}},
    {502, "Газеты"_w, "Журнал \"Огонёк\""_w, {"номер"_w, "два"_w, "подписка"_w}, {120.0, 230.0, 1300.0}, {15, 5, 2}},
    {503, "Газеты"_w, "Кроссворды"_w, {"номер"_w, "два"_w, "подписка"_w}, {35.0, 65.0, 380.0}, {25, 10, 2}},
    {504, "Газеты"_w, "Открытка"_w, {"шт."_w, "набор"_w, "коробка"_w}, {30.0, 150.0, 500.0}, {40, 8, 2}},
    {601, "Хозтовары"_w, "Батарейка АА"_w, {"шт."_w, "пара"_w, "блистер"_w}, {35.0, 65.0, 120.0}, {48, 24, 12}},
    {602, "Хозтовары"_w, "Лампочка"_w, {"шт."_w, "две"_w, "упаковка"_w}, {60.0, 115.0, 550.0}, {20, 10, 2}},
    {603, "Хозтовары"_w, "Пакет, большой"_w, {"шт."_w, "десяток"_w, "сотня"_w}, {5.0, 45.0, 400.0}, {500, 50, 5}},
    {604, "Хозтовары"_w, "Мыло хозяйственное"_w, {"кусок"_w, "два"_w, "коробка"_w}, {28.0, 54.0, 500.0}, {40, 20, 2}},
    {605, "Хозтовары"_w, "Губка"_w, {"шт."_w, "пять"_w, "коробка"_w}, {12.0, 55.0, 420.0}, {60, 12, 2}},
    {701, "Овощи"_w, "Картофель"_w, {"кг"_w, "сетка 5 кг"_w, "мешок"_w}, {35.0, 165.0, 800.0}, {200, 20, 5}},
    {702, "Овощи"_w, "Лук репчатый"_w, {"кг"_w, "сетка"_w, "мешок"_w}, {40.0, 110.0, 700.0}, {80, 20, 3}},
    {703, "Овощи"_w, "Морковь"_w, {"кг"_w, "сетка"_w, "мешок"_w}, {45.0, 120.0, 750.0}, {60, 15, 3}},
    {704, "Овощи"_w, "Яблоки"_w, {"кг"_w, "ведро"_w, "ящик"_w}, {99.0, 450.0, 1400.0}, {50, 6, 3}},
    {705, "Овощи"_w, "Огурцы"_w, {"кг"_w, "ведро"_w, "ящик"_w}, {120.0, 520.0, 1600.0}, {30, 5, 2}},
    {706, "Овощи"_w, "Помидоры"_w, {"кг"_w, "ведро"_w, "ящик"_w}, {150.0, 650.0, 1900.0}, {30, 5, 2}},
};
// clang-format on

// The columns of the sample file, in file order, with their import codes.
const std::pair<const char*, int> kColumns[] = {
    {"id", 3},         {"groupName", 8}, {"priceName1", 8}, {"priceName2", 8},
    {"priceName3", 8}, {"price1", 5},    {"price2", 5},     {"price3", 5},
    {"cnt1", 3},       {"cnt2", 3},      {"cnt3", 3},       {"description", 8}};

// A text field as a spreadsheet writes it: quoted when it holds a comma or a quote.
void AppendText(TString& line, const char* text) {
    TString field(text);
    bool quote = false;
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
        if (c == '"') line.Append(&c, 1);
    }
    line.Append("\"");
}

bool WriteIfMissing(const TString& path, const TString& text) {
    const std::string name = SystemPath(path);
    platform::File existing;
    if (existing.Open(name, platform::kAccessRead, platform::kOpenExisting, platform::kShareRead) ==
        0)
        return true;
    platform::File out;
    if (out.Open(name, platform::kAccessReadWrite, platform::kCreateNew, platform::kShareNone))
        return false;
    bool whole = out.Write(SystemPath(text)) == 0 && out.Sync() == 0;
    out.Close();
    if (!whole) platform::RemoveFile(name);
    return whole;
}

}  // namespace

TString SampleColumnList() {
    TString text;
    for (auto& [field, code] : kColumns) {
        char line[64];
        std::snprintf(line, sizeof line, "%s=%d\r\n", field, code);
        text.Append(line);
    }
    return text;
}

TString SampleGoodsFile() {
    TString text;
    text.SetStep(4096);
    for (const SampleItem& item : kItems) {
        char number[64];
        std::snprintf(number, sizeof number, "%d,", item.id);
        text.Append(number);
        AppendText(text, item.group);
        for (const char* level : item.levels) {
            text.Append(",");
            AppendText(text, level);
        }
        for (double price : item.prices) {
            text.Append(",");
            text.Append(MoneyText(price));
        }
        for (int32_t stock : item.stock) {
            std::snprintf(number, sizeof number, ",%d", stock);
            text.Append(number);
        }
        text.Append(",");
        AppendText(text, item.description);
        text.Append("\r\n");
    }
    return text;
}

int SampleGoodsCount() {
    return static_cast<int>(std::size(kItems));
}

Status WriteSampleFiles(const TString& settingsDir, const TString& goodsFile) {
    platform::MakeDirectory(SystemPath(settingsDir));
    TString list = settingsDir;
    char separator = platform::kPathSeparator;
    list.Append(&separator, 1);
    list.Append("Load.os.$$$");
    bool a = WriteIfMissing(list, SampleColumnList());
    bool b = WriteIfMissing(goodsFile, SampleGoodsFile());
    return DoneIf(a && b);
}

int FillSampleGoods() {
    TWcConnection goods;
    if (!goods.Connect(kBuildBackend, kDatabaseName, kGoodsTable, "", "") || !goods.OpenTable())
        return 0;
    if (goods.GetRecordCount() > 0) return 0;
    int added = 0;
    for (const SampleItem& item : kItems) {
        if (!goods.AddNew()) break;
        IRecordset* rs = goods.GetRecordset();
        int32_t id = item.id;
        ExchangeLong(kGoodsId, id, rs, 1);
        TString group(item.group), description(item.description);
        ExchangeText(kGoodsGroupName, group, rs, 1);
        ExchangeText(kGoodsDescription, description, rs, 1);
        for (int k = 1; k <= 3; ++k) {
            TString name(item.levels[k - 1]);
            double price = item.prices[k - 1];
            int32_t stock = item.stock[k - 1], sold = 0;
            ExchangeText(GoodsPriceName(k), name, rs, 1);
            ExchangeDouble(GoodsPrice(k), price, rs, 1);
            ExchangeLong(GoodsCount(k), stock, rs, 1);
            ExchangeLong(GoodsSold(k), sold, rs, 1);
        }
        if (goods.Update()) ++added;
    }
    return added;
}
