// A temporary till: the database with its three tables, the goods, order and journal cursors on
// it, and the settings directory, all in a fresh directory with a fixed clock.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/schema.h"
#include "app/settings.h"
#include "app/settings_keys.h"
#include "app/startup.h"
#include "db/cursor.h"
#include "db/exchange.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

class TillStoreTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        EnsureSchema();
        ASSERT_EQ(goods.Connect(kBuildBackend, kDatabaseName, kGoodsTable, "", ""), 1);
        ASSERT_EQ(goods.OpenTable(), 1);
        ASSERT_EQ(order.Attach(goods.GetDatabase()), 1);
        ASSERT_EQ(order.OpenTable(TString(kOrderTable)), 1);
        ASSERT_EQ(journal.Attach(goods.GetDatabase()), 1);
        ASSERT_EQ(journal.OpenTable(TString(kJournalTable)), 1);
        TSettings settings;
        ASSERT_EQ(OpenSettings(kSettingsName, settings), 1);
        DeclareSettings(settings, kTestNow);
        settings.Set(kKeyCash, TVariant(120.5));
        settings.Set(kKeySales, TVariant(80.0));
        settings.Set(kKeyDaySales, TVariant(40.0));
        ASSERT_EQ(settings.Save(), 1);
    }

    void TearDown() override {
        journal.Disconnect();
        order.Disconnect();
        goods.Disconnect();
        TempDirTest::TearDown();
    }

    // A file of the store on the disk, brought up to date first: what the open store committed
    // may still be in its log and in memory only.
    std::filesystem::path StoreFile(const char* table, const char* tail = ".$tab$") {
        if (goods.GetDatabase()) goods.GetDatabase()->Checkpoint();
        return Dir() / "FlashDisk" / "brelmot_db" / (std::string(table) + tail);
    }

    TSettings Settings() {
        TSettings settings;
        OpenSettings(kSettingsName, settings);
        return settings;
    }

    void SetSetting(const char* key, const char* value) {
        TSettings settings = Settings();
        settings.Set(key, TVariant(value));
        ASSERT_EQ(settings.Save(), 1);
    }

    void AddGoods(int32_t id, const char* group, int32_t stock) {
        ASSERT_EQ(goods.AddNew(), 1);
        IRecordset* rs = goods.GetRecordset();
        TString g(group);
        ExchangeLong(kGoodsId, id, rs, 1);
        ExchangeText(kGoodsGroupName, g, rs, 1);
        ExchangeLong(kGoodsCount1, stock, rs, 1);
        ASSERT_EQ(goods.Update(), 1);
    }

    // `uid` 1 marks money taken in, 0 money paid out.
    void AddJournalRow(uint32_t moment, int32_t id, const char* name, int32_t level, double price,
                       int32_t count, int32_t uid = 1) {
        ASSERT_EQ(journal.AddNew(), 1);
        IRecordset* rs = journal.GetRecordset();
        int32_t time = static_cast<int32_t>(moment), type = 0;
        TString text(name);
        ExchangeLong(kJournalTime, time, rs, 1);
        ExchangeLong(kJournalId, id, rs, 1);
        ExchangeText(kJournalName, text, rs, 1);
        ExchangeLong(kJournalLevel, level, rs, 1);
        ExchangeDouble(kJournalPrice, price, rs, 1);
        ExchangeLong(kJournalCount, count, rs, 1);
        ExchangeLong(kJournalUid, uid, rs, 1);
        ExchangeLong(kJournalType, type, rs, 1);
        ASSERT_EQ(journal.Update(), 1);
    }

    void AddOrderLine(int32_t id) {
        ASSERT_EQ(order.AddNew(), 1);
        ExchangeLong(kOrderId, id, order.GetRecordset(), 1);
        ASSERT_EQ(order.Update(), 1);
    }

    // Every goods row as its fields' display texts, in table order.
    std::vector<std::vector<std::string>> GoodsRows() {
        std::vector<std::vector<std::string>> rows;
        for (goods.MoveFirst(); !goods.IsEOF(); goods.MoveNext()) {
            std::vector<std::string> row;
            for (int32_t c = 0; c < kGoodsColumnCount; ++c) {
                TVariant value;
                ExchangeValue(c, value, goods.GetRecordset(), 0);
                TString text = DisplayText(value);
                row.emplace_back(text.CStr(), text.Length());
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    TWcConnection goods, order, journal;
};

}  // namespace testing_support
