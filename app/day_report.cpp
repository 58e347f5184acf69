/*
 * Builds the day's report from the journal, the money totals and the cash collections, then lays
 * it out for the window, the printer or a CSV file. MakeDayReport does all the reading and moves
 * the journal and goods cursors; the other functions work only from the finished DayReport.
 * DayReportText wraps the rows of DayReportRows, while DayReportCsv goes back to the report
 * itself, because it needs ids, levels and full dates. SaveDayReportCsv writes that CSV text to
 * disk.
 */
#include "app/day_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "app/journal.h"
#include "app/schema.h"
#include "app/settings_keys.h"
#include "db/exchange.h"
#include "foundation/cp1251.h"
#include "foundation/date_time.h"
#include "foundation/delimited_field.h"
#include "foundation/money_text.h"
#include "foundation/system_path.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/files.h"

namespace {

// A journal record copied out of the cursor, so the report can be worked out without holding a
// place in the journal.
struct JournalRow {
    uint32_t moment = 0;
    int32_t goodsId = 0, level = 1, count = 0, uid = 0;
    TString name;
    double price = 0.0;
};

// Walks the whole journal from its first row and leaves the cursor moved. The last argument 0 of
// the Exchange calls means read from the record. A journal whose MoveFirst fails gives an empty
// list.
std::vector<JournalRow> ReadJournal(TTill& till) {
    std::vector<JournalRow> rows;
    IRecordset* rs = till.journal.GetRecordset();
    for (bool more = till.journal.MoveFirst(); more && !till.journal.IsEOF();
         more = till.journal.MoveNext()) {
        JournalRow row;
        // The field is exchanged as a signed 32-bit number, but moments are unsigned; the cast
        // below brings values above 2,147,483,647 back unchanged.
        int32_t moment = 0;
        ExchangeLong(kJournalTime, moment, rs, 0);
        ExchangeLong(kJournalId, row.goodsId, rs, 0);
        ExchangeText(kJournalName, row.name, rs, 0);
        ExchangeLong(kJournalLevel, row.level, rs, 0);
        ExchangeDouble(kJournalPrice, row.price, rs, 0);
        ExchangeLong(kJournalCount, row.count, rs, 0);
        ExchangeLong(kJournalUid, row.uid, rs, 0);
        row.moment = static_cast<uint32_t>(moment);
        rows.push_back(row);
    }
    return rows;
}

// "2005-11-07 17:00:00": the form a spreadsheet reads as a date and time.
std::string IsoMoment(uint32_t moment) {
    TDateTimeParts p;
    SecondsToLocalTime(moment, p);
    char text[48];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", unsigned{p.year},
                  unsigned{p.month}, unsigned{p.day}, unsigned{p.hour}, unsigned{p.minute},
                  unsigned{p.second});
    return text;
}

// Skips the 11 characters of the date and its space, then takes five: "2005-11-07 17:00:00" gives
// "17:00".
std::string ClockText(uint32_t moment) {
    return IsoMoment(moment).substr(11, 5);
}

// The money text with the point, as the till shows amounts.
std::string PlainAmount(double amount) {
    return MoneyText(amount).CStr();
}

}  // namespace

bool DayReport::Agrees() const {
    // Sums of doubles rarely cancel exactly, so a remainder such as 0.0000001 counts as agreement,
    // while a whole cent, 0.01, does not.
    return std::fabs(difference) < 0.005;
}

