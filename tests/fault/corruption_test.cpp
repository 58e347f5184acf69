// Damaged files: each file of the store, the checksum files of its tables, the settings file and
// its checksum file cut at every length and with every byte flipped, then opened as a start of
// the till opens them (the sanitizer build checks that nothing reads out of bounds or
// overflows). Rows and settings that fail their checksums are reported, naming the table's file
// with its first failing row and how many fail, and the start changes nothing; what the
// catalogue lost is rebuilt from the schema; nothing else changes what the till reads.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "db/database.h"
#include "db/operation.h"
#include "storage/store_log.h"
#include "tests/support/temp_dir.h"
#include "tests/support/till_files.h"

namespace {

using testing_support::ReadTill;
using testing_support::TillFiles;
using testing_support::TillSnapshot;

// What a start on damaged files came to.
struct Verdict {
    TillDamage checked;            // what the checksums found: the start stops there
    std::vector<TString> damaged;  // the tables the store could not use (only when they found none)
    bool Reported() const { return checked.Any() || !damaged.empty(); }
};

class CorruptionTest : public testing_support::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        m_files.Make();
        m_files.Restore();
        // Saved once more, so that the settings' checksum file holds the entries of two contents.
        TSettings settings;
        OpenSettings(kSettingsName, settings);
        settings.Set(kKeyCash, TVariant(101.0));
        ASSERT_EQ(settings.Save(), 1);
        m_files.Keep();
        m_original = ReadTill();
        ASSERT_TRUE(m_original.opened);
        ASSERT_TRUE(m_original.damage.empty());
    }

    // Puts `bytes` in place of one of the files and starts over on them as a start does: the
    // checksums checked, and when they find nothing the catalogue checked and mended, the
    // damaged tables named, everything read. On damage the checksums find, no file may have
    // changed. Then the file's own bytes go back, ready for the next try.
    Verdict StartWith(const std::filesystem::path& file, const std::string& bytes) {
        TillFiles::Write(file, bytes);
        Verdict verdict;
        std::unique_ptr<STORE_API> store = NewStoreApi(kBuildBackend);
        verdict.checked = CheckTillFiles(*store);
        if (verdict.checked.Any()) {
            EXPECT_TRUE(AsPut(file, bytes)) << file << ": the start changed a file";
        } else {
            EnsureSchema();
            verdict.damaged = DamagedTables();
            m_now = ReadTill();
        }
        TillFiles::Write(file, Original(file));
        return verdict;
    }

    // Whether the two folders hold exactly the kept files, `file` with `bytes`.
    bool AsPut(const std::filesystem::path& file, const std::string& bytes) const {
        std::size_t count = 0;
        for (const auto& dir : {m_files.Store(), m_files.Settings()}) {
            for (const auto& entry : std::filesystem::directory_iterator(dir)) {
                ++count;
                auto kept = m_files.Files().find(entry.path());
                if (kept == m_files.Files().end() ||
                    TillFiles::Read(entry.path()) != (entry.path() == file ? bytes : kept->second))
                    return false;
            }
        }
        return count == m_files.Files().size();
    }

    const std::string& Original(const std::filesystem::path& file) {
        return m_files.Files().at(file);
    }

    // Positions to flip: a spread sample of about `count` bytes, with the first and last.
    static std::vector<std::size_t> Sample(std::size_t size, std::size_t count) {
        std::vector<std::size_t> at;
        std::size_t step = size / count > 0 ? size / count : 1;
        for (std::size_t p = 0; p < size; p += step) at.push_back(p);
        if (!at.empty() && at.back() != size - 1) at.push_back(size - 1);
        return at;
    }

    // Whether the start named the table alone, and its `file` (".$tab$" or ".crc.$sid$") with
    // `first` as its first failing row and `rows` failing.
    static bool Named(const Verdict& verdict, const char* table, const char* file, uint32_t first,
                      uint32_t rows) {
        const std::vector<RowDamage>& found = verdict.checked.rows;
        return found.size() == 1 && !IsDamage(verdict.checked.settings) &&
               std::string(found[0].table.CStr()) == table &&
               found[0].file == std::string(table) + file && found[0].firstRow == first &&
               found[0].rows == rows;
    }

    // Every cut length and every flipped byte of a table's data file, and of its checksum file.
    void CheckTable(const char* name, std::size_t width);
    void CheckChecksums(const char* name);

    TillFiles m_files{Dir()};
    TillSnapshot m_original, m_now;
};

