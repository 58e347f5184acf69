// The operator's actions on the real main window (CKolvaroDlg over a TTill, on Qt's offscreen
// platform) with 10 000 goods in 50 groups and 100 000 journal rows: opening it, the group
// buttons, paging with ">>" and "<<", the view switches, adding an order line and paying a
// 10-line order, each timed from the click to the end of the repaint against the 50 ms an
// operator may wait. The dialogs that an action opens are answered at once by a bench operator,
// as the tests' scripted operator does. The start of the program, from its launch to the first
// paint of the main window, runs in a child process of its own, which also reports its peak
// memory; so does the start over a large shop, 100 000 goods and 1 000 000 journal rows, whose
// every start makes its backup, and whose 30 kept backups are weighed against the store on disk.
// The start's check of that shop's rows and settings against their checksums is also timed alone.
//
//   window_bench [Google Benchmark flags]
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/backup.h"
#include "app/damage_check.h"
#include "app/schema.h"
#include "app/settings.h"
#include "app/settings_keys.h"
#include "app/startup.h"
#include "bench/bench_rows.h"
#include "bench/bench_store.h"
#include "bench/ratio_report.h"
#include "db/database.h"
#include "foundation/crc32c.h"
#include "foundation/settings_folder.h"
#include "foundation/system_path.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "resources/ids.h"
#include "storage/paths.h"
#include "tests/support/fault_file_system.h"
#include "toolkit/operator.h"
#include "ui/main/kolvaro_dlg.h"

namespace {

constexpr int kGoods = 10000;
constexpr int kGroups = 50;
constexpr int kJournalRows = 100000;
constexpr double kActionBudgetMs = 50;
constexpr int kLargeGoods = 100000;
constexpr int kLargeJournalRows = 1000000;
constexpr double kStartBudgetMs = 100;

std::string g_self;  // this program's own path, for the start probe

// The tables' checksum files, as the till's first start makes them for tables written without;
// the milliseconds it took.
double MakeChecksums() {
    auto began = std::chrono::steady_clock::now();
    std::unique_ptr<STORE_API> store = NewStoreApi(kBuildBackend);
    if (!store || store->MakeRowChecksums(kDatabaseName, SchemaTables()) != Status::kDone)
        std::abort();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began)
        .count();
}

// The till's settings and database with the generated goods and journal in the current
// directory, as a till that has run keeps them: with their checksums (untimed, `checksums`
// without).
void FillTill(int goods = kGoods, int journalRows = kJournalRows, bool checksums = true) {
    TSettings settings;
    OpenSettings(kSettingsName, settings);
    DeclareSettings(settings, platform::NowSeconds());
    settings.Save();
    MakeTillDatabase();
    WriteGoodsFile(MakeGoods(goods, kGroups));
    WriteJournalFile(MakeJournal(journalRows, goods));
    if (checksums) MakeChecksums();
}

// Answers every dialog at once: the quantity dialog with 1, the payment dialog with more money
// than the order costs; message boxes with OK.
class BenchOperator : public ui::Operator {
  public:
    BenchOperator() { ui::SetOperator(this); }
    ~BenchOperator() override { ui::SetOperator(nullptr); }

    int RunModal(ui::Dialog& dialog) override {
        dialog.Initialize();
        if (dialog.Control(res::kCountEdit)) dialog.SetControlText(res::kCountEdit, "1");
        if (dialog.Control(res::kSecondEdit)) dialog.SetControlText(res::kSecondEdit, "1000000");
        dialog.SendCommand(ui::kIdOk);
        if (!dialog.HasEnded()) dialog.EndDialog(ui::kIdCancel);
        return dialog.EndResult();
    }
    int MessageBox(QWidget*, const TString&, const TString&, ui::MessageButtons) override {
        ++messages;
        return ui::kIdOk;
    }
    int PopupMenu(QWidget*, const ui::MenuSpec&, QPoint) override { return 0; }
    TString OpenFile(QWidget*, const TString&) override { return TString(); }

    int messages = 0;
};

// Everything that the click started is done: posted events handled, the window repainted.
void Settle(CKolvaroDlg& dialog) {
    QApplication::processEvents();
    dialog.repaint();
}

