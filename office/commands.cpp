/*
 * Carries out gathering, reporting and goods file making, each from parsed options to an exit
 * code. Gathering and reporting get their database through Open, which has already printed the
 * reason when it returns null; making a goods file works on files alone. Gathering overlaps two
 * stages: a background task reads the next folder while the calling thread writes the one before,
 * and both draw on the same Progress. A till that fails is remembered and the next one is tried,
 * while the other two commands stop at the first step that fails.
 */
#include "office/commands.h"

#include <future>

#include "foundation/cp1251.h"
#include "office/column_list.h"
#include "office/file_error_text.h"
#include "office/goods_fields.h"
#include "office/goods_file.h"
#include "office/goods_sheet.h"
#include "office/office_database.h"
#include "office/output_file.h"
#include "office/schema.h"
#include "office/till_folder.h"
#include "platform/file.h"
#include "platform/files.h"

namespace {

// Picks the Russian word form for a count. The last digit decides, except that 11 to 14 take the
// "many" form: 21 gives `one`, 3 gives `few`, but 12 and 112 (112 % 100 = 12) give `many`.
std::string Plural(uint64_t n, const char* one, const char* few, const char* many) {
    uint64_t tens = n % 100, units = n % 10;
    const char* word = (tens >= 11 && tens <= 14)   ? many
                       : units == 1                 ? one
                       : (units >= 2 && units <= 4) ? few
                                                    : many;
    return std::to_string(n) + " " + word;
}

// Opens the database, or says why not.
std::unique_ptr<OfficeDatabase> Open(const CommandLine& line, bool mustExist, std::FILE* err) {
    const bool pg = IsPostgresAddress(line.database);
    // Only a file path can be looked for on disk, so a PostgreSQL address goes straight to
    // opening. RunReport passes mustExist to turn a missing file into a hint to gather first;
    // RunGather passes false, since the first gathering may start without a file.
    if (mustExist && !pg && !platform::FileExists(line.database)) {
        std::fprintf(err, "Нет базы «%s»: сначала соберите выгрузки касс (gather).\n",
                     line.database.c_str());
        return nullptr;
    }
    OpenedDatabase opened = OpenOfficeDatabase(line.database);
    // The address is not printed: it may hold a password.
    const char* what = pg ? "База PostgreSQL" : "База";
    std::string name = pg ? "" : " «" + line.database + "»";
    switch (opened.status) {
        case OpenedDatabase::Status::kOpened:
            // The pointer is a member of `opened`, not a local variable of its own, so it is not
            // moved implicitly: without std::move the unique_ptr would not compile here.
            return std::move(opened.database);
        case OpenedDatabase::Status::kNewerSchema:
            std::fprintf(err,
                         "%s%s сделана более новой программой (схема %d, эта знает %d): "
                         "обновите kolvaro-office. База не изменена.\n",
                         what, name.c_str(), opened.version, kSchemaVersion);
            return nullptr;
        case OpenedDatabase::Status::kBadSchema:
            std::fprintf(err, "%s%s: не удалось создать или обновить таблицы: %s\n", what,
                         name.c_str(), opened.error.c_str());
            return nullptr;
        // Leaves the switch for the general message below, which ends in null like the other
        // failures.
        case OpenedDatabase::Status::kCannotOpen:
            break;
    }
    std::fprintf(err, "%s%s не открывается: %s\n", what, name.c_str(), opened.error.c_str());
    return nullptr;
}

}  // namespace

