#include "storage/row_checksums.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

#include "foundation/crc32c.h"
#include "foundation/system_path.h"
#include "platform/file.h"
#include "platform/files.h"
#include "storage/file.h"
#include "storage/paths.h"

namespace {

constexpr uint32_t kChecksumSize = 4;
// What one read brings in: enough rows that a 144 MB table takes a few hundred reads, little
// enough that the threads together hold a few MiB at the start.
constexpr uint32_t kBlockBytes = 256 * 1024;
// A table of less than twice this is read by one thread; a larger one by up to kMaxThreads, each
// a part of its rows no smaller than this.
constexpr uint64_t kBytesPerThread = 8u << 20;
constexpr unsigned kMaxThreads = 4;

TString Bytes(uint32_t crc) {
    char b[kChecksumSize];
    PutCrc32c(b, crc);
    TString bytes;
    bytes.Append(b, kChecksumSize);
    return bytes;
}

// Runs `work(from, to, part)` over the rows [0, rows) cut into parts of whole rows, each part
// but the first on a thread of its own, and returns once all are done. A thread that cannot be
// started leaves its part to this one.
template <typename Work>
unsigned SplitRows(uint32_t rows, uint32_t width, Work work) {
    uint64_t bytes = static_cast<uint64_t>(rows) * width;
    unsigned parts = 1;
    if (bytes >= 2 * kBytesPerThread) {
        unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        parts = static_cast<unsigned>(
            std::min<uint64_t>({kMaxThreads, cores, bytes / kBytesPerThread}));
    }
    auto start = [&](unsigned part) {
        return static_cast<uint32_t>(static_cast<uint64_t>(rows) * part / parts);
    };
    std::vector<std::thread> threads;
    std::vector<unsigned> leftOver;  // parts whose thread could not start
    for (unsigned part = 1; part < parts; ++part) {
        try {
            threads.emplace_back([&, part] { work(start(part), start(part + 1), part); });
        } catch (const std::system_error&) {
            leftOver.push_back(part);
        }
    }
    work(start(0), start(1), 0u);
    for (unsigned part : leftOver) work(start(part), start(part + 1), part);
    for (std::thread& thread : threads) thread.join();
    return parts;
}

// Computes the checksums of the rows [from, to) of the data file, a block at a time, and hands
// each block's to `take(first row, checksums, count)`, which returns whether to go on. False
// when a read fell short; `stopped` is then the first row not handed on.
template <typename Take>
bool EachBlock(platform::File& file, uint32_t width, uint32_t from, uint32_t to, uint32_t& stopped,
               Take take) {
    const uint32_t perBlock = std::max(1u, kBlockBytes / width);
    std::vector<char> block(static_cast<std::size_t>(perBlock) * width);
    std::vector<uint32_t> sums(perBlock);
    for (uint32_t row = from; row < to;) {
        uint32_t count = std::min(perBlock, to - row), want = count * width, got = 0;
        if (file.ReadAt(static_cast<uint64_t>(row) * width, block.data(), want, got) != 0 ||
            got != want) {
            stopped = row;
            return false;
        }
        Crc32cRows(block.data(), width, count, sums.data());
        if (!take(row, sums.data(), count)) {
            stopped = row;
            return false;
        }
        row += count;
    }
    stopped = to;
    return true;
}

int OpenToRead(platform::File& file, const TString& path) {
    return file.Open(SystemPath(path), platform::kAccessRead, platform::kOpenExisting,
                     platform::kShareReadWrite);
}

// What one part of a table's rows gave: its first failing row and how many fail.
struct Failing {
    uint32_t first = UINT32_MAX;
    uint32_t rows = 0;
    void Add(uint32_t row, uint32_t count) {
        if (count == 0) return;
        first = std::min(first, row);
        rows += count;
    }
};

Failing CheckSpan(const TString& table, const TString& sums, uint32_t width, uint32_t from,
                  uint32_t to) {
    Failing failing;
    platform::File data, stored;
    if (OpenToRead(data, table) != 0 || OpenToRead(stored, sums) != 0) {
        failing.Add(from, to - from);
        return failing;
    }
    std::vector<char> kept;
    uint32_t stopped = from;
    bool read = EachBlock(
        data, width, from, to, stopped, [&](uint32_t row, const uint32_t* crc, uint32_t count) {
            kept.resize(static_cast<std::size_t>(count) * kChecksumSize);
            uint32_t got = 0;
            if (stored.ReadAt(static_cast<uint64_t>(row) * kChecksumSize, kept.data(),
                              count * kChecksumSize, got) != 0 ||
                got != count * kChecksumSize)
                return false;
            for (uint32_t i = 0; i < count; ++i) {
                if (crc[i] != GetCrc32c(kept.data() + static_cast<std::size_t>(i) * kChecksumSize))
                    failing.Add(row + i, 1);
            }
            return true;
        });
    if (!read) failing.Add(stopped, to - stopped);
    return failing;
}

// The length of the file at `path`; false when it is not there (or cannot be opened).
bool LengthOf(const TString& path, uint32_t& length) {
    platform::File file;
    length = 0;
    return OpenToRead(file, path) == 0 && file.Length(length) == 0;
}

}  // namespace

TString ChecksumFilePath(const TString& table) {
    TString name = table;
    name.Append(".crc.$sid$");
    return SideFilePathOf(name);
}

uint32_t RowChecksum(const char* row, uint32_t width) {
    return Crc32c(row, width);
}

void TRowChecksums::Attach(const TString& table, UnitScopePtr scope) {
    Close();
    m_path = ChecksumFilePath(table);
    m_scope = std::move(scope);
    m_file.scope = m_scope;
}

void TRowChecksums::Close() {
    m_file.Close();
    m_open = false;
}

