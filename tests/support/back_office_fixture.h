// The till fixture with an open till for the back-office operations: the money totals put in
// place in one save, and every goods row read back whole.
#pragma once

#include "tests/support/till_fixture.h"

namespace testing_support {

class BackOfficeFixture : public TillFixture {
  protected:
    void TearDown() override {
        till.Close();
        TillFixture::TearDown();
    }

    // SUMM, SUMM_REL and SUMM_DAY, and the moment the day's takings began (now by default).
    static void WriteTotals(double cash, double sales, double day, uint32_t dayStarted = kTestNow) {
        TSettings settings;
        ASSERT_EQ(OpenSettings(kSettingsName, settings), 1);
        settings.Set(kKeyCash, TVariant(cash));
        settings.Set(kKeySales, TVariant(sales));
        settings.Set(kKeyDaySales, TVariant(day));
        settings.Set(kKeyDayStarted, TVariant(static_cast<long>(static_cast<int32_t>(dayStarted))));
        ASSERT_EQ(settings.Save(), 1);
    }

    // Every goods row in table order.
    static std::vector<GoodsRow> Goods() {
        std::vector<GoodsRow> rows;
        TWcConnection goods;
        goods.Connect(kBuildBackend, kDatabaseName, kGoodsTable, "", "");
        goods.OpenTable();
        for (bool more = goods.MoveFirst(); more && !goods.IsEOF(); more = goods.MoveNext()) {
            IRecordset* rs = goods.GetRecordset();
            GoodsRow g;
            TString group, description;
            ExchangeLong(kGoodsId, g.id, rs, 0);
            ExchangeText(kGoodsGroupName, group, rs, 0);
            ExchangeText(kGoodsDescription, description, rs, 0);
            g.group = group.CStr();
            g.description = description.CStr();
            for (int k = 1; k <= 3; ++k) {
                TString name;
                ExchangeText(GoodsPriceName(k), name, rs, 0);
                g.priceNames[k - 1] = name.CStr();
                ExchangeDouble(GoodsPrice(k), g.prices[k - 1], rs, 0);
                ExchangeLong(GoodsCount(k), g.stock[k - 1], rs, 0);
                ExchangeLong(GoodsSold(k), g.sold[k - 1], rs, 0);
            }
            rows.push_back(g);
        }
        return rows;
    }
    static GoodsRow GoodsById(int32_t id) {
        for (const GoodsRow& g : Goods()) {
            if (g.id == id) return g;
        }
        ADD_FAILURE() << "no goods row " << id;
        return {};
    }

    TTill till;
};

}  // namespace testing_support
