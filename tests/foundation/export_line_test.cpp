/*
 * Checks that what the export writes can be read back exactly: the time stem, the money text and
 * then whole lines that carry both. The stem and money readers accept one spelling of a value and
 * leave their output alone when they refuse. ExportLineReader moves forward through a text it is
 * given, and Next returns true for a damaged line too, with the reason in its problem argument. It
 * returns false once the text is used up, so a caller has to look at both results.
 */
#include "foundation/export_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/cp1251.h"
#include "foundation/export_stem.h"
#include "foundation/money_text.h"

namespace {

TDateTimeParts Parts(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
                     uint16_t second) {
    TDateTimeParts t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    return t;
}

// Compares the same six fields that Parts fills in, so whatever else the struct holds has no say
// in the result.
bool SameTime(const TDateTimeParts& a, const TDateTimeParts& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second;
}

TEST(ExportStem, ReadsBackWhatItWritesAndNothingElse) {
    // The first two days of 1970 stand on either side of a special case: the stem leaves out the
    // date for 1 January 1970 and writes it from 2 January on. The 29 February here is in a leap
    // year, and its counterpart of 2005 is among the refused texts below.
    const TDateTimeParts times[] = {Parts(2005, 11, 5, 9, 5, 7), Parts(1970, 1, 1, 23, 59, 59),
                                    Parts(2024, 2, 29, 0, 0, 0), Parts(1970, 1, 2, 10, 0, 1),
                                    Parts(2149, 12, 31, 12, 30, 0)};
    for (const TDateTimeParts& t : times) {
        TString stem = ExportStemText(t);
        TDateTimeParts back;
        ASSERT_TRUE(ReadExportStem(stem.CStr(), back)) << stem.CStr();
        EXPECT_TRUE(SameTime(back, t)) << stem.CStr();
    }
    // With the date left out the stem starts at the underscore. The reader turns that back into 1
    // January 1970, which is why the same date written in full is refused below.
    EXPECT_STREQ(ExportStemText(Parts(1970, 1, 1, 9, 5, 7)).CStr(), "_9.5.7");

    const char* refused[] = {
        "",
        "5.11.2005_9.5.7",     // a day of one digit
        "05.11.2005_09.5.7",   // a leading zero in the hour
        "05.11.2005_9.5",      // no second
        "05.11.2005_9.5.7.1",  // one part too many
        "05.13.2005_9.5.7",    // month 13
        "31.04.2005_9.5.7",    // 31 April
        "29.02.2005_9.5.7",    // not a leap year
        "05.11.2005_24.0.0",   // hour 24
        "05.11.2005_9.60.7",   // minute 60
        "01.01.1970_9.5.7",    // the till leaves this date out
        "05.11.2005 9.5.7",    // another mark
        "05.11.2005_9.5.7 ",   // something after it
        "_9.5.x",
        "05.11.99999_9.5.7",  // past 16 bits
    };
    for (const char* text : refused) {
        // An odd but recognisable time, so that a reader which stored some parts before finding
        // the mistake would be caught.
        TDateTimeParts t = Parts(1, 2, 3, 4, 5, 6);
        EXPECT_FALSE(ReadExportStem(text, t)) << text;
        EXPECT_TRUE(SameTime(t, Parts(1, 2, 3, 4, 5, 6))) << text;
    }
}

TEST(MoneyTextReading, ReadsBackWhatTheTillWritesAsCents) {
    // The last amount is 2^31, so its whole part alone no longer fits in a signed 32-bit number.
    const double amounts[] = {0.0, 1.15, 19.99, -19.99, 0.05, -0.05, 1234567.89, 2147483648.0};
    for (double amount : amounts) {
        TString text = MoneyText(amount);
        int64_t cents = 7;
        ASSERT_TRUE(ReadMoneyText(text.CStr(), cents)) << text.CStr();
        // The cast cuts towards zero, so half a cent is added first, away from zero. In doubles
        // 1.15 * 100 comes out just under 115 and would otherwise be cut to 114.
        EXPECT_EQ(cents, static_cast<int64_t>(amount * 100 + (amount < 0 ? -0.5 : 0.5)))
            << text.CStr();
    }
    // The form is strict: exactly two decimals after a point, at least one digit before it, no
    // needless leading zero, no plus sign and no negative zero. The largest amount is INT64_MAX
    // cents, and the next cent is refused rather than wrapped.
    struct Case {
        const char* text;
        bool read;
        int64_t cents;
    } cases[] = {
        {"92233720368547758.07", true, INT64_MAX},
        {"92233720368547758.08", false, 0},  // one cent past 64 bits
        {"9200000000000000000.00", false, 0},
        {"-0.00", false, 0},
        {"0.5", false, 0},
        {"1.234", false, 0},
        {"01.00", false, 0},
        {".50", false, 0},
        {"1,50", false, 0},
        {"+1.50", false, 0},
        {"1.5x", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        int64_t cents = 7;
        EXPECT_EQ(ReadMoneyText(c.text, cents), c.read) << c.text;
        EXPECT_EQ(cents, c.read ? c.cents : 7) << c.text;
    }
}

struct Row {
    int32_t id;
    const char* name;  // UTF-8 in the test, Windows-1251 in the line
    int32_t level;
    double price;
    int32_t count;
    int64_t cents;  // the price as the line carries it
};

// Lines written by the till's own writer are read back field for field, whatever their names
// hold and whatever the separator.
TEST(ExportLineReader, ReadsBackTheTillsOwnLines) {
    // The names hold what could break a line apart: quotes, both multi-use separators, and a line
    // end. The counts reach both ends of 32 bits, and the ids include zero and a negative one.
    const Row rows[] = {
        {12, "Хлеб белый", 1, 25.5, 3, 2550},      // a sale
        {12, "", 2, 25.5, -2, 2550},               // sold goods taken back: no name
        {0, "INCOM", 1, 100.0, 1, 10000},          // an income
        {0, "RETURN", 1, 19.99, -1, 1999},         // a refund
        {7, "Сок \"Добрый\", 1 л", 3, 0.0, 1, 0},  // quotes and a comma
        {8, "две\r\nстроки", 1, -5.0, 1, -500},    // a line end in the name
        {9, "a;;b", 1, 1.0, INT32_MIN, 100},       // the two-character separator
        {-4, "\"", 1, 92233720368547.0, INT32_MAX, 9223372036854700},
    };
    const TDateTimeParts time = Parts(2005, 11, 5, 9, 5, 7);
    // Which names need quoting depends on the separator: the comma in the fifth row matters for
    // ",", and "a;;b" for ";;". All rows go into one text, so a field that ended in the wrong
    // place would also upset the rows after it.
    for (const char* separator : {",", ";;", "\t", "|"}) {
        std::string text;
        for (const Row& r : rows) {
            AppendExportLine(text, ExportStemText(time), r.id,
                             TString(cp1251::FromUtf8(r.name).c_str()), r.level, r.price, r.count,
                             TString(separator));
        }
        ExportLineReader reader(text, separator);
        ExportLine line;
        ExportLineProblem problem;
        uint32_t expectedLine = 1;
        for (const Row& r : rows) {
            ASSERT_TRUE(reader.Next(line, problem)) << separator;
            ASSERT_EQ(problem, ExportLineProblem::kNone) << separator << " " << r.name;
            EXPECT_EQ(reader.LineNumber(), expectedLine) << separator << " " << r.name;
            expectedLine += std::string(r.name).find('\n') == std::string::npos ? 1 : 2;
            EXPECT_TRUE(SameTime(line.time, time));
            EXPECT_EQ(line.id, r.id);
            EXPECT_EQ(cp1251::ToUtf8(line.name), r.name);
            EXPECT_EQ(line.level, r.level);
            EXPECT_EQ(line.priceCents, r.cents);
            EXPECT_EQ(line.count, r.count);
        }
        EXPECT_FALSE(reader.Next(line, problem));
    }
}

// A damaged line is named with its problem and its line number, and the lines after it are read.
TEST(ExportLineReader, NamesEachDamagedLineAndReadsOn) {
    const std::string good = "05.11.2005_9.5.7,12,Хлеб,1,25.50,3\r\n";
    // An empty line and one with a foreign separator both come out as a wrong field count, since
    // neither holds six fields. A quote may not turn up inside an unquoted field, nor text after a
    // closing quote, and a carriage return that is not part of the line end also counts as bad
    // quoting. Numbers have one spelling here too: level "01", price "25.5" and count "-0" are
    // refused.
    struct Case {
        std::string line;
        ExportLineProblem problem;
    } cases[] = {
        {"05.11.2005_9.5.7,12,Хлеб,1,25.50\r\n", ExportLineProblem::kFieldCount},
        {"05.11.2005_9.5.7,12,Хлеб,1,25.50,3,1\r\n", ExportLineProblem::kFieldCount},
        {"05.11.2005_9.5.7;12;Хлеб;1;25.50;3\r\n", ExportLineProblem::kFieldCount},
        {"\r\n", ExportLineProblem::kFieldCount},
        {"05.11.2005_9.5.7,12,Хл\"еб,1,25.50,3\r\n", ExportLineProblem::kBadQuoting},
        {"05.11.2005_9.5.7,12,\"Хлеб\"x,1,25.50,3\r\n", ExportLineProblem::kBadQuoting},
        {"05.11.2005_9.5.7,12,Хлеб,1,25.50,3\r\r\n", ExportLineProblem::kBadQuoting},
        {"32.11.2005_9.5.7,12,Хлеб,1,25.50,3\r\n", ExportLineProblem::kBadTime},
        {"05.11.2005_9.5.7,x12,Хлеб,1,25.50,3\r\n", ExportLineProblem::kBadId},
        {"05.11.2005_9.5.7,12,Хлеб,01,25.50,3\r\n", ExportLineProblem::kBadLevel},
        {"05.11.2005_9.5.7,12,Хлеб,1,25.5,3\r\n", ExportLineProblem::kBadPrice},
        {"05.11.2005_9.5.7,12,Хлеб,1,25.50,2147483648\r\n", ExportLineProblem::kBadCount},
        {"05.11.2005_9.5.7,12,Хлеб,1,25.50,-0\r\n", ExportLineProblem::kBadCount},
    };
    for (const Case& c : cases) {
        std::string text = good + cp1251::FromUtf8(c.line) + good;
        ExportLineReader reader(text, ",");
        ExportLine line;
        ExportLineProblem problem;
        ASSERT_TRUE(reader.Next(line, problem));
        EXPECT_EQ(problem, ExportLineProblem::kNone);
        ASSERT_TRUE(reader.Next(line, problem));
        EXPECT_EQ(problem, c.problem) << c.line;
        EXPECT_EQ(reader.LineNumber(), 2u) << c.line;
        ASSERT_TRUE(reader.Next(line, problem)) << c.line;
        // The variable still held the damage from the line before, so this also shows that Next
        // sets it afresh on success.
        EXPECT_EQ(problem, ExportLineProblem::kNone) << c.line;
        EXPECT_EQ(reader.LineNumber(), 3u) << c.line;
        EXPECT_EQ(line.count, 3);
        // The line end that closes the last record does not open another, empty one.
        EXPECT_FALSE(reader.Next(line, problem));
    }
}

TEST(ExportLineReader, ALastLineWithoutItsEndIsCutAndAnLfAloneEndsALine) {
    std::string text = "05.11.2005_9.5.7,12,Хлеб,1,25.50,3\n05.11.2005_9.5.7,12,Хлеб,1,25.50,1";
    ExportLineReader reader(text, ",");
    ExportLine line;
    ExportLineProblem problem;
    ASSERT_TRUE(reader.Next(line, problem));
    EXPECT_EQ(problem, ExportLineProblem::kNone);
    ASSERT_TRUE(reader.Next(line, problem));
    // All six fields are there, but without a line end the count "1" could be the start of a
    // longer number such as 12, so the line cannot be taken as whole.
    EXPECT_EQ(problem, ExportLineProblem::kCut);
    EXPECT_EQ(reader.LineNumber(), 2u);
    EXPECT_FALSE(reader.Next(line, problem));

    // A quote that never closes takes the rest of the file with it, as one cut line.
    std::string open = "05.11.2005_9.5.7,12,\"Хлеб,1,25.50,3\r\n05.11.2005_9.5.7,1,a,1,1.00,1\r\n";
    ExportLineReader again(open, ",");
    ASSERT_TRUE(again.Next(line, problem));
    EXPECT_EQ(problem, ExportLineProblem::kCut);
    EXPECT_FALSE(again.Next(line, problem));
}

}  // namespace