TEST_F(CorruptionTest, TheCatalogue) {
    const auto file = m_files.Store() / "Dorvine.$db$";
    const std::string whole = Original(file);
    int cuts = 0, rebuilt = 0;
    for (std::size_t length = 0; length < whole.size(); ++length) {
        Verdict verdict = StartWith(file, whole.substr(0, length));
        bool ok = !verdict.Reported() && m_now == m_original && TillFiles::Read(file) == whole;
        EXPECT_TRUE(ok) << "cut at " << length;
        ++cuts;
        rebuilt += ok;
    }
    int flips = 0, handled = 0, reported = 0;
    for (std::size_t at = 0; at < whole.size(); ++at) {
        for (unsigned char mask : {0x01, 0x80, 0xFF}) {
            std::string bytes = whole;
            bytes[at] = static_cast<char>(bytes[at] ^ mask);
            Verdict verdict = StartWith(file, bytes);
            // The catalogue has no checksum: either the till says which table it cannot trust,
            // or the catalogue was rebuilt and every row reads as before.
            bool ok = (!verdict.checked.Any() && !verdict.damaged.empty()) || m_now == m_original;
            EXPECT_TRUE(ok) << "flip at " << at << " with " << int(mask);
            ++flips;
            handled += ok;
            reported += verdict.Reported();
        }
    }
    std::printf(
        "damage catalogue: %d cuts, %d rebuilt with every row kept; %d flips, %d reported or "
        "rebuilt (%d reported)\n",
        cuts, rebuilt, flips, handled, reported);
}

void CorruptionTest::CheckTable(const char* name, std::size_t width) {
    const auto file = m_files.Store() / (std::string(name) + ".$tab$");
    const std::string whole = Original(file);
    const uint32_t rows = static_cast<uint32_t>(whole.size() / width);
    int cuts = 0, cutsNamed = 0;
    for (std::size_t length = 0; length < whole.size(); ++length) {
        Verdict verdict = StartWith(file, whole.substr(0, length));
        // At a row boundary too: the first row gone, and every row from there.
        const uint32_t first = static_cast<uint32_t>(length / width);
        bool ok = Named(verdict, name, ".$tab$", first, rows - first);
        EXPECT_TRUE(ok) << name << " cut at " << length;
        ++cuts;
        cutsNamed += ok;
    }
    int flips = 0, flipsNamed = 0;
    for (std::size_t at = 0; at < whole.size(); ++at) {
        std::string bytes = whole;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
        Verdict verdict = StartWith(file, bytes);
        bool ok = Named(verdict, name, ".$tab$", static_cast<uint32_t>(at / width), 1);
        EXPECT_TRUE(ok) << name << " flip at " << at;
        ++flips;
        flipsNamed += ok;
    }
    std::printf(
        "damage %s: %d cuts, %d reported with their first failing row; %d flips, %d reported "
        "with their row\n",
        name, cuts, cutsNamed, flips, flipsNamed);
}

void CorruptionTest::CheckChecksums(const char* name) {
    const auto file = m_files.Store() / (std::string(name) + ".crc.$sid$");
    const std::string whole = Original(file);
    const uint32_t rows = static_cast<uint32_t>(whole.size() / 4);
    ASSERT_GT(rows, 0u);
    int cuts = 0, cutsNamed = 0;
    for (std::size_t length = 0; length < whole.size(); ++length) {
        Verdict verdict = StartWith(file, whole.substr(0, length));
        // A cut inside a checksum names the checksum file; one between them, the table's rows
        // that have none.
        const uint32_t first = static_cast<uint32_t>(length / 4);
        bool ok =
            Named(verdict, name, length % 4 != 0 ? ".crc.$sid$" : ".$tab$", first, rows - first);
        EXPECT_TRUE(ok) << name << " checksums cut at " << length;
        ++cuts;
        cutsNamed += ok;
    }
    int flips = 0, flipsNamed = 0;
    for (std::size_t at = 0; at < whole.size(); ++at) {
        std::string bytes = whole;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
        Verdict verdict = StartWith(file, bytes);
        bool ok = Named(verdict, name, ".$tab$", static_cast<uint32_t>(at / 4), 1);
        EXPECT_TRUE(ok) << name << " checksums flip at " << at;
        ++flips;
        flipsNamed += ok;
    }
    std::printf(
        "damage %s checksums: %d cuts, %d reported with their first failing row; %d flips, %d "
        "reported with their row\n",
        name, cuts, cutsNamed, flips, flipsNamed);
}

TEST_F(CorruptionTest, TheGoodsTable) {
    CheckTable(kGoodsTable, 288);
    CheckChecksums(kGoodsTable);
}

