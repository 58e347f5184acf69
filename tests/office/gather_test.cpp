// Gathering the tills' export folders into a real database of each engine, and the reports from
// it, checked against the sums of the lines written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <tuple>

#include "tests/office/office_fixture.h"

namespace {

using office_testing::Line;
using office_testing::Office;
using office_testing::OfficeTest;

// Runs SQL directly on the database, past the program, to plant a trigger or change the schema
// version. The failed ASSERT inside leaves only this helper; the calling test goes on.
void ExecSql(Engine engine, const std::string& database, const std::string& sql) {
    if (engine == Engine::kSqlite) {
        sqlite3* db = nullptr;
        // For SQLite the database text is a file path; for PostgreSQL, below, it is a connection
        // string.
        ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        // The message is allocated by SQLite and has to go back through its own function, which
        // accepts null when there was no error.
        sqlite3_free(error);
        sqlite3_close(db);
        return;
    }
    PGconn* connection = PQconnectdb(database.c_str());
    PGresult* result = PQexec(connection, sql.c_str());
    // This status fits commands that return no rows; a SELECT passed here would fail the check.
    // When the text holds several commands, the result is that of the last one run.
    EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(connection);
    // A result does not belong to the connection and is freed separately.
    PQclear(result);
    PQfinish(connection);
}

// Five tills over three days: sales of one to three lines a file at every hour the shop is
// open, a take-back of sold goods (no name, a negative count), an income (id 0, count 1) and a
// refund (id 0, count -1) a day, one sale whose name holds a comma and quotes.
std::map<std::string, std::vector<std::vector<Line>>> FiveTills() {
    // Till name to its files, and each file to its lines. All values are computed from the till,
    // day and hour, so every run gives the same data and the expected sums can be recomputed from
    // it.
    std::map<std::string, std::vector<std::vector<Line>>> tills;
    const char* names[] = {"Хлеб ржаной", "Молоко", "Сок \"Добрый\", 1 л", "Спички"};
    for (int till = 1; till <= 5; ++till) {
        auto& files = tills["касса " + std::to_string(till)];
        for (int day = 5; day <= 7; ++day) {
            // With the leading zero the date and its underscore take 11 characters, the position
            // where ExpectedReport looks for the hour.
            std::string date = (day < 10 ? "0" : "") + std::to_string(day) + ".11.2005_";
            // Odd tills sell at 9, 12, 15 and 18, even ones at 8, 11, 14, 17 and 20. Hour 21 stays
            // free for the take-back, the income and the refund.
            for (int hour = 8 + till % 2; hour <= 20; hour += 3) {
                std::string stem = date + std::to_string(hour) + "." +
                                   std::to_string(till * 7 % 60) + "." + std::to_string(day * 3);
                std::vector<Line> sale;
                // One to three lines a sale. Till 1 at hour 9 has (1 + 9) % 3 = 1, so k runs over
                // 0 and 1, with items 102 and 103 at 1500 and 1755 cents and counts 2 and 3.
                for (int k = 0; k <= (till + hour) % 3; ++k) {
                    int item = (till + hour + k) % 4;
                    sale.push_back({stem, 100 + item, names[item], 1 + k % 3,
                                    1000 + 250 * item + 5 * k, 1 + (hour + k) % 4});
                }
                files.push_back(sale);
            }
            std::string evening = date + "21.0." + std::to_string(till);
            // The price matches the item's first-line price in a sale, and till 4 takes back four
            // pieces, till 1 only one.
            files.push_back({{evening, 100 + till % 4, "", 1, 1000 + 250 * (till % 4), -till}});
            // The amount differs by till, 5001 to 5005 cents, so money booked to the wrong till
            // would change the sums.
            files.push_back({{date + "21.5.0", 0, "INCOM", 1, 5000 + till, 1}});
            files.push_back({{date + "21.10.0", 0, "RETURN", 1, 1999, -1}});
        }
    }
    return tills;
}

// The report computed here from the lines themselves.
std::map<std::string, ReportRow> ExpectedReport(
    ReportBy by, const std::map<std::string, std::vector<std::vector<Line>>>& tills) {
    // Keeps the sums under the same key the report uses. Names are left unfilled, so they have to
    // be checked elsewhere.
    std::map<std::string, ReportRow> rows;
    for (const auto& [till, files] : tills) {
        for (const auto& file : files) {
            for (const Line& line : file) {
                // The parts of the stem are turned round: "05.11.2005_9.5.7" gives "2005-11-05".
                std::string day = line.stem.substr(6, 4) + "-" + line.stem.substr(3, 2) + "-" +
                                  line.stem.substr(0, 2);
                // stoi stops at the first dot, so "9.5.7" gives 9.
                int hour = std::stoi(line.stem.substr(11));
                std::string key =
                    by == ReportBy::kDay    ? day
                    : by == ReportBy::kTill ? till
                    : by == ReportBy::kItem
                        ? std::to_string(line.id)
                        : std::string(hour < 10 ? "0" : "").append(std::to_string(hour));
                // The first line of a group creates its row here, later ones add to it.
                ReportRow& row = rows[key];
                row.key = key;
                row.lines += 1;
                // Negative for a take-back or a refund. Subtracting it below makes the outgoing
                // sum positive: 2550 cents at count -1 add 2550 to moneyOut.
                int64_t amount = line.priceCents * line.count;
                if (line.count >= 0) {
                    row.quantityIn += line.count;
                    row.moneyIn += amount;
                } else {
                    row.quantityOut -= line.count;
                    row.moneyOut -= amount;
                }
            }
        }
    }
    return rows;
}

// Compares by key, not by position, so the order of the report's rows is not tested here.
void ExpectReport(ReportBy by, const std::vector<ReportRow>& got,
                  const std::map<std::string, ReportRow>& expected) {
    // With the sizes equal, a key missing from the expected rows shows up in the search below.
    ASSERT_EQ(got.size(), expected.size()) << static_cast<int>(by);
    for (const ReportRow& row : got) {
        auto found = expected.find(row.key);
        // Asserted before the iterator is used, since end() must not be dereferenced.
        ASSERT_NE(found, expected.end()) << row.key;
        const ReportRow& want = found->second;
        // The name is left out because the expected rows carry none.
        EXPECT_EQ(
            std::tie(row.lines, row.quantityIn, row.quantityOut, row.moneyIn, row.moneyOut),
            std::tie(want.lines, want.quantityIn, want.quantityOut, want.moneyIn, want.moneyOut))
            << "key " << row.key;
    }
}

// Each folder argument has the form TILL=FOLDER.
std::vector<std::string> GatherArguments(const std::string& database,
                                         const std::vector<std::string>& tillFolders) {
    std::vector<std::string> arguments = {"--db", database, "gather"};
    arguments.insert(arguments.end(), tillFolders.begin(), tillFolders.end());
    return arguments;
}

// The tests run once for each engine named in the instantiation, each time on the same export
// data.
class GatherTest : public OfficeTest {
  protected:
    // Writes the five tills' folders; returns their TILL=FOLDER arguments.
    std::vector<std::string> WriteFiveTills() {
        std::vector<std::string> arguments;
        // Folders are numbered in the order of the map and do not carry the till's name. The name
        // reaches the program only through the argument, so the reports by till check that it is
        // taken from there.
        int n = 0;
        for (const auto& [till, files] : m_tills) {
            std::string folder = "till" + std::to_string(++n);
            for (const auto& file : files) WriteExport(folder, file);
            // What else lies in a till's working folder is no export file.
            WriteAll(Dir() / folder / "sample-goods.txt", "101,Напитки\r\n");
            WriteAll(Dir() / folder / "FlashDisk" / "brelmot_db" / "Dorvine.$db$", "x");
            arguments.push_back(till + "=" + (Dir() / folder).string());
        }
        return arguments;
    }