// Sorts each journal row into one of three places: another day, money without goods, or an item.
// The sums made on the way are then set against SUMM_DAY.
DayReport MakeDayReport(TTill& till) {
    DayReport report;
    report.totals = ReadCashTotals(till);  // a new day begins first, as in the cash dialog
    report.made = platform::NowSeconds();
    // The settings are opened only after ReadCashTotals, which may start a new day. Read before
    // it, DT_SUMM_DAY could still be the old date, and today's rows would be counted as earlier
    // ones. If they cannot be opened, dayStarted stays 0.
    TSettings settings;
    if (OpenSettingsToRead(kSettingsName, settings))
        report.dayStarted = static_cast<uint32_t>(settings.Get(kKeyDayStarted, kVtLong).RawLong());
    // The key is goods id, then level, so the map's order is the report's order, and goods sold at
    // two levels make two items.
    std::map<std::pair<int32_t, int32_t>, DayReportItem> items;
    for (const JournalRow& row : ReadJournal(till)) {
        const double amount = row.count * row.price;
        // Rows of another local date stay out of the day's sums. Their amount is net: an earlier
        // sale of 50 and a payout of 20 give two rows and 30.
        if (!SameLocalDay(row.moment, report.dayStarted)) {
            ++report.earlierRows;
            report.earlierAmount += row.uid == kMoneyPaidOut ? -amount : amount;
            continue;
        }
        if (row.goodsId == 0) {
            DayReportEntry entry{row.moment, row.name, amount};
            if (row.uid == kMoneyPaidOut) {
                report.refunds.push_back(entry);
                report.refunded += amount;
            } else {
                report.incomes.push_back(entry);
                report.income += amount;
            }
            continue;
        }
        DayReportItem& item = items[{row.goodsId, row.level}];
        item.goodsId = row.goodsId;
        item.level = row.level;
        // The latest sale's text names the item; a take-back's text serves only while there is no
        // name yet.
        if (item.name.Length() == 0 || row.uid != kMoneyPaidOut) item.name = row.name;
        // Amounts paid out are added up as they are and subtracted once, in journalDay. A negative
        // count, which TakeBackSold can book, lowers these sums.
        if (row.uid == kMoneyPaidOut) {
            item.backCount += row.count;
            item.backAmount += amount;
            report.takenBack += amount;
        } else {
            item.soldCount += row.count;
            item.soldAmount += amount;
            report.sold += amount;
        }
    }
    // Named as the receipts name them: the goods' description and the level's name.
    for (auto& [key, item] : items) {
        // FindGoods places the goods cursor on the row that the two reads below use. When the
        // goods are gone or have no description, the name from the journal stays.
        if (till.FindGoods(item.goodsId)) {
            TString description, level;
            ExchangeText(kGoodsDescription, description, till.goods.GetRecordset(), 0);
            ExchangeText(GoodsPriceName(item.level), level, till.goods.GetRecordset(), 0);
            if (description.Length() > 0) {
                item.name = description;
                if (level.Length() > 0) {
                    item.name.Append(" ");
                    item.name.Append(level);
                }
            }
        }
        report.items.push_back(item);
    }
    // Sold 100, taken back 20, income 50 and refunded 10 give 120. With SUMM_DAY at 100 the
    // difference is then -20: a negative one means the journal holds more than the total.
    report.journalDay = report.sold - report.takenBack + report.income - report.refunded;
    for (const CashMovement& m : ReadCashMovements(till)) {
        if (!SameLocalDay(m.moment, report.dayStarted)) continue;
        report.cash.push_back(m);
        (m.delta >= 0 ? report.cashIn : report.cashOut) += std::fabs(m.delta);
    }
    report.difference = report.totals.day - report.journalDay;
    return report;
}

