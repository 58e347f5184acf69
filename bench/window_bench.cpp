// The operator's actions on the real main window (CKolvaroDlg over a TTill) with 10 000 goods in
// 50 groups and 100 000 journal rows: opening it, the group buttons, paging with ">>" and "<<",
// the view switches, adding an order line and paying a 10-line order, each timed from the click
// to the end of the repaint against one frame (16 ms). The dialogs that an action opens are run
// by Qt as for the operator (QDialog::exec) and shown: once a dialog's first paint is done, the
// bench types the answer into it as a keyboard does (the typing is the operator's time, not
// timed) and presses Enter, and the time runs on from that key to the end of the main window's
// repaint; an action's time is both parts, each of which is also held against the frame. On X
// (DISPLAY set: under Xvfb, say) it runs on Qt's xcb platform, each paint waited for until the X
// server has it; without a display on the offscreen platform. The start of the program, from its
// launch to the first paint of the main window, runs in a child process of its own on the same
// platform, which also reports its peak memory; so does the start over a large shop, 100 000
// goods and 1 000 000 journal rows, whose every start makes its backup, and whose 30 kept
// backups are weighed against the store on disk. The start's check of that shop's rows and
// settings against their checksums is also timed alone. The samples of each action are its runs,
// one after the other; the medians are compared.
//
//   window_bench [--filter=REGEX] [--samples=N]
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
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
constexpr double kActionBudgetMs = 16;  // one frame at 60 Hz
constexpr int kLargeGoods = 100000;
constexpr int kLargeJournalRows = 1000000;
constexpr double kStartBudgetMs = 100;

std::string g_self;  // this program's own path, for the start probe

// The till's settings and database with the generated goods and journal in the current
// directory.
void FillTill(int goods = kGoods, int journalRows = kJournalRows) {
    MakeFullTill(MakeGoods(goods, kGroups), MakeJournal(journalRows, goods),
                 platform::NowSeconds());
}

// The operator of the bench: every dialog runs as Qt runs it for a person (ui::QtOperator, a
// modal QDialog::exec), and once its first paint is done and on the screen the answer is typed
// into it (the quantity 1, more money than the order costs) and Enter pressed. The moments of the
// paint and of the Enter are kept for the action's time; the typing between them is not timed.
class ShowingOperator : public ui::QtOperator {
  public:
    ShowingOperator() { ui::SetOperator(this); }
    ~ShowingOperator() override { ui::SetOperator(nullptr); }

    int RunModal(ui::Dialog& dialog) override {
        PaintWatch watch(dialog, [this, &dialog] { Answer(dialog); });
        dialog.installEventFilter(&watch);
        int result = ui::QtOperator::RunModal(dialog);
        dialog.removeEventFilter(&watch);
        if (!answered) failure = "a dialog ended before it was painted";
        return result;
    }
    int MessageBox(QWidget*, const TString&, const TString&, ui::MessageButtons) override {
        ++messages;
        return ui::kIdOk;
    }

    // Made ready for the next action.
    void Reset() {
        answered = false;
        failure.clear();
    }

    std::chrono::steady_clock::time_point painted{}, entered{};
    bool answered = false;
    int messages = 0;
    std::string failure;

  private:
    // Calls `then` once, after the first paint of the dialog has been handled (from the event
    // loop that exec runs).
    class PaintWatch : public QObject {
      public:
        PaintWatch(QWidget& widget, std::function<void()> then)
            : m_widget(&widget), m_then(std::move(then)) {}
        bool eventFilter(QObject* object, QEvent* event) override {
            if (object == m_widget && event->type() == QEvent::Paint && !m_seen) {
                m_seen = true;
                QTimer::singleShot(0, m_widget, m_then);
            }
            return false;
        }

      private:
        QPointer<QWidget> m_widget;
        std::function<void()> m_then;
        bool m_seen = false;
    };

    void Answer(ui::Dialog& dialog) {
        QGuiApplication::sync();  // the paint is on the screen
        painted = std::chrono::steady_clock::now();
        answered = true;
        QApplication::setActiveWindow(&dialog);
        int edit = dialog.Control(res::kSecondEdit) ? res::kSecondEdit : res::kCountEdit;
        auto* field = qobject_cast<QLineEdit*>(dialog.Control(edit));
        if (!field) {
            failure = "the dialog has no field to type into";
            dialog.EndDialog(ui::kIdCancel);
            return;
        }
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, edit == res::kSecondEdit ? "1000000" : "1");
        entered = std::chrono::steady_clock::now();
        QTest::keyClick(field, Qt::Key_Return);
        if (!dialog.HasEnded()) {
            failure = "Enter did not end the dialog";
            dialog.EndDialog(ui::kIdCancel);
        }
    }
};