TEST_F(CorruptionTest, TheOrderTable) {
    CheckTable(kOrderTable, 126);
    CheckChecksums(kOrderTable);
}

TEST_F(CorruptionTest, TheJournalTable) {
    CheckTable(kJournalTable, 144);
    CheckChecksums(kJournalTable);
}

// The settings file cut anywhere (to nothing too) or with any byte flipped is reported; its
// checksum file, holding the entries of the present content and the one before, is reported
// when what is left of it no longer names the present content, and otherwise leaves everything
// as it was.
TEST_F(CorruptionTest, TheSettingsFile) {
    const auto file = m_files.SettingsFile();
    const std::string whole = Original(file);
    int cuts = 0, cutsReported = 0;
    for (std::size_t length = 0; length < whole.size(); ++length) {
        Verdict verdict = StartWith(file, whole.substr(0, length));
        SettingsCheck expected = length == 0 ? SettingsCheck::kEmpty : SettingsCheck::kChanged;
        bool ok = verdict.checked.settings == expected && verdict.checked.rows.empty();
        EXPECT_TRUE(ok) << "cut at " << length;
        ++cuts;
        cutsReported += ok;
    }
    int flips = 0, flipsReported = 0;
    for (std::size_t at = 0; at < whole.size(); ++at) {
        std::string bytes = whole;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x80);
        Verdict verdict = StartWith(file, bytes);
        bool ok = verdict.checked.settings == SettingsCheck::kChanged;
        EXPECT_TRUE(ok) << "flip at " << at;
        ++flips;
        flipsReported += ok;
    }
    std::printf("damage settings: %d cuts, %d reported; %d flips, %d reported\n", cuts,
                cutsReported, flips, flipsReported);

    const auto side = m_files.Settings() / "Kolvaro.crc.$$$";
    const std::string entries = Original(side);
    ASSERT_EQ(entries.size(), 16u);
    int sideCuts = 0, sideCutsReported = 0, sideCutsKept = 0;
    for (std::size_t length = 0; length < entries.size(); ++length) {
        Verdict verdict = StartWith(side, entries.substr(0, length));
        // Nothing left is as no checksum yet; the first entry alone is the present content's.
        bool kept = length % 8 == 0;
        bool ok = kept ? !verdict.Reported() && m_now == m_original
                       : verdict.checked.settings == SettingsCheck::kChecksumBroken;
        EXPECT_TRUE(ok) << "checksums cut at " << length;
        ++sideCuts;
        sideCutsReported += ok && !kept;
        sideCutsKept += ok && kept;
    }
    int sideFlips = 0, sideFlipsReported = 0, sideFlipsKept = 0;
    for (std::size_t at = 0; at < entries.size(); ++at) {
        std::string bytes = entries;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x80);
        Verdict verdict = StartWith(side, bytes);
        // The second entry is the content before: the present one still matches.
        bool kept = at >= 8;
        bool ok = kept ? !verdict.Reported() && m_now == m_original
                       : verdict.checked.settings == SettingsCheck::kChanged;
        EXPECT_TRUE(ok) << "checksums flip at " << at;
        ++sideFlips;
        sideFlipsReported += ok && !kept;
        sideFlipsKept += ok && kept;
    }
    std::printf(
        "damage settings checksums: %d cuts, %d reported, %d leave everything as it was; %d "
        "flips, %d reported, %d leave everything as it was\n",
        sideCuts, sideCutsReported, sideCutsKept, sideFlips, sideFlipsReported, sideFlipsKept);
}