int RunGather(const CommandLine& line, std::FILE* out, std::FILE* err, Progress& progress) {
    std::string separator = cp1251::FromUtf8(line.separator);
    // A character that the code page lacks does not survive the way to Windows-1251 and back, so
    // any difference means the separator cannot be used. The test stands before Open because
    // kExitUsage promises that nothing was done.
    if (cp1251::ToUtf8(separator) != line.separator) {
        std::fprintf(err, "--separator: в кодировке кассы (Windows-1251) нет такого знака.\n");
        return kExitUsage;
    }
    std::unique_ptr<OfficeDatabase> database = Open(line, false, err);
    if (!database) return kExitFailed;
    FolderOptions options{separator, line.extension};
    // Starts reading till i on its own thread. The task outlives this call, so it holds its own
    // copies of the name and the folder; `options` and `progress` are taken by reference and must
    // live until the task ends. They do: `next` is declared after `options`, and a future from
    // std::async waits for its task when destroyed.
    auto read = [&](std::size_t i) {
        const auto& [till, folder] = line.tills[i];
        return std::async(std::launch::async, [&, till, folder] {
            return ReadTillFolder(folder, options, [&, till](std::size_t done, std::size_t total) {
                // Runs on the reading thread, possibly while the writing below also calls Show, so
                // Progress is used from two threads at once.
                progress.Show(till + ": чтение файлов", done, total);
            });
        });
    };
    bool failed = false, skipped = false;
    uint64_t allAdded = 0, allRead = 0;
    // Needs at least one till: read(0) takes the first element before the loop checks the size.
    std::future<TillFolder> next = read(0);
    for (std::size_t i = 0; i < line.tills.size(); ++i) {
        const auto& [till, path] = line.tills[i];
        // Take the finished folder first, then start the next read. With tills A, B and C, B is
        // read while A is written, and C starts only once B has been taken, so no more than two
        // folders are held at a time. Starting the read before get() would replace the future and
        // lose the folder it carries.
        TillFolder folder = next.get();
        if (i + 1 < line.tills.size()) next = read(i + 1);
        if (folder.error) {
            // The bar is cleared before a message is printed, so that the two do not share a line.
            progress.Clear();
            std::fprintf(err, "%s: папка «%s» не читается: %s\n", till.c_str(), path.c_str(),
                         OfficeFileErrorText(folder.error).c_str());
            failed = true;
            continue;
        }
        uint64_t added = 0;
        Status written =
            database->AddLines(till, folder, added, [&](std::size_t done, std::size_t total) {
                progress.Show(till + ": запись строк", done, total);
            });
        progress.Clear();
        for (const FolderProblem& problem : folder.problems) {
            if (problem.line == 0)
                std::fprintf(err, "%s: %s: %s; пропущен\n", till.c_str(), problem.file.c_str(),
                             problem.text.c_str());
            else
                std::fprintf(err, "%s: %s, строка %u: %s; пропущена\n", till.c_str(),
                             problem.file.c_str(), problem.line, problem.text.c_str());
        }
        skipped = skipped || !folder.problems.empty();
        if (written != Status::kDone) {
            std::fprintf(err, "%s: строки не записаны в базу (собранное раньше цело): %s\n",
                         till.c_str(), database->LastError().c_str());
            failed = true;
            // A till whose lines were not written adds nothing to either total, so "read" in the
            // last line counts only tills that reached the database.
            continue;
        }
        allAdded += added;
        allRead += folder.lines.size();
        std::fprintf(out, "%s: %s, %s, из них новых %s.\n", till.c_str(),
                     Plural(folder.files.size(), "файл", "файла", "файлов").c_str(),
                     Plural(folder.lines.size(), "строка", "строки", "строк").c_str(),
                     std::to_string(added).c_str());
    }
    // uint64_t is a different type on different platforms; the casts make the arguments match
    // %llu.
    std::fprintf(out, "Всего новых строк в базе: %llu (прочитано %llu).\n",
                 static_cast<unsigned long long>(allAdded),
                 static_cast<unsigned long long>(allRead));
    // A failure outranks skipped lines: if one till fails and another has a damaged file, the
    // script gets kExitFailed, not kExitSkipped.
    if (failed) return kExitFailed;
    return skipped ? kExitSkipped : kExitDone;
}

int RunReport(const CommandLine& line, std::FILE* out, std::FILE* err, Progress&) {
    std::unique_ptr<OfficeDatabase> database = Open(line, true, err);
    if (!database) return kExitFailed;
    std::vector<ReportRow> rows;
    if (database->Report(line.query, rows) != Status::kDone) {
        std::fprintf(err, "Отчёт не получен: %s\n", database->LastError().c_str());
        return kExitFailed;
    }
    // Without --csv the table itself goes to `out`; with it `out` gets only one line saying where
    // the report went.
    if (line.csv.empty()) {
        std::fputs(ReportTable(line.query.by, rows).c_str(), out);
        return kExitDone;
    }
    // Zero means success, so the body runs only on an error code, which OfficeFileErrorText puts
    // into words.
    if (int error = WriteWholeFile(line.csv, ReportCsv(line.query.by, rows))) {
        std::fprintf(err, "Файл «%s» не записан: %s\n", line.csv.c_str(),
                     OfficeFileErrorText(error).c_str());
        return kExitFailed;
    }
    std::fprintf(out, "Отчёт записан в «%s»: %s.\n", line.csv.c_str(),
                 Plural(rows.size(), "строка", "строки", "строк").c_str());
    return kExitDone;
}

