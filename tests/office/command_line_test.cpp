// kolvaro-office's command line, and the program itself as a shell or a person runs it: its exit
// codes, its help, and its progress bar only on a terminal.
#include "office/command_line.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "office/report.h"
#include "tests/office/office_fixture.h"

namespace {

TEST(CommandLine, ReadsEachCommandAndNamesWhatIsWrong) {
    // Options may stand among the tills and take their value after "=" or as the next argument.
    // Only the first "=" of a till argument has to split it, and the name before it may hold a
    // space.
    CommandLine gather =
        ParseCommandLine({"gather", "касса 1=/media/usb/till1", "--db=postgresql:///shop", "k2=/x",
                          "--separator", ";", "--extension", "csv"});
    EXPECT_EQ(gather.error, "");
    EXPECT_EQ(gather.command, CommandLine::Command::kGather);
    EXPECT_EQ(gather.database, "postgresql:///shop");
    // The size is asserted because the next check indexes the list.
    ASSERT_EQ(gather.tills.size(), 2u);
    EXPECT_EQ(gather.tills[0],
              std::make_pair(std::string("касса 1"), std::string("/media/usb/till1")));
    EXPECT_EQ(gather.separator, ";");
    EXPECT_EQ(gather.extension, "csv");

    CommandLine report =
        ParseCommandLine({"--db", "shop.db", "report", "--from", "05.11.2005", "--to", "2005-11-30",
                          "--by", "item", "--csv", "out.csv"});
    EXPECT_EQ(report.error, "");
    EXPECT_EQ(report.database, "shop.db");
    EXPECT_EQ(report.query.by, ReportBy::kItem);
    // Both date forms end up as the same sortable text, midnight at the start of the day.
    EXPECT_EQ(report.query.from, "2005-11-05 00:00:00");
    EXPECT_EQ(report.query.until, "2005-12-01 00:00:00");  // the last day is included
    EXPECT_EQ(report.csv, "out.csv");
    // The end is the midnight after the day named, so it has to follow the calendar: 2024 is a
    // leap year and 28 February leads to the 29th.
    EXPECT_EQ(ParseCommandLine({"report", "--to", "28.02.2024"}).query.until,
              "2024-02-29 00:00:00");
    EXPECT_EQ(ParseCommandLine({"report"}).database, "office.db");

    CommandLine goods = ParseCommandLine(
        {"goods", "list.csv", "--columns", "settings/Load.os.$$$", "--out", "goods.txt"});
    EXPECT_EQ(goods.error, "");
    EXPECT_EQ(goods.sheet, "list.csv");
    EXPECT_EQ(goods.columns, "settings/Load.os.$$$");
    EXPECT_EQ(goods.out, "goods.txt");

    // Each case has one thing wrong with it. The dates are checked against the calendar, so
    // 31.02.2024 is refused although its form is right, and a separator that is too long is
    // refused for goods.
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{}, "не задана команда: gather, report или goods"},
        {{"sell"}, "неизвестная команда «sell»: gather, report или goods"},
        {{"gather"}, "gather: укажите кассы и их папки, КАССА=ПАПКА"},
        {{"gather", "/media/usb"}, "gather: «/media/usb» не в виде КАССА=ПАПКА"},
        {{"gather", "=/x"}, "gather: «=/x» не в виде КАССА=ПАПКА"},
        {{"gather", "k=/x", "--separator", ""},
         "--separator: разделитель не пустой и без кавычек и переводов строки"},
        {{"gather", "k=/x", "--separator", "\""},
         "--separator: разделитель не пустой и без кавычек и переводов строки"},
        {{"report", "--by", "week"}, "--by: day, till, item или hour, а не «week»"},
        {{"report", "--from", "31.02.2024"},
         "--from: «31.02.2024» не дата ГГГГ-ММ-ДД или ДД.ММ.ГГГГ"},
        {{"report", "--from", "2024-03-02", "--to", "2024-03-01"}, "--from позже, чем --to"},
        {{"report", "--to"}, "у ключа --to нет значения"},
        {{"report", "--colour"}, "неизвестный ключ «--colour»"},
        {{"report", "extra"}, "report: лишнее «extra»"},
        {{"goods", "a.csv", "--out", "g.txt"}, "goods: укажите список столбцов кассы, --columns"},
        {{"goods", "a.csv", "--columns", "l"}, "goods: укажите файл для кассы, --out"},
        {{"goods", "--columns", "l", "--out", "o"},
         "goods: укажите одну таблицу товаров (файл CSV)"},
        {{"goods", "a.csv", "--columns", "l", "--out", "o", "--separator", ";;"},
         "--separator: для файла товаров один знак (IMPORT_CHR кассы)"},
        {{"--db", "", "report"}, "--db: пустой адрес базы"},
    };
    // The whole message is compared, so a change of wording in the parser has to be repeated in
    // the table.
    for (const Case& c : cases) EXPECT_EQ(ParseCommandLine(c.arguments).error, c.error);
    // Help is given even though gather has no tills here, which alone would be an error.
    EXPECT_EQ(ParseCommandLine({"gather", "--help"}).command, CommandLine::Command::kHelp);
}

