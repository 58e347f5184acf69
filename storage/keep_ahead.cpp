#include "storage/keep_ahead.h"

#include "storage/file.h"
#include "storage/paths.h"
#include "storage/row_checksums.h"
#include "storage/table_file.h"
#include "storage/txt_db_api.h"

namespace {

// The present bytes of each item, as ranges of their files.
class Ranges {
  public:
    void Add(const TKeepItem& item) {
        TStoreTable* table = TXT_DB_API::TableOf(item.recordset);
        // With each range of a table, the same rows of its checksum file.
        switch (item.kind) {
            case TKeepItem::kRow:
                if (table && item.row >= 0) {
                    uint32_t width = TXT_DB_API::RowWidth(*table);
                    AddTable(table, static_cast<uint32_t>(item.row) * width, width);
                    AddChecksums(table, static_cast<uint32_t>(item.row), 1);
                }
                break;
            case TKeepItem::kAllRows:
                AddTable(table, 0, UINT32_MAX);
                AddChecksums(table, 0, UINT32_MAX);
                break;
            case TKeepItem::kEnd:
                AddTable(table, UINT32_MAX, 0);
                AddChecksums(table, UINT32_MAX, 0);
                break;
            case TKeepItem::kFile:
                AddFile(item.name);
                break;
            case TKeepItem::kReplaced: {
                TUnit::Range range;
                range.path = TablePath(item.name);
                range.replaced = true;
                m_ranges.push_back(std::move(range));
                // Written over in place with the new rows' checksums.
                AddFile(ChecksumFilePath(item.name));
                break;
            }
        }
    }

    bool Unread() const { return m_unread; }
    const std::vector<TUnit::Range>& Get() const { return m_ranges; }

  private:
    void AddTable(TTableFile* table, uint32_t offset, uint32_t count) {
        if (!table) return;
        TUnit::Range range;
        if (!table->PresentRange(offset, count, range)) {
            m_unread = true;
            return;
        }
        m_ranges.push_back(std::move(range));
    }

    void AddChecksums(TStoreTable* table, uint32_t row, uint32_t rows) {
        if (!table) return;
        switch (table->sums.Track(table->GetLength(), TXT_DB_API::RowWidth(*table))) {
            case TRowChecksums::Tracking::kKept:
                break;
            case TRowChecksums::Tracking::kNotKept:
                return;
            case TRowChecksums::Tracking::kFailed:
                m_unread = true;
                return;
        }
        TUnit::Range range;
        if (!table->sums.PresentRange(row, rows, range)) {
            m_unread = true;
            return;
        }
        m_ranges.push_back(std::move(range));
    }

    // A file saved whole in the unit: all of it, when it is there (one that is not there yet is
    // made by its save, which keeps it then).
    void AddFile(const TString& path) {
        TFile file(path, platform::kAccessRead, platform::kOpenExisting, platform::kShareReadWrite);
        if (!file.IsOpen()) return;
        TUnit::Range range;
        range.path = path;
        range.oldLength = file.GetLength();
        if (range.oldLength > 0 && file.Read(range.kept, range.oldLength) != range.oldLength) {
            m_unread = true;
            return;
        }
        m_ranges.push_back(std::move(range));
    }

    std::vector<TUnit::Range> m_ranges;
    bool m_unread = false;  // a range could not be read
};

}  // namespace

Status KeepAhead(TUnit& unit, const std::vector<TKeepItem>& items) {
    Ranges ranges;
    for (const TKeepItem& item : items) ranges.Add(item);
    if (ranges.Unread()) {
        unit.Fail();
        return Status::kNothingDone;
    }
    return unit.KeepAll(ranges.Get());
}
