// The checksum file of a table, driven through recordsets as the till drives the store: it
// follows every change of the rows, goes back with them when a unit rolls back, is left alone
// where it cannot follow (none yet, or damaged), and a check of a table of many rows, read in
// parts by several threads, finds every row that fails.
#include "storage/row_checksums.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "db/fields.h"
#include "db/operation.h"
#include "foundation/crc32c.h"
#include "tests/support/store_fixture.h"

namespace {

using testing_support::StoreTest;

const testing_support::ColumnList kT1 = {{"k", 3}, {"label", 8}, {"amount", 5}};
constexpr uint32_t kWidth = 54;

class RowChecksumsTest : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        MakeStore({{"[t1]", kT1}});
        rs = OpenRecordset("[t1]");
    }
    void TearDown() override {
        rs.reset();  // before the database
        StoreTest::TearDown();
    }

    void AddRow(int32_t k, const char* label, double amount) {
        ASSERT_EQ(rs->AddNew(), 1);
        rs->GetValue(0)->SetLong(k);
        rs->GetValue(1)->SetText(label);
        rs->GetValue(2)->SetDouble(amount);
        ASSERT_EQ(rs->Update(), 1);
    }

    std::filesystem::path ChecksumFile() {
        if (m_db) m_db->Checkpoint();
        return Dir() / "FlashDisk" / "brelmot_db" / "[t1].crc.$sid$";
    }

    // What the checksum file must hold for the data file as it is: each whole slot's CRC-32C,
    // worked out by the table.
    std::string Expected() {
        const std::string rows = ReadAll(TableFile("[t1]"));
        std::string sums;
        for (std::size_t at = 0; at + kWidth <= rows.size(); at += kWidth) {
            char crc[4];
            PutCrc32c(crc, Crc32cByTable(rows.data() + at, kWidth));
            sums.append(crc, 4);
        }
        return sums;
    }

    RecordsetPtr rs;
};

TEST_F(RowChecksumsTest, EveryChangeOfTheRowsChangesTheirChecksums) {
    const TString buffer;
    struct Step {
        const char* what;
        std::function<void()> change;
        std::size_t rows;
    } steps[] = {
        {"insert into the empty table", [&] { AddRow(20, "twenty", 2); }, 1},
        {"insert in front", [&] { AddRow(10, "ten", 1); }, 2},
        {"insert at the end", [&] { AddRow(40, "forty", 4); }, 3},
        {"insert in the middle", [&] { AddRow(30, "thirty", 3); }, 4},
        // Shorter values: the slot keeps old bytes after them, and its checksum covers them.
        {"overwrite with shorter values",
         [&] {
             ASSERT_EQ(rs->MoveTo(2), 1);
             ASSERT_NE(rs->Fetch(-1), nullptr);
             rs->GetValue(1)->SetText("");
             ASSERT_EQ(rs->Update(), 1);
         },
         4},
        {"delete the first row",
         [&] {
             ASSERT_EQ(rs->MoveFirst(), 1);
             ASSERT_EQ(rs->Delete(), 1);
         },
         3},
        {"delete in the middle",
         [&] {
             ASSERT_EQ(rs->MoveTo(2), 1);
             ASSERT_EQ(rs->Delete(), 1);
         },
         2},
        {"append a row as it is",
         [&] {
             ASSERT_EQ(rs->MoveFirst(), 1);
             ASSERT_NE(rs->Fetch(-1), nullptr);
             rs->GetValue(0)->SetLong(5);
             TString row;
             ASSERT_EQ(rs->SaveRow(row, 0), 1);
             ASSERT_EQ(rs->AppendRows(row), 1);
         },
         3},
        {"clear", [&] { ASSERT_EQ(rs->ClearTable(), 1); }, 0},
        {"insert after the clear", [&] { AddRow(7, "seven", 7); }, 1},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(ReadAll(TableFile("[t1]")).size(), step.rows * kWidth) << step.what;
        EXPECT_EQ(ReadAll(ChecksumFile()), Expected()) << step.what;
        EXPECT_EQ(CheckTableRows("[t1]", kWidth).status, TableRowCheck::Status::kSound)
            << step.what;
    }
}

// Inside a unit the rows and their checksums go together: a unit left without its commit puts
// both back, one that commits keeps both.
TEST_F(RowChecksumsTest, AUnitPutsTheChecksumsBackWithTheRows) {
    for (int32_t k : {10, 20, 30}) AddRow(k, "old", 1);
    const std::string rows = ReadAll(TableFile("[t1]")), sums = ReadAll(ChecksumFile());
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        {
            TOperation unit(m_db.get(), {});
            AddRow(15, "new", 2);
            ASSERT_EQ(rs->MoveTo(3), 1);
            ASSERT_EQ(rs->Delete(), 1);
            ASSERT_EQ(rs->MoveFirst(), 1);
            ASSERT_NE(rs->Fetch(-1), nullptr);
            rs->GetValue(1)->SetText("changed");
            ASSERT_EQ(rs->Update(), 1);
            if (commit) {
                EXPECT_EQ(unit.Commit(), Status::kDone);
            }
        }
        if (commit) {
            EXPECT_NE(ReadAll(TableFile("[t1]")), rows);
        } else {
            EXPECT_EQ(ReadAll(TableFile("[t1]")), rows);
            EXPECT_EQ(ReadAll(ChecksumFile()), sums);
        }
        EXPECT_EQ(ReadAll(ChecksumFile()), Expected());
        ASSERT_EQ(rs->Open("[t1]"), 1);
    }
}

