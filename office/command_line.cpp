/*
 * Turns the program's arguments into a CommandLine in two passes. The first walks the arguments
 * once, storing option values and setting aside the operands after the command; the second checks
 * what the chosen command needs, so options may stand before or after it. Problems do not stop the
 * parse: the first message stays in `error`, and a caller must look there before using the other
 * fields. Nothing here opens a file or a database.
 */
#include "office/command_line.h"

#include <chrono>
#include <cstdio>

#include "office/goods_sheet.h"

namespace {

// std::stoi would accept a sign or leading spaces and throw on letters, so ReadDate lets only
// digits reach it. Its fields have at most four, which cannot overflow.
bool AllDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// YYYY-MM-DD or DD.MM.YYYY, a real day of the calendar.
bool ReadDate(const std::string& text, std::chrono::year_month_day& date) {
    std::string year, month, day;
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        year = text.substr(0, 4), month = text.substr(5, 2), day = text.substr(8, 2);
    } else if (text.size() == 10 && text[2] == '.' && text[5] == '.') {
        day = text.substr(0, 2), month = text.substr(3, 2), year = text.substr(6, 4);
    } else {
        return false;
    }
    if (!AllDigits(year) || !AllDigits(month) || !AllDigits(day)) return false;
    date = std::chrono::year_month_day(std::chrono::year(std::stoi(year)),
                                       std::chrono::month(static_cast<unsigned>(std::stoi(month))),
                                       std::chrono::day(static_cast<unsigned>(std::stoi(day))));
    // ok() refuses days such as 2023-02-30. With the year below 9999, the day ParseCommandLine
    // adds to --to still fits four digits: 9998-12-31 becomes 9999-01-01.
    return date.ok() && date.year() >= std::chrono::year(1) &&
           date.year() < std::chrono::year(9999);
}

// Zero padding gives every date the same width, so these texts sort in date order.
std::string MidnightText(const std::chrono::year_month_day& date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u 00:00:00", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// The cast matters where char is signed: the bytes of Cyrillic letters in UTF-8 would be negative
// there and count as control characters.
bool HasControl(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    std::vector<std::string> plain;
    bool commandSeen = false, fromSeen = false, toSeen = false;
    std::chrono::year_month_day from{}, to{};
    // Keeps the first message only, since later ones may merely follow from it. Parsing goes on,
    // so a later --help can still clear the error and win.
    auto fail = [&](const std::string& why) {
        if (line.error.empty()) line.error = why;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (arg == "-h" || arg == "--help") {
            line.command = CommandLine::Command::kHelp;
            line.error.clear();
            return line;
        }
        // Only a leading "--" marks an option; a word with a single dash, other than -h, counts as
        // the command or an operand.
        if (arg.rfind("--", 0) != 0) {
            if (!commandSeen) {
                commandSeen = true;
                if (arg == "gather")
                    line.command = CommandLine::Command::kGather;
                else if (arg == "report")
                    line.command = CommandLine::Command::kReport;
                else if (arg == "goods")
                    line.command = CommandLine::Command::kGoods;
                else
                    fail("неизвестная команда «" + arg + "»: gather, report или goods");
            } else {
                plain.push_back(arg);
            }
            continue;
        }
        std::string name = arg, value;
        // The first "=" ends the name, so a value may hold more of them: --out=a=b.txt gives the
        // value a=b.txt.
        std::size_t equals = arg.find('=');
        bool inlineValue = equals != std::string::npos;
        if (inlineValue) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        static const char* const kOptions[] = {"--db",   "--separator", "--extension",
                                               "--from", "--to",        "--by",
                                               "--csv",  "--columns",   "--out"};
        // Checked before a value is taken, so an unknown option does not swallow the next
        // argument. Every listed option is accepted with every command, even one that has no use
        // for it.
        bool known = false;
        for (const char* option : kOptions) known = known || name == option;
        if (!known) {
            fail("неизвестный ключ «" + name + "»");
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= arguments.size()) {
                fail("у ключа " + name + " нет значения");
                continue;
            }
            // The next argument is taken whatever it looks like: in "--csv --help" the file name
            // becomes "--help" and no help is shown.
            value = arguments[++i];
        }
        if (name == "--db") {
            line.database = value;
        } else if (name == "--separator") {
            line.separator = value;
        } else if (name == "--extension") {
            line.extension = value;
        } else if (name == "--csv") {
            line.csv = value;
        } else if (name == "--columns") {
            line.columns = value;
        } else if (name == "--out") {
            line.out = value;
        } else if (name == "--by") {
            if (value == "day")
                line.query.by = ReportBy::kDay;
            else if (value == "till")
                line.query.by = ReportBy::kTill;
            else if (value == "item")
                line.query.by = ReportBy::kItem;
            else if (value == "hour")
                line.query.by = ReportBy::kHour;
            else
                fail("--by: day, till, item или hour, а не «" + value + "»");
        } else {
            auto& date = name == "--from" ? from : to;
            (name == "--from" ? fromSeen : toSeen) = true;
            if (!ReadDate(value, date))
                fail(name + ": «" + value + "» не дата ГГГГ-ММ-ДД или ДД.ММ.ГГГГ");
        }
    }
    // These checks wait for the whole line to be read. After an unknown command the switch still
    // runs on the command's initial value, but its messages cannot replace the earlier one.
    if (!commandSeen) fail("не задана команда: gather, report или goods");
    if (line.database.empty()) fail("--db: пустой адрес базы");
    switch (line.command) {
        case CommandLine::Command::kGather:
            if (plain.empty()) fail("gather: укажите кассы и их папки, КАССА=ПАПКА");
            for (const std::string& pair : plain) {
                std::size_t equals = pair.find('=');
                // Both sides must be non-empty. The split is at the first "=", so in "1=/mnt/a=b"
                // the till is "1" and the folder "/mnt/a=b"; a till's name cannot hold "=".
                if (equals == std::string::npos || equals == 0 || equals + 1 == pair.size()) {
                    fail("gather: «" + pair + "» не в виде КАССА=ПАПКА");
                    continue;
                }
                std::string till = pair.substr(0, equals);
                if (!IsUtf8(till) || HasControl(till))
                    fail("gather: имя кассы «" + till + "» не текст UTF-8");
                line.tills.emplace_back(till, pair.substr(equals + 1));
            }
            // Unlike goods, gather takes a separator of several characters. A quote or line break
            // inside it is refused.
            if (line.separator.empty() ||
                line.separator.find_first_of("\"\r\n") != std::string::npos)
                fail("--separator: разделитель не пустой и без кавычек и переводов строки");
            if (line.extension.empty() || line.extension.find('/') != std::string::npos)
                fail("--extension: расширение файлов выгрузки, например txt");
            break;
        case CommandLine::Command::kReport:
            if (!plain.empty()) fail("report: лишнее «" + plain.front() + "»");
            if (fromSeen) line.query.from = MidnightText(from);
            // The bound is the midnight after the last day, which keeps --to inclusive: 2024-02-29
            // gives "2024-03-01 00:00:00". Going through sys_days carries the step over month and
            // year ends.
            if (toSeen)
                line.query.until = MidnightText(std::chrono::sys_days(to) + std::chrono::days(1));
            // Equal dates pass and mean a report on that one day.
            if (fromSeen && toSeen && std::chrono::sys_days(from) > std::chrono::sys_days(to))
                fail("--from позже, чем --to");
            break;
        case CommandLine::Command::kGoods:
            if (plain.size() != 1) fail("goods: укажите одну таблицу товаров (файл CSV)");
            if (!plain.empty()) line.sheet = plain.front();
            if (line.columns.empty()) fail("goods: укажите список столбцов кассы, --columns");
            if (line.out.empty()) fail("goods: укажите файл для кассы, --out");
            // size() counts bytes, so one Cyrillic letter, two bytes in UTF-8, is refused too.
            if (line.separator.size() != 1 || line.separator == "\"")
                fail("--separator: для файла товаров один знак (IMPORT_CHR кассы)");
            break;
        case CommandLine::Command::kHelp:
            break;
    }
    return line;
}