// Everything that the click started is done: posted events handled, the window repainted.
void Settle(CKolvaroDlg& dialog) {
    QApplication::processEvents();
    dialog.repaint();
    QGuiApplication::sync();  // on X: until the server has the paint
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

// A side of one window action: the window opened over the filled till once, then `action(w, s)`
// for each sample.
template <typename Fn>
SideMaker OnWindow(Fn action, std::function<void(OpenWindow&)> prepare = nullptr) {
    return [action, prepare] {
        auto w = std::make_shared<OpenWindow>();
        if (prepare) prepare(*w);
        return SampleRun([w, action](Sample& s) { action(*w, s); });
    };
}

// The window opened anew: its controls, OnInitDialog and the first paint.
struct Closed {
    Closed() { FillTill(); }
    BenchDir dir;
};

void Open(Closed&, Sample& s) {
    TTill till;
    s.Start();
    auto dialog = std::make_unique<CKolvaroDlg>(till);
    dialog->Initialize();
    dialog->show();
    Settle(*dialog);
    s.Stop();
    dialog.reset();
    till.Close();
}

// A group button on the page at `offset`.
void GroupButton(OpenWindow& w, Sample& s, int button, const std::string& group) {
    s.Start();
    Click(*w.dialog, button);
    Settle(*w.dialog);
    s.Stop();
    if (!w.till.state.currentGroup.Equals(TString(group.c_str()))) s.Fail("another group is shown");
}

// Switches between the sales view and `view` with the 50th group selected: each sample one way.
void ViewSwitch(OpenWindow& w, Sample& s, int command) {
    bool there = w.till.state.viewMode != kSalesView;
    s.Start();
    w.dialog->SendCommand(there ? res::kCmdSalesView : command);
    Settle(*w.dialog);
    s.Stop();
    if (w.dialog->GoodsList().GetItemCount() == 0) s.Fail("the list is empty");
}

void FiftiethGroup(OpenWindow& w) {
    w.ToPage(46);
    Click(*w.dialog, res::kGroupLower2);
    Settle(*w.dialog);
}

// ">>" from the page at `offset`, or "<<".
void Paging(OpenWindow& w, Sample& s, int32_t offset, bool next) {
    w.ToPage(offset);
    s.Start();
    Click(*w.dialog, next ? res::kNextGroups : res::kPrevGroups);
    Settle(*w.dialog);
    s.Stop();
    if (w.till.state.groupPageOffset != offset + (next ? 2 : -2)) s.Fail("the page did not move");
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

// An action that opens a dialog, from the click that opens it to its first paint, and from the
// Enter that answers it to the end of the main window's repaint.
template <typename Click>
void WithDialog(ShowingOperator& op, CKolvaroDlg& dialog, Sample& s, Click click) {
    op.Reset();
    auto began = std::chrono::steady_clock::now();
    click();
    Settle(dialog);
    auto ended = std::chrono::steady_clock::now();
    if (!op.failure.empty()) return s.Fail(op.failure);
    if (!op.answered) return s.Fail("no dialog was shown");
    std::chrono::duration<double, std::milli> toDialog = op.painted - began;
    std::chrono::duration<double, std::milli> afterEnter = ended - op.entered;
    s.AddMs(toDialog.count() + afterEnter.count());
    s.Set("to_dialog_ms", toDialog.count());
    s.Set("after_enter_ms", afterEnter.count());
}

// The window with the 50th group chosen and the bench's operator in place.
struct SaleWindow {
    SaleWindow() { FiftiethGroup(w); }
    ShowingOperator op;
    OpenWindow w;
    int row = 0;
};

// One line added to the order in the 50th group, through the quantity dialog; after ten the
// order is cancelled, untimed.
void AddLine(SaleWindow& f, Sample& s) {
    CKolvaroDlg& dialog = *f.w.dialog;
    if (OrderLines(dialog) >= 10) {
        Click(dialog, res::kButtonCancelOrder);
        Settle(dialog);
    }
    int before = OrderLines(dialog);
    WithDialog(f.op, dialog, s, [&] { DoubleClickPrice(dialog, f.row); });
    f.row = (f.row + 1) % 15;
    if (OrderLines(dialog) != before + 1) s.Fail("no line was added");
}

// "4" on an order of ten lines from the 50th group, through the payment dialog; the lines are
// added untimed, each through its quantity dialog.
void Pay(SaleWindow& f, Sample& s) {
    CKolvaroDlg& dialog = *f.w.dialog;
    for (int row = 0; row < 10; ++row) {
        f.op.Reset();
        DoubleClickPrice(dialog, row);
    }
    Settle(dialog);
    int32_t journal = f.w.till.journal.GetRecordCount();
    if (OrderLines(dialog) != 10) return s.Fail("the order has not 10 lines");
    WithDialog(f.op, dialog, s, [&] { Click(dialog, res::kButtonPay); });
    if (OrderLines(dialog) != 0 || f.w.till.journal.GetRecordCount() != journal + 10)
        s.Fail("the order was not paid");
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

struct SmallShop {
    SmallShop() { FillTill(); }
    BenchDir dir;
    ChildStart start{dir};
};

// From the launch of a process to the first paint of its main window.
void Start(SmallShop& f, Sample& s) {
    s.Start();
    bool started = f.start.Run();
    s.Stop();
    if (!started) return s.Fail("the start failed");
    s.Set("peak_MiB", f.start.PeakMb());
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

// The large shop. Its first start finds no backup and copies the whole store, timed apart; each
// sampled start links its unchanged files to the backup before it. After as many starts as
// backups are kept, the backups, each file once, are weighed against what they hold a copy of.
struct LargeShop {
    LargeShop() {
        FillTill(kLargeGoods, kLargeJournalRows);
        auto began = std::chrono::steady_clock::now();
        started = start.Run();
        firstMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began)
                .count();
    }
    BenchDir dir;
    ChildStart start{dir};
    bool started = false;
    double firstMs = 0;
    int starts = 0;
};

void StartLarge(LargeShop& f, Sample& s) {
    if (!f.started) return s.Fail("the first start failed");
    s.Start();
    bool started = f.start.Run();
    s.Stop();
    if (!started) return s.Fail("the start failed");
    s.Set("peak_MiB", f.start.PeakMb());
    s.Set("first_start_ms", f.firstMs);
    if (++f.starts < kBackupsKept) return;
    const std::filesystem::path backups = f.dir.Path() / "FlashDisk" / "backup";
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(backups))
        kept += std::filesystem::exists(entry.path() / "complete");
    if (kept != kBackupsKept) return s.Fail("not as many backups as are kept");
    s.Set("backups_MiB", RoomMb({backups}));
    s.Set("store_MiB", RoomMb({f.dir.Path() / SystemPath(StoreDirectory()), SettingsFolder()}));
}

// The large shop as a store from before the checksums leaves it; the making of them, once.
struct UncheckedLargeShop {
    UncheckedLargeShop() {
        MakeFullTill(MakeGoods(kLargeGoods, kGroups), MakeJournal(kLargeJournalRows, kLargeGoods),
                     platform::NowSeconds(), false);
        makeMs = MakeTillChecksums();
    }
    BenchDir dir;
    std::unique_ptr<STORE_API> store = NewStoreApi(kBuildBackend);
    double makeMs = 0;
};

// What the start over the large shop spends on its check (CheckTillFiles), alone and in this
// process: the 173 MB of rows read in large blocks and each row's CRC-32C compared with its
// checksum, the settings file with its own. The files are in the page cache, as a start finds
// them once its backup has looked at them.
void CheckLarge(UncheckedLargeShop& f, Sample& s) {
    s.Start();
    TillDamage damage = CheckTillFiles(*f.store);
    s.Stop();
    if (damage.Any() || !damage.unchecked.empty()) return s.Fail("not all sound");
    s.Set("make_once_ms", f.makeMs);
    s.Set("crc_in_hardware", Crc32cInHardware() ? 1 : 0);
}

template <typename Fixture, typename Fn>
SideMaker Side(Fn sample) {
    return [sample] {
        auto fixture = std::make_shared<Fixture>();
        return SampleRun([fixture, sample](Sample& s) { sample(*fixture, s); });
    };
}

void Register() {
    constexpr int kRounds = 21;
    auto add = [](const char* id, const char* label, SideMaker side) -> Comparison& {
        return Compare(id, label, kRounds).BudgetMs(kActionBudgetMs).Side("kolvaro", side);
    };
    add("window/open", "open the main window (controls, OnInitDialog, first paint)",
        Side<Closed>(Open));
    add("window/group_1st", "group button of the 1st group", OnWindow([](OpenWindow& w, Sample& s) {
            GroupButton(w, s, res::kGroupUpper1, GroupName(1));
        }));
    add("window/group_50th", "group button of the 50th group",
        OnWindow(
            [](OpenWindow& w, Sample& s) { GroupButton(w, s, res::kGroupLower2, GroupName(50)); },
            [](OpenWindow& w) { w.ToPage(46); }));
    add("window/group_all", "group button \"все\" (all goods)",
        OnWindow([](OpenWindow& w, Sample& s) { GroupButton(w, s, res::kGroupLower3, ""); },
                 [](OpenWindow& w) { w.ToPage(46); }));
    add("window/view_stock", "switch to the stock view or back, 50th group",
        OnWindow([](OpenWindow& w, Sample& s) { ViewSwitch(w, s, res::kCmdStockView); },
                 FiftiethGroup));
    add("window/view_totals", "switch to the totals view or back, 50th group",
        OnWindow([](OpenWindow& w, Sample& s) { ViewSwitch(w, s, res::kCmdTotalsView); },
                 FiftiethGroup));
    add("window/next_0", "\">>\" from page offset 0",
        OnWindow([](OpenWindow& w, Sample& s) { Paging(w, s, 0, true); }));
    add("window/next_22", "\">>\" from page offset 22",
        OnWindow([](OpenWindow& w, Sample& s) { Paging(w, s, 22, true); }));
    add("window/next_last", "\">>\" onto the last page (offset 44 to 46)",
        OnWindow([](OpenWindow& w, Sample& s) { Paging(w, s, 44, true); }));
    add("window/prev_last", "\"<<\" from the last page (46 to 44)",
        OnWindow([](OpenWindow& w, Sample& s) { Paging(w, s, 46, false); }));
    add("window/prev_24", "\"<<\" from page offset 24",
        OnWindow([](OpenWindow& w, Sample& s) { Paging(w, s, 24, false); }));
    add("window/prev_2", "\"<<\" onto the first page (2 to 0)",
        OnWindow([](OpenWindow& w, Sample& s) { Paging(w, s, 2, false); }));
    add("window/add_line",
        "add an order line (double-click, the quantity dialog shown, 1 typed, Enter)",
        Side<SaleWindow>(AddLine))
        .CounterBudget("  of it: the double-click to the quantity dialog painted", "to_dialog_ms",
                       kActionBudgetMs, "ms")
        .CounterBudget("  of it: Enter to the line shown", "after_enter_ms", kActionBudgetMs, "ms");
    add("window/pay", "pay a 10-line order (\"4\", the payment dialog shown, money typed, Enter)",
        Side<SaleWindow>(Pay))
        .CounterBudget("  of it: \"4\" to the payment dialog painted", "to_dialog_ms",
                       kActionBudgetMs, "ms")
        .CounterBudget("  of it: Enter to the paid order shown", "after_enter_ms", kActionBudgetMs,
                       "ms");

    Compare("window/start", "start to the first paint of the main window", 11)
        .BudgetMs(kStartBudgetMs)
        .CounterBudget("peak memory at the first paint", "peak_MiB", 40, "MiB")
        .Side("kolvaro", Side<SmallShop>(Start));
    // As many starts as backups are kept, so that the room is that of a full set.
    Compare("window/start_large",
            "start to the first paint, 100 000 goods and 1 000 000 journal rows", kBackupsKept)
        .FixedRounds()
        .BudgetMs(kStartBudgetMs)
        .CounterBudget("the first start of that store (no backup yet: a full copy)",
                       "first_start_ms", kStartBudgetMs, "ms")
        .CounterBudget("peak memory at the first paint, 100 000 goods and 1 000 000 journal rows",
                       "peak_MiB", 40, "MiB")
        .CounterRatio("room of the 30 backups kept on disk vs the store they copy", "backups_MiB",
                      "store_MiB", 1.1, "MiB")
        .Side("kolvaro", Side<LargeShop>(StartLarge));
    // Its share of the start's 100 ms: a quarter.
    Compare("window/start_check_large",
            "the start's check of every row and the settings, that store (173 MB of rows)", 11)
        .BudgetMs(kStartBudgetMs / 4)
        .CounterBudget("the first start of that store from before the checksums: making them, once",
                       "make_once_ms", kStartBudgetMs, "ms")
        .Side("kolvaro", Side<UncheckedLargeShop>(CheckLarge));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strncmp(argv[1], "--start-probe=", 14) == 0)
        return StartProbe(argv[1] + 14, argv[2]);
    g_self = platform::ProgramPath();
    // The real X platform where there is a display; the start's child inherits the choice.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    const std::string platform = qgetenv("QT_QPA_PLATFORM").toStdString();
    QApplication qt(argc, argv);
    Register();
    return RunComparisons(argc, argv,
                          "The main window with 10 000 goods in 50 groups and 100 000 journal rows "
                          "(Qt platform " +
                              platform + ")");
}