    // Both the files written and the sums expected come from this one map, so it must not change
    // during a test.
    const std::map<std::string, std::vector<std::vector<Line>>> m_tills = FiveTills();
};

TEST_P(GatherTest, FiveTillsGatheredTwiceGiveTheSumsOfTheirLines) {
    std::vector<std::string> folders = WriteFiveTills();
    office_testing::Ran first = Office(GatherArguments(Database(), folders));
    ASSERT_EQ(first.code, kExitDone) << first.err;
    // Nothing on standard error also means that the other files in the folders were passed over
    // without a complaint.
    EXPECT_EQ(first.err, "");
    int64_t lines = 0;
    for (ReportBy by : {ReportBy::kDay, ReportBy::kTill, ReportBy::kItem, ReportBy::kHour}) {
        std::map<std::string, ReportRow> expected = ExpectedReport(by, m_tills);
        // Each line belongs to exactly one day, so the day rows together count all of them. The
        // total is needed for the messages of both runs.
        if (by == ReportBy::kDay)
            for (const auto& [key, row] : expected) lines += row.lines;
        ExpectReport(by, Report(by), expected);
    }
    EXPECT_NE(first.out.find("Всего новых строк в базе: " + std::to_string(lines)),
              std::string::npos)
        << first.out;

    // Every evening the same folders again: nothing changes.
    std::vector<ReportRow> before = Report(ReportBy::kItem);
    office_testing::Ran second = Office(GatherArguments(Database(), folders));
    ASSERT_EQ(second.code, kExitDone) << second.err;
    // The second run reads every line again but adds none, which tells recognised lines from lines
    // that were not read.
    EXPECT_NE(second.out.find("Всего новых строк в базе: 0 (прочитано " + std::to_string(lines)),
              std::string::npos)
        << second.out;
    EXPECT_EQ(LineCount(Database()), lines);
    ExpectReport(ReportBy::kItem, Report(ReportBy::kItem),
                 ExpectedReport(ReportBy::kItem, m_tills));
    std::vector<ReportRow> after = Report(ReportBy::kItem);
    ASSERT_EQ(after.size(), before.size());
    // ExpectReport does not look at names, so they are compared here: gathering again must not
    // change which name an item shows.
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].name, before[i].name);

    // A span of one day holds that day's lines only.
    ReportQuery sixth;
    // The start belongs to the span and the end does not, so these two midnights hold exactly 6
    // November.
    sixth.from = "2005-11-06 00:00:00";
    sixth.until = "2005-11-07 00:00:00";
    std::vector<ReportRow> day = Report(ReportBy::kDay, Database(), sixth);
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(day[0].key, "2005-11-06");
    EXPECT_EQ(day[0].moneyIn, ExpectedReport(ReportBy::kDay, m_tills)["2005-11-06"].moneyIn);
}

