// kolvaro-office's gathering beside the engines' own bulk loaders doing the same work: 1 000 000
// export lines of 100 tills (about 2 000 export files a till, one to nine lines a file) gathered
// into PostgreSQL beside psql's \copy of the same rows from one prepared CSV file, and into SQLite
// beside the sqlite3 shell's .import of that file in one transaction (WAL, synchronous=FULL, as
// the office's own). Each side loads a new database with the office's schema (its key and its
// time index) already made; the server keeps fsync on. The runs of the four alternate, and the
// medians are compared (goal: the office at most 1.5 times the loader's time).
//
//   office_bench [--runs N] [--tills N] [--lines-per-till N] [--keep DIR]
// (--keep writes the folders and the CSV file into DIR and leaves them there, for a profiler.)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "foundation/cp1251.h"
#include "foundation/delimited_field.h"
#include "office/office_database.h"
#include "tests/office/postgres_server.h"

namespace {

namespace fs = std::filesystem;

struct Sizes {
    std::string keep;
    int runs = 5;
    int tills = 100;
    int linesPerTill = 10000;
};

const char* const kNames[] = {"Хлеб ржаной",    "Батон нарезной", "Молоко 3,2%", "Кефир",
                              "Сок \"Добрый\"", "Вода 0,5 л",     "Чай чёрный",  "Кофе",
                              "Сахар",          "Соль",           "Спички",      "Газета",
                              "Мороженое",      "Шоколад",        "Печенье",     "Пряник"};

// Writes the tills' folders and the same rows as one CSV file; returns the gather arguments.
std::vector<std::string> MakeExports(const fs::path& root, const Sizes& sizes,
                                     const fs::path& csv) {
    std::mt19937 random(2005);
    std::ofstream rows(csv, std::ios::binary);
    std::vector<std::string> arguments;
    const TString comma(",");
    for (int till = 1; till <= sizes.tills; ++till) {
        char name[32];
        std::snprintf(name, sizeof name, "касса %03d", till);
        fs::path folder = root / ("till" + std::to_string(till));
        fs::create_directories(folder);
        arguments.push_back(std::string(name) + "=" + folder.string());
        // Each file's stem is a moment of its own; the files are read in name order, so the CSV
        // lists them in that order too.
        std::vector<std::pair<std::string, std::string>> files;  // name, text
        std::vector<std::vector<std::string>> fileRows;
        int lines = 0, second = 0;
        while (lines < sizes.linesPerTill) {
            second += 1 + static_cast<int>(random() % 120);
            int day = 1 + second / 86400 % 28, month = 1 + second / (86400 * 28) % 12;
            int hour = second / 3600 % 24, minute = second / 60 % 60, sec = second % 60;
            char stem[48], time[48];
            std::snprintf(stem, sizeof stem, "%02d.%02d.2024_%d.%d.%d", day, month, hour, minute,
                          sec);
            std::snprintf(time, sizeof time, "2024-%02d-%02d %02d:%02d:%02d", month, day, hour,
                          minute, sec);
            int count = std::min(1 + static_cast<int>(random() % 9), sizes.linesPerTill - lines);
            std::string text;
            std::vector<std::string> csvRows;
            for (int k = 0; k < count; ++k) {
                int item = static_cast<int>(random() % 16);
                int quantity = 1 + static_cast<int>(random() % 5);
                if (random() % 20 == 0) quantity = -quantity;  // taken back
                int64_t cents = 500 + 250 * item;
                std::string goodsName = random() % 20 == 0 ? "" : kNames[item];
                std::string line = std::string(stem) + "," + std::to_string(100 + item) + ",";
                AppendDelimitedField(line, cp1251::FromUtf8(goodsName).c_str(), comma);
                char money[32];
                std::snprintf(money, sizeof money, ",1,%lld.%02lld,%d\r\n",
                              static_cast<long long>(cents / 100),
                              static_cast<long long>(cents % 100), quantity);
                text += line + money;
                std::string row;
                AppendDelimitedField(row, name, comma);
                row += std::string(",") + stem + ".txt," + std::to_string(k + 1) + "," + time +
                       "," + std::to_string(100 + item) + ",";
                // An empty field in quotes: CSV's empty text, not a missing value.
                if (goodsName.empty()) row += "\"\"";
                AppendDelimitedField(row, goodsName.c_str(), comma);
                row += ",1," + std::to_string(cents) + "," + std::to_string(quantity) + "\n";
                csvRows.push_back(row);
            }
            files.emplace_back(std::string(stem) + ".txt", text);
            fileRows.push_back(csvRows);
            lines += count;
        }
        std::vector<std::size_t> order(files.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return files[a].first < files[b].first; });
        for (std::size_t i : order) {
            std::ofstream(folder / files[i].first, std::ios::binary) << files[i].second;
            for (const std::string& row : fileRows[i]) rows << row;
        }
    }
    return arguments;
}

