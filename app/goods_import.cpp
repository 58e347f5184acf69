#include "app/goods_import.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "app/barcode_index.h"
#include "app/schema.h"
#include "app/settings_keys.h"
#include "db/database.h"
#include "db/exchange.h"
#include "foundation/date_time.h"
#include "foundation/number_text.h"
#include "foundation/system_path.h"
#include "platform/file.h"

namespace {

constexpr uint32_t kChunk = 64 * 1024;
// A field's text past this is dropped while reading: no row holds that much text, and numbers
// read at most 10,002 characters.
constexpr uint32_t kMaxFieldText = 16 * 1024;

// The import file, a chunk at a time.
class ByteReader {
  public:
    explicit ByteReader(platform::File& file) : m_file(file) {}

    // Makes unread bytes available; false at the end of the file or on a read failure.
    bool Ensure() { return m_pos < m_chunk.size() || Fill(); }
    const char* Data() const { return m_chunk.data() + m_pos; }
    uint32_t Available() const { return static_cast<uint32_t>(m_chunk.size()) - m_pos; }
    void Skip(uint32_t n) { m_pos += n; }
    bool Peek(char& byte) {
        if (!Ensure()) return false;
        byte = *Data();
        return true;
    }
    bool Failed() const { return m_error != 0; }
    int Error() const { return m_error; }
    bool AtEnd() const { return m_end; }

  private:
    bool Fill() {
        if (m_end) return false;
        m_pos = 0;
        m_chunk.resize(kChunk);
        uint32_t done = 0;
        m_error = m_file.Read(m_chunk.data(), kChunk, done);
        m_chunk.resize(m_error ? 0 : done);
        if (m_chunk.empty()) {
            m_end = true;
            return false;
        }
        return true;
    }

    platform::File& m_file;
    std::string m_chunk;
    uint32_t m_pos = 0;
    bool m_end = false;
    int m_error = 0;
};

enum class FieldEnd { kSeparator, kRecord, kCut };

// Reads fields by the rules above. Runs of ordinary bytes are taken a chunk at a time.
class FieldReader {
  public:
    FieldReader(ByteReader& in, char separator, bool lfRecords)
        : m_in(in), m_separator(separator), m_lfRecords(lfRecords) {
        for (char c : {separator, '\0', '\r', '\n'})
            m_special[static_cast<unsigned char>(c)] = true;
        m_separators = kOnes * static_cast<unsigned char>(separator);
    }

    FieldEnd Read(std::string& text) {
        text.clear();
        char c;
        if (m_separator != '"' && m_in.Peek(c) && c == '"') {
            m_in.Skip(1);
            if (!ReadQuoted(text)) return FieldEnd::kCut;
        }
        bool cr = false;
        while (m_in.Ensure()) {
            const char* p = m_in.Data();
            uint32_t n = m_in.Available(), i = OrdinaryRun(p, n);
            if (i > 0) {
                Keep(text, p, i);
                cr = false;
            }
            m_in.Skip(i);
            if (i == n) continue;
            c = p[i];
            m_in.Skip(1);
            if (c == m_separator) return FieldEnd::kSeparator;
            if (c == '\0') return FieldEnd::kRecord;
            if (c == '\r') {
                cr = true;  // never text; ends the record when an LF follows
                continue;
            }
            if (m_lfRecords || cr) return FieldEnd::kRecord;
            Keep(text, "\n", 1);
        }
        return FieldEnd::kCut;
    }

  private:
    // One look-up a byte: most bytes of a file are ordinary.
    bool Special(char c) const { return m_special[static_cast<unsigned char>(c)]; }

    static constexpr uint64_t kOnes = 0x0101010101010101ull;
    // The top bit of each zero byte of `word`; bits above the lowest may also be set.
    static uint64_t ZeroBytes(uint64_t word) { return (word - kOnes) & ~word & (kOnes << 7); }
    // How many bytes at the front of p[0, n) are ordinary: eight at a time (the first byte of a
    // file is the lowest of a word), the last few one at a time.
    uint32_t OrdinaryRun(const char* p, uint32_t n) const {
        static_assert(std::endian::native == std::endian::little);
        uint32_t i = 0;
        for (; n - i >= 8; i += 8) {
            uint64_t word;
            std::memcpy(&word, p + i, sizeof word);
            uint64_t special = ZeroBytes(word ^ m_separators) | ZeroBytes(word) |
                               ZeroBytes(word ^ (kOnes * '\r')) | ZeroBytes(word ^ (kOnes * '\n'));
            if (special) return i + static_cast<uint32_t>(std::countr_zero(special)) / 8;
        }
        while (i < n && !Special(p[i])) ++i;
        return i;
    }