void Click(CKolvaroDlg& dialog, int id) {
    auto* button = dialog.ControlAs<QAbstractButton>(id);
    if (!button || !button->isVisible()) {
        std::fprintf(stderr, "button %d is not there to click\n", id);
        std::abort();
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

// The main window open over the filled till, shown as the operator sees it.
class OpenWindow {
  public:
    OpenWindow() {
        FillTill();
        dialog = std::make_unique<CKolvaroDlg>(till);
        dialog->Initialize();
        dialog->show();
        Settle(*dialog);
    }
    ~OpenWindow() {
        dialog.reset();
        till.Close();
    }

    // Goes to the page at `offset` untimed, by "<<" from the page after it.
    void ToPage(int32_t offset) {
        till.state.groupPageOffset = offset + 2;
        Click(*dialog, res::kPrevGroups);
        Settle(*dialog);
        if (till.state.groupPageOffset != offset) std::abort();
    }

    BenchDir dir;
    TTill till;
    std::unique_ptr<CKolvaroDlg> dialog;
};

void Open(benchmark::State& state) {
    BenchDir dir;
    FillTill();
    for (auto _ : state) {
        TTill till;
        auto dialog = std::make_unique<CKolvaroDlg>(till);
        dialog->Initialize();
        dialog->show();
        Settle(*dialog);
        state.PauseTiming();
        dialog.reset();
        till.Close();
        state.ResumeTiming();
    }
}

// A group button on the page at `offset`.
void GroupButton(benchmark::State& state, int32_t offset, int button, const std::string& group) {
    OpenWindow w;
    w.ToPage(offset);
    for (auto _ : state) {
        Click(*w.dialog, button);
        Settle(*w.dialog);
    }
    if (!w.till.state.currentGroup.Equals(TString(group.c_str())))
        state.SkipWithError("another group is shown");
}

// Switches between the sales view and `view` with the 50th group selected.
void ViewSwitch(benchmark::State& state, int command) {
    OpenWindow w;
    w.ToPage(46);
    Click(*w.dialog, res::kGroupLower2);  // the 50th group
    Settle(*w.dialog);
    bool there = false;
    for (auto _ : state) {
        w.dialog->SendCommand(there ? res::kCmdSalesView : command);
        Settle(*w.dialog);
        there = !there;
    }
    if (w.dialog->GoodsList().GetItemCount() == 0) state.SkipWithError("the list is empty");
}

// ">>" from the page at `offset`, or "<<".
void Paging(benchmark::State& state, int32_t offset, bool next) {
    OpenWindow w;
    for (auto _ : state) {
        state.PauseTiming();
        w.ToPage(offset);
        state.ResumeTiming();
        Click(*w.dialog, next ? res::kNextGroups : res::kPrevGroups);
        Settle(*w.dialog);
    }
    if (w.till.state.groupPageOffset != offset + (next ? 2 : -2))
        state.SkipWithError("the page did not move");
}

// A double-click on a price cell of the goods list, as the operator adds an order line.
void DoubleClickPrice(CKolvaroDlg& dialog, int row) {
    CDBListCtrl2& list = dialog.GoodsList();
    QPoint at = list.CellRect(row, 1).center();
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, at);
}

int OrderLines(CKolvaroDlg& dialog) {
    return dialog.Till().order.GetRecordCount();
}

// One line added to the order in the 50th group; after ten the order is cancelled, untimed.
void AddLine(benchmark::State& state) {
    BenchOperator op;
    OpenWindow w;
    w.ToPage(46);
    Click(*w.dialog, res::kGroupLower2);
    Settle(*w.dialog);
    int row = 0;
    for (auto _ : state) {
        int before = OrderLines(*w.dialog);
        DoubleClickPrice(*w.dialog, row);
        Settle(*w.dialog);
        state.PauseTiming();
        if (OrderLines(*w.dialog) != before + 1) state.SkipWithError("no line was added");
        row = (row + 1) % 15;
        if (OrderLines(*w.dialog) >= 10) {
            Click(*w.dialog, res::kButtonCancelOrder);
            Settle(*w.dialog);
        }
        state.ResumeTiming();
    }
}

// "4" on an order of ten lines from the 50th group, through the payment dialog.
void Pay(benchmark::State& state) {
    BenchOperator op;
    OpenWindow w;
    w.ToPage(46);
    Click(*w.dialog, res::kGroupLower2);
    Settle(*w.dialog);
    for (auto _ : state) {
        state.PauseTiming();
        for (int row = 0; row < 10; ++row) DoubleClickPrice(*w.dialog, row);
        Settle(*w.dialog);
        int32_t journal = w.till.journal.GetRecordCount();
        state.ResumeTiming();
        Click(*w.dialog, res::kButtonPay);
        Settle(*w.dialog);
        state.PauseTiming();
        if (OrderLines(*w.dialog) != 0 || w.till.journal.GetRecordCount() != journal + 10)
            state.SkipWithError("the order was not paid");
        state.ResumeTiming();
    }
}

// The peak resident memory of this process in MiB, from the kernel's account of it.
double PeakMemoryMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    }
    return -1;
}