// A sale, sold goods taken back, an income and a refund, each where the till's money went.
TEST_P(GatherTest, EachKindOfLineCountsWhereItBelongs) {
    // The four files fall in four different hours, so the report by hour below gets one row for
    // each. Their lines share two ids, 12 and 0, which gives two rows by item.
    WriteExport("t", {{"05.11.2005_9.5.7", 12, "Хлеб белый", 1, 2550, 3}});  // sale
    WriteExport("t", {{"05.11.2005_10.0.0", 12, "", 1, 2550, -1}});          // taken back
    WriteExport("t", {{"05.11.2005_11.0.0", 0, "INCOM", 1, 10000, 1}});      // income
    WriteExport("t", {{"05.11.2005_12.0.0", 0, "RETURN", 1, 1999, -1}});     // refund
    ASSERT_EQ(Office(GatherArguments(Database(), {"t=" + (Dir() / "t").string()})).code, kExitDone);
    std::vector<ReportRow> items = Report(ReportBy::kItem);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].key, "0");
    EXPECT_EQ(items[0].name, "RETURN");  // the latest line's name
    EXPECT_EQ(items[0].moneyIn, 10000);
    EXPECT_EQ(items[0].moneyOut, 1999);
    EXPECT_EQ(items[1].key, "12");
    EXPECT_EQ(items[1].name, "Хлеб белый");  // the take-back has none
    // The take-back does not reduce what was sold: 3 stay in the incoming count and 1 goes to the
    // outgoing one, with 7650 and 2550 cents beside them.
    EXPECT_EQ(items[1].quantityIn, 3);
    EXPECT_EQ(items[1].quantityOut, 1);
    EXPECT_EQ(items[1].moneyIn, 7650);
    EXPECT_EQ(items[1].moneyOut, 2550);
    std::vector<ReportRow> hours = Report(ReportBy::kHour);
    ASSERT_EQ(hours.size(), 4u);
    EXPECT_EQ(hours[0].key, "09");
    EXPECT_EQ(hours[3].key, "12");
    EXPECT_EQ(hours[3].moneyOut, 1999);

    // In: 76.50 for the sale and 100.00 of income, 176.50. Out: 25.50 taken back and 19.99
    // refunded, 45.49. The difference is 131.01. The table writes the day as 05.11.2005, though
    // the row's key has the year first.
    office_testing::Ran table = Office({"--db", Database(), "report", "--by", "day"});
    ASSERT_EQ(table.code, kExitDone) << table.err;
    EXPECT_NE(table.out.find("05.11.2005      4            4            2  176.50   45.49  131.01"),
              std::string::npos)
        << table.out;
}

