// A till on a fresh database: goods rows made to order, the settings declared as at a first
// start, and readers of what the tables and the settings file hold afterwards.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/schema.h"
#include "app/settings_keys.h"
#include "app/startup.h"
#include "app/till.h"
#include "db/exchange.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

// One goods row as a test writes it. The arrays hold the three price levels, level k at index k -
// 1; an empty price name marks a level that is not in use, and whatever is left out is stored as
// zero or empty text.
struct GoodsRow {
    int32_t id = 0;
    std::string group;
    std::string description;
    std::array<std::string, 3> priceNames;
    std::array<double, 3> prices{};
    std::array<int32_t, 3> stock{};
    std::array<int32_t, 3> sold{};
};

// A journal row as read back. The numbers have no defaults, so a reader has to value-initialise
// it.
struct JournalRow {
    int32_t time, id;
    std::string name;
    int32_t level;
    double price;
    int32_t count, uid, type;
};

// An order line in the order table, used both to store one and to read them back.
struct StoredLine {
    int32_t id;
    std::string text;
    int32_t level;
    double price;
    int32_t count, uid;
};

class TillFixture : public TempDirTest {
  protected:
    // The base class has to come first: it moves the current directory to the temporary one, where
    // the schema and the settings are then made.
    void SetUp() override {
        TempDirTest::SetUp();
        EnsureSchema();
        TSettings settings;
        OpenSettings(kSettingsName, settings);
        // Declared with the moment at which the test clock stands, so that the day in the settings
        // is the day the program sees.
        DeclareSettings(settings, kTestNow);
        settings.Save();
    }

    // Writes the rows through a connection of its own. A failed step ends this function but not
    // the calling test, which goes on with the rows stored so far.
    static void AddGoods(const std::vector<GoodsRow>& rows) {
        TWcConnection goods;
        ASSERT_EQ(goods.Connect(kBuildBackend, kDatabaseName, kGoodsTable, "", ""), 1);
        ASSERT_EQ(goods.OpenTable(), 1);
        for (const GoodsRow& g : rows) {
            ASSERT_EQ(goods.AddNew(), 1);
            IRecordset* rs = goods.GetRecordset();
            // The exchange functions take a variable by reference, since the same call also reads;
            // the const row's values are therefore copied first.
            int32_t id = g.id;
            TString group(g.group.c_str()), description(g.description.c_str());
            ExchangeLong(kGoodsId, id, rs, 1);
            ExchangeText(kGoodsGroupName, group, rs, 1);
            ExchangeText(kGoodsDescription, description, rs, 1);
            // The column names count levels from 1, the arrays from 0.
            for (int k = 1; k <= 3; ++k) {
                TString name(g.priceNames[k - 1].c_str());
                double price = g.prices[k - 1];
                int32_t stock = g.stock[k - 1], sold = g.sold[k - 1];
                ExchangeText(GoodsPriceName(k), name, rs, 1);
                ExchangeDouble(GoodsPrice(k), price, rs, 1);
                ExchangeLong(GoodsCount(k), stock, rs, 1);
                ExchangeLong(GoodsSold(k), sold, rs, 1);
            }
            // Fields exchanged after AddNew reach the table with this call.
            ASSERT_EQ(goods.Update(), 1);
        }
    }

    // Stock and sold counts of one goods row, by level 1..3; all -1 when the row is gone.
    struct Counts {
        // Starting from -1 tells a missing row from a true count of 0.
        std::array<int32_t, 3> stock{-1, -1, -1};
        std::array<int32_t, 3> sold{-1, -1, -1};
    };
    // Looks the row up by its id and reads the six counts in the order of the levels.
    static Counts CountsOf(int32_t id) {
        Counts counts;
        TWcConnection goods;
        goods.Connect(kBuildBackend, kDatabaseName, kGoodsTable, "", "");
        goods.OpenTable();
        TVariant key(static_cast<long>(id));
        // An early return keeps the -1 values.
        if (!goods.Find(&key, kGoodsId, 0, 0)) return counts;
        for (int k = 1; k <= 3; ++k) {
            ExchangeLong(GoodsCount(k), counts.stock[k - 1], goods.GetRecordset(), 0);
            ExchangeLong(GoodsSold(k), counts.sold[k - 1], goods.GetRecordset(), 0);
        }
        return counts;
    }

