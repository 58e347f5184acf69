#include "app/goods_import.h"

#include <algorithm>
#include <cstring>

#include "app/schema.h"
#include "app/settings_keys.h"
#include "db/exchange.h"
#include "foundation/date_time.h"
#include "foundation/number_text.h"
#include "storage/file.h"
#include "storage/paths.h"

namespace {

constexpr uint32_t kChunk = 64 * 1024;
// A field's text past this is dropped while reading: no row holds that much text, and numbers
// read at most 10,002 characters.
constexpr uint32_t kMaxFieldText = 16 * 1024;

// The import file, a chunk at a time.
class ByteReader {
  public:
    explicit ByteReader(TFile& file) : m_file(file) {}

    // False at the end of the file or on a read failure (then Failed()).
    bool Next(char& byte) {
        if (m_pos == m_chunk.Length() && !Fill()) return false;
        byte = m_chunk.CStr()[m_pos++];
        return true;
    }
    bool Peek(char& byte) {
        if (m_pos == m_chunk.Length() && !Fill()) return false;
        byte = m_chunk.CStr()[m_pos];
        return true;
    }
    bool Failed() const { return m_error != 0; }
    int Error() const { return m_error; }
    bool AtEnd() const { return m_end; }

  private:
    bool Fill() {
        if (m_end) return false;
        m_pos = 0;
        if (m_file.Read(m_chunk, kChunk) == 0) {
            m_error = m_file.GetError();
            m_end = true;
            m_chunk.Free();
            return false;
        }
        return true;
    }

    TFile& m_file;
    TString m_chunk;
    uint32_t m_pos = 0;
    bool m_end = false;
    int m_error = 0;
};

enum class FieldEnd { kSeparator, kRecord, kCut };

class FieldReader {
  public:
    FieldReader(ByteReader& in, char separator, bool lfRecords)
        : m_in(in), m_separator(separator), m_lfRecords(lfRecords) {}

    FieldEnd Read(TString& text) {
        text.Clear();
        char c;
        if (m_separator != '"' && m_in.Peek(c) && c == '"') {
            m_in.Next(c);
            if (!ReadQuoted(text)) return FieldEnd::kCut;
        }
        bool cr = false;
        while (m_in.Next(c)) {
            if (c == m_separator) return FieldEnd::kSeparator;
            if (c == '\0') return FieldEnd::kRecord;
            if (m_lfRecords && c == '\n') return FieldEnd::kRecord;
            if (c == '\r') {
                cr = true;
                continue;
            }
            if (c == '\n' && cr) return FieldEnd::kRecord;
            cr = false;
            Keep(text, c);
        }
        return FieldEnd::kCut;
    }

  private:
    // Up to the closing quote; false when the file ends first.
    bool ReadQuoted(TString& text) {
        char c;
        while (m_in.Next(c)) {
            if (c != '"') {
                Keep(text, c);
                continue;
            }
            char after;
            if (m_in.Peek(after) && after == '"') {
                m_in.Next(after);
                Keep(text, '"');
                continue;
            }
            return true;
        }
        return false;
    }

    static void Keep(TString& text, char c) {
        if (text.Length() < kMaxFieldText) text.Append(&c, 1);
    }