// The store's log as a crash left it -- two committed units, not yet written into the files for
// good -- itself damaged: cut at every length around its records and at a spread of others, and
// with bytes flipped. A start replays the whole records it finds up to the first that is not
// (a commit cut short), empties the log and reads every table; a log with a whole record after a
// damaged one is reported and left as it is. The whole log gives what the two units committed.
TEST_F(CorruptionTest, TheLog) {
    // `left` open: the database is not closed after the units, so nothing writes the log into the
    // files for good -- as a crash leaves it.
    auto work = [](bool left) {
        auto* open = new TWcConnection[2];
        TWcConnection& goods = open[0];
        TWcConnection& order = open[1];
        struct Close {
            TWcConnection* open;
            bool left;
            ~Close() {
                if (!left) delete[] open;
            }
        } close{open, left};
        goods.Connect(kBackendTextStore, kDatabaseName, kGoodsTable, "", "");
        goods.OpenTable();
        order.Attach(goods.GetDatabase());
        order.OpenTable(kOrderTable);
        {
            TOperation first(goods.GetDatabase(), {});
            goods.MoveTo(4);
            goods.GetRecordset()->Delete();
            order.ClearTable();
            if (first.Commit() != Status::kDone) return false;
        }
        TOperation second(goods.GetDatabase(), {});
        TSettings settings;
        OpenSettings(kSettingsName, settings);
        settings.Set(kKeyCash, TVariant(1.0));
        return settings.Save(second) == 1 && second.Commit() == Status::kDone;
    };
    m_files.Restore();
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) ::_exit(work(true) ? 0 : 1);  // gone with the log unwritten into the files
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::filesystem::path logPath = m_files.Store() / "Dorvine.$log$";
    const std::string log = TillFiles::Read(logPath);
    ASSERT_GT(log.size(), 0u);
    std::map<std::filesystem::path, std::string> crashed;
    for (const auto& [path, bytes] : m_files.Files()) crashed[path] = TillFiles::Read(path);
    m_files.Restore();
    ASSERT_TRUE(work(false));
    const TillSnapshot committed = ReadTill();

    // Opened: every table read, nothing named damaged, no row failing its checksum, the log
    // empty. Refused: the log kept.
    enum class Start { kOpened, kRefused, kWrong };
    auto startOn = [&](const std::string& bytes) {
        m_files.Restore();
        for (const auto& [path, content] : crashed) TillFiles::Write(path, content);
        TillFiles::Write(logPath, bytes);
        EnsureSchema();
        std::vector<TString> damaged = DamagedTables();
        m_now = ReadTill();
        if (!m_now.opened)
            return TillFiles::Read(logPath) == bytes ? Start::kRefused : Start::kWrong;
        return damaged.empty() && m_now.damage.empty() &&
                       ReadLogBytes(TillFiles::Read(logPath)).units.empty()
                   ? Start::kOpened
                   : Start::kWrong;
    };
    // The header, then the records: the bytes past them are zeros the log keeps for its room.
    const std::size_t used = kLogRecordsStart + [&] {
        std::size_t n = 0;
        for (const auto& unit : ReadLogBytes(log).units) (void)unit, ++n;
        EXPECT_EQ(n, 2u);
        std::size_t end = kLogRecordsStart;
        while (end + 8 <= log.size() && log.compare(end, 4, "KLG1") == 0) {
            uint32_t record = 0;
            for (int i = 0; i < 4; ++i)
                record |= static_cast<uint32_t>(static_cast<unsigned char>(log[end + 4 + i]))
                          << (8 * i);
            end += record;
        }
        return end - kLogRecordsStart;
    }();
    // Cut lengths: in the header, around every record's start and end, and a spread sample in
    // between.
    std::vector<std::size_t> lengths = {0, 1, 15, 16, kLogHeaderSlot, kLogRecordsStart};
    for (std::size_t start = kLogRecordsStart; start + 8 <= used;) {
        uint32_t record = 0;
        for (int i = 0; i < 4; ++i)
            record |= static_cast<uint32_t>(static_cast<unsigned char>(log[start + 4 + i]))
                      << (8 * i);
        for (std::size_t d = 0; d < 24; ++d) lengths.push_back(start + d);
        for (std::size_t d = 1; d <= 8 && d <= record; ++d) lengths.push_back(start + record - d);
        start += record;
    }
    for (std::size_t length = kLogRecordsStart; length < used; length += 13)
        lengths.push_back(length);
    lengths.push_back(used);
    lengths.push_back(log.size());
    int cuts = 0, cutsOk = 0, flips = 0, flipsOpened = 0, flipsRefused = 0;
    for (std::size_t length : lengths) {
        bool ok = startOn(log.substr(0, length)) == Start::kOpened;
        if (length >= used) ok = ok && m_now == committed;
        EXPECT_TRUE(ok) << "cut at " << length;
        ++cuts;
        cutsOk += ok;
    }
    std::vector<std::size_t> flipAt = Sample(used, 300);
    for (std::size_t at : {std::size_t{4}, std::size_t{12}}) flipAt.push_back(at);  // the header
    for (std::size_t at : flipAt) {
        std::string bytes = log;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x24);
        Start started = startOn(bytes);
        EXPECT_NE(started, Start::kWrong) << "flip at " << at;
        ++flips;
        flipsOpened += started == Start::kOpened;
        flipsRefused += started == Start::kRefused;
    }
    std::printf(
        "damage log: %d cuts (of %zu lengths), %d replayed and emptied; %d flips, %d replayed "
        "as far as they go, %d reported\n",
        cuts, used + 1, cutsOk, flips, flipsOpened, flipsRefused);
}

}  // namespace
