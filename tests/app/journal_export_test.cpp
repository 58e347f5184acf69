// The journal export over a real store: file names, lines, appending, and what failures keep.
#include "app/journal_export.h"

#include <gtest/gtest.h>

#include <set>

#include "foundation/cp1251.h"
#include "foundation/date_time.h"
#include "storage/file.h"
#include "tests/app/till_store_fixture.h"
#include "tests/support/fault_file_system.h"

namespace {

using testing_support::TillStoreTest;

// Building moments from local time lets the tests spell out expected file names and lines as local
// clock readings. The casts narrow without a range check, so callers must pass values that fit.
uint32_t LocalMoment(int y, int m, int d, int h, int min, int s) {
    TDateTimeParts p;
    p.year = static_cast<uint16_t>(y), p.month = static_cast<uint16_t>(m);
    p.day = static_cast<uint16_t>(d), p.hour = static_cast<uint16_t>(h);
    p.minute = static_cast<uint16_t>(min), p.second = static_cast<uint16_t>(s);
    return LocalTimeToSeconds(p);
}

class JournalExportTest : public TillStoreTest {
  protected:
    // Settings() is called anew for each export, so a separator or extension set by a test counts
    // from the next call on.
    JournalExportOutcome Export() { return ExportJournal(journal, Settings()); }
    std::string File(const char* name) { return ReadAll(Dir() / name); }
    // Counts regular files directly in the store's directory, without descending into
    // subdirectories.
    std::size_t FilesInDir() {
        std::size_t n = 0;
        for (auto& entry : std::filesystem::directory_iterator(Dir())) n += entry.is_regular_file();
        return n;
    }
};

TEST_F(JournalExportTest, OnePaymentGivesOneFileAndALaterExportAppends) {
    uint32_t paid = LocalMoment(2005, 11, 5, 9, 5, 7);
    // All three rows share one moment, and the moment names the file, so they land together in a
    // single file.
    AddJournalRow(paid, 7, "Чай"_w, 1, 25.0, 2);
    AddJournalRow(paid, 3, "Сок"_w, 2, 1.15, 1);
    AddJournalRow(paid, 9, "Кофе"_w, 3, 310.0, 4);
    JournalExportOutcome outcome = Export();
    EXPECT_EQ(outcome.rowsWritten, 3);
    EXPECT_EQ(outcome.rowsKept, 0);
    EXPECT_EQ(outcome.filesWritten, 1);
    // The date is zero-padded but the time is not, giving 9.5.7. Prices carry two decimals, and
    // every line, the last included, ends in \r\n, so a later export can append directly.
    std::string first = std::string("05.11.2005_9.5.7,7,") + "Чай"_w + ",1,25.00,2\r\n" +
                        "05.11.2005_9.5.7,3," + "Сок"_w + ",2,1.15,1\r\n" + "05.11.2005_9.5.7,9," +
                        "Кофе"_w + ",3,310.00,4\r\n";
    EXPECT_EQ(File("05.11.2005_9.5.7.txt"), first);
    // Exported rows leave the journal; if they stayed, the next export would append them a second
    // time.
    EXPECT_EQ(journal.GetRecordCount(), 0);

    AddJournalRow(paid, 1, "Хлеб"_w, 1, 30.5, 1);
    AddJournalRow(LocalMoment(2005, 11, 5, 14, 30, 0), 2, "Сыр"_w, 1, 99.99, 1);
    outcome = Export();
    // An appended file counts the same as a new one: the 9.5.7 file grows by a line and the
    // 14.30.0 file is created.
    EXPECT_EQ(outcome.filesWritten, 2);
    EXPECT_EQ(File("05.11.2005_9.5.7.txt"),
              first + "05.11.2005_9.5.7,1," + "Хлеб"_w + ",1,30.50,1\r\n");
    EXPECT_EQ(File("05.11.2005_14.30.0.txt"),
              std::string("05.11.2005_14.30.0,2,") + "Сыр"_w + ",1,99.99,1\r\n");
}

// Money paid out (uid 0: sold goods taken back, a refund) counts against the takings: price x
// count summed over the lines gives what the till took.
TEST_F(JournalExportTest, MoneyPaidOutIsExportedWithItsCountNegative) {
    uint32_t moment = LocalMoment(2005, 11, 5, 9, 5, 7);
    // With uid 0 the count changes sign, so 1 becomes -1 and -3 becomes 3; with uid 1 it is left
    // alone. Summed as price x count, these lines give 95 - 47.50 + 142.50 + 100 - 30 = 260.
    struct Row {
        int32_t id;
        const char* name;
        double price;
        int32_t count, uid;
        const char* line;
    } rows[] = {
        {102, "Coffee", 47.5, 2, 1, "05.11.2005_9.5.7,102,Coffee,1,47.50,2\r\n"},
        {102, "", 47.5, 1, 0, "05.11.2005_9.5.7,102,,1,47.50,-1\r\n"},  // one taken back
        {102, "", 47.5, -3, 0, "05.11.2005_9.5.7,102,,1,47.50,3\r\n"},  // a take-back reversed
        {0, "INCOM", 100.0, 1, 1, "05.11.2005_9.5.7,0,INCOM,1,100.00,1\r\n"},
        {0, "RETURN", 30.0, 1, 0, "05.11.2005_9.5.7,0,RETURN,1,30.00,-1\r\n"},
    };
    // A multiset also counts repeats, so a line written twice fails the comparison where a set
    // would hide it.
    std::multiset<std::string> expected;
    for (const Row& r : rows) {
        AddJournalRow(moment, r.id, r.name, 1, r.price, r.count, r.uid);
        expected.insert(r.line);
    }
    EXPECT_EQ(Export().rowsWritten, 5);
    // Rows of one moment keep no order among themselves.
    std::multiset<std::string> lines;
    std::string file = File("05.11.2005_9.5.7.txt");
    // Each piece keeps its \r\n to match the expected lines. Text after the last \r\n would not be
    // collected.
    for (std::size_t at = 0, end; (end = file.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.insert(file.substr(at, end + 2 - at));
    EXPECT_EQ(lines, expected);
}

TEST_F(JournalExportTest, SeparatorExtensionAndQuoting) {
    // A field is quoted when it contains the separator, a quote or a line break, and quotes inside
    // it are doubled. The test is against the configured separator: with "." the moment and the
    // price need quotes, while the other fields do not.
    struct Case {
        const char* separator;
        const char* extension;
        const char* name;
        const char* file;
        const char* line;
    } cases[] = {
        {",", "csv", "Tea", "05.11.2005_9.5.7.csv", "05.11.2005_9.5.7,7,Tea,1,1.15,2\r\n"},
        {"; ", "txt", "Tea", "05.11.2005_9.5.7.txt", "05.11.2005_9.5.7; 7; Tea; 1; 1.15; 2\r\n"},
        {",", "txt", "Tea, green", "05.11.2005_9.5.7.txt",
         "05.11.2005_9.5.7,7,\"Tea, green\",1,1.15,2\r\n"},
        {",", "txt", "12\" pizza", "05.11.2005_9.5.7.txt",
         "05.11.2005_9.5.7,7,\"12\"\" pizza\",1,1.15,2\r\n"},
        {",", "txt", "two\r\nlines", "05.11.2005_9.5.7.txt",
         "05.11.2005_9.5.7,7,\"two\r\nlines\",1,1.15,2\r\n"},
        {".", "txt", "Tea", "05.11.2005_9.5.7.txt", "\"05.11.2005_9.5.7\".7.Tea.1.\"1.15\".2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SetSetting(kKeyExportSeparator, c.separator);
        SetSetting(kKeyExportExtension, c.extension);
        AddJournalRow(LocalMoment(2005, 11, 5, 9, 5, 7), 7, c.name, 1, 1.15, 2);
        EXPECT_EQ(Export().rowsWritten, 1);
        EXPECT_EQ(File(c.file), c.line);
        // Most cases share one file name and the export appends, so a leftover file would put an
        // earlier case's line in front of the expected one.
        std::filesystem::remove(Dir() / c.file);
    }
}

TEST_F(JournalExportTest, FileNames) {
    // The last case has an empty date part: a moment on 1 January 1970 keeps only the underscore
    // and the time. Midnight is written 0.0.0.
    struct Case {
        uint32_t moment;
        const char* stem;
    } cases[] = {
        {LocalMoment(2005, 11, 5, 9, 5, 7), "05.11.2005_9.5.7"},
        {LocalMoment(2024, 1, 31, 23, 59, 59), "31.01.2024_23.59.59"},
        {LocalMoment(2010, 10, 10, 0, 0, 0), "10.10.2010_0.0.0"},
        {LocalMoment(1970, 1, 1, 5, 6, 7), "_5.6.7"},
    };
    for (const Case& c : cases) EXPECT_STREQ(ExportFileStem(c.moment).CStr(), c.stem);
}

TEST_F(JournalExportTest, AnEmptyJournalWritesNoFile) {
    // The directory may already hold files of the store itself, so the count is compared with this
    // one and not with zero.
    std::size_t before = FilesInDir();
    JournalExportOutcome outcome = Export();
    EXPECT_EQ(outcome.rowsWritten, 0);
    EXPECT_EQ(outcome.filesWritten, 0);
    EXPECT_EQ(FilesInDir(), before);
}

TEST_F(JournalExportTest, RowsWhoseFileIsHeldStayInTheJournal) {
    AddJournalRow(LocalMoment(2005, 11, 5, 9, 0, 0), 1, "a", 1, 1.0, 1);
    AddJournalRow(LocalMoment(2005, 11, 5, 10, 0, 0), 2, "b", 1, 2.0, 1);
    AddJournalRow(LocalMoment(2005, 11, 5, 10, 0, 0), 3, "c", 1, 3.0, 1);
    AddJournalRow(LocalMoment(2005, 11, 5, 11, 0, 0), 4, "d", 1, 4.0, 1);
    // The file has to exist beforehand because the holder opens it with kOpenExisting.
    WriteAll(Dir() / "05.11.2005_10.0.0.txt", "");
    JournalExportOutcome outcome;
    {
        // Opened with no sharing, so the export cannot open the same file while the holder lives.
        // The inner scope closes it before the second export.
        TFile holder(TString((Dir() / "05.11.2005_10.0.0.txt").c_str()), platform::kAccessReadWrite,
                     platform::kOpenExisting, platform::kShareNone);
        ASSERT_TRUE(holder.IsOpen());
        outcome = Export();
    }
    // A failed file holds back only its own rows: the export goes on to 11:00, so rows 1 and 4 are
    // written and both 10:00 rows are kept.
    EXPECT_EQ(outcome.rowsWritten, 2);
    EXPECT_EQ(outcome.rowsKept, 2);
    EXPECT_EQ(outcome.fileError, 18);
    // The journal is updated despite the failure, which is how the written rows are gone and only
    // 2 and 3 remain.
    EXPECT_TRUE(outcome.journalUpdated);
    std::vector<int32_t> kept;
    for (journal.MoveFirst(); !journal.IsEOF(); journal.MoveNext()) {
        int32_t id = 0;
        ExchangeLong(kJournalId, id, journal.GetRecordset(), 0);
        kept.push_back(id);
    }
    EXPECT_EQ(kept, (std::vector<int32_t>{2, 3}));
    // Once the file is free, the kept rows go out and nothing is written twice.
    outcome = Export();
    EXPECT_EQ(outcome.rowsWritten, 2);
    EXPECT_EQ(journal.GetRecordCount(), 0);
    // Still a single line after two exports, so row 1 was not written again.
    EXPECT_EQ(File("05.11.2005_9.0.0.txt"), "05.11.2005_9.0.0,1,a,1,1.00,1\r\n");
    EXPECT_EQ(File("05.11.2005_10.0.0.txt"),
              "05.11.2005_10.0.0,2,b,1,2.00,1\r\n05.11.2005_10.0.0,3,c,1,3.00,1\r\n");
}

// A link planted under an export file's name is never written through: the file it points to is
// untouched, the rows stay in the journal, and the outcome names the file.
TEST_F(JournalExportTest, ALinkInPlaceOfAnExportFileIsNotWrittenThrough) {
    AddJournalRow(LocalMoment(2005, 11, 5, 9, 0, 0), 1, "a", 1, 1.0, 1);
    AddJournalRow(LocalMoment(2005, 11, 5, 10, 0, 0), 2, "b", 1, 2.0, 1);
    WriteAll(Dir() / "victim", "not the till's\n");
    std::filesystem::create_symlink(Dir() / "victim", Dir() / "05.11.2005_10.0.0.txt");
    JournalExportOutcome outcome = Export();
    EXPECT_EQ(outcome.rowsWritten, 1);
    EXPECT_EQ(outcome.rowsKept, 1);
    EXPECT_NE(outcome.fileError, 0);
    // Only the last path component is compared, so the outcome may name the file with its
    // directory.
    EXPECT_EQ(std::filesystem::path(outcome.failedFile).filename(), "05.11.2005_10.0.0.txt");
    EXPECT_EQ(ReadAll(Dir() / "victim"), "not the till's\n");
    // The link itself must survive too; replacing it with a regular file would also leave the
    // victim untouched.
    EXPECT_TRUE(std::filesystem::is_symlink(Dir() / "05.11.2005_10.0.0.txt"));
    EXPECT_EQ(journal.GetRecordCount(), 1);
    EXPECT_EQ(File("05.11.2005_9.0.0.txt"), "05.11.2005_9.0.0,1,a,1,1.00,1\r\n");
}

TEST_F(JournalExportTest, AFullDiskTakesTheHalfLineBackAndKeepsTheRows) {
    // Existing content shows that the undo goes back to the file's earlier length and does not
    // empty or delete the file.
    WriteAll(Dir() / "05.11.2005_9.0.0.txt", "earlier line\r\n");
    AddJournalRow(LocalMoment(2005, 11, 5, 9, 0, 0), 1, "a", 1, 1.0, 1);
    // The row's line is 31 bytes long, so a budget of 10 runs out partway through it.
    testing_support::SetWriteBudget(10);
    JournalExportOutcome outcome = Export();
    testing_support::SetWriteBudget(-1);
    EXPECT_EQ(outcome.rowsWritten, 0);
    EXPECT_EQ(outcome.rowsKept, 1);
    EXPECT_EQ(outcome.fileError, 20);
    EXPECT_EQ(File("05.11.2005_9.0.0.txt"), "earlier line\r\n");
    // The row stays available for a later export, which can append it whole because no fragment
    // was left behind.
    EXPECT_EQ(journal.GetRecordCount(), 1);
}

}  // namespace
