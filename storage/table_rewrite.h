// Writing a whole table at once, for a load that replaces every row of a table. The rows go to a
// new file beside the table's data file, which is flushed and renamed over the data file, so a
// crash or a full disk in the middle leaves the old table whole. The rows are ordered exactly as
// inserting them one by one (TXT_DB_API's insert at the key place) would order them, so the file
// holds the same bytes as such a row-by-row load.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dbapi/database_api.h"
#include "dbapi/table_image.h"
#include "foundation/tvariant.h"
#include "storage/row_checksums.h"
#include "storage/unit.h"

// Rows of one table in memory, each encoded and padded to the row width (18 bytes per column).
class TTableImage : public ITableImage {
  public:
    explicit TTableImage(const FieldDescs& descs);

    // Appends one row of values, one per column, each converted to its column's type. 0 (nothing
    // added) when the encoded row does not fit the row width or a value cannot be encoded.
    Status AddRow(const TVariant* values, int32_t count) override;
    // The bytes the values would take, encoded; -1 when they cannot be encoded.
    int32_t EncodedSize(const TVariant* values, int32_t count) const override;
    uint32_t RowCount() const override { return static_cast<uint32_t>(m_keys.size()); }
    uint32_t RowWidth() const override { return m_width; }
    const FieldDescs& Descs() const override { return m_descs; }

    // Row indices in the order that inserting the rows one by one into an empty table gives:
    // ascending by the first column; a row whose key matches one already there goes right after
    // the row that the store's binary search meets.
    std::vector<uint32_t> InsertionOrder() const;
    // The data file's bytes: the rows in insertion order.
    std::string FileBytes() const;
    // The RowWidth() bytes of a row, by the order of adding.
    const char* RowBytes(uint32_t row) const;

  private:
    static constexpr uint32_t kBlockRows = 128;
    // Encodes one row into `row` (RowWidth() zero bytes); false when it does not fit the row
    // width or a value cannot be encoded.
    bool Encode(const TVariant* values, char* row);

    FieldDescs m_descs;
    std::vector<int32_t> m_types;  // each column's, -1 for a missing descriptor
    uint32_t m_width;
    // The rows in the order added, kBlockRows to a block, so that growing copies nothing.
    std::vector<std::string> m_blocks;
    std::vector<TVariant> m_keys;  // each row's first column as the store decodes it
};

// Writes the image as the data file `path`: to a new file "<path>.new-" and six letters first
// (never an existing file or a link; one a crashed load left is removed), flushed, then renamed
// over `path` and the directory flushed. kDone on success; on failure the data file is as it was
// and the new file is gone. In a unit of work (`unit`, storage/unit.h) the new file takes the
// table's place at the unit's commit (TUnit::Replace), the unit's reads of the table read it until
// then, and a failure fails the unit. With `sums` (in a unit) the table's checksum file becomes the
// new rows' checksums in the same unit. The caller has the table closed while it runs.
Status ReplaceTableFile(const TString& path, const TTableImage& image, TUnit* unit,
                        TRowChecksums* sums = nullptr);
// What a crash can leave of a replacement of `path` once no journal is left to play back: the new
// file of a load that had not taken the data file's place, the old data file's second name of a
// unit that had committed.
void RemoveReplaceLeftovers(const TString& path);