    // Up to the closing quote, "" standing for one quote; false when the file ends first.
    bool ReadQuoted(std::string& text) {
        while (m_in.Ensure()) {
            const char* p = m_in.Data();
            uint32_t n = m_in.Available(), i = 0;
            while (i < n && p[i] != '"') ++i;
            Keep(text, p, i);
            m_in.Skip(i);
            if (i == n) continue;
            m_in.Skip(1);
            char after;
            if (!m_in.Peek(after) || after != '"') return true;
            m_in.Skip(1);
            Keep(text, "\"", 1);
        }
        return false;
    }

    static void Keep(std::string& text, const char* bytes, uint32_t n) {
        if (text.size() < kMaxFieldText)
            text.append(bytes, std::min<std::size_t>(n, kMaxFieldText - text.size()));
    }

    ByteReader& m_in;
    char m_separator;
    bool m_lfRecords;
    std::array<bool, 256> m_special{};  // the separator, NUL, CR and LF
    uint64_t m_separators = 0;          // the separator in every byte
};

TVariant Converted(const std::string& field, int16_t code) {
    TString text(field.c_str());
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

// A column's text converted by its code into the field's cell, which keeps the field's type.
// The usual pairs are set in place; others go through the general conversion.
void Store(TVariant& cell, int32_t type, const std::string& text, int16_t code) {
    if (code == kImportText && type == kVtText) {
        cell.SetText(text.c_str());
    } else if (code == kImportReal && type == kVtDouble) {
        cell.SetDouble(TextToReal(text.c_str()));
    } else if (code != kImportText && code != kImportReal && code != kImportDate &&
               type == kVtLong) {
        cell.SetLong(TextToInt(text.c_str()));
    } else {
        cell = ConvertedTo(Converted(text, code), type);
    }
}

// The empty value of the cell's type, in place.
void MakeEmpty(TVariant& cell) {
    switch (cell.GetType()) {
        case kVtText:
            cell.SetText("");
            break;
        case kVtDouble:
            cell.SetDouble(0);
            break;
        case kVtReal8:
            cell.SetReal8(0);
            break;
        case kVtReal4:
            cell.SetReal4(0);
            break;
        case kVtLong:
            cell.SetLong(0L);
            break;
        case kVtShort:
            cell.SetShort(0);
            break;
        case kVtByte:
            cell.SetByte(0);
            break;
        case kVtBool:
            cell.SetBool(0);
            break;
        default:
            cell = ConvertedTo(TVariant(), cell.GetType());
            break;
    }
}

// Whether the file holds a CR byte anywhere; the position is back at the start afterwards.
bool HoldsCr(platform::File& file, int& error) {
    std::string chunk(kChunk, '\0');
    bool found = false;
    uint32_t n = 0;
    while (!found && (error = file.Read(chunk.data(), kChunk, n)) == 0 && n > 0)
        found = std::memchr(chunk.data(), '\r', n) != nullptr;
    uint32_t position = 0;
    file.Seek(0, 0, position);
    return found;
}

// Cuts the longest texts of the row, all to one length, until the row fits `width`.
bool ShortenToFit(const ITableImage& rows, std::vector<TVariant>& values) {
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
                                 const std::vector<ImportColumn>& columns, ITableImage& rows,
                                 std::vector<BarcodeEntry>* barcodes) {
    GoodsImportOutcome outcome;
    platform::File file;
    // Only a file that exists, only for reading: a mistyped name never leaves an empty file.
    if (int error = file.Open(SystemPath(path), platform::kAccessRead, platform::kOpenExisting,
                              platform::kShareRead)) {
        outcome.status = GoodsImportStatus::kFileNotOpened;
        outcome.fileError = error;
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
    std::vector<int32_t> target, type;  // each column's field, and that field's type
    for (const ImportColumn& column : columns) {
        target.push_back(FieldOf(descs, column.field));
        type.push_back(target.back() >= 0 ? descs[target.back()]->GetType() : kVtEmpty);
    }
    std::vector<TVariant> values;
    for (const auto& desc : descs)
        values.push_back(ConvertedTo(TVariant(), desc ? desc->GetType() : kVtLong));
    // The barcode is no field of the table: its text is kept aside with the row's id.
    const int32_t idField = FieldOf(descs, TString("id"));
    std::size_t codeColumn = columns.size();
    for (std::size_t i = 0; barcodes && i < columns.size(); ++i) {
        if (target[i] < 0 && columns[i].code != kImportSkip &&
            columns[i].field.Equals(TString(kBarcodeColumn)))
            codeColumn = i;
    }
    std::string code;

    ByteReader in(file);
    FieldReader fields(in, separator, lfRecords);
    std::string text;
    std::vector<char> stored(descs.size());
    for (;;) {
        std::fill(stored.begin(), stored.end(), 0);
        code.clear();
        bool written = false, ended = false;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            int32_t field = target[i];
            if (ended) {
                if (field >= 0) {
                    values[field] = ConvertedTo(EmptyOf(columns[i].code), type[i]);
                    stored[field] = 1;
                }
                written = true;
                continue;
            }
            FieldEnd end = fields.Read(text);
            if (end == FieldEnd::kCut) break;
            if (i == codeColumn) code = text;
            if (columns[i].code != kImportSkip) {
                if (field >= 0) {
                    Store(values[field], type[i], text, columns[i].code);
                    stored[field] = 1;
                }
                written = true;
            }
            ended = end == FieldEnd::kRecord;
        }
        // Every field this record did not give a value holds its empty value: nothing of the row
        // before leaks into it. Fields that no column names keep the empty values they began with.
        for (int32_t field : target) {
            if (field >= 0 && !stored[field]) MakeEmpty(values[field]);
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
        // Most rows fit as they are; only a row that does not gets its texts shortened.
        const int32_t count = static_cast<int32_t>(values.size());
        if (rows.AddRow(values.data(), count) == Status::kDone ||
            (ShortenToFit(rows, values) && rows.AddRow(values.data(), count) == Status::kDone)) {
            ++outcome.rowsLoaded;
            if (codeColumn < columns.size() && idField >= 0)
                barcodes->push_back({code, values[idField].RawLong()});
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
    TOperation operation(goods.GetDatabase(),
                         {{&goods, kGoodsTable}, {&order, kOrderTable}, {&journal, kJournalTable}});
    GoodsImportOutcome outcome =
        CheckGoodsImport(goods, order, journal, columns, journalMayBeEmptied);
    if (outcome.status != GoodsImportStatus::kLoaded) return outcome;
    std::unique_ptr<ITableImage> rows = operation.NewTableImage(goods);
    if (!rows) {
        outcome.status = GoodsImportStatus::kStoreFailed;
        return outcome;
    }
    std::vector<BarcodeEntry> codes;
    GoodsImportOutcome read =
        ReadGoodsFile(path, ImportSeparator(settings), columns, *rows, &codes);
    read.journalRows = outcome.journalRows;
    if (read.status != GoodsImportStatus::kLoaded) return read;
    // A file without one goods row (not a goods file, cut short) would empty the till.
    if (rows->RowCount() == 0) read.status = GoodsImportStatus::kNoGoods;
    if (read.status != GoodsImportStatus::kLoaded) return read;
    outcome = read;

    // The goods, the journal and the totals go together: the old table keeps a second name until
    // the operation commits. It, the journal and the settings go to the operation's journal
    // together, flushed once.
    const TSettings totalsBefore = settings;
    // The codes of the old goods must not name new ones: an index that is there is written anew
    // (empty without a barcode column); none is made for a list without one.
    TDatabase* database = goods.GetDatabase();
    const bool indexThere = HasBarcodeIndex(database);
    const bool withCodes = std::any_of(columns.begin(), columns.end(), [](const ImportColumn& c) {
        return c.field.Equals(TString(kBarcodeColumn));
    });
    TString indexPath;
    const bool writeIndex = (withCodes || indexThere) && BarcodeIndexPath(database, indexPath);
    operation.KeepReplaced(TString(kGoodsTable));
    operation.KeepAllRows(journal);
    KeepSettingsFile(operation, settings.Path());
    if (writeIndex && indexThere) operation.KeepFile(indexPath);
    bool replaced = operation.KeepAhead() == Status::kDone &&
                    operation.ReplaceTable(goods, kGoodsTable, *rows) == Status::kDone;
    if (replaced && writeIndex)
        replaced = operation.WriteFile(indexPath, BarcodeIndexText(codes)) == Status::kDone;
    settings.Set(kKeyCash, TVariant(0.0));
    settings.Set(kKeySales, TVariant(0.0));
    settings.Set(kKeyDaySales, TVariant(0.0));
    if (!replaced || !journal.ClearTable() || !settings.Save(operation) ||
        operation.Commit() != Status::kDone) {
        // The old table is back on disk, and the cursors count its rows and the journal's again.
        operation.Fail();
        settings = totalsBefore;
        outcome.status = GoodsImportStatus::kStoreFailed;
        return outcome;
    }
    if (goods.MoveFirst())
        ExchangeText(kGoodsGroupName, outcome.firstGroup, goods.GetRecordset(), 0);
    return outcome;
}
