// A temporary directory with a table store database made from given table definitions, opened
// through a TDatabase on the table store backend.
#pragma once

#include <initializer_list>
#include <memory>
#include <utility>

#include "db/database.h"
#include "db/recordset.h"
#include "storage/catalogue.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

using ::ColumnList;

class StoreTest : public TempDirTest {
  protected:
    // Creates database "D" with the tables and opens it.
    void MakeStore(std::initializer_list<std::pair<const char*, ColumnList>> tables) {
        TableDefList list;
        for (auto& [name, columns] : tables) list.push_back(MakeTableDef(name, columns));
        ASSERT_EQ(CreateDatabase("D", list), 1);
        m_db = std::make_unique<TDatabase>(kBackendTextStore);
        ASSERT_EQ(m_db->Open("D", "", ""), 1);
    }

    // The table's data file, with what the units have committed written into it (a checkpoint:
    // bytes that an insert or a removal moved wait for one).
    std::filesystem::path TableFile(const std::string& table) {
        if (m_db) m_db->Checkpoint();
        return Dir() / "FlashDisk" / "brelmot_db" / (table + ".$tab$");
    }

    // A recordset on the table, owned by the test.
    struct RecordsetDeleter {
        void operator()(TRecordset* r) const { r->Release(); }
    };
    using RecordsetPtr = std::unique_ptr<TRecordset, RecordsetDeleter>;
    RecordsetPtr OpenRecordset(const char* table) {
        RecordsetPtr rs(m_db->CreateRecordset(1));
        EXPECT_EQ(rs->Open(table), 1) << table;
        return rs;
    }

    void TearDown() override {
        m_db.reset();
        TempDirTest::TearDown();
    }

    std::unique_ptr<TDatabase> m_db;
};

}  // namespace testing_support
