// The till's files as a test sees them: a small store (the three tables with a dozen goods, a
// few order lines and journal rows) and a settings file, kept byte for byte so that a test can
// put them back before every try; and what the till would read from them -- every row of every
// table decoded, and every setting -- for comparing one state with another.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/damage_check.h"
#include "app/schema.h"
#include "app/settings.h"
#include "app/settings_keys.h"
#include "db/cursor.h"
#include "db/database.h"
#include "db/exchange.h"
#include "db/fields.h"

namespace testing_support {

// What the till reads: rows decoded value by value (reals to the last bit), and the settings.
struct TillSnapshot {
    bool opened = false;  // the database and all three tables opened
    std::map<std::string, std::vector<std::vector<std::string>>> tables;
    std::vector<std::string> settings;  // "key=value" in file order
    // The till's side files beside the tables, by name; an empty one is as none (what a rolled
    // back unit leaves of a side file that it made).
    std::map<std::string, std::string> sideFiles;
    // What a start would find failing its checksum (CheckTillFiles): each table's file with its
    // first failing row and how many, and the settings file.
    std::vector<std::string> damage;

    bool operator==(const TillSnapshot&) const = default;
};

inline std::string ValueText(const TVariant& value) {
    if (IsRealType(value.GetType())) {
        char text[64];
        std::snprintf(text, sizeof text, "%a", value.RawDouble());
        return text;
    }
    return value.ToText().CStr();
}

// Reads everything through a database of its own, as a new start of the till would (so a journal
// left behind is played back first).
inline TillSnapshot ReadTill() {
    TillSnapshot state;
    TWcConnection goods;
    state.opened = goods.Connect(kBackendTextStore, kDatabaseName, nullptr, "", "") == 1;
    for (const char* table : {kGoodsTable, kOrderTable, kJournalTable}) {
        TWcConnection cursor;
        cursor.Attach(goods.GetDatabase());
        if (!cursor.OpenTable(table)) {
            state.opened = false;
            continue;
        }
        auto& rows = state.tables[table];
        for (int32_t row = 1; row <= cursor.GetRecordCount(); ++row) {
            std::vector<std::string> values;
            if (cursor.MoveTo(row) != 1) {
                values.push_back("<unreadable>");
            } else {
                TFields* fields = cursor.GetRecordset()->GetFields();
                for (int32_t c = 0; fields && c < fields->GetCount(); ++c)
                    values.push_back(ValueText(*fields->GetValue(c)));
            }
            rows.push_back(values);
        }
        cursor.CloseTable();
    }
    const std::filesystem::path store = std::filesystem::path("FlashDisk") / "brelmot_db";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(store, error)) {
        const std::string name = entry.path().filename();
        if (name.size() > 6 && name.compare(name.size() - 6, 6, ".$sid$") == 0) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
            if (!bytes.empty()) state.sideFiles[name] = bytes;
        }
    }
    TSettings settings;
    if (OpenSettings(kSettingsName, settings)) {
        for (bool more = settings.First() && settings.Count() > 0; more; more = settings.Next()) {
            state.settings.push_back(std::string(settings.CurrentKey().CStr()) + "=" +
                                     settings.CurrentValue(kVtText).ToText().CStr());
        }
    }
    if (std::unique_ptr<STORE_API> store = NewStoreApi(kBuildBackend)) {
        TillDamage damage = CheckTillFiles(*store);
        for (const RowDamage& rows : damage.rows)
            state.damage.push_back(rows.file + " from row " + std::to_string(rows.firstRow) + ", " +
                                   std::to_string(rows.rows) + " rows");
        if (IsDamage(damage.settings)) state.damage.push_back(damage.settingsFile);
    }
    return state;
}

// The files of the store directory and the settings directory, byte for byte.
class TillFiles {
  public:
    explicit TillFiles(std::filesystem::path root) : m_root(std::move(root)) {}

    std::filesystem::path Store() const { return m_root / "FlashDisk" / "brelmot_db"; }
    std::filesystem::path Settings() const { return m_root / "settings"; }
    std::filesystem::path SettingsFile() const { return Settings() / "Kolvaro.$$$"; }
    std::filesystem::path Journal() const { return Store() / "Dorvine.$jnl$"; }

