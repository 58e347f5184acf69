/*
 * Turns a till's export folder into lines for the database and a list of problems. ReadTillFolder
 * lists the folder, picks the names IsExportFileName accepts, sorts them and splits them into runs
 * for a few threads. Each run fills its own TillFolder through ReadFile, and the parts are joined
 * in order afterwards. A bad file or line becomes a FolderProblem and reading goes on; a folder
 * that cannot be listed ends the work with its error code.
 */
#include "office/till_folder.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "foundation/cp1251.h"
#include "foundation/export_line.h"
#include "foundation/export_stem.h"
#include "office/file_error_text.h"
#include "office/output_file.h"
#include "platform/directories.h"

namespace {

// Readers of one folder at most.
constexpr std::size_t kReaders = 4;

// ReadFile takes an empty text for a good line, so a new problem kind needs its own words here.
std::string ProblemText(ExportLineProblem problem, int fields, const std::string& separator) {
    switch (problem) {
        case ExportLineProblem::kCut:
            return "строка оборвана: нет её конца (файл обрезан?)";
        case ExportLineProblem::kBadQuoting:
            return "кавычка или знак CR не на своём месте";
        case ExportLineProblem::kFieldCount:
            return "полей " + std::to_string(fields) + " вместо 6 (разделитель полей «" +
                   cp1251::ToUtf8(separator) + "»? его задаёт --separator)";
        case ExportLineProblem::kBadTime:
            return "время не в виде ДД.ММ.ГГГГ_Ч.М.С";
        case ExportLineProblem::kBadId:
            return "номер товара не целое число";
        case ExportLineProblem::kBadLevel:
            return "уровень цены не целое число";
        case ExportLineProblem::kBadPrice:
            return "цена не сумма вида 12.50";
        case ExportLineProblem::kBadCount:
            return "количество не целое число";
        case ExportLineProblem::kNone:
            break;
    }
    return {};
}

// The till counts every fourth year as a leap year; a date that no calendar has (29 February
// 2100), or a year before the till's moments begin or past four digits, is refused here, so that
// every database reads the same lines.
bool InCalendar(const TDateTimeParts& t) {
    // 2000 and 2024 are leap years here, 2100 is not: it divides by 100 but not by 400. Other
    // month lengths are not looked at.
    bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    return t.year >= 1970 && t.year <= 9999 && !(t.month == 2 && t.day == 29 && !leap);
}

// "YYYY-MM-DD HH:MM:SS" of a time that ReadExportStem accepted (a year of up to four digits).
void TimeText(const TDateTimeParts& t, char (&text)[20]) {
    // Writes the digits from the right, so short values keep their leading zeros: 7 in two digits
    // becomes 07.
    auto put = [&](int at, unsigned value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = static_cast<char>('0' + value % 10);
    };
    std::memcpy(text, "0000-00-00 00:00:00", sizeof text);
    put(0, t.year, 4);
    put(5, t.month, 2);
    put(8, t.day, 2);
    put(11, t.hour, 2);
    put(14, t.minute, 2);
    put(17, t.second, 2);
}

// The index is the file's place in the whole folder's list, not in the run, so lines keep it
// unchanged when the parts are joined.
void ReadFile(const std::string& path, uint32_t index, const std::string& name,
              const FolderOptions& options, TillFolder& folder) {
    std::string text;
    if (int error = ReadWholeFile(path, text)) {
        folder.problems.push_back({name, 0, "не читается: " + OfficeFileErrorText(error)});
        return;
    }
    ExportLineReader reader(text, options.separator);
    ExportLine line;
    ExportLineProblem problem;
    while (reader.Next(line, problem)) {
        std::string why;
        // The product is worked out to see whether it fits in 64 bits and is not kept: 12.50 times
        // -2 gives -2500 cents and passes.
        int64_t amount = 0;
        if (problem != ExportLineProblem::kNone)
            why = ProblemText(problem, reader.FieldsSeen(), options.separator);
        else if (!InCalendar(line.time))
            why = "такого дня нет в календаре";
        else if (__builtin_mul_overflow(line.priceCents, int64_t{line.count}, &amount))
            why = "сумма строки (цена на количество) слишком велика";
        if (!why.empty()) {
            folder.problems.push_back({name, reader.LineNumber(), why});
            continue;
        }
        GatheredLine& out = folder.lines.emplace_back();
        out.file = index;
        out.line = reader.LineNumber();
        TimeText(line.time, out.time);
        out.id = line.id;
        out.level = line.level;
        out.count = line.count;
        out.priceCents = line.priceCents;
        out.name = cp1251::ToUtf8(line.name);
    }
}

}  // namespace

bool IsExportFileName(const std::string& name, const std::string& extension) {
    // The stem holds dots itself, so the last dot is found by counting from the end:
    // 01.02.2024_3.4.5.txt has 20 characters and its dot at index 16. A name with no stem is
    // refused, and the extension must match in case too.
    if (name.size() <= extension.size() + 1) return false;
    std::size_t dot = name.size() - extension.size() - 1;
    if (name[dot] != '.' || name.compare(dot + 1, std::string::npos, extension) != 0) return false;
    TDateTimeParts time;
    return ReadExportStem(std::string_view(name).substr(0, dot), time);
}

TillFolder ReadTillFolder(const std::string& folder, const FolderOptions& options,
                          const std::function<void(std::size_t, std::size_t)>& progress) {
    TillFolder result;
    std::vector<platform::DirectoryEntry> entries;
    result.error = platform::ListDirectory(folder, entries);
    if (result.error) return result;
    for (const platform::DirectoryEntry& entry : entries)
        if (entry.kind == platform::EntryKind::kFile &&
            IsExportFileName(entry.name, options.extension))
            result.files.push_back(entry.name);
    // Name order is the order of the database's key, so rows arrive as its index keeps them.
    std::sort(result.files.begin(), result.files.end());
    // A folder of a busy till holds thousands of small files: a few readers take a run of them
    // each, and their lines are joined in file order.
    const std::size_t count = result.files.size();
    // hardware_concurrency may return 0, which the clamp raises to 1.
    const std::size_t readers =
        std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kReaders);
    // Rounded up so that the runs cover all files: 5 files for 4 readers give runs of 2, 2 and 1,
    // and the fourth reader is not started. With no files the run is 0 and no thread starts.
    const std::size_t run = (count + readers - 1) / readers;
    std::vector<TillFolder> parts(readers);
    std::atomic<std::size_t> done{0};
    // Each reader writes to its own part and result.files does not change meanwhile, so no lock is
    // needed. The progress function is called from the reader threads, perhaps at the same time,
    // and a larger count may arrive before a smaller one.
    auto readRun = [&](std::size_t part) {
        for (std::size_t i = part * run; i < std::min(count, (part + 1) * run); ++i) {
            ReadFile(folder + "/" + result.files[i], static_cast<uint32_t>(i), result.files[i],
                     options, parts[part]);
            std::size_t now = ++done;
            if (progress) progress(now, count);
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t part = 1; part < readers && part * run < count; ++part)
        threads.emplace_back(readRun, part);
    readRun(0);
    // The parts may be read only after the join, when their writers are done.
    for (std::thread& thread : threads) thread.join();
    for (TillFolder& part : parts) {
        result.lines.insert(result.lines.end(), std::make_move_iterator(part.lines.begin()),
                            std::make_move_iterator(part.lines.end()));
        result.problems.insert(result.problems.end(), part.problems.begin(), part.problems.end());
    }
    return result;
}