    ByteReader& m_in;
    char m_separator;
    bool m_lfRecords;
};

TVariant Converted(const TString& text, int16_t code) {
    switch (code) {
        case kImportText:
            return TVariant(text);
        case kImportReal:
            return TVariant(TextToReal(text.CStr()));
        case kImportDate:
            return TVariant(static_cast<long>(static_cast<int32_t>(DateTextToSeconds(text))));
        default:
            return TVariant(static_cast<long>(TextToInt(text.CStr())));
    }
}

TVariant EmptyOf(int16_t code) {
    if (code == kImportText) return TVariant("");
    if (code == kImportReal) return TVariant(0.0);
    return TVariant(0L);
}

// Whether the file holds a CR byte anywhere; the position is back at the start afterwards.
bool HoldsCr(TFile& file, int& error) {
    TString chunk;
    bool found = false;
    uint32_t n;
    while (!found && (n = file.Read(chunk, kChunk)) > 0)
        found = std::memchr(chunk.CStr(), '\r', n) != nullptr;
    error = file.GetError();
    file.Seek(0, 0);
    return found;
}

// Cuts the longest texts of the row, all to one length, until the row fits `width`.
bool ShortenToFit(const TTableImage& rows, std::vector<TVariant>& values) {
    int32_t size = rows.EncodedSize(values.data(), static_cast<int32_t>(values.size()));
    if (size < 0) return false;
    uint32_t width = rows.RowWidth();
    if (static_cast<uint32_t>(size) <= width) return true;
    std::vector<std::size_t> texts;
    uint64_t total = 0;
    uint32_t longest = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i].GetType() != kVtText || !values[i].Text()) continue;
        uint32_t n = static_cast<uint32_t>(std::strlen(values[i].Text()));
        texts.push_back(i);
        total += n;
        longest = std::max(longest, n);
    }
    uint64_t excess = static_cast<uint64_t>(size) - width;
    if (excess > total) return false;
    uint64_t budget = total - excess;
    auto kept = [&](uint32_t cap) {
        uint64_t sum = 0;
        for (std::size_t i : texts)
            sum += std::min<uint32_t>(cap, static_cast<uint32_t>(std::strlen(values[i].Text())));
        return sum;
    };
    uint32_t lo = 0, hi = longest;  // the largest cap whose texts fit the budget
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo + 1) / 2;
        if (kept(mid) <= budget) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    for (std::size_t i : texts) {
        if (std::strlen(values[i].Text()) <= lo) continue;
        TString cut;
        cut.Append(values[i].Text(), lo);
        values[i].SetText(cut);
    }
    size = rows.EncodedSize(values.data(), static_cast<int32_t>(values.size()));
    return size >= 0 && static_cast<uint32_t>(size) <= width;
}

int32_t FieldOf(const FieldDescs& descs, const TString& name) {
    for (std::size_t i = 0; i < descs.size(); ++i) {
        if (descs[i] && descs[i]->GetName().Equals(name)) return static_cast<int32_t>(i);
    }
    return -1;
}

}  // namespace

std::vector<ImportColumn> ReadColumnList(const TSettings& list) {
    std::vector<ImportColumn> columns;
    TSettings walk = list;
    if (walk.Count() == 0 || !walk.First()) return columns;
    do {
        ImportColumn column;
        column.field = walk.CurrentKey();
        column.code = static_cast<int16_t>(walk.CurrentValue(kVtShort).RawLong() & 0xFFFF);
        columns.push_back(column);
    } while (walk.Next());
    return columns;
}

uint32_t DateTextToSeconds(const TString& text) {
    TDateTimeParts parts;
    uint32_t number = 0, digits = 0;
    uint32_t length = text.Length();
    for (uint32_t p = 0; p < length; ++p) {
        char c = text.CharAt(p);
        if (c >= '0' && c <= '9') {
            number = number * 10 + static_cast<uint32_t>(c - '0');
            ++digits;
            if (p + 1 == length) {
                if (digits >= 3) {
                    parts.year = static_cast<uint16_t>(number);
                } else {
                    parts.year =
                        static_cast<uint16_t>(number <= 70 ? 2000 + number : 1900 + number);
                }
            }
        } else {
            if (p == 2) parts.day = static_cast<uint16_t>(number);
            if (p == 5) parts.month = static_cast<uint16_t>(number);
            number = 0;
            digits = 0;
        }
    }
    return LocalTimeToSeconds(parts);
}