// The child's part of the start: the program's own start sequence (settings, day rollover,
// database) up to the first paint of its main window; then its peak memory goes to `report` and
// it ends at once.
int StartProbe(const std::string& dir, const std::string& report) {
    std::filesystem::current_path(dir);
    testing_support::SetProgramPath(dir + "/kolvaro");
    int argc = 1;
    char name[] = "kolvaro";
    char* argv[] = {name, nullptr};
    QApplication qt(argc, argv);
    CKolvaroApp app;
    app.runMainDialog = [&](TTill& till) {
        CKolvaroDlg dialog(till);
        dialog.Initialize();
        dialog.show();
        Settle(dialog);
        std::ofstream(report) << PeakMemoryMb() << "\n";
        std::fflush(nullptr);
        std::_Exit(0);
    };
    return app.InitInstance();
}

// The program started in a child process over the till in `dir`, from its launch to the first
// paint of its main window.
class ChildStart {
  public:
    explicit ChildStart(const BenchDir& dir)
        : m_report((dir.Path() / "peak").string()),
          m_command("'" + g_self + "' --start-probe='" + dir.Path().string() + "' '" + m_report +
                    "' >/dev/null 2>&1") {}

    bool Run() const { return std::system(m_command.c_str()) == 0; }
    // The peak memory of the last start, in MiB.
    double PeakMb() const {
        double peak = -1;
        std::ifstream(m_report) >> peak;
        return peak;
    }

  private:
    std::string m_report, m_command;
};

// From the launch of a process to the first paint of its main window.
void Start(benchmark::State& state) {
    BenchDir dir;
    FillTill();
    ChildStart start(dir);
    for (auto _ : state) {
        if (!start.Run()) state.SkipWithError("the start failed");
    }
    state.counters["peak_MiB"] = start.PeakMb();
}

// The room that the plain files under `dirs` take on the disk in MiB, a file with several names
// counted once.
double RoomMb(const std::vector<std::filesystem::path>& dirs) {
    std::set<std::pair<dev_t, ino_t>> seen;
    double bytes = 0;
    for (const std::filesystem::path& dir : dirs) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            struct stat st;
            if (::lstat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                seen.insert({st.st_dev, st.st_ino}).second)
                bytes += static_cast<double>(st.st_blocks) * 512;
        }
    }
    return bytes / (1024.0 * 1024.0);
}

// The start over the large shop. The first start finds no backup and copies the whole store,
// untimed beside the loop; each timed start links its unchanged files to the backup before it.
// After them the backups kept, each file once, are weighed against what they hold a copy of.
void StartLarge(benchmark::State& state) {
    BenchDir dir;
    FillTill(kLargeGoods, kLargeJournalRows);
    ChildStart start(dir);
    auto began = std::chrono::steady_clock::now();
    if (!start.Run()) {
        state.SkipWithError("the first start failed");
        return;
    }
    std::chrono::duration<double, std::milli> first = std::chrono::steady_clock::now() - began;
    for (auto _ : state) {
        if (!start.Run()) {
            state.SkipWithError("the start failed");
            break;
        }
    }
    const std::filesystem::path backups = dir.Path() / "FlashDisk" / "backup";
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(backups))
        kept += std::filesystem::exists(entry.path() / "complete");
    if (kept != kBackupsKept) state.SkipWithError("not as many backups as are kept");
    state.counters["first_start_ms"] = first.count();
    state.counters["peak_MiB"] = start.PeakMb();
    state.counters["backups_MiB"] = RoomMb({backups});
    state.counters["store_MiB"] =
        RoomMb({dir.Path() / SystemPath(StoreDirectory()), SettingsFolder()});
}