// Keep this in step with kOptions and the checks in ParseCommandLine; nothing ties them together.
// Inside the raw literal a closing bracket directly followed by a double quote would end the text.
std::string UsageText() {
    return R"(kolvaro-office: продажи всех касс в одной базе и файлы товаров для касс.

  kolvaro-office [--db БАЗА] gather КАССА=ПАПКА... [--separator ТЕКСТ] [--extension РАСШ]
      Собирает файлы выгрузки («Сохранить на ПК») из папок касс в базу. Строка,
      собранная дважды, считается один раз. --separator: EXPORT_CHR кассы («,»),
      --extension: EXPORT_FILE кассы (txt).

  kolvaro-office [--db БАЗА] report [--from ДАТА] [--to ДАТА] [--by day|till|item|hour]
                                    [--csv ФАЙЛ]
      Продажи по дням, кассам, товарам или часам дня; приход и расход денег
      отдельно. Даты ГГГГ-ММ-ДД или ДД.ММ.ГГГГ, обе включительно. --csv пишет
      таблицу CSV (UTF-8) вместо вывода на экран.

  kolvaro-office goods ТАБЛИЦА.csv --columns settings/Load.os.$$$ --out ФАЙЛ
                       [--separator ЗНАК]
      Делает файл товаров для «Загрузить на КПК» из таблицы LibreOffice (CSV в
      UTF-8, первая строка называет поля товара) в порядке списка столбцов кассы,
      проверяя каждое значение. --separator: IMPORT_CHR кассы («,»).

  БАЗА: путь к файлу SQLite (по умолчанию office.db в текущей папке) или адрес
  PostgreSQL: postgresql://пользователь@сервер/база (пароль: ~/.pgpass).

  Код выхода: 0 всё сделано; 1 ошибка (что не сделано, названо); 2 неверная
  команда; 3 собрано, но повреждённые файлы или строки пропущены (названы).
)";
}