TEST(Report, MoneyTextAndTheCsvSheet) {
    struct Case {
        // The sign needs care at both ends: -5 / 100 is 0 and would lose it, and INT64_MIN has no
        // positive counterpart in 64 bits.
        int64_t cents;
        const char* text;
    } cases[] = {{0, "0.00"},
                 {5, "0.05"},
                 {-5, "-0.05"},
                 {2550, "25.50"},
                 {-199999, "-1999.99"},
                 {INT64_MAX, "92233720368547758.07"},
                 {INT64_MIN, "-92233720368547758.08"}};
    for (const Case& c : cases) EXPECT_EQ(CentsText(c.cents), c.text);

    // After key and name come the lines, the counts in and out, and the money in and out in cents.
    // The last column is computed, 76.50 - 25.50 = 51.00. The comma in the key forces quotes
    // around it.
    std::vector<ReportRow> rows = {{"касса, зал", "", 2, 3, 1, 7650, 2550}};
    EXPECT_EQ(ReportCsv(ReportBy::kTill, rows),
              "касса,строк,кол. приход,кол. расход,приход,расход,итого\n"
              "\"касса, зал\",2,3,1,76.50,25.50,51.00\n");
    // Grouping by item adds the name column; quotes inside a name are doubled and the field is
    // quoted.
    rows = {{"12", "Сок \"Добрый\"", 1, 1, 0, 100, 0}};
    EXPECT_EQ(ReportCsv(ReportBy::kItem, rows),
              "товар,название,строк,кол. приход,кол. расход,приход,расход,итого\n"
              "12,\"Сок \"\"Добрый\"\"\",1,1,0,1.00,0.00,1.00\n");
    // Item 0 is the till's incomes and refunds, whatever the latest one was called.
    rows = {{"0", "RETURN", 2, 1, 1, 10000, 1999}};
    EXPECT_EQ(ReportCsv(ReportBy::kItem, rows),
              "товар,название,строк,кол. приход,кол. расход,приход,расход,итого\n"
              "0,приход и возврат денег,2,1,1,100.00,19.99,80.01\n");
    // The fragment includes the padding after the name, so it checks the column width as well as
    // the replaced name.
    EXPECT_NE(ReportTable(ReportBy::kItem, rows).find("0 приход и возврат денег      2"),
              std::string::npos)
        << ReportTable(ReportBy::kItem, rows);
}

// What a finished run left behind, with standard output and standard error joined in one text.
struct ProgramRun {
    // Stays -1 when the pipe could not be made, and is -1 again when a signal ended the program.
    int code = -1;
    std::string output;
};

