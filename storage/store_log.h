// The store's log: what each committed unit of work changed, one record a unit, appended to the
// file "<database>.$log$" beside the tables and flushed once -- that flush is the commit. The
// file stays between units; a checkpoint (storage/store_state.h) writes the changes into the
// files for good and empties it, and a start replays what it holds since.
//
// The file begins with two header slots of 256 bytes, each "KLH1" | the sequence number of the
// first record that counts (8) | CRC-32 of the 12 bytes before (4); the records follow from byte
// 512 on. A checkpoint empties the log by writing the next sequence number into the other slot
// (one small write, flushed): the records left behind it, numbered lower, no longer count, and
// the next commit writes over them. The slot with the higher number whose check passes counts.
//
// A record (numbers little-endian):
//   "KLG1" | record length R (4) | sequence (8) | entries | CRC-32 of everything before it (4)
// and an entry: its kind (1 byte) | name length (2) | name | what the kind holds:
//   W write, I insert   offset (4), count (4), the bytes
//   X removal           offset (4), count (4)
//   L length            the new length (4)
//   F whole file        count (4), the bytes: the file's whole content (the settings, a side file)
//   R replaced table    name length (2) and name of the new file that takes the table's place: an
//                       import's new goods, or a table a checkpoint wrote anew with every change
//                       of it before this entry, which a replay then leaves out
// Names are those of storage/store_names.h. The changes of a table apply to it as the last
// checkpoint left it (or as the last R entry of it did).
//
// The records are numbered one after another. Reading stops at the first record that is not
// whole or whose check fails: a commit cut short by a crash, which never reported success. A
// whole record found after it means the log was damaged before its end: it is not played back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/tstring.h"

inline constexpr uint32_t kLogHeaderSlot = 256;
inline constexpr uint32_t kLogRecordsStart = 2 * kLogHeaderSlot;

struct LogEntry {
    enum class Kind : char {
        kWrite = 'W',
        kInsert = 'I',
        kRemove = 'X',
        kLength = 'L',
        kWhole = 'F',
        kReplace = 'R',
    };
    Kind kind = Kind::kWrite;
    TString path;
    uint32_t offset = 0;  // also the new length of kLength
    uint32_t count = 0;   // of kRemove
    std::string bytes;    // of kWrite, kInsert, kWhole
    TString newPath;      // of kReplace
};

// Appends the record of one unit to `out`; false, appending nothing, when an entry names a file
// the log never names.
bool EncodeLogRecord(std::string& out, uint64_t sequence, const std::vector<LogEntry>& entries);

struct LogContents {
    enum class Status {
        kRead,     // every whole record (an unfinished one at the end left out)
        kDamaged,  // a record is damaged and a whole one follows it
        kForeign,  // a whole record names a file that is not the store's or the program's
    };
    Status status = Status::kRead;
    std::vector<std::vector<LogEntry>> units;  // oldest first (kRead)
    uint64_t firstSequence = 1;                // the header's (1 for a log without one)
    uint64_t lastSequence = 0;                 // of the last whole record; 0 for none
    int headerSlot = -1;                       // the slot that counts; -1 for none
    uint32_t end = kLogRecordsStart;           // where the whole records end
    // What lies there is a commit cut short: neither zeros nor a whole record a checkpoint left.
    bool cutShort = false;
    uint32_t damagedAt = 0;  // the offset of the damage (kDamaged)
    std::string foreign;     // the name (kForeign)
};
LogContents ReadLogBytes(const std::string& bytes);

// The header slot's 16 bytes for `firstSequence`.
std::string LogHeader(uint64_t firstSequence);
// A whole log file: the header (in its first slot) and the records (EncodeLogRecord's bytes).
std::string LogFileBytes(uint64_t firstSequence, const std::string& records);
