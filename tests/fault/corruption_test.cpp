// Damaged files: each file of the store and the settings file cut at every length and with bytes
// flipped, then opened as a start of the till opens them (the sanitizer build checks that nothing
// reads out of bounds or overflows). What the till cannot read is reported as damage; what the
// catalogue lost is rebuilt from the schema; a flipped byte inside a row stays in that row.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "db/operation.h"
#include "storage/store_log.h"
#include "tests/support/temp_dir.h"
#include "tests/support/till_files.h"

namespace {

using testing_support::ReadTill;
using testing_support::TillFiles;
using testing_support::TillSnapshot;

class CorruptionTest : public testing_support::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        m_files.Make();
        m_files.Restore();
        m_original = ReadTill();
        ASSERT_TRUE(m_original.opened);
    }

    // Puts `bytes` in place of one of the files and starts over on them: the catalogue checked
    // and mended, the damaged tables named, everything read. Then the file's own bytes go back
    // (nothing else is changed by a start on them), ready for the next try.
    std::vector<TString> StartWith(const std::filesystem::path& file, const std::string& bytes) {
        TillFiles::Write(file, bytes);
        EnsureSchema();
        std::vector<TString> damaged = DamagedTables();
        m_now = ReadTill();
        TillFiles::Write(file, Original(file));
        return damaged;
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

    // Every cut length and a sample of flips of a table's data file.
    void CheckTable(const char* name, std::size_t width);

    TillFiles m_files{Dir()};
    TillSnapshot m_original, m_now;
};

TEST_F(CorruptionTest, TheCatalogue) {
    const auto file = m_files.Store() / "Dorvine.$db$";
    const std::string whole = Original(file);
    int cuts = 0, rebuilt = 0;
    for (std::size_t length = 0; length < whole.size(); ++length) {
        std::vector<TString> damaged = StartWith(file, whole.substr(0, length));
        bool ok = damaged.empty() && m_now == m_original && TillFiles::Read(file) == whole;
        EXPECT_TRUE(ok) << "cut at " << length;
        ++cuts;
        rebuilt += ok;
    }
    int flips = 0, handled = 0, reported = 0;
    for (std::size_t at : Sample(whole.size(), whole.size())) {
        for (unsigned char mask : {0x01, 0x80, 0xFF}) {
            std::string bytes = whole;
            bytes[at] = static_cast<char>(bytes[at] ^ mask);
            std::vector<TString> damaged = StartWith(file, bytes);
            // Either the till says which table it cannot trust, or the catalogue was rebuilt
            // and every row reads as before.
            bool ok = !damaged.empty() || m_now == m_original;
            EXPECT_TRUE(ok) << "flip at " << at << " with " << int(mask);
            ++flips;
            handled += ok;
            reported += !damaged.empty();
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
    const auto& rows = m_original.tables.at(name);
    int cuts = 0, cutsOk = 0, reported = 0;
    for (std::size_t length = 0; length < whole.size(); ++length) {
        std::vector<TString> damaged = StartWith(file, whole.substr(0, length));
        bool ok;
        if (length % width != 0) {  // no whole number of rows: the table is named
            ok = damaged.size() == 1 && std::string(damaged[0].CStr()) == name;
            reported += ok;
        } else {  // whole rows only: the first rows, as they were
            auto expected = m_original;
            expected.tables[name].resize(length / width);
            ok = damaged.empty() && m_now == expected;
        }
        EXPECT_TRUE(ok) << name << " cut at " << length;
        ++cuts;
        cutsOk += ok;
    }
    int flips = 0, contained = 0;
    for (std::size_t at : Sample(whole.size(), 400)) {
        std::string bytes = whole;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
        std::vector<TString> damaged = StartWith(file, bytes);
        // The file's length is sound, so nothing is reported; only the row that holds the byte
        // may read otherwise.
        bool ok = damaged.empty() && m_now.opened && m_now.tables.at(name).size() == rows.size();
        for (std::size_t r = 0; ok && r < rows.size(); ++r) {
            if (r != at / width) ok = m_now.tables.at(name)[r] == rows[r];
        }
        EXPECT_TRUE(ok) << name << " flip at " << at;
        ++flips;
        contained += ok;
    }
    std::printf(
        "damage %s: %d cuts, %d as expected (%d reported as damaged, the rest whole rows); %d "
        "flips, %d kept to their row\n",
        name, cuts, cutsOk, reported, flips, contained);
}

TEST_F(CorruptionTest, TheGoodsTable) {
    CheckTable(kGoodsTable, 288);
}

TEST_F(CorruptionTest, TheOrderTable) {
    CheckTable(kOrderTable, 126);
}

TEST_F(CorruptionTest, TheJournalTable) {
    CheckTable(kJournalTable, 144);
}

TEST_F(CorruptionTest, TheSettingsFile) {
    const auto file = m_files.SettingsFile();
    const std::string whole = Original(file);
    const std::vector<std::string>& entries = m_original.settings;
    int cuts = 0, cutsOk = 0;
    for (std::size_t length = 0; length < whole.size(); ++length) {
        StartWith(file, whole.substr(0, length));
        // The lines before the cut, and the one it went through cut short (a CR without its
        // LF stays in the text) or gone.
        bool ok = m_now.opened && m_now.settings.size() <= entries.size();
        for (std::size_t i = 0; ok && i < m_now.settings.size(); ++i) {
            std::string read = m_now.settings[i];
            if (i + 1 < m_now.settings.size()) {
                ok = read == entries[i];
                continue;
            }
            if (!read.empty() && read.back() == '\r') read.pop_back();
            ok = entries[i].compare(0, read.size(), read) == 0;
        }
        EXPECT_TRUE(ok) << "cut at " << length;
        ++cuts;
        cutsOk += ok;
    }
    int flips = 0, flipsOk = 0;
    for (std::size_t at = 0; at < whole.size(); ++at) {
        std::string bytes = whole;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x80);
        StartWith(file, bytes);
        bool ok = m_now.opened && m_now.tables == m_original.tables;
        EXPECT_TRUE(ok) << "flip at " << at;
        ++flips;
        flipsOk += ok;
    }
    std::printf("damage settings: %d cuts, %d read as far as they go; %d flips, %d read\n", cuts,
                cutsOk, flips, flipsOk);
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

    // Opened: every table read, nothing named damaged, the log empty. Refused: the log kept.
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
        return damaged.empty() && ReadLogBytes(TillFiles::Read(logPath)).units.empty()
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