// Runs the built program with its standard error on a pipe, or on a terminal (a pseudo one).
ProgramRun RunProgram(const std::vector<std::string>& arguments, bool terminal) {
    std::vector<char*> argv = {const_cast<char*>(KOLVARO_OFFICE_PROGRAM)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null pointer. The others point into the
    // caller's strings, which outlive the call.
    argv.push_back(nullptr);
    // fork copies unwritten stdio buffers into the child, so they are emptied first.
    std::fflush(nullptr);
    int fds[2] = {-1, -1};
    pid_t child;
    if (terminal) {
        // forkpty makes the terminal the child's standard input, output and error. The parent's
        // side arrives in fds[0], the same place as the read end of the pipe, so the reading below
        // serves both ways.
        child = ::forkpty(&fds[0], nullptr, nullptr, nullptr);
    } else {
        if (::pipe(fds) != 0) return {};
        child = ::fork();
        // Both output streams go to one pipe, which keeps them in the order they were written.
        if (child == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::dup2(fds[1], STDERR_FILENO);
            ::close(fds[0]);
        }
    }
    // The child of either branch comes here. If execv fails, _exit leaves at once with 127, so the
    // child does not go on running the tests as a second copy of this process.
    if (child == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // While the parent keeps its own write end open, read would never report the end of the
    // output.
    if (!terminal) ::close(fds[1]);
    ProgramRun run;
    char buffer[4096];
    // Reading comes before waitpid: a program that filled the pipe would wait for a reader while
    // the parent waited for it. On Linux a terminal whose other side has closed gives an error
    // instead of 0, and the loop ends on either.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // WEXITSTATUS has a meaning only after a normal exit.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class OfficeProgramTest : public testing_support::TempDirTest {};

TEST_F(OfficeProgramTest, ExitCodesTellSuccessFromFailure) {
    ProgramRun help = RunProgram({"--help"}, false);
    EXPECT_EQ(help.code, kExitDone);
    EXPECT_NE(help.output.find("kolvaro-office [--db БАЗА] gather КАССА=ПАПКА"), std::string::npos);
    ProgramRun usage = RunProgram({"report", "--by", "week"}, false);
    EXPECT_EQ(usage.code, kExitUsage);
    EXPECT_NE(usage.output.find("kolvaro-office: --by: day, till, item или hour"),
              std::string::npos);
    // A report from a database that does not exist must fail without leaving an empty one behind,
    // which the check of the file confirms.
    ProgramRun noDatabase = RunProgram({"--db", (Dir() / "none.db").string(), "report"}, false);
    EXPECT_EQ(noDatabase.code, kExitFailed);
    EXPECT_NE(noDatabase.output.find("сначала соберите выгрузки касс (gather)"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Dir() / "none.db"));

    // One line of 2500 cents, count 1; the report at the end of the test shows it as 25.00.
    WriteAll(Dir() / "t" / "05.11.2005_9.0.0.txt",
             office_testing::LineText({"05.11.2005_9.0.0", 1, "Чай", 1, 2500, 1}));
    const std::string db = (Dir() / "shop.db").string(), till = "t=" + (Dir() / "t").string();
    ProgramRun gathered = RunProgram({"--db", db, "gather", till}, false);
    EXPECT_EQ(gathered.code, kExitDone) << gathered.output;
    // Not a terminal: no progress bar, nothing that redraws.
    EXPECT_EQ(gathered.output.find('\r'), std::string::npos) << gathered.output;
    WriteAll(Dir() / "t" / "05.11.2005_10.0.0.txt", "damaged\r\n");
    // The damaged file changes the exit code but not the stored data: the report below still
    // counts one line.
    EXPECT_EQ(RunProgram({"--db", db, "gather", till}, false).code, kExitSkipped);
    ProgramRun report = RunProgram({"--db", db, "report", "--by", "till"}, false);
    EXPECT_EQ(report.code, kExitDone);
    EXPECT_NE(report.output.find("t          1            1            0   25.00    0.00  25.00"),
              std::string::npos)
        << report.output;
    EXPECT_EQ(RunProgram({"goods", "none.csv", "--columns", "l", "--out", "o"}, false).code,
              kExitFailed);
}

TEST_F(OfficeProgramTest, AProgressBarOnATerminalOnly) {
    for (int i = 0; i < 40; ++i) {
        // The minute makes the forty names differ, 9.0.0 to 9.39.0.
        std::string stem = "05.11.2005_9." + std::to_string(i) + ".0";
        WriteAll(Dir() / "t" / (stem + ".txt"),
                 office_testing::LineText({stem, 1, "Чай", 1, 2500, 1}));
    }
    ProgramRun run = RunProgram(
        {"--db", (Dir() / "shop.db").string(), "gather", "t=" + (Dir() / "t").string()}, true);
    // On a terminal the bar and the summary arrive through one descriptor, so their order in the
    // output can be checked below.
    EXPECT_EQ(run.code, kExitDone) << run.output;
    EXPECT_NE(run.output.find("t: чтение файлов [##############################] 100% 40/40"),
              std::string::npos)
        << run.output;
    // The bar is taken away before the summary is printed.
    EXPECT_NE(run.output.find("\r\033[Kt: 40 файлов, 40 строк, из них новых 40."),
              std::string::npos)
        << run.output;
}

}  // namespace
