/*
 * Turns units of work into checksummed log records and reads a log file's bytes back into units.
 * EncodeLogRecord and ParseRecord mirror each other field by field, so a change to the layout on
 * one side has to be made on the other too. ReadLogBytes picks the header slot that counts, takes
 * records from the fixed start while their numbers run on, then searches the rest to tell an
 * unfinished end from damage in the middle. Everything works on memory; the caller does the file's
 * reads, writes and flushes.
 */
#include "storage/store_log.h"

#include <cstring>

#include "storage/crc32.h"
#include "storage/store_names.h"

namespace {

constexpr char kMagic[4] = {'K', 'L', 'G', '1'};
constexpr char kHeaderMagic[4] = {'K', 'L', 'H', '1'};
constexpr uint32_t kHeadSize = 16;  // magic, length, sequence
constexpr uint32_t kCrcSize = 4;

void Put(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The step through unsigned char matters where char is signed: a byte 0x80 would otherwise widen
// with its upper bits set and spoil the bytes above it.
uint64_t Get(const char* p, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return value;
}

// The length field has two bytes, so a longer name is refused rather than cut. On false nothing of
// the name has been added, but the caller's entry is already begun and its record has to be
// dropped.
bool PutName(std::string& out, const TString& path, bool kept) {
    TString name;
    if (!StoreNameOf(path, kept, name) || name.Length() > 0xFFFF) return false;
    Put(out, name.Length(), 2);
    out.append(name.CStr(), name.Length());
    return true;
}

// Reads the entries of one record's body; false when they do not add up to it.
class EntryReader {
  public:
    EntryReader(const char* p, uint32_t n) : m_p(p), m_n(n) {}

    bool Done() const { return m_at == m_n; }
    // The bytes are handed out as a pointer into the record, valid while its buffer is. m_at stays
    // at or below m_n, so the subtraction cannot wrap, while m_at + count could: with 10 bytes
    // left, a count of 0xFFFFFFFF is refused.
    bool Take(uint32_t count, const char*& out) {
        if (m_n - m_at < count) return false;
        out = m_p + m_at;
        m_at += count;
        return true;
    }
    bool Number(int bytes, uint64_t& value) {
        const char* p = nullptr;
        if (!Take(static_cast<uint32_t>(bytes), p)) return false;
        value = Get(p, bytes);
        return true;
    }
    bool Name(std::string& name) {
        uint64_t n = 0;
        const char* p = nullptr;
        if (!Number(2, n) || !Take(static_cast<uint32_t>(n), p)) return false;
        name.assign(p, n);
        return true;
    }

  private:
    const char* m_p;
    uint32_t m_n;
    uint32_t m_at = 0;
};

enum class Parsed { kWhole, kBroken, kForeign };

// One record at `at`: its entries when it is whole and its check passes.
Parsed ParseRecord(const std::string& bytes, uint32_t at, uint32_t& length, uint64_t& sequence,
                   std::vector<LogEntry>& entries, std::string& foreign) {
    // `at` must not lie past the end, or this wraps to a huge count.
    const uint32_t left = static_cast<uint32_t>(bytes.size()) - at;
    if (left < kHeadSize + kCrcSize || std::memcmp(bytes.data() + at, kMagic, 4) != 0)
        return Parsed::kBroken;
    const char* p = bytes.data() + at;
    length = static_cast<uint32_t>(Get(p + 4, 4));
    // The length is still unproven here, so it is held within the buffer before the checksum runs
    // over it. The smallest record is 20 bytes: a head and a check with no entries.
    if (length < kHeadSize + kCrcSize || length > left) return Parsed::kBroken;
    if (Crc32(p, length - kCrcSize) != static_cast<uint32_t>(Get(p + length - kCrcSize, 4)))
        return Parsed::kBroken;
    sequence = Get(p + 8, 8);
    entries.clear();
    EntryReader in(p + kHeadSize, length - kHeadSize - kCrcSize);
    while (!in.Done()) {
        LogEntry entry;
        const char* kind = nullptr;
        std::string name;
        if (!in.Take(1, kind) || !in.Name(name)) return Parsed::kBroken;
        entry.kind = static_cast<LogEntry::Kind>(*kind);
        if (!StorePathOf(name, false, entry.path)) {
            foreign = name;
            return Parsed::kForeign;
        }
        uint64_t offset = 0, count = 0;
        const char* data = nullptr;
        switch (entry.kind) {
            case LogEntry::Kind::kWrite:
            case LogEntry::Kind::kInsert:
                if (!in.Number(4, offset) || !in.Number(4, count) ||
                    !in.Take(static_cast<uint32_t>(count), data))
                    return Parsed::kBroken;
                entry.bytes.assign(data, count);
                break;
            case LogEntry::Kind::kRemove:
                if (!in.Number(4, offset) || !in.Number(4, count)) return Parsed::kBroken;
                entry.count = static_cast<uint32_t>(count);
                break;
            case LogEntry::Kind::kLength:
                if (!in.Number(4, offset)) return Parsed::kBroken;
                break;
            case LogEntry::Kind::kWhole:
                if (!in.Number(4, count) || !in.Take(static_cast<uint32_t>(count), data))
                    return Parsed::kBroken;
                entry.bytes.assign(data, count);
                break;
            case LogEntry::Kind::kReplace: {
                std::string newName;
                if (!in.Name(newName)) return Parsed::kBroken;
                // `kept` is true here, as the new file still has its temporary name; an ordinary
                // table name in this place counts as foreign.
                if (!StorePathOf(newName, true, entry.newPath)) {
                    foreign = newName;
                    return Parsed::kForeign;
                }
                break;
            }
            default:
                return Parsed::kBroken;
        }
        entry.offset = static_cast<uint32_t>(offset);
        entries.push_back(std::move(entry));
    }
    return Parsed::kWhole;
}

}  // namespace

// The record is built apart and joined to `out` in one step at the end, so a refused entry leaves
// `out` as it was. A removal in "store:a.$tab$" (13 characters) takes 1 + 2 + 13 + 4 + 4 = 24
// bytes, and a record of it alone 16 + 24 + 4 = 44.
bool EncodeLogRecord(std::string& out, uint64_t sequence, const std::vector<LogEntry>& entries) {
    std::string record(kMagic, 4);
    Put(record, 0, 4);  // the length, once known
    Put(record, sequence, 8);
    for (const LogEntry& e : entries) {
        record.push_back(static_cast<char>(e.kind));
        if (!PutName(record, e.path, false)) return false;
        switch (e.kind) {
            case LogEntry::Kind::kWrite:
            case LogEntry::Kind::kInsert:
                Put(record, e.offset, 4);
                Put(record, e.bytes.size(), 4);
                record.append(e.bytes);
                break;
            case LogEntry::Kind::kRemove:
                Put(record, e.offset, 4);
                Put(record, e.count, 4);
                break;
            case LogEntry::Kind::kLength:
                Put(record, e.offset, 4);
                break;
            case LogEntry::Kind::kWhole:
                Put(record, e.bytes.size(), 4);
                record.append(e.bytes);
                break;
            case LogEntry::Kind::kReplace:
                if (!PutName(record, e.newPath, true)) return false;
                break;
        }
    }
    const uint64_t length = record.size() + kCrcSize;
    // A byte count too large for its four-byte field above makes the whole record too long as
    // well, so this refuses it too.
    if (length > UINT32_MAX) return false;
    // The length goes in before the checksum is taken, since the checksum covers it.
    for (int i = 0; i < 4; ++i) record[4 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    Put(record, Crc32(record.data(), record.size()), 4);
    out += record;
    return true;
}

std::string LogHeader(uint64_t firstSequence) {
    std::string header(kHeaderMagic, 4);
    Put(header, firstSequence, 8);
    Put(header, Crc32(header.data(), header.size()), 4);
    return header;
}

std::string LogFileBytes(uint64_t firstSequence, const std::string& records) {
    std::string file = LogHeader(firstSequence);
    file.resize(kLogRecordsStart, '\0');
    return file + records;
}

LogContents ReadLogBytes(const std::string& bytes) {
    LogContents log;
    // The header slot with the higher number that reads whole.
    for (int slot = 0; slot < 2; ++slot) {
        const std::size_t at = static_cast<std::size_t>(slot) * kLogHeaderSlot;
        if (bytes.size() < at + 16 || std::memcmp(bytes.data() + at, kHeaderMagic, 4) != 0 ||
            Crc32(bytes.data() + at, 12) != static_cast<uint32_t>(Get(bytes.data() + at + 12, 4)))
            continue;
        const uint64_t first = Get(bytes.data() + at + 4, 8);
        // The first slot that reads whole is taken whatever its number; the other replaces it only
        // with a higher one. Slots numbered 5 and 9 give firstSequence 9.
        if (log.headerSlot < 0 || first > log.firstSequence) {
            log.firstSequence = first;
            log.headerSlot = slot;
        }
    }
    if (log.headerSlot < 0) log.firstSequence = 1;
    uint32_t at = kLogRecordsStart;
    uint64_t expected = log.firstSequence;
    std::vector<LogEntry> entries;
    while (at < bytes.size()) {
        uint32_t length = 0;
        uint64_t sequence = 0;
        Parsed parsed = ParseRecord(bytes, at, length, sequence, entries, log.foreign);
        // A record out of turn is one a checkpoint left behind, or none of this log's.
        if (parsed == Parsed::kBroken || sequence != expected) break;
        // The number was compared first, so a left-behind record with a foreign name ends the
        // reading above and does not refuse the log. For one in turn, the units already read are
        // dropped too.
        if (parsed == Parsed::kForeign) {
            log.status = LogContents::Status::kForeign;
            log.units.clear();
            return log;
        }
        log.units.push_back(std::move(entries));
        log.lastSequence = sequence;
        expected = sequence + 1;
        at += length;
    }
    log.end = at;
    // A zero here is unused room. With 7 expected, a whole record numbered 4 is a leftover and
    // cutShort stays false; a broken one, or a whole one numbered 8, sets it.
    if (at < bytes.size() && bytes[at] != '\0') {
        uint32_t length = 0;
        uint64_t sequence = 0;
        std::string foreign;
        log.cutShort =
            ParseRecord(bytes, at, length, sequence, entries, foreign) == Parsed::kBroken ||
            sequence >= expected;
    }
    // What follows the whole records is a commit cut short, or records a checkpoint left behind
    // (numbered lower) -- unless a whole record of this log lies beyond: then a record in the
    // middle was damaged, and nothing of the log may be played back.
    for (uint32_t from = at + 1; from + kHeadSize + kCrcSize <= bytes.size(); ++from) {
        const void* next = std::memchr(bytes.data() + from, kMagic[0], bytes.size() - from);
        if (!next) break;
        from = static_cast<uint32_t>(static_cast<const char*>(next) - bytes.data());
        if (from + kHeadSize + kCrcSize > bytes.size()) break;
        if (std::memcmp(bytes.data() + from, kMagic, 4) != 0) continue;
        uint32_t length = 0;
        uint64_t sequence = 0;
        std::string foreign;
        // A foreign record counts as whole here too, since its check passed. With 7 expected, one
        // numbered 7 or more proves damage, while lower numbers are passed over.
        if (ParseRecord(bytes, from, length, sequence, entries, foreign) != Parsed::kBroken &&
            sequence >= expected) {
            log.status = LogContents::Status::kDamaged;
            log.damagedAt = at;
            log.units.clear();
            return log;
        }
    }
    return log;
}