// A cut file, a damaged line and a file the till holds open are named and skipped; what was
// gathered before stays, and the rest of each file comes in.
TEST_P(GatherTest, DamagedAndHeldFilesAreNamedAndNothingGatheredIsLost) {
    const std::string folder = "t=" + (Dir() / "t").string();
    WriteExport("t", {{"05.11.2005_9.0.0", 1, "Чай", 1, 2500, 1},
                      {"05.11.2005_9.0.0", 2, "Кофе", 1, 4500, 2}});
    // The whole file is gathered before it is cut, so the database already holds the line that the
    // cut destroys.
    ASSERT_EQ(Office(GatherArguments(Database(), {folder})).code, kExitDone);
    ASSERT_EQ(LineCount(Database()), 2);

    // The file is cut inside its second line; a new file has a broken line between good ones;
    // the till holds a third while it exports.
    std::filesystem::resize_file(
        Dir() / "t" / "05.11.2005_9.0.0.txt",
        office_testing::LineText({"05.11.2005_9.0.0", 1, "Чай", 1, 2500, 1}).size() + 10);
    std::string broken = office_testing::LineText({"05.11.2005_10.0.0", 3, "Сахар", 1, 6000, 1}) +
                         cp1251::FromUtf8("05.11.2005_10.0.0,3,Сахар,1,60.0,1\r\n") +
                         office_testing::LineText({"05.11.2005_10.0.0", 4, "Соль", 1, 1500, 1}) +
                         // The till counts 2100 as a leap year; no calendar does.
                         office_testing::LineText({"29.02.2100_10.0.0", 4, "Соль", 1, 1500, 1});
    WriteAll(Dir() / "t" / "05.11.2005_10.0.0.txt", broken);
    WriteExport("t", {{"05.11.2005_11.0.0", 5, "Мёд", 1, 30000, 1}});
    // An flock lock belongs to this open file, so it conflicts with a lock taken through any other
    // open of the same file, even in one process. It is held until the descriptor is closed.
    int held = ::open((Dir() / "t" / "05.11.2005_11.0.0.txt").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    // LOCK_NB makes the call fail at once if the lock is taken, where it would otherwise wait.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    office_testing::Ran ran = Office(GatherArguments(Database(), {folder}));
    EXPECT_EQ(ran.code, kExitSkipped);
    EXPECT_NE(ran.err.find("05.11.2005_9.0.0.txt, строка 2: строка оборвана"), std::string::npos)
        << ran.err;
    EXPECT_NE(ran.err.find("05.11.2005_10.0.0.txt, строка 2: цена не сумма"), std::string::npos)
        << ran.err;
    EXPECT_NE(ran.err.find("05.11.2005_10.0.0.txt, строка 4: такого дня нет в календаре"),
              std::string::npos)
        << ran.err;
    EXPECT_NE(ran.err.find("05.11.2005_11.0.0.txt: не читается: файл занят другой программой"),
              std::string::npos)
        << ran.err;
    EXPECT_EQ(LineCount(Database()), 4);  // both lines of the cut file, and two of three new

    ::close(held);
    ran = Office(GatherArguments(Database(), {folder}));
    // The held file can be read now and brings the fifth line, but the damaged lines are still in
    // the folder, so the exit code stays the same.
    EXPECT_EQ(ran.code, kExitSkipped);
    EXPECT_EQ(ran.err.find("не читается"), std::string::npos) << ran.err;
    EXPECT_EQ(LineCount(Database()), 5);

    // A later export of the same second appends to its file: only the new line comes in.
    WriteAll(Dir() / "t" / "05.11.2005_11.0.0.txt",
             office_testing::LineText({"05.11.2005_11.0.0", 5, "Мёд", 1, 30000, 1}) +
                 office_testing::LineText({"05.11.2005_11.0.0", 6, "Воск", 1, 100, 1}));
    ran = Office(GatherArguments(Database(), {folder}));
    // The five lines are those readable now: one in the cut file, two in the one with bad lines,
    // two in the last. The database holds six, as the line lost in the cut was gathered earlier.
    EXPECT_NE(ran.out.find("t: 3 файла, 5 строк, из них новых 1."), std::string::npos) << ran.out;
    EXPECT_EQ(LineCount(Database()), 6);
}

// A folder whose lines the database refuses part way leaves none of them, and the tills gathered
// before it stay; a folder that cannot be read is named and the others are gathered.
TEST_P(GatherTest, AFolderIsOneTransaction) {
    WriteExport("a", {{"05.11.2005_9.0.0", 1, "Чай", 1, 2500, 1}});
    WriteExport("b", {{"05.11.2005_9.0.0", 1, "Чай", 1, 2500, 1}});
    // The triggers below refuse this name. The other two files of till b are good, so lines from
    // them would show that the folder was not undone as a whole.
    WriteExport("b", {{"05.11.2005_9.30.0", 2, "СБОЙ", 1, 100, 1}});
    WriteExport("b", {{"05.11.2005_10.0.0", 3, "Кофе", 1, 4500, 1}});
    // Opening the database creates its tables, and a trigger can only be put on a table that
    // exists.
    ASSERT_EQ(OpenOfficeDatabase(Database()).status, OpenedDatabase::Status::kOpened);
    // The two engines need different SQL for one effect, an error in the middle of the inserts.
    // SQLite raises it in the trigger itself, PostgreSQL in a function the trigger calls, which
    // must return NEW to let the other rows through.
    if (GetParam() == Engine::kSqlite) {
        ExecSql(GetParam(), Database(),
                "CREATE TRIGGER refuse BEFORE INSERT ON export_lines WHEN NEW.name = 'СБОЙ' "
                "BEGIN SELECT RAISE(ABORT, 'отказ базы'); END");
    } else {
        ExecSql(GetParam(), Database(),
                "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN IF NEW.name = 'СБОЙ' THEN "
                "RAISE EXCEPTION 'отказ базы'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql;"
                "CREATE TRIGGER refuse BEFORE INSERT ON export_lines FOR EACH ROW EXECUTE "
                "FUNCTION refuse()");
    }
    office_testing::Ran ran = Office(
        GatherArguments(Database(), {"a=" + (Dir() / "a").string(), "b=" + (Dir() / "b").string(),
                                     "c=" + (Dir() / "missing").string()}));
    // Till a went in, but the failure of b and c decides the exit code. The message about c also
    // shows that the run went on after b.
    EXPECT_EQ(ran.code, kExitFailed);
    EXPECT_NE(ran.err.find("b: строки не записаны в базу (собранное раньше цело)"),
              std::string::npos)
        << ran.err;
    EXPECT_NE(ran.err.find("отказ базы"), std::string::npos) << ran.err;
    EXPECT_NE(ran.err.find("c: папка «" + (Dir() / "missing").string() +
                           "» не читается: нет такого файла или папки"),
              std::string::npos)
        << ran.err;
    std::vector<ReportRow> tills = Report(ReportBy::kTill);
    // Only till a has a row: the good lines of b were taken back along with the refused one.
    ASSERT_EQ(tills.size(), 1u);
    EXPECT_EQ(tills[0].key, "a");
    EXPECT_EQ(tills[0].lines, 1);
}

TEST_P(GatherTest, ADatabaseOfANewerProgramIsLeftAlone) {
    WriteExport("t", {{"05.11.2005_9.0.0", 1, "Чай", 1, 2500, 1}});
    const std::string folder = "t=" + (Dir() / "t").string();
    ASSERT_EQ(Office(GatherArguments(Database(), {folder})).code, kExitDone);
    ExecSql(GetParam(), Database(), "UPDATE office_schema SET version = 99");
    // A new file gives the run something to write, so an unchanged count below means that it was
    // refused and not merely idle.
    WriteExport("t", {{"05.11.2005_10.0.0", 2, "Кофе", 1, 4500, 1}});
    office_testing::Ran ran = Office(GatherArguments(Database(), {folder}));
    EXPECT_EQ(ran.code, kExitFailed);
    EXPECT_NE(ran.err.find("сделана более новой программой (схема 99"), std::string::npos)
        << ran.err;
    // The version is put back before the lines are counted. The one line left is from the first
    // run.
    ExecSql(GetParam(), Database(), "UPDATE office_schema SET version = 1");
    EXPECT_EQ(LineCount(Database()), 1);
}

// The engine's name becomes part of the test's name, so a failure tells which database it came
// from.
INSTANTIATE_TEST_SUITE_P(Engines, GatherTest, ::testing::Values(Engine::kSqlite, Engine::kPostgres),
                         [](const auto& info) { return office_testing::EngineName(info.param); });

// Five tills gathered twice into PostgreSQL give the report they give in SQLite, row for row.
class BothEnginesTest : public GatherTest {};

TEST_P(BothEnginesTest, GiveTheSameReports) {
    std::vector<std::string> folders = WriteFiveTills();
    // The test makes a database of each engine for itself and gathers the same folders into both.
    std::string sqlite = NewDatabase(Engine::kSqlite), postgres = NewDatabase(Engine::kPostgres);
    for (int twice = 0; twice < 2; ++twice) {
        ASSERT_EQ(Office(GatherArguments(sqlite, folders)).code, kExitDone);
        ASSERT_EQ(Office(GatherArguments(postgres, folders)).code, kExitDone);
    }
    ReportQuery span;
    // Only the start is set, so the span runs on to the end of the data and takes in 6 and 7
    // November.
    span.from = "2005-11-06 00:00:00";
    for (const ReportQuery& query : {ReportQuery{}, span}) {
        for (ReportBy by : {ReportBy::kDay, ReportBy::kTill, ReportBy::kItem, ReportBy::kHour}) {
            std::vector<ReportRow> a = Report(by, sqlite, query), b = Report(by, postgres, query);
            ASSERT_EQ(a.size(), b.size());
            // Two empty reports would be equal and prove nothing.
            ASSERT_FALSE(a.empty());
            // Rows are compared by position, so the engines must agree on the order as well,
            // although each may sort text by its own rules. Names are included here, unlike in
            // ExpectReport.
            for (std::size_t i = 0; i < a.size(); ++i) {
                EXPECT_EQ(std::tie(a[i].key, a[i].name, a[i].lines, a[i].quantityIn,
                                   a[i].quantityOut, a[i].moneyIn, a[i].moneyOut),
                          std::tie(b[i].key, b[i].name, b[i].lines, b[i].quantityIn,
                                   b[i].quantityOut, b[i].moneyIn, b[i].moneyOut))
                    << "grouping " << static_cast<int>(by) << ", row " << i;
            }
            // The printed table is compared too, as the text a person would see.
            EXPECT_EQ(ReportTable(by, a), ReportTable(by, b));
        }
    }
}

// The parameter is required by the base class, but this test does not depend on it. A single value
// makes it run once, where both engines would only repeat the same comparison.
INSTANTIATE_TEST_SUITE_P(SqliteAndPostgres, BothEnginesTest, ::testing::Values(Engine::kSqlite),
                         [](const auto&) { return std::string("BothEngines"); });

}  // namespace
