/*
 * Finds the row of a table that holds a key, either by binary search over the first-column keys
 * kept in memory or by a scan of the data file in blocks. MakeKeysCurrent has to succeed before
 * KeySearch, which trusts the keys it is given; ScanSearch needs no such step. Both report the
 * last row compared as well as the row found, and neither accepts a matching row unless all its
 * columns decode.
 */
#include "storage/table_search.h"

#include "dbapi/db_finder.h"
#include "dbapi/value_codec.h"

namespace {

// Rows read at once: whole rows in about 64 KiB, so that a block is read in one call and stays
// in the processor's cache while its rows are compared.
constexpr uint32_t kBlockBytes = 64 * 1024;

// With 54-byte rows a block holds 65536 / 54 = 1213 rows; a row of 64 KiB or more is read alone.
// The width must not be zero.
uint32_t RowsPerBlock(uint32_t width) {
    return width >= kBlockBytes ? 1 : kBlockBytes / width;
}

// The binary search of IDBFinder over the keys in memory, noting the last row it compares.
class KeyFinder : public IDBFinder {
  public:
    KeyFinder(const TRowKeys& keys, const TVariant& key) : m_keys(keys), m_key(key) {}

    int16_t Compare(int32_t index) override {
        last = index;
        TVariant value;
        m_keys.Decode(static_cast<uint32_t>(index), value);
        // A matching row that does not decode whole gives -1, the sign of a value ordered below
        // the key, so the search goes on instead of stopping there.
        if (VariantsMatch(m_key, value)) return m_keys.Whole(static_cast<uint32_t>(index)) ? 0 : -1;
        return OrderAgainstKey(value, m_key);
    }

    int32_t last = -1;

  private:
    const TRowKeys& m_keys;
    const TVariant& m_key;
};

}  // namespace

bool WholeRowDecodes(const FieldDescs& descs, const char* row, uint32_t bytes) {
    return MeasureValuesAt(descs, static_cast<int32_t>(descs.size()), row, bytes) >= 0;
}

bool SearchableColumn(const TVariant& key, int32_t columnType) {
    int32_t keyType = key.GetType();
    // Text is settled first, because the size test below is for fixed-size columns only.
    if (columnType == kVtText) return keyType == kVtText;
    int32_t width = FixedTypeSize(columnType);
    if (width <= 0 || keyType < kVtByte || keyType >= kVtText) return false;
    // The comparison reads 8 bytes of the value for a real key and 4 for any other.
    return width >= (IsRealType(keyType) ? 8 : 4);
}

bool MakeKeysCurrent(TTableFile& table, const FieldDescs& descs, uint32_t width, uint32_t rows,
                     std::vector<char>& block) {
    // Taken before the rows are read, so a change made during the reading leaves the keys stale
    // rather than wrongly current.
    uint64_t changes = table.ChangeCount();
    if (table.keys.CurrentAt(changes)) return table.keys.Count() == rows;
    if (descs.empty() || !descs[0] || !table.keys.Start(descs[0]->GetType())) return false;
    const uint32_t perBlock = RowsPerBlock(width);
    block.resize(static_cast<std::size_t>(perBlock) * width);
    for (uint32_t row = 0; row < rows; row += perBlock) {
        uint32_t n = rows - row < perBlock ? rows - row : perBlock;
        if (table.ReadBlock(row * width, block.data(), n * width) != n * width) {
            table.keys.Drop();
            return false;
        }
        for (uint32_t i = 0; i < n; ++i) {
            const char* row = block.data() + i * width;
            // A row that does not decode whole is added too, which keeps key indices equal to row
            // numbers.
            table.keys.Add(row, WholeRowDecodes(descs, row, width));
        }
    }
    table.keys.Keep(changes);
    return true;
}

SearchOutcome KeySearch(const TRowKeys& keys, const TVariant& key, uint32_t count) {
    KeyFinder finder(keys, key);
    SearchOutcome outcome;
    outcome.found = finder.BinarySearch(count, 0, 0);
    outcome.last = finder.last;
    return outcome;
}

SearchOutcome ScanSearch(TTableFile& table, const FieldDescs& descs, uint32_t width,
                         const TVariant& key, int32_t column, uint32_t start, uint32_t count,
                         std::vector<char>& block) {
    SearchOutcome outcome;
    const int32_t type = descs[static_cast<std::size_t>(column)]->GetType();
    const uint32_t perBlock = RowsPerBlock(width);
    block.resize(static_cast<std::size_t>(perBlock) * width);
    TVariant value;
    for (uint32_t row = start; row < count; row += perBlock) {
        uint32_t n = count - row < perBlock ? count - row : perBlock;
        uint32_t got = table.ReadBlock(row * width, block.data(), n * width);
        for (uint32_t i = 0; i < n; ++i) {
            // Set before the row is examined, so unreadable rows count as compared: a scan that
            // finds nothing ends with count - 1, or -1 if start is not below count.
            outcome.last = static_cast<int32_t>(row + i);
            // A row the file does not hold whole compares as unreadable.
            if ((i + 1) * width > got) continue;
            const char* data = block.data() + i * width;
            int32_t offset = MeasureValuesAt(descs, column, data, width);
            uint32_t used = 0;
            if (offset < 0 || !PeekValueAt(value, data + offset,
                                           width - static_cast<uint32_t>(offset), type, used))
                continue;
            // The whole row is measured only once its key matches, which spares that work for the
            // other rows.
            if (VariantsMatch(key, value) && WholeRowDecodes(descs, data, width)) {
                outcome.found = outcome.last;
                return outcome;
            }
        }
    }
    return outcome;
}