// A section's head and its sum are written even when nothing stands between them. An item with
// both sales and take-backs appears in both goods sections.
std::vector<DayReportRow> DayReportRows(const DayReport& report) {
    std::vector<DayReportRow> rows;
    // A head has neither count nor amount; DayReportText tells it from the other rows by that.
    auto head = [&](const char* text) { rows.push_back({TString(text), TString(), TString()}); };
    auto sum = [&](const char* text, double amount) {
        rows.push_back({TString(text), TString(), MoneyText(amount)});
    };
    head(("ОТЧЁТ ЗА "_w + IsoMoment(report.dayStarted).substr(0, 10)).c_str());
    head("ПРОДАНО"_w);
    for (const DayReportItem& item : report.items)
        if (item.soldCount != 0)
            rows.push_back({item.name, TString(std::to_string(item.soldCount).c_str()),
                            MoneyText(item.soldAmount)});
    sum("Итого продано"_w, report.sold);
    head("ВОЗВРАЩЕНО ТОВАРА"_w);
    for (const DayReportItem& item : report.items)
        if (item.backCount != 0)
            rows.push_back({item.name, TString(std::to_string(item.backCount).c_str()),
                            MoneyText(item.backAmount)});
    sum("Итого возвращено"_w, report.takenBack);
    head("ПРИХОД"_w);
    for (const DayReportEntry& e : report.incomes)
        rows.push_back({TString((ClockText(e.moment) + " " + e.name.CStr()).c_str()), TString(),
                        MoneyText(e.amount)});
    sum("Итого приход"_w, report.income);
    head("ВОЗВРАТ ДЕНЕГ"_w);
    for (const DayReportEntry& e : report.refunds)
        rows.push_back({TString((ClockText(e.moment) + " " + e.name.CStr()).c_str()), TString(),
                        MoneyText(e.amount)});
    sum("Итого возврат"_w, report.refunded);
    head("ИНКАСАЦИЯ"_w);
    for (const CashMovement& m : report.cash)
        rows.push_back(
            {TString((ClockText(m.moment) + (m.delta >= 0 ? " внесено"_w : " изъято"_w)).c_str()),
             TString(), MoneyText(std::fabs(m.delta))});
    sum("Итого внесено"_w, report.cashIn);
    sum("Итого изъято"_w, report.cashOut);
    head("ИТОГИ"_w);
    sum("По журналу за день"_w, report.journalDay);
    sum("За день (SUMM_DAY)"_w, report.totals.day);
    sum("С последнего сброса (SUMM_REL)"_w, report.totals.sales);
    sum("В кассе (SUMM)"_w, report.totals.cash);
    if (report.Agrees())
        head("Журнал и итоги сходятся"_w);
    else
        sum("Расхождение (SUMM_DAY - журнал)"_w, report.difference);
    if (report.earlierRows > 0)
        rows.push_back({TString("Не выгружено с прошлых дней"_w),
                        TString(std::to_string(report.earlierRows).c_str()),
                        MoneyText(report.earlierAmount)});
    return rows;
}

// Sets the label at the left and the figures at the right edge. Widths are counted in bytes, which
// equal characters in a single-byte code page such as Windows-1251. `columns` must not be
// negative, since it is converted to an unsigned size.
std::vector<std::string> DayReportText(const DayReport& report, int columns) {
    std::vector<std::string> lines;
    const std::size_t width = static_cast<std::size_t>(columns);
    for (const DayReportRow& row : DayReportRows(report)) {
        std::string right = row.count.Length() > 0 ? std::string(row.count.CStr()) + " " : "";
        right += row.amount.CStr();
        std::string left = row.label.CStr();
        if (right.empty()) {
            lines.push_back(left.substr(0, width));
            continue;
        }
        // The extra 1 keeps at least one space between name and figures. At width 32, a label of
        // 20 and figures of 11 just fit; a label of 21 goes on its own line.
        if (left.size() + right.size() + 1 > width) {
            lines.push_back(left.substr(0, width));  // the name on its own line, the figures below
            left.clear();
        }
        // The min keeps the unsigned subtraction from wrapping when the figures alone are wider
        // than the line; they then get no padding and are written in full.
        lines.push_back(
            left + std::string(width - std::min(width, left.size() + right.size()), ' ') + right);
    }
    return lines;
}

