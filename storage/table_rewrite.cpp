#include "storage/table_rewrite.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "dbapi/db_finder.h"
#include "dbapi/value_codec.h"
#include "foundation/crc32c.h"
#include "platform/files.h"
#include "storage/file.h"
#include "storage/rollback_journal.h"
#include "storage/unit.h"

namespace {

// The row width of the table store: 18 bytes per column.
uint32_t WidthOf(const FieldDescs& descs) {
    return 18u * static_cast<uint16_t>(descs.size());
}

// Replays the store's insert of each row into a growing table held as row indices. It runs the
// store's own binary search with the store's comparison, so ties land where the store puts them.
class InsertionReplay : public IDBFinder {
  public:
    explicit InsertionReplay(const std::vector<TVariant>& keys) : m_keys(keys) {}

    std::vector<uint32_t> Run() {
        std::vector<uint32_t> order;
        order.reserve(m_keys.size());
        m_order = &order;
        for (uint32_t row = 0; row < m_keys.size(); ++row) {
            m_searchKey = &m_keys[row];
            m_keyColumn = 0;
            m_found = 1;
            uint32_t count = static_cast<uint32_t>(order.size());
            if (count > 0) BinarySearch(count, 0, 0);
            if (m_found >= 0 && static_cast<uint32_t>(m_found) < count) {
                order.insert(order.begin() + m_found, row);
            } else {
                order.push_back(row);
            }
        }
        m_searchKey = nullptr;
        return order;
    }

    int16_t Compare(int32_t index) override {
        const TVariant& value = m_keys[(*m_order)[static_cast<std::size_t>(index)]];
        m_found = index + 1;
        if (VariantsMatch(*m_searchKey, value)) return 0;
        int16_t order = OrderAgainstKey(value, *m_searchKey);
        if (order > 0) m_found = index;
        return order;
    }

  private:
    const std::vector<TVariant>& m_keys;
    std::vector<uint32_t>* m_order = nullptr;
    int32_t m_found = -1;
};

}  // namespace

TTableImage::TTableImage(const FieldDescs& descs)
    : m_descs(CopyDescs(descs)), m_width(WidthOf(descs)) {
    for (const auto& desc : m_descs) m_types.push_back(desc ? desc->GetType() : -1);
}

int32_t TTableImage::EncodedSize(const TVariant* values, int32_t count) const {
    if (!values || count < static_cast<int32_t>(m_descs.size())) return -1;
    uint64_t size = 0;
    for (std::size_t i = 0; i < m_descs.size(); ++i) {
        int32_t type = m_descs[i] ? m_descs[i]->GetType() : -1;
        if (type < kVtByte || type > kVtText) return -1;
        // A value of another type is converted on encoding; measure that the long way.
        if (values[i].GetType() != type) {
            TString row;
            if (!EncodeRow(m_descs, static_cast<int32_t>(m_descs.size()), values, count, row))
                return -1;
            return static_cast<int32_t>(row.Length());
        }
        const char* text = values[i].Text();
        size += type == kVtText ? (text ? std::strlen(text) : 0) + 1 : FixedTypeSize(type);
    }
    return size > INT32_MAX ? -1 : static_cast<int32_t>(size);
}

bool TTableImage::Encode(const TVariant* values, char* row) {
    uint32_t used = 0;
    for (std::size_t i = 0; i < m_types.size(); ++i) {
        int32_t count = EncodeValueAt(row + used, m_width - used, values[i], m_types[i]);
        if (count < 0) return false;
        used += static_cast<uint32_t>(count);
    }
    return true;
}

Status TTableImage::AddRow(const TVariant* values, int32_t count) {
    if (m_descs.empty() || !m_descs[0] || !values || count < static_cast<int32_t>(m_descs.size()))
        return Status::kNothingDone;
    // Encoded straight into the block; the bytes past the values stay zero.
    bool newBlock = m_keys.size() % kBlockRows == 0;
    if (newBlock) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(static_cast<std::size_t>(kBlockRows) * m_width);
    }
    std::string& block = m_blocks.back();
    const std::size_t start = block.size();
    block.resize(start + m_width);
    char* row = block.data() + start;
    TVariant key;
    uint32_t used = 0;
    if (!Encode(values, row) || !PeekValueAt(key, row, m_width, m_descs[0]->GetType(), used)) {
        block.resize(start);
        if (newBlock) m_blocks.pop_back();
        return Status::kNothingDone;
    }
    m_keys.push_back(std::move(key));
    return Status::kDone;
}

