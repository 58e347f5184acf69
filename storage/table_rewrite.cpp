#include "storage/table_rewrite.h"

#include <algorithm>

#include "platform/files.h"
#include "storage/db_finder.h"
#include "storage/file.h"
#include "storage/value_codec.h"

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
    : m_descs(CopyDescs(descs)), m_width(WidthOf(descs)) {}

int32_t TTableImage::EncodedSize(const TVariant* values, int32_t count) const {
    TString row;
    if (!EncodeRow(m_descs, static_cast<int32_t>(m_descs.size()), values, count, row)) return -1;
    return static_cast<int32_t>(row.Length());
}

int TTableImage::AddRow(const TVariant* values, int32_t count) {
    if (m_descs.empty() || !m_descs[0]) return 0;
    TString row;
    if (!EncodeRow(m_descs, static_cast<int32_t>(m_descs.size()), values, count, row)) return 0;
    if (row.Length() > m_width) return 0;
    TVariant key;
    uint32_t used = 0;
    if (!PeekValue(key, row, m_descs[0]->GetType(), used)) return 0;
    row.SetLength(m_width);  // the bytes past the values are zero
    m_rows.append(row.CStr(), m_width);
    m_keys.push_back(key);
    return 1;
}

std::vector<uint32_t> TTableImage::InsertionOrder() const {
    std::vector<uint32_t> order(m_keys.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    if (m_keys.empty()) return order;
    // Keys that are neither texts nor reals match and order by their first 32 bits, unsigned.
    // When no two are equal, every insert lands at the sorted place, so a sort gives the order.
    int32_t type = m_keys[0].GetType();
    if (type != kVtText && !IsRealType(type)) {
        auto bits = [this](uint32_t row) { return static_cast<uint32_t>(m_keys[row].RawLong()); };
        std::sort(order.begin(), order.end(),
                  [&](uint32_t a, uint32_t b) { return bits(a) < bits(b); });
        bool distinct = true;
        for (std::size_t i = 1; i < order.size() && distinct; ++i)
            distinct = bits(order[i - 1]) != bits(order[i]);
        if (distinct) return order;
    }
    return InsertionReplay(m_keys).Run();
}

std::string TTableImage::FileBytes() const {
    std::string bytes;
    bytes.reserve(m_rows.size());
    for (uint32_t row : InsertionOrder())
        bytes.append(m_rows, static_cast<std::size_t>(row) * m_width, m_width);
    return bytes;
}

int ReplaceTableFile(const TString& path, const TTableImage& image) {
    std::string bytes = image.FileBytes();
    if (bytes.size() > UINT32_MAX - 1) return 0;
    TString buffer;
    buffer.Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
    bytes.clear();
    bytes.shrink_to_fit();

    TString temporary = path;
    temporary.Append(".new");
    TFile out;
    if (!out.Open(temporary, platform::kAccessReadWrite, platform::kCreateAlways,
                  platform::kShareNone))
        return 0;
    bool written = buffer.Length() == 0 || out.Write(buffer, buffer.Length()) == buffer.Length();
    written = written && out.Sync();
    out.Close();
    if (!written || platform::ReplaceFile(SystemPath(temporary), SystemPath(path)) != 0) {
        RemoveFile(temporary);
        return 0;
    }
    return 1;
}