// What the start over the large shop spends on its check (CheckTillFiles), alone and in this
// process: the 173 MB of rows read in large blocks and each row's CRC-32C compared with its
// checksum, the settings file with its own. The files are in the page cache, as a start finds
// them once its backup has looked at them. Beside it, once: the making of the checksum files,
// which the first start of a store from before them does.
void CheckLarge(benchmark::State& state) {
    BenchDir dir;
    FillTill(kLargeGoods, kLargeJournalRows, false);
    state.counters["make_once_ms"] = MakeChecksums();
    std::unique_ptr<STORE_API> store = NewStoreApi(kBuildBackend);
    for (auto _ : state) {
        TillDamage damage = CheckTillFiles(*store);
        if (damage.Any() || !damage.unchecked.empty()) state.SkipWithError("not all sound");
    }
    state.counters["rows_MB"] = (kLargeGoods * 288.0 + kLargeJournalRows * 144.0) / 1e6;
    state.counters["crc_in_hardware"] = Crc32cInHardware() ? 1 : 0;
}

void Register() {
    auto add = [](const char* name, const char* label, auto fn) {
        benchmark::RegisterBenchmark(name, fn)->UseRealTime()->Unit(benchmark::kMillisecond);
        CompareBudget(label, name, kActionBudgetMs);
    };
    add("window/open", "open the main window (controls, OnInitDialog, first paint)", Open);
    add("window/group_1st", "group button of the 1st group",
        [](benchmark::State& s) { GroupButton(s, 0, res::kGroupUpper1, GroupName(1)); });
    add("window/group_50th", "group button of the 50th group",
        [](benchmark::State& s) { GroupButton(s, 46, res::kGroupLower2, GroupName(50)); });
    add("window/group_all", "group button \"все\" (all goods)",
        [](benchmark::State& s) { GroupButton(s, 46, res::kGroupLower3, ""); });
    add("window/view_stock", "switch to the stock view and back, 50th group",
        [](benchmark::State& s) { ViewSwitch(s, res::kCmdStockView); });
    add("window/view_totals", "switch to the totals view and back, 50th group",
        [](benchmark::State& s) { ViewSwitch(s, res::kCmdTotalsView); });
    add("window/next_0", "\">>\" from page offset 0",
        [](benchmark::State& s) { Paging(s, 0, true); });
    add("window/next_22", "\">>\" from page offset 22",
        [](benchmark::State& s) { Paging(s, 22, true); });
    add("window/next_last", "\">>\" onto the last page (offset 44 to 46)",
        [](benchmark::State& s) { Paging(s, 44, true); });
    add("window/prev_last", "\"<<\" from the last page (46 to 44)",
        [](benchmark::State& s) { Paging(s, 46, false); });
    add("window/prev_24", "\"<<\" from page offset 24",
        [](benchmark::State& s) { Paging(s, 24, false); });
    add("window/prev_2", "\"<<\" onto the first page (2 to 0)",
        [](benchmark::State& s) { Paging(s, 2, false); });
    add("window/add_line", "add an order line (double-click, quantity 1)", AddLine);
    add("window/pay", "pay a 10-line order (\"4\", the payment dialog)", Pay);

    benchmark::RegisterBenchmark("window/start", Start)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    CompareBudget("start to the first paint of the main window", "window/start", kStartBudgetMs);
    CompareCounter("peak memory at the first paint", "window/start", "peak_MiB", 40, "MiB");

    // As many starts as backups are kept, so that the room is that of a full set.
    benchmark::RegisterBenchmark("window/start_large", StartLarge)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kBackupsKept);
    CompareBudget("start to the first paint, 100 000 goods and 1 000 000 journal rows",
                  "window/start_large", kStartBudgetMs);
    CompareCounter("the first start of that store (no backup yet: a full copy)",
                   "window/start_large", "first_start_ms", kStartBudgetMs, "ms");
    CompareCounter("peak memory at the first paint, 100 000 goods and 1 000 000 journal rows",
                   "window/start_large", "peak_MiB", 40, "MiB");
    CompareCounters("room of the 30 backups kept on disk vs the store they copy",
                    "window/start_large", "backups_MiB", "store_MiB", 1.1, "MiB");

    // Its share of the start's 100 ms: a quarter.
    benchmark::RegisterBenchmark("window/start_check_large", CheckLarge)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    CompareBudget("the start's check of every row and the settings, that store (173 MB of rows)",
                  "window/start_check_large", kStartBudgetMs / 4);
    CompareCounter("the first start of that store from before the checksums: making them, once",
                   "window/start_check_large", "make_once_ms", kStartBudgetMs, "ms");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strncmp(argv[1], "--start-probe=", 14) == 0)
        return StartProbe(argv[1] + 14, argv[2]);
    g_self = platform::ProgramPath();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    Register();
    return RunAndReport(argc, argv,
                        "The main window with 10 000 goods in 50 groups and 100 000 journal rows");
}