    // Makes the store and the settings that every try starts from, and keeps their bytes.
    void Make(int32_t goodsRows = 12) {
        EnsureSchema();
        TWcConnection goods, order, journal;
        goods.Connect(kBackendTextStore, kDatabaseName, kGoodsTable, "", "");
        goods.OpenTable();
        for (int32_t i = 1; i <= goodsRows; ++i) {
            goods.AddNew();
            IRecordset* rs = goods.GetRecordset();
            int32_t id = 10 * i, stock = 20 + i, sold = i;
            double price = 1.25 * i;
            TString group(i <= 6 ? "Drinks" : "Bread"), name(("Item " + std::to_string(i)).c_str());
            TString level("piece");
            ExchangeLong(kGoodsId, id, rs, 1);
            ExchangeText(kGoodsGroupName, group, rs, 1);
            for (int k = 1; k <= 3; ++k) {
                ExchangeText(GoodsPriceName(k), level, rs, 1);
                ExchangeDouble(GoodsPrice(k), price, rs, 1);
                ExchangeLong(GoodsCount(k), stock, rs, 1);
                ExchangeLong(GoodsSold(k), sold, rs, 1);
            }
            ExchangeText(kGoodsDescription, name, rs, 1);
            goods.Update();
        }
        order.Attach(goods.GetDatabase());
        order.OpenTable(kOrderTable);
        for (int32_t uid = 1; uid <= 3; ++uid) AddOrderLine(order, 10 * uid, uid);
        journal.Attach(goods.GetDatabase());
        journal.OpenTable(kJournalTable);
        for (int32_t i = 1; i <= 4; ++i) AddJournalRow(journal, 1131364800 + i, 10 * i, 2.5 * i);
        journal.CloseTable();
        order.CloseTable();
        goods.Disconnect();
        std::filesystem::create_directories(Settings());
        Write(SettingsFile(),
              "DB=Kolvaro\r\nSUMM=100.00\r\nSUMM_REL=250.50\r\nSUMM_DAY=20.00\r\n"
              "IMPORT_CHR=,\r\nDT_SUMM_DAY=1131364800\r\nMIN_COUNT=2\r\n");
        // Saved once as the till saves it, so that its checksum lies beside it.
        TSettings settings;
        OpenSettings(kSettingsName, settings);
        settings.Save();
        Keep();
    }

    // Keeps the bytes of both directories as they are now for Restore: a test that starts from
    // another state changes what Make made, then keeps that.
    void Keep() {
        m_files.clear();
        for (const auto& dir : {Store(), Settings()}) {
            for (const auto& entry : std::filesystem::directory_iterator(dir))
                m_files[entry.path()] = Read(entry.path());
        }
    }

    // Back to the bytes that Make kept; nothing else is left in either directory.
    void Restore() const {
        for (const auto& dir : {Store(), Settings()}) {
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir);
        }
        for (const auto& [path, bytes] : m_files) Write(path, bytes);
    }

    // Names in the two directories that Make did not make (a journal, a temporary file); the
    // till's side files are part of what it reads (TillSnapshot), not strays.
    std::vector<std::string> Strays() const {
        std::vector<std::string> strays;
        for (const auto& dir : {Store(), Settings()}) {
            for (const auto& entry : std::filesystem::directory_iterator(dir)) {
                const std::string name = entry.path().filename();
                if (name.size() > 6 && name.compare(name.size() - 6, 6, ".$sid$") == 0) continue;
                if (!m_files.count(entry.path())) strays.push_back(name);
            }
        }
        return strays;
    }

    const std::map<std::filesystem::path, std::string>& Files() const { return m_files; }

    static void AddOrderLine(TWcConnection& order, int32_t id, int32_t uid) {
        order.AddNew();
        IRecordset* rs = order.GetRecordset();
        int32_t level = 1, count = uid;
        double price = 1.25 * id / 10;
        TString text(("Item " + std::to_string(id / 10) + " x" + std::to_string(uid)).c_str());
        ExchangeLong(kOrderId, id, rs, 1);
        ExchangeText(kOrderText, text, rs, 1);
        ExchangeLong(kOrderLevel, level, rs, 1);
        ExchangeDouble(kOrderPrice, price, rs, 1);
        ExchangeLong(kOrderCount, count, rs, 1);
        ExchangeLong(kOrderUid, uid, rs, 1);
        order.Update();
    }

    static int AddJournalRow(TWcConnection& journal, int32_t time, int32_t id, double amount) {
        journal.AddNew();
        IRecordset* rs = journal.GetRecordset();
        int32_t level = 1, count = 1, in = 1;
        TString name(("Item " + std::to_string(id / 10)).c_str());
        ExchangeLong(kJournalTime, time, rs, 1);
        ExchangeLong(kJournalId, id, rs, 1);
        ExchangeText(kJournalName, name, rs, 1);
        ExchangeLong(kJournalLevel, level, rs, 1);
        ExchangeDouble(kJournalPrice, amount, rs, 1);
        ExchangeLong(kJournalCount, count, rs, 1);
        ExchangeLong(kJournalUid, in, rs, 1);
        return journal.Update();
    }

    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Writes over the file and then cuts it to size: emptying it first would make the file
    // system flush it to the disk at close, which thousands of tries wait for.
    static void Write(const std::filesystem::path& path, const std::string& bytes) {
        {
            std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
            if (!out) out.open(path, std::ios::binary | std::ios::out);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        std::filesystem::resize_file(path, bytes.size());
    }

  private:
    std::filesystem::path m_root;
    std::map<std::filesystem::path, std::string> m_files;
};

}  // namespace testing_support
