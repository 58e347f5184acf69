// The till's own store in a fresh temporary directory, for the benchmarks: the directory is the
// current directory and the program's directory while it lives (so the store and the settings land
// there), and it goes with everything in it. Large tables are written straight into their data
// files, byte for byte as row-by-row insertion would leave them, so that setting up 100 000 rows
// does not take the time of 100 000 journalled inserts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_rows.h"
#include "db/cursor.h"

class BenchDir {
  public:
    // kEnter: the till's directory, entered as above. kApart: a directory of its own that is not
    // entered (for SQLite beside a till, which names its file by its whole path).
    enum Use { kEnter, kApart };
    explicit BenchDir(Use use = kEnter);
    ~BenchDir();
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;

    const std::filesystem::path& Path() const { return m_dir; }

  private:
    std::filesystem::path m_dir, m_previous;
    bool m_entered;
};

// Makes the till's database with its three empty tables in the current directory.
void MakeTillDatabase();
// The whole till in the current directory as a first start at `now` leaves it (the settings
// declared, the money totals 0), with the goods and the journal written into their tables and,
// as the start makes them, the rows' checksums (`checksums` false: none yet, a store from before).
void MakeFullTill(const std::vector<GoodsItem>& goods, const std::vector<JournalEntry>& journal,
                  uint32_t now, bool checksums = true);
// Makes the checksum files of the till's tables as a start does; the milliseconds it took.
double MakeTillChecksums();
// Writes the rows as the whole data file of the table (the database must exist; its tables closed).
void WriteGoodsFile(const std::vector<GoodsItem>& items);
void WriteJournalFile(const std::vector<JournalEntry>& entries);

// Inserts one goods row through the cursor (AddNew, every column, Update).
bool StoreInsertGoods(TWcConnection& goods, const GoodsItem& item);
// Reads every column of the cursor's current row with the exchange of its type.
bool StoreReadGoods(TWcConnection& goods, GoodsItem& out);
// A cursor on the goods table of the till's database.
void OpenGoods(TWcConnection& goods);