GoodsImportOutcome ReadGoodsFile(const TString& path, char separator,
                                 const std::vector<ImportColumn>& columns, TTableImage& rows) {
    GoodsImportOutcome outcome;
    TFile file;
    // Only a file that exists, only for reading: a mistyped name never leaves an empty file.
    if (!file.Open(path, platform::kAccessRead, platform::kOpenExisting, platform::kShareRead)) {
        outcome.status = GoodsImportStatus::kFileNotOpened;
        outcome.fileError = file.GetError();
        return outcome;
    }
    int error = 0;
    bool lfRecords = !HoldsCr(file, error);
    if (error) {
        outcome.status = GoodsImportStatus::kFileNotRead;
        outcome.fileError = error;
        return outcome;
    }

    const FieldDescs& descs = rows.Descs();
    std::vector<int32_t> target;
    for (const ImportColumn& column : columns) target.push_back(FieldOf(descs, column.field));
    std::vector<TVariant> empty;
    for (const auto& desc : descs)
        empty.push_back(ConvertedTo(TVariant(), desc ? desc->GetType() : kVtLong));

    ByteReader in(file);
    FieldReader fields(in, separator, lfRecords);
    TString text;
    for (;;) {
        // Each row starts from empty values: nothing of the row before leaks into it.
        std::vector<TVariant> values = empty;
        bool written = false, ended = false;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            int32_t field = target[i];
            if (ended) {
                if (field >= 0)
                    values[field] = ConvertedTo(EmptyOf(columns[i].code), descs[field]->GetType());
                written = true;
                continue;
            }
            FieldEnd end = fields.Read(text);
            if (end == FieldEnd::kCut) break;
            if (columns[i].code != kImportSkip) {
                if (field >= 0)
                    values[field] =
                        ConvertedTo(Converted(text, columns[i].code), descs[field]->GetType());
                written = true;
            }
            ended = end == FieldEnd::kRecord;
        }
        if (in.Failed()) {
            outcome.status = GoodsImportStatus::kFileNotRead;
            outcome.fileError = in.Error();
            return outcome;
        }
        if (!written) break;
        if (rows.RowCount() + static_cast<uint32_t>(outcome.linesNotLoaded) >= kMaxImportRows) {
            outcome.status = GoodsImportStatus::kTooManyRows;
            return outcome;
        }
        if (ShortenToFit(rows, values) &&
            rows.AddRow(values.data(), static_cast<int32_t>(values.size()))) {
            ++outcome.rowsLoaded;
        } else {
            ++outcome.linesNotLoaded;
        }
        if (in.AtEnd()) break;
    }
    return outcome;
}

GoodsImportOutcome CheckGoodsImport(TWcConnection& goods, TWcConnection& order,
                                    TWcConnection& journal,
                                    const std::vector<ImportColumn>& columns,
                                    bool journalMayBeEmptied) {
    GoodsImportOutcome outcome;
    if (order.GetRecordCount() > 0) {
        outcome.status = GoodsImportStatus::kOrderOpen;
        return outcome;
    }
    bool named = std::any_of(columns.begin(), columns.end(), [&](const ImportColumn& c) {
        return goods.GetFieldIndex(c.field) >= 0;
    });
    if (!named) {
        outcome.status = GoodsImportStatus::kNoColumns;
        return outcome;
    }
    outcome.journalRows = journal.GetRecordCount();
    if (outcome.journalRows > 0 && !journalMayBeEmptied)
        outcome.status = GoodsImportStatus::kJournalHasRows;
    return outcome;
}

char ImportSeparator(const TSettings& settings) {
    TString text = settings.Get(kKeyImportSeparator, kVtText).ToText();
    return text.Length() > 0 ? text.CharAt(0) : ',';
}

GoodsImportOutcome ImportGoods(TWcConnection& goods, TWcConnection& order, TWcConnection& journal,
                               TSettings& settings, const std::vector<ImportColumn>& columns,
                               const TString& path, bool journalMayBeEmptied) {
    GoodsImportOutcome outcome =
        CheckGoodsImport(goods, order, journal, columns, journalMayBeEmptied);
    if (outcome.status != GoodsImportStatus::kLoaded) return outcome;
    TRecordset* recordset = goods.GetRecordset();
    if (!recordset) {
        outcome.status = GoodsImportStatus::kStoreFailed;
        return outcome;
    }
    TTableImage rows(recordset->GetFieldDescs());
    GoodsImportOutcome read = ReadGoodsFile(path, ImportSeparator(settings), columns, rows);
    read.journalRows = outcome.journalRows;
    if (read.status != GoodsImportStatus::kLoaded) return read;
    outcome = read;

    // The table's files are closed while the new data file takes the old one's place; the same
    // recordset opens again, so whatever shows it keeps a valid one.
    recordset->Close();
    bool replaced = ReplaceTableFile(TablePath(kGoodsTable), rows) != 0;
    bool reopened = goods.OpenTable(TString(kGoodsTable)) != 0;
    if (!replaced || !reopened) {
        outcome.status = GoodsImportStatus::kStoreFailed;
        return outcome;
    }
    outcome.journalEmptied = journal.ClearTable() != 0;
    if (goods.MoveFirst())
        ExchangeText(kGoodsGroupName, outcome.firstGroup, goods.GetRecordset(), 0);
    settings.Set(kKeyCash, TVariant(0.0));
    settings.Set(kKeySales, TVariant(0.0));
    settings.Set(kKeyDaySales, TVariant(0.0));
    outcome.totalsReset = settings.Save() != 0;
    return outcome;
}