    // Reads the whole journal in stored order through a new connection, so it shows what is in the
    // table and not what an open window holds.
    static std::vector<JournalRow> Journal() {
        std::vector<JournalRow> rows;
        TWcConnection journal;
        journal.Connect(kBuildBackend, kDatabaseName, kJournalTable, "", "");
        journal.OpenTable();
        // IsEOF is tested before the first read as well, so an empty table gives an empty list.
        for (bool more = journal.MoveFirst(); more && !journal.IsEOF(); more = journal.MoveNext()) {
            IRecordset* rs = journal.GetRecordset();
            JournalRow r{};
            TString name;
            // The last argument gives the direction: 0 reads the field into the variable, 1 writes
            // the variable to the field.
            ExchangeLong(kJournalTime, r.time, rs, 0);
            ExchangeLong(kJournalId, r.id, rs, 0);
            ExchangeText(kJournalName, name, rs, 0);
            ExchangeLong(kJournalLevel, r.level, rs, 0);
            ExchangeDouble(kJournalPrice, r.price, rs, 0);
            ExchangeLong(kJournalCount, r.count, rs, 0);
            ExchangeLong(kJournalUid, r.uid, rs, 0);
            ExchangeLong(kJournalType, r.type, rs, 0);
            r.name = name.CStr();
            rows.push_back(r);
        }
        return rows;
    }

    // The order table's rows in stored order.
    static std::vector<StoredLine> StoredOrder() {
        // Works as Journal does, on the order table.
        std::vector<StoredLine> lines;
        TWcConnection order;
        order.Connect(kBuildBackend, kDatabaseName, kOrderTable, "", "");
        order.OpenTable();
        for (bool more = order.MoveFirst(); more && !order.IsEOF(); more = order.MoveNext()) {
            IRecordset* rs = order.GetRecordset();
            StoredLine l{};
            TString text;
            ExchangeLong(kOrderId, l.id, rs, 0);
            ExchangeText(kOrderText, text, rs, 0);
            ExchangeLong(kOrderLevel, l.level, rs, 0);
            ExchangeDouble(kOrderPrice, l.price, rs, 0);
            ExchangeLong(kOrderCount, l.count, rs, 0);
            ExchangeLong(kOrderUid, l.uid, rs, 0);
            l.text = text.CStr();
            lines.push_back(l);
        }
        return lines;
    }

    // Stores an order line as an earlier run of the program left it.
    static void StoreLine(const StoredLine& line) {
        TWcConnection order;
        ASSERT_EQ(order.Connect(kBuildBackend, kDatabaseName, kOrderTable, "", ""), 1);
        ASSERT_EQ(order.OpenTable(), 1);
        ASSERT_EQ(order.AddNew(), 1);
        IRecordset* rs = order.GetRecordset();
        // A copy that can be changed, because the exchange functions want references to non-const
        // variables.
        StoredLine l = line;
        TString text(l.text.c_str());
        ExchangeLong(kOrderId, l.id, rs, 1);
        ExchangeText(kOrderText, text, rs, 1);
        ExchangeLong(kOrderLevel, l.level, rs, 1);
        ExchangeDouble(kOrderPrice, l.price, rs, 1);
        ExchangeLong(kOrderCount, l.count, rs, 1);
        ExchangeLong(kOrderUid, l.uid, rs, 1);
        ASSERT_EQ(order.Update(), 1);
    }

    std::filesystem::path SettingsFile() { return Dir() / "settings" / "Kolvaro.$$$"; }

    // A settings value as its text in the file.
    static std::string Setting(const char* key) {
        // Opens the settings anew on every call, so a test compares what was saved, not the values
        // that a running till keeps in memory.
        TSettings settings;
        OpenSettings(kSettingsName, settings);
        return settings.Get(key, kVtText).ToText().CStr();
    }
    // Saves at once. A test that wants the program to start with the value calls this before the
    // main window is opened.
    static void SetSetting(const char* key, const TVariant& value) {
        TSettings settings;
        OpenSettings(kSettingsName, settings);
        settings.Set(key, value);
        settings.Save();
    }
};

}  // namespace testing_support