// The result file is written in the last step, after the sheet, the column list and all rows have
// passed, so a run that fails earlier does not touch what is already at line.out.
int RunGoods(const CommandLine& line, std::FILE* out, std::FILE* err, Progress& progress) {
    std::string sheetText;
    if (int error = ReadWholeFile(line.sheet, sheetText)) {
        std::fprintf(err, "Таблица «%s» не читается: %s\n", line.sheet.c_str(),
                     OfficeFileErrorText(error).c_str());
        return kExitFailed;
    }
    std::vector<ListColumn> columns;
    if (int error = ReadColumnListFile(line.columns, columns)) {
        std::fprintf(err, "Список столбцов «%s» не читается: %s\n", line.columns.c_str(),
                     OfficeFileErrorText(error).c_str());
        return kExitFailed;
    }
    // Stopped here because an empty list would pass the column matching in MakeGoodsFile and give
    // a file of blank lines, one for each goods row.
    if (columns.empty()) {
        std::fprintf(err, "Список столбцов «%s» пуст: касса не загрузит ни одного столбца.\n",
                     line.columns.c_str());
        return kExitFailed;
    }
    GoodsSheet sheet = ReadGoodsSheet(sheetText);
    switch (sheet.status) {
        case GoodsSheet::Status::kRead:
            break;
        case GoodsSheet::Status::kNotUtf8:
            std::fprintf(err,
                         "Таблица «%s» не в UTF-8: сохраните её как «Текст CSV» с кодировкой "
                         "«Юникод (UTF-8)».\n",
                         line.sheet.c_str());
            return kExitFailed;
        case GoodsSheet::Status::kNoHeader:
            std::fprintf(err, "Таблица «%s» пуста: нет даже строки с именами полей.\n",
                         line.sheet.c_str());
            return kExitFailed;
        case GoodsSheet::Status::kBadQuoting:
            std::fprintf(err, "Таблица «%s», строка %u: кавычка не на своём месте.\n",
                         line.sheet.c_str(), sheet.badLine);
            return kExitFailed;
    }
    // One byte separates the values, the first of line.separator, which must therefore not be
    // empty.
    GoodsFileOutcome made = MakeGoodsFile(sheet, columns, line.separator.front(),
                                          [&](std::size_t done, std::size_t total) {
                                              progress.Show("проверка товаров", done, total);
                                          });
    progress.Clear();
    // Notes do not stop the work; problems do. Both are printed before the status is looked at, so
    // the messages in the switch only sum up what has been named.
    for (const std::string& note : made.notes) std::fprintf(err, "Заметка: %s\n", note.c_str());
    for (const std::string& problem : made.problems) std::fprintf(err, "%s\n", problem.c_str());
    switch (made.status) {
        case GoodsFileOutcome::Status::kMade:
            break;
        case GoodsFileOutcome::Status::kSheetUnusable:
            std::fprintf(err, "Столбцы таблицы не подходят к списку столбцов: файл не сделан.\n");
            return kExitFailed;
        case GoodsFileOutcome::Status::kBadRows:
            std::fprintf(err, "Файл не сделан: исправьте названные строки таблицы.\n");
            return kExitFailed;
        case GoodsFileOutcome::Status::kNoRows:
            std::fprintf(err, "В таблице нет ни одного товара: файл не сделан.\n");
            return kExitFailed;
        case GoodsFileOutcome::Status::kTooManyRows:
            std::fprintf(err, "В таблице больше %u товаров: касса такой файл не загрузит.\n",
                         kGoodsFileMaxRows);
            return kExitFailed;
    }
    if (int error = WriteWholeFile(line.out, made.file)) {
        std::fprintf(err, "Файл «%s» не записан: %s\n", line.out.c_str(),
                     OfficeFileErrorText(error).c_str());
        return kExitFailed;
    }
    std::fprintf(out, "Файл товаров «%s» готов: %s.\n", line.out.c_str(),
                 Plural(made.rows, "товар", "товара", "товаров").c_str());
    return kExitDone;
}