// Runs a program to its end; its output is dropped, `input` goes to its standard input.
double Timed(const std::vector<std::string>& command, const std::string& input = "") {
    int pipeIn[2];
    if (::pipe(pipeIn) != 0) return -1;
    std::fflush(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeIn[0], STDIN_FILENO);
        ::close(pipeIn[1]);
        if (!std::freopen("/dev/null", "w", stdout)) ::_exit(126);
        std::vector<char*> argv;
        for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeIn[0]);
    if (!input.empty() && ::write(pipeIn[1], input.data(), input.size()) < 0) return -1;
    ::close(pipeIn[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0)) {
        std::fprintf(stderr, "office_bench: %s ended with %d\n", command[0].c_str(),
                     WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        std::exit(1);
    }
    return seconds;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A new database of the office's schema, made by the office itself.
void MakeSchema(const std::string& address) {
    OpenedDatabase opened = OpenOfficeDatabase(address);
    if (opened.status != OpenedDatabase::Status::kOpened) {
        std::fprintf(stderr, "office_bench: %s\n", opened.error.c_str());
        std::exit(1);
    }
}

int64_t Lines(const std::string& address) {
    OpenedDatabase opened = OpenOfficeDatabase(address);
    std::vector<ReportRow> rows;
    ReportQuery query;
    query.by = ReportBy::kTill;
    if (!opened.database || opened.database->Report(query, rows) != Status::kDone) return -1;
    int64_t lines = 0;
    for (const ReportRow& row : rows) lines += row.lines;
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    Sizes sizes;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        int value = std::atoi(argv[i + 1]);
        if (option == "--runs") sizes.runs = value;
        if (option == "--tills") sizes.tills = value;
        if (option == "--lines-per-till") sizes.linesPerTill = value;
        if (option == "--keep") sizes.keep = argv[i + 1];
    }
    std::string office =
        (fs::path(argv[0]).parent_path().parent_path() / "office" / "kolvaro-office").string();
    std::string pattern = (fs::temp_directory_path() / "kolvaro-office-bench-XXXXXX").string();
    fs::path root = sizes.keep.empty() ? fs::path(::mkdtemp(pattern.data())) : fs::path(sizes.keep);
    std::string error;
    PostgresServer* server = PostgresServer::Get(error, true);
    if (!server) {
        std::fprintf(stderr, "office_bench: %s\n", error.c_str());
        return 1;
    }
    const int64_t total = int64_t{sizes.tills} * sizes.linesPerTill;
    std::printf("writing %lld export lines of %d tills and the CSV file...\n",
                static_cast<long long>(total), sizes.tills);
    std::fflush(stdout);
    fs::path csv = root / "lines.csv";
    std::vector<std::string> tills = MakeExports(root / "tills", sizes, csv);
    if (!sizes.keep.empty()) {
        std::string list;
        for (const std::string& till : tills) list += till + "\n";
        std::ofstream(root / "tills.txt") << list;
        return 0;
    }

    const std::string columns =
        "export_lines (till, file, line, time, item_id, name, level, price_cents, quantity)";
    std::vector<double> officePg, copyPg, officeLite, importLite;
    for (int run = 0; run < sizes.runs; ++run) {
        std::string address;
        // The office into PostgreSQL.
        if (!server->NewDatabase(address, error))
            return std::fprintf(stderr, "%s\n", error.c_str()), 1;
        MakeSchema(address);
        std::vector<std::string> gather = {office, "--db", address, "gather"};
        gather.insert(gather.end(), tills.begin(), tills.end());
        officePg.push_back(Timed(gather));
        if (Lines(address) != total) return std::fprintf(stderr, "office: lines missing\n"), 1;
        server->DropDatabase(address);
        // psql's \copy of the same rows.
        if (!server->NewDatabase(address, error))
            return std::fprintf(stderr, "%s\n", error.c_str()), 1;
        MakeSchema(address);
        copyPg.push_back(
            Timed({server->Programs() + "/psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", address,
                   "-c", "\\copy " + columns + " FROM '" + csv.string() + "' WITH (FORMAT csv)"}));
        if (Lines(address) != total) return std::fprintf(stderr, "psql: lines missing\n"), 1;
        server->DropDatabase(address);
        // The office into SQLite.
        std::string file = (root / ("office-" + std::to_string(run) + ".db")).string();
        MakeSchema(file);
        gather[2] = file;
        officeLite.push_back(Timed(gather));
        if (Lines(file) != total) return std::fprintf(stderr, "office: lines missing\n"), 1;
        // The sqlite3 shell's .import in one transaction.
        std::string peer = (root / ("import-" + std::to_string(run) + ".db")).string();
        MakeSchema(peer);
        importLite.push_back(Timed({"sqlite3", peer},
                                   "PRAGMA journal_mode=WAL;\nPRAGMA synchronous=FULL;\n"
                                   "PRAGMA cache_size=-65536;\nBEGIN;\n"
                                   ".import --csv " +
                                       csv.string() + " export_lines\nCOMMIT;\n"));
        if (Lines(peer) != total) return std::fprintf(stderr, "sqlite3: lines missing\n"), 1;
        for (const std::string& db : {file, peer})
            for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(db + suffix);
        std::printf(
            "run %d: office/PostgreSQL %.2f s, psql \\copy %.2f s, office/SQLite %.2f s, "
            "sqlite3 .import %.2f s\n",
            run + 1, officePg.back(), copyPg.back(), officeLite.back(), importLite.back());
        std::fflush(stdout);
    }
    PostgresServer::StopIfStarted();
    fs::remove_all(root);

    struct Row {
        const char* work;
        const char* reference;
        double subject, peer;
    } rows[] = {
        {"gather into PostgreSQL", "psql \\copy", Median(officePg), Median(copyPg)},
        {"gather into SQLite", "sqlite3 .import", Median(officeLite), Median(importLite)},
    };
    std::printf("\n%lld lines of %d tills, medians of %d interleaved runs\n",
                static_cast<long long>(total), sizes.tills, sizes.runs);
    std::printf("| work | kolvaro-office | reference | ratio | goal | met |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        double ratio = row.subject / row.peer;
        std::printf("| %s | %.2f s | %s %.2f s | %.2f | ≤ 1.50 | %s |\n", row.work, row.subject,
                    row.reference, row.peer, ratio, ratio <= 1.5 ? "yes" : "no");
    }
    return 0;
}