// Where the checksums cannot follow, the store leaves the file as it finds it: a table of a
// store from before (rows, no file) keeps none until a start makes it from its rows; a file that
// no longer holds one checksum per row stays as it is, for the start to report. An empty table
// without one gets it with its first row.
TEST_F(RowChecksumsTest, AChecksumFileThatCannotFollowIsLeftAlone) {
    AddRow(10, "ten", 1);
    AddRow(20, "twenty", 2);
    const std::string two = ReadAll(ChecksumFile());

    std::filesystem::remove(ChecksumFile());
    ASSERT_EQ(rs->Open("[t1]"), 1);
    AddRow(30, "thirty", 3);
    EXPECT_FALSE(std::filesystem::exists(ChecksumFile()));
    EXPECT_EQ(CheckTableRows("[t1]", kWidth).status, TableRowCheck::Status::kNoChecksums);
    ASSERT_EQ(MakeChecksumFile("[t1]", kWidth), Status::kDone);
    EXPECT_EQ(ReadAll(ChecksumFile()), Expected());
    AddRow(40, "forty", 4);
    EXPECT_EQ(ReadAll(ChecksumFile()), Expected());

    WriteAll(ChecksumFile(), two);  // two checksums for four rows
    ASSERT_EQ(rs->Open("[t1]"), 1);
    AddRow(50, "fifty", 5);
    EXPECT_EQ(ReadAll(ChecksumFile()), two);
    TableRowCheck check = CheckTableRows("[t1]", kWidth);
    EXPECT_EQ(check.status, TableRowCheck::Status::kDamaged);
    EXPECT_EQ(check.firstRow, 2u);
    EXPECT_EQ(check.rows, 3u);

    ASSERT_EQ(rs->ClearTable(), 1);  // still not followed: the file is left as it was
    EXPECT_EQ(ReadAll(ChecksumFile()), two);
    std::filesystem::remove(ChecksumFile());
    ASSERT_EQ(rs->Open("[t1]"), 1);
    AddRow(60, "sixty", 6);
    EXPECT_EQ(ReadAll(ChecksumFile()), Expected());
    EXPECT_EQ(ReadAll(ChecksumFile()).size(), 4u);
}

// A table large enough to be read by several threads, each a part of its rows: the checksums
// made in parts are those of each row, and a check finds every failing row whichever part holds
// it, the first of them, and rows cut off at the end.
TEST_F(RowChecksumsTest, ALargeTableIsCheckedBySeveralThreadsAndEveryFailingRowIsCounted) {
    constexpr uint32_t kRows = 240000, kBig = 144;  // 34.6 MB: four parts
    std::string rows(static_cast<std::size_t>(kRows) * kBig, '\0');
    uint32_t seed = 11;
    for (char& b : rows) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<char>(seed >> 16);
    }
    const auto data = Dir() / "FlashDisk" / "brelmot_db" / "[big].$tab$";
    WriteAll(data, rows);
    ASSERT_EQ(MakeChecksumFile("[big]", kBig), Status::kDone);
    const std::string sums = ReadAll(Dir() / "FlashDisk" / "brelmot_db" / "[big].crc.$sid$");
    ASSERT_EQ(sums.size(), kRows * 4u);
    for (uint32_t row : {0u, kRows / 4 - 1, kRows / 4, kRows / 2 + 7, kRows - 1})
        ASSERT_EQ(GetCrc32c(&sums[row * 4u]), Crc32cByTable(&rows[std::size_t{row} * kBig], kBig))
            << row;
    EXPECT_EQ(CheckTableRows("[big]", kBig).status, TableRowCheck::Status::kSound);

    const uint32_t flipped[] = {kRows / 4 - 1, kRows / 4, kRows / 2 + 7, 3 * (kRows / 4) + 1,
                                kRows - 1};
    std::string damaged = rows;
    for (uint32_t row : flipped) damaged[std::size_t{row} * kBig + 100] ^= 0x10;
    WriteAll(data, damaged);
    TableRowCheck check = CheckTableRows("[big]", kBig);
    EXPECT_EQ(check.status, TableRowCheck::Status::kDamaged);
    EXPECT_FALSE(check.checksumFile);
    EXPECT_EQ(check.firstRow, kRows / 4 - 1);
    EXPECT_EQ(check.rows, 5u);

    // Cut inside the last row: it and the four flipped ones before it.
    WriteAll(data, damaged.substr(0, damaged.size() - 10));
    check = CheckTableRows("[big]", kBig);
    EXPECT_EQ(check.firstRow, kRows / 4 - 1);
    EXPECT_EQ(check.rows, 5u);
}

}  // namespace