TRowChecksums::Tracking TRowChecksums::Track(uint32_t tableLength, uint32_t width, bool whole) {
    if (!m_open) {
        if (platform::FileExists(SystemPath(m_path))) {
            m_open = m_file.Open(m_path) == 1;
        } else if (tableLength == 0) {
            // Made empty outside the unit: a rollback of the change leaves it empty, agreeing
            // with the empty table.
            m_open = m_file.Create(m_path) == 1;
        } else {
            return Tracking::kNotKept;
        }
        if (!m_open) {
            m_file.Close();
            return Tracking::kFailed;
        }
    }
    if (whole) return Tracking::kKept;
    if (width == 0 || tableLength % width != 0) return Tracking::kNotKept;
    return m_file.GetLength() == static_cast<uint64_t>(tableLength / width) * kChecksumSize
               ? Tracking::kKept
               : Tracking::kNotKept;
}

int TRowChecksums::Set(uint32_t row, uint32_t crc) {
    return m_file.WriteAt(row * kChecksumSize, Bytes(crc));
}

int TRowChecksums::Insert(uint32_t row, uint32_t crc) {
    return m_file.InsertAt(row * kChecksumSize, Bytes(crc));
}

int TRowChecksums::Append(uint32_t crc) {
    return m_file.Append(Bytes(crc));
}

int TRowChecksums::Remove(uint32_t row) {
    return m_file.RemoveAt(row * kChecksumSize, kChecksumSize);
}

int TRowChecksums::Clear() {
    return m_file.Truncate(0);
}

int TRowChecksums::ReplaceAll(const std::string& bytes) {
    if (bytes.size() > UINT32_MAX) return 0;
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    // Written over in place first, then cut: the file never shrinks before it grows, so that a
    // rollback on a full disk only writes bytes back where the file still has room.
    if (length > 0) {
        TString all;
        all.Append(bytes.data(), length);
        if (!m_file.WriteAt(0, all)) return 0;
    }
    return m_file.GetLength() == length || m_file.Truncate(length) ? 1 : 0;
}

TableRowCheck CheckTableRows(const TString& table, uint32_t width) {
    TableRowCheck check;
    const TString data = TablePath(table), sums = ChecksumFilePath(table);
    uint32_t length = 0, stored = 0;
    bool tableThere = LengthOf(data, length);
    if (!LengthOf(sums, stored)) {
        if (tableThere && platform::FileExists(SystemPath(sums))) {
            // There but not readable: nothing of the table can be trusted.
            check.status = TableRowCheck::Status::kDamaged;
            check.checksumFile = true;
            check.rows = width ? (length + width - 1) / width : 0;
            return check;
        }
        if (tableThere && length > 0) check.status = TableRowCheck::Status::kNoChecksums;
        return check;
    }
    if (width == 0) return check;
    const uint32_t rows = length / width, checksums = stored / kChecksumSize;
    const uint32_t common = std::min(rows, checksums);
    std::vector<Failing> parts(kMaxThreads);
    unsigned used = SplitRows(common, width, [&](uint32_t from, uint32_t to, unsigned part) {
        parts[part] = CheckSpan(data, sums, width, from, to);
    });
    Failing all;
    for (unsigned part = 0; part < used; ++part) all.Add(parts[part].first, parts[part].rows);
    // Rows past the shorter of the two, a row cut short and a checksum cut short all fail.
    const uint32_t slots = std::max(rows + (length % width != 0 ? 1 : 0),
                                    checksums + (stored % kChecksumSize != 0 ? 1 : 0));
    all.Add(common, slots - common);
    if (all.rows == 0) return check;
    check.status = TableRowCheck::Status::kDamaged;
    check.checksumFile = stored % kChecksumSize != 0;
    check.firstRow = all.first;
    check.rows = all.rows;
    return check;
}

Status MakeChecksumFile(const TString& table, uint32_t width) {
    const TString data = TablePath(table), path = ChecksumFilePath(table);
    uint32_t length = 0;
    if (width == 0 || !LengthOf(data, length) || length % width != 0) return Status::kNothingDone;
    const uint32_t rows = length / width;
    std::string bytes(static_cast<std::size_t>(rows) * kChecksumSize, '\0');
    std::vector<char> read(kMaxThreads, 0);
    unsigned used = SplitRows(rows, width, [&](uint32_t from, uint32_t to, unsigned part) {
        platform::File file;
        uint32_t stopped = from;
        read[part] =
            OpenToRead(file, data) == 0 &&
            EachBlock(file, width, from, to, stopped,
                      [&](uint32_t row, const uint32_t* crc, uint32_t count) {
                          for (uint32_t i = 0; i < count; ++i)
                              PutCrc32c(&bytes[(static_cast<std::size_t>(row) + i) * kChecksumSize],
                                        crc[i]);
                          return true;
                      });
    });
    for (unsigned part = 0; part < used; ++part) {
        if (!read[part]) return Status::kNothingDone;
    }
    RemoveChecksumLeftovers(table);
    TString prefix = path;
    prefix.Append(".new-");
    TFile out;
    if (!out.CreateUnique(prefix)) return Status::kNothingDone;
    const TString made = out.GetName();
    bool written = (bytes.empty() ||
                    out.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) == bytes.size()) &&
                   out.Sync();
    out.Close();
    if (!written || platform::RenameFile(SystemPath(made), SystemPath(path)) != 0) {
        RemoveFile(made);
        return Status::kNothingDone;
    }
    platform::SyncDirectoryOf(SystemPath(path));
    return Status::kDone;
}

void RemoveChecksumLeftovers(const TString& table) {
    TString prefix = ChecksumFilePath(table);
    prefix.Append(".new");
    RemoveLeftovers(prefix);
}