// Each line has the seven fields of the heading line, with empty ones where a column does not
// apply, so that the columns stay aligned.
std::string DayReportCsv(const DayReport& report) {
    const TString separator(",");
    std::string csv;
    // Writes the commas between fields itself; AppendDelimitedField is given the separator for the
    // field's own text.
    auto line = [&](std::initializer_list<std::string> fields) {
        bool first = true;
        for (const std::string& field : fields) {
            if (!first) csv += ',';
            first = false;
            AppendDelimitedField(csv, field.c_str(), separator);
        }
        csv += "\r\n";
    };
    line({"Раздел"_w, "Время"_w, "Код"_w, "Товар"_w, "Уровень"_w, "Количество"_w, "Сумма"_w});
    line({"Отчёт за день"_w, IsoMoment(report.made), "", "", "", "", ""});
    for (const DayReportItem& item : report.items) {
        const std::string id = std::to_string(item.goodsId), level = std::to_string(item.level);
        if (item.soldCount != 0)
            line({"Продажа"_w, "", id, item.name.CStr(), level, std::to_string(item.soldCount),
                  PlainAmount(item.soldAmount)});
        if (item.backCount != 0)
            line({"Возврат товара"_w, "", id, item.name.CStr(), level,
                  std::to_string(item.backCount), PlainAmount(item.backAmount)});
    }
    for (const DayReportEntry& e : report.incomes)
        line({"Приход"_w, IsoMoment(e.moment), "", e.name.CStr(), "", "", PlainAmount(e.amount)});
    for (const DayReportEntry& e : report.refunds)
        line({"Возврат денег"_w, IsoMoment(e.moment), "", e.name.CStr(), "", "",
              PlainAmount(e.amount)});
    // The delta keeps its sign here, so money taken out is negative, whereas DayReportRows shows
    // it without sign beside a word.
    for (const CashMovement& m : report.cash)
        line({"Инкасация"_w, IsoMoment(m.moment), "", "", "", "", PlainAmount(m.delta)});
    auto sum = [&](const char* name, double amount) {
        line({name, "", "", "", "", "", PlainAmount(amount)});
    };
    sum("Итого продано"_w, report.sold);
    sum("Итого возвращено товара"_w, report.takenBack);
    sum("Итого приход"_w, report.income);
    sum("Итого возврат денег"_w, report.refunded);
    sum("По журналу за день"_w, report.journalDay);
    sum("SUMM_DAY", report.totals.day);
    sum("SUMM_REL", report.totals.sales);
    sum("SUMM", report.totals.cash);
    // A remainder that Agrees() accepts is written as plain zero, so the file and the window give
    // the same verdict.
    sum("Расхождение (SUMM_DAY - журнал)"_w, report.Agrees() ? 0.0 : report.difference);
    if (report.earlierRows > 0)
        line({"Не выгружено с прошлых дней"_w, "", "", "", "", std::to_string(report.earlierRows),
              PlainAmount(report.earlierAmount)});
    return csv;
}

// Each step runs only while the error is 0, so the first failure's code is the one returned. Close
// runs in either case.
DayReportSaved SaveDayReportCsv(const DayReport& report) {
    DayReportSaved saved;
    // The name comes from the moment the report was made, not from the moment of saving. Spaces
    // and colons are replaced, as Windows allows no colon in a file name: "2005-11-07 17:00:00"
    // becomes "report_2005-11-07_17-00-00.csv".
    std::string stem = IsoMoment(report.made);
    std::replace(stem.begin(), stem.end(), ' ', '_');
    std::replace(stem.begin(), stem.end(), ':', '-');
    saved.path = "report_" + stem + ".csv";
    const std::string current = platform::CurrentDirectory();
    // Without a known current directory the path stays relative.
    if (!current.empty()) saved.path = current + platform::kPathSeparator + saved.path;
    platform::File file;
    // kCreateNew fails on a name that exists, so saving the same report twice in one folder gives
    // an error the second time.
    saved.error = file.Open(saved.path, platform::kAccessReadWrite, platform::kCreateNew,
                            platform::kShareNone);
    if (saved.error == 0) saved.error = file.Write(DayReportCsv(report));
    if (saved.error == 0) saved.error = file.Sync();
    file.Close();
    // The file's bytes are synced above; this syncs the folder, which holds the new file's name.
    if (saved.error == 0) saved.error = platform::SyncDirectoryOf(saved.path);
    saved.status = saved.error == 0 ? Status::kDone : Status::kNothingDone;
    return saved;
}
