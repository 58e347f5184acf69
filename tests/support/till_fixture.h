// A till over a fresh database in a temporary directory, with helpers to put goods and settings
// in place and to read back what an operation stored: goods rows, journal rows, settings.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "app/schema.h"
#include "app/settings.h"
#include "app/settings_keys.h"
#include "app/till.h"
#include "db/exchange.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

struct GoodsRow {
    int32_t id = 0;
    std::string group;
    std::string description;
    std::array<std::string, 3> priceNames;
    std::array<double, 3> prices{};
    std::array<int32_t, 3> stock{};
    std::array<int32_t, 3> sold{};
};

struct JournalRow {
    int32_t time = 0;
    int32_t id = 0;
    std::string name;
    int32_t level = 0;
    double price = 0;
    int32_t count = 0;
    int32_t uid = 0;
};

class TillTestBase : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        EnsureSchema();
    }
    void TearDown() override {
        till.Close();
        TempDirTest::TearDown();
    }

    std::filesystem::path SettingsFile() const { return Dir() / "settings" / "Kolvaro.$$$"; }

    // Writes the settings with these values (texts as the file holds them); PASS is hashed as the
    // program keeps it.
    void WriteSettings(const std::map<std::string, std::string>& values) {
        std::string text;
        for (const auto& [key, value] : values) text += key + "=" + value + "\r\n";
        WriteAll(SettingsFile(), text);
        TSettings settings;
        ASSERT_EQ(OpenSettings(kSettingsName, settings), 1);
        ASSERT_EQ(settings.Save(), 1);
    }
    // The standard settings of these tests: password 905, the given totals, the day begun now.
    void WriteTotals(const char* cash, const char* sales, const char* day,
                     uint32_t dayStarted = kTestNow) {
        WriteSettings({{kKeyPassword, "905"},
                       {kKeyCash, cash},
                       {kKeySales, sales},
                       {kKeyDaySales, day},
                       {kKeyDayStarted, std::to_string(dayStarted)}});
    }
    // A setting as its text in the file.
    std::string Setting(const char* key) const {
        TSettings settings;
        if (!OpenSettings(kSettingsName, settings)) return "<not loaded>";
        return settings.Get(key, kVtText).ToText().CStr();
    }

    static void AddGoods(TWcConnection& goods, const GoodsRow& g) {
        ASSERT_EQ(goods.AddNew(), 1);
        IRecordset* rs = goods.GetRecordset();
        int32_t id = g.id;
        TString group(g.group.c_str()), description(g.description.c_str());
        ExchangeLong(kGoodsId, id, rs, 1);
        ExchangeText(kGoodsGroupName, group, rs, 1);
        ExchangeText(kGoodsDescription, description, rs, 1);
        for (int k = 1; k <= 3; ++k) {
            TString name(g.priceNames[k - 1].c_str());
            double price = g.prices[k - 1];
            int32_t stock = g.stock[k - 1], sold = g.sold[k - 1];
            ExchangeText(GoodsPriceName(k), name, rs, 1);
            ExchangeDouble(GoodsPrice(k), price, rs, 1);
            ExchangeLong(GoodsCount(k), stock, rs, 1);
            ExchangeLong(GoodsSold(k), sold, rs, 1);
        }
        ASSERT_EQ(goods.Update(), 1);
    }
    // Puts the rows into the goods table before the till opens it.
    static void FillGoods(const std::vector<GoodsRow>& rows) {
        TWcConnection goods;
        ASSERT_EQ(goods.Connect(kBuildBackend, kDatabaseName, kGoodsTable, "", ""), 1);
        ASSERT_EQ(goods.OpenTable(), 1);
        for (const GoodsRow& g : rows) AddGoods(goods, g);
    }

    // Every goods row in table order, through the till's own cursor.
    std::vector<GoodsRow> Goods() {
        std::vector<GoodsRow> rows;
        TWcConnection& goods = till.goods;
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
    GoodsRow GoodsById(int32_t id) {
        for (const GoodsRow& g : Goods()) {
            if (g.id == id) return g;
        }
        ADD_FAILURE() << "no goods row " << id;
        return {};
    }

    std::vector<JournalRow> Journal() {
        std::vector<JournalRow> rows;
        TWcConnection& journal = till.journal;
        for (bool more = journal.MoveFirst(); more && !journal.IsEOF(); more = journal.MoveNext()) {
            IRecordset* rs = journal.GetRecordset();
            JournalRow j;
            TString name;
            ExchangeLong(kJournalTime, j.time, rs, 0);
            ExchangeLong(kJournalId, j.id, rs, 0);
            ExchangeText(kJournalName, name, rs, 0);
            j.name = name.CStr();
            ExchangeLong(kJournalLevel, j.level, rs, 0);
            ExchangeDouble(kJournalPrice, j.price, rs, 0);
            ExchangeLong(kJournalCount, j.count, rs, 0);
            ExchangeLong(kJournalUid, j.uid, rs, 0);
            rows.push_back(j);
        }
        return rows;
    }

    TTill till;
};

}  // namespace testing_support