std::vector<uint32_t> TTableImage::InsertionOrder() const {
    std::vector<uint32_t> order(m_keys.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    if (m_keys.empty()) return order;
    // Keys that are neither texts nor reals match and order by their first 32 bits, unsigned.
    // When no two are equal, every insert lands at the sorted place, so a sort gives the order.
    int32_t type = m_keys[0].GetType();
    if (type != kVtText && !IsRealType(type)) {
        // The rows sorted by their keys' bits, a byte a pass: four passes over the rows in
        // place of a comparison sort's dozen and more.
        std::vector<uint32_t> bits(m_keys.size()), spare(order.size());
        for (std::size_t i = 0; i < bits.size(); ++i)
            bits[i] = static_cast<uint32_t>(m_keys[i].RawLong());
        for (int shift = 0; shift < 32; shift += 8) {
            std::array<uint32_t, 257> start{};
            for (uint32_t row : order) ++start[((bits[row] >> shift) & 0xFF) + 1];
            for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
            for (uint32_t row : order) spare[start[(bits[row] >> shift) & 0xFF]++] = row;
            order.swap(spare);
        }
        bool distinct = true;
        for (std::size_t i = 1; i < order.size() && distinct; ++i)
            distinct = bits[order[i - 1]] != bits[order[i]];
        if (distinct) return order;
    }
    return InsertionReplay(m_keys).Run();
}

const char* TTableImage::RowBytes(uint32_t row) const {
    return m_blocks[row / kBlockRows].data() + static_cast<std::size_t>(row % kBlockRows) * m_width;
}

std::string TTableImage::FileBytes() const {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(RowCount()) * m_width);
    for (uint32_t row : InsertionOrder()) bytes.append(RowBytes(row), m_width);
    return bytes;
}

void RemoveReplaceLeftovers(const TString& path) {
    TString leftover = path;
    leftover.Append(".new");
    RemoveLeftovers(leftover);
    RemoveLeftovers(KeptFilePrefix(path));
}

Status ReplaceTableFile(const TString& path, const TTableImage& image, TUnit* unit,
                        TRowChecksums* sums) {
    constexpr uint32_t kWriteChunk = 64 * 1024;
    uint64_t size = static_cast<uint64_t>(image.RowCount()) * image.RowWidth();
    if (size > UINT32_MAX - 1) return Status::kNothingDone;

    // A new file of a name of its own (never an existing file or a link); what a crashed load
    // left goes first.
    TString prefix = path;
    prefix.Append(".new");
    RemoveLeftovers(prefix);
    prefix.Append("-");
    TFile out;
    if (!out.CreateUnique(prefix)) return Status::kNothingDone;
    TString temporary = out.GetName();
    TString chunk;
    chunk.Reserve(kWriteChunk + image.RowWidth() + 1);
    bool written = true;
    auto flush = [&] {
        written = written && out.Write(chunk, chunk.Length()) == chunk.Length();
        chunk.Clear();
    };
    // The rows' checksums in the same order, for the checksum file.
    std::string checksums;
    if (sums) checksums.resize(static_cast<std::size_t>(image.RowCount()) * 4);
    std::size_t next = 0;
    for (uint32_t row : image.InsertionOrder()) {
        chunk.Append(image.RowBytes(row), image.RowWidth());
        if (sums) {
            PutCrc32c(&checksums[next], RowChecksum(image.RowBytes(row), image.RowWidth()));
            next += 4;
        }
        if (chunk.Length() >= kWriteChunk) flush();
    }
    if (chunk.Length() > 0) flush();
    written = written && out.Sync();
    out.Close();
    // Inside a unit of work the new file takes the table's place at the commit, when the log
    // says so; its name must be on disk before then.
    if (unit) {
        if (!written || platform::SyncDirectoryOf(SystemPath(temporary)) != 0 ||
            unit->Replace(path, temporary) != Status::kDone) {
            RemoveFile(temporary);
            unit->Fail();
            return Status::kNothingDone;
        }
        if (sums && !sums->ReplaceAll(checksums)) {
            unit->Fail();
            return Status::kNothingDone;
        }
        return Status::kDone;
    }
    if (!written || platform::RenameFile(SystemPath(temporary), SystemPath(path)) != 0) {
        RemoveFile(temporary);
        return Status::kNothingDone;
    }
    // The rename is the replacement; a directory that fails to flush leaves a replaced table an
    // outage could undo.
    platform::SyncDirectoryOf(SystemPath(path));
    return Status::kDone;
}
