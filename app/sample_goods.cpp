#include "app/sample_goods.h"

#include "app/schema.h"
#include "db/cursor.h"
#include "db/exchange.h"
#include "foundation/cp1251.h"

namespace {

struct SampleItem {
    int32_t id;
    const char* group;
    const char* description;
    const char* levels[3];
    double prices[3];
    int32_t stock[3];
};

}  // namespace

int FillSampleGoods() {
    static const SampleItem kItems[] = {
        {1,
         "Напитки"_w,
         "Чай"_w,
         {"чашка"_w, "чайник"_w, "пачка"_w},
         {25.0, 90.0, 120.5},
         {100, 20, 12}},
        {2,
         "Напитки"_w,
         "Кофе"_w,
         {"чашка"_w, "двойной"_w, "пачка"_w},
         {45.0, 80.0, 310.0},
         {100, 100, 5}},
        {3,
         "Напитки"_w,
         "Сок"_w,
         {"стакан"_w, "литр"_w, "ящик"_w},
         {30.0, 95.99, 1100.0},
         {50, 12, 2}},
        {4,
         "Выпечка"_w,
         "Булочка"_w,
         {"шт."_w, "пара"_w, "десяток"_w},
         {18.5, 35.0, 170.0},
         {40, 20, 4}},
        {5,
         "Выпечка"_w,
         "Пирожок"_w,
         {"шт."_w, "пара"_w, "десяток"_w},
         {22.0, 42.0, 210.0},
         {30, 15, 3}},
        {6,
         "Сладости"_w,
         "Шоколад"_w,
         {"плитка"_w, "батончик"_w, "коробка"_w},
         {89.9, 45.0, 450.0},
         {25, 40, 6}},
        {7,
         "Сладости"_w,
         "Мороженое"_w,
         {"рожок"_w, "стакан"_w, "брикет"_w},
         {55.0, 40.0, 199.99},
         {60, 60, 10}},
        {8,
         "Табак"_w,
         "Спички"_w,
         {"коробок"_w, "блок"_w, "упаковка"_w},
         {2.5, 25.0, 240.0},
         {200, 20, 2}},
        {9,
         "Газеты"_w,
         "Газета"_w,
         {"номер"_w, "неделя"_w, "месяц"_w},
         {15.0, 90.0, 350.0},
         {30, 5, 2}},
        {10,
         "Хозтовары"_w,
         "Батарейка"_w,
         {"шт."_w, "пара"_w, "блистер"_w},
         {35.0, 65.0, 120.0},
         {48, 24, 12}},
    };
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
