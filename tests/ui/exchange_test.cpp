// "Загрузить на КПК" and "Сохранить на ПК" from the main window's third menu, worked through the
// scripted operator: the file dialog, the question about unexported sales, and the messages.
#include "db/exchange.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <cstdlib>

#include "app/sample_goods.h"
#include "app/schema.h"
#include "app/settings_keys.h"
#include "app/startup.h"
#include "foundation/cp1251.h"
#include "foundation/date_time.h"
#include "resources/ids.h"
#include "resources/texts.h"
#include "storage/file.h"
#include "tests/support/scripted_operator.h"
#include "tests/support/temp_dir.h"
#include "ui/main/group_buttons.h"
#include "ui/main/kolvaro_dlg.h"

namespace {

using testing_support::ScriptedOperator;

// Each test starts from a fresh temporary directory with tables, saved settings and the sample
// files. A script queued on `op` drives the main window from inside DoModal. Results are read
// there or afterwards from `till`, which outlives the window and is closed only in TearDown.
class ExchangeTest : public testing_support::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The tables must exist before AddSale or the window opens them.
        EnsureSchema();
        TSettings settings;
        ASSERT_EQ(OpenSettings(kSettingsName, settings), 1);
        DeclareSettings(settings, testing_support::kTestNow);
        // The starting cash is not zero, so a finished import, which leaves 0.0, can be told from
        // a refused one, which leaves 75.5.
        settings.Set(kKeyCash, TVariant(75.5));
        ASSERT_EQ(settings.Save(), 1);
        // What the installation provides.
        ASSERT_EQ(WriteSampleFiles(SettingsDirectory(), TString(SampleFile().c_str())),
                  Status::kDone);
    }

    // The till is closed before the base class tears down the directory its data lies in. An
    // answer still queued in `op` means that a dialog or menu the test expected never came up, and
    // this fails the test.
    void TearDown() override {
        till.Close();
        EXPECT_EQ(op.Unused(), 0u);
        TempDirTest::TearDown();
    }

    std::string SampleFile() { return (Dir() / "sample-goods.txt").string(); }

    // The script is queued first because DoModal returns only when the window has ended. The cast
    // holds because the main window is the first dialog to open after the script is queued.
    void Run(std::function<void(CKolvaroDlg&)> script) {
        op.OnDialog([script](ui::Dialog& d) { script(static_cast<CKolvaroDlg&>(d)); });
        CKolvaroDlg dialog(till);
        dialog.DoModal();
    }

    // The pick is queued before the click, since the click is what opens the menu. The command's
    // outcome can be read as soon as this returns. A failed ASSERT leaves only this helper, and
    // the calling script goes on.
    void Choose(CKolvaroDlg& d, int command) {
        op.PickMenu(command);
        auto* button = d.ControlAs<QAbstractButton>(res::kButtonMenu3);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Texts come in the order of kGroupSlots. A hidden button gives "", so the expected lists also
    // state which buttons are out of sight.
    static std::vector<std::string> Slots(CKolvaroDlg& d) {
        std::vector<std::string> out;
        for (int id : kGroupSlots)
            out.push_back(d.IsControlVisible(id) ? d.GetControlText(id).CStr() : "");
        return out;
    }

    // A journal row, written before the window opens the till.
    static void AddSale(uint32_t moment, int32_t id, const char* name, double price) {
        TWcConnection journal;
        ASSERT_EQ(journal.Connect(kBuildBackend, kDatabaseName, kJournalTable, "", ""), 1);
        ASSERT_EQ(journal.OpenTable(), 1);
        // The fields are filled between AddNew, which starts the row, and Update, which stores it.
        // Level, count and uid are all 1, so tests choose only the moment, id, name and price.
        ASSERT_EQ(journal.AddNew(), 1);
        IRecordset* rs = journal.GetRecordset();
        int32_t time = static_cast<int32_t>(moment), level = 1, count = 1, uid = 1;
        TString text(name);
        ExchangeLong(kJournalTime, time, rs, 1);
        ExchangeLong(kJournalId, id, rs, 1);
        ExchangeText(kJournalName, text, rs, 1);
        ExchangeLong(kJournalLevel, level, rs, 1);
        ExchangeDouble(kJournalPrice, price, rs, 1);
        ExchangeLong(kJournalCount, count, rs, 1);
        ExchangeLong(kJournalUid, uid, rs, 1);
        ASSERT_EQ(journal.Update(), 1);
    }

    // Opens the settings anew instead of asking the till, so the tests see the amount that was
    // really saved.
    double Cash() {
        TSettings settings;
        OpenSettings(kSettingsName, settings);
        return settings.Get(kKeyCash, kVtDouble).RawDouble();
    }

    // The last message shown: its text and caption.
    std::pair<std::string, std::string> LastMessage() {
        // Searches from the newest entry back, passing over file dialogs and other kinds. If the
        // last command showed no message, an older one is returned, so silence has to be checked
        // by counting messages.
        for (auto it = op.Log().rbegin(); it != op.Log().rend(); ++it) {
            if (it->kind == "message") return {it->text, it->caption};
        }
        return {};
    }

    ScriptedOperator op;
    TTill till;
};

const std::string kAll = "все"_w;

TEST_F(ExchangeTest, TheSampleFileLoadsFromTheMenuAndShowsItsGroups) {
    Run([&](CKolvaroDlg& d) {
        // With no goods only "все" is shown, in the second slot, after an empty first one.
        EXPECT_EQ(Slots(d), (std::vector<std::string>{"", kAll, "", "", "", "", "", ""}));
        op.ChooseFile(SampleFile());
        Choose(d, res::kCmdImportGoods);
        EXPECT_EQ(LastMessage(), std::make_pair(std::string(res::kImportDone),
                                                std::string(res::kExchangeCaption)));
        // Ten groups: the buttons are full, and ">>" leads on to the rest and to "все".
        EXPECT_EQ(Slots(d),
                  (std::vector<std::string>{"Кофе, чай"_w, "Напитки"_w, "Выпечка"_w, "Хлеб"_w,
                                            "Сладости"_w, "Мороженое"_w, "Табак"_w, "Газеты"_w}));
        EXPECT_STREQ(till.state.currentGroup.CStr(), "Кофе, чай"_w);
        EXPECT_EQ(d.GoodsList().GetItemCount(), 4);
        // Two presses move the buttons on by four groups: the first slot goes from the first group
        // to the fifth. The ten groups then end in the sixth slot, the seventh stays empty and
        // "все" takes the eighth.
        for (int page = 0; page < 2; ++page)
            QTest::mouseClick(d.ControlAs<QAbstractButton>(res::kNextGroups), Qt::LeftButton);
        EXPECT_EQ(Slots(d),
                  (std::vector<std::string>{"Сладости"_w, "Мороженое"_w, "Табак"_w, "Газеты"_w,
                                            "Хозтовары"_w, "Овощи"_w, "", kAll}));
        EXPECT_EQ(till.goods.GetRecordCount(), SampleGoodsCount());
        if (const char* dir = std::getenv("KOLVARO_SHOTS"))
            d.grab().save(QString(dir) + "/main_after_import.png");
    });
    // The file dialog offered the extension of IMPORT_FILE, CSV files and all files.
    ASSERT_GE(op.Log().size(), 2u);
    bool offered = false;
    for (const auto& shown : op.Log())
        offered |= shown.kind == "file" &&
                   shown.text == "Файлы товаров (*.txt);;Таблицы CSV (*.csv);;Все файлы (*)"_w;
    EXPECT_TRUE(offered);
    EXPECT_EQ(Cash(), 0.0);
}

TEST_F(ExchangeTest, EditorModeLocksBoth) {
    AddSale(testing_support::kTestNow, 1, "a", 1.0);
    // Set on the till before the window is built, so both commands meet editor mode from the
    // start.
    till.state.editorMode = true;
    Run([&](CKolvaroDlg& d) {
        Choose(d, res::kCmdImportGoods);
        EXPECT_EQ(LastMessage().first, std::string(res::kLockedByEditor));
        Choose(d, res::kCmdExportJournal);
        EXPECT_EQ(LastMessage().first, std::string(res::kLockedByEditor));
    });
    // The refusal comes before the file dialog, so no file is ever asked for.
    for (const auto& shown : op.Log()) EXPECT_NE(shown.kind, "file");
    EXPECT_EQ(till.journal.GetRecordCount(), 1);
    EXPECT_EQ(till.goods.GetRecordCount(), 0);
    EXPECT_EQ(Cash(), 75.5);
}

TEST_F(ExchangeTest, UnexportedSalesAreAskedAbout) {
    AddSale(testing_support::kTestNow, 1, "a", 1.0);
    AddSale(testing_support::kTestNow, 2, "b", 2.0);
    Run([&](CKolvaroDlg& d) {
        // Cancel changes nothing.
        op.ChooseFile(SampleFile());
        // The file is chosen first and the question follows. Both answers are therefore used up
        // even when the import is cancelled.
        op.AnswerMessage(ui::kIdCancel);
        Choose(d, res::kCmdImportGoods);
        EXPECT_EQ(LastMessage().first,
                  std::string(res::kImportJournalQuestion) + "2" + res::kImportJournalQuestionEnd);
        // OK deletes the sales: the question's default is Cancel (Enter keeps them).
        EXPECT_EQ(op.Log().back().buttons, ui::MessageButtons::OkCancelDefaultCancel);
        EXPECT_EQ(till.journal.GetRecordCount(), 2);
        EXPECT_EQ(till.goods.GetRecordCount(), 0);
        EXPECT_EQ(Cash(), 75.5);
        // OK loads the goods and lets the sales go.
        op.ChooseFile(SampleFile());
        op.AnswerMessage(ui::kIdOk);
        Choose(d, res::kCmdImportGoods);
        EXPECT_EQ(LastMessage().first, std::string(res::kImportDone));
        EXPECT_EQ(till.journal.GetRecordCount(), 0);
        EXPECT_EQ(till.goods.GetRecordCount(), SampleGoodsCount());
    });
}

TEST_F(ExchangeTest, RefusalsTellTheOperatorAndChangeNothing) {
    Run([&](CKolvaroDlg& d) {
        // Cancelled in the file dialog: no message.
        std::size_t before = op.Messages().size();
        Choose(d, res::kCmdImportGoods);
        EXPECT_EQ(op.Messages().size(), before);
        // A file another program holds.
        {
            // The holder shares nothing, so the import cannot open the file. The inner block ends
            // its hold before the next steps.
            TFile holder(TString(SampleFile().c_str()), platform::kAccessReadWrite,
                         platform::kOpenExisting, platform::kShareNone);
            op.ChooseFile(SampleFile());
            Choose(d, res::kCmdImportGoods);
        }
        EXPECT_EQ(LastMessage().first, std::string(res::kImportFileNotOpened) + SampleFile());
        // An open order.
        ASSERT_EQ(till.order.AddNew(), 1);
        ASSERT_EQ(till.order.Update(), 1);
        Choose(d, res::kCmdImportGoods);
        EXPECT_EQ(LastMessage().first, std::string(res::kImportOrderOpen));
        // Without this the order would still be open and its message would hide the refusals
        // tested next.
        till.order.ClearTable();
        // No column list.
        std::filesystem::remove(Dir() / "settings" / "Load.os.$$$");
        Choose(d, res::kCmdImportGoods);
        EXPECT_EQ(LastMessage().first, std::string(res::kImportNoColumns));
        // Looking for the missing column list must not create it.
        EXPECT_FALSE(std::filesystem::exists(Dir() / "settings" / "Load.os.$$$"));
        // An empty one.
        WriteAll(Dir() / "settings" / "Load.os.$$$", "");
        Choose(d, res::kCmdImportGoods);
        EXPECT_EQ(LastMessage().first, std::string(res::kImportNoColumns));
    });
    EXPECT_EQ(till.goods.GetRecordCount(), 0);
    EXPECT_EQ(Cash(), 75.5);
}

TEST_F(ExchangeTest, ExportWritesTheFilesAndSaysWhatStayed) {
    TDateTimeParts t;
    // The two sales lie an hour apart, at 9:05:07 and 10:05:07 local time, so each goes into a
    // file of its own, named after its moment.
    t.year = 2005, t.month = 11, t.day = 5, t.hour = 9, t.minute = 5, t.second = 7;
    uint32_t paid = LocalTimeToSeconds(t);
    t.hour = 10;
    uint32_t later = LocalTimeToSeconds(t);
    AddSale(paid, 1, "Чай"_w, 25.0);
    AddSale(later, 2, "Сок"_w, 1.15);
    // The second sale's file has to exist already, as the holder below opens only an existing
    // file.
    WriteAll(Dir() / "05.11.2005_10.5.7.txt", "");
    Run([&](CKolvaroDlg& d) {
        {
            TFile holder(TString((Dir() / "05.11.2005_10.5.7.txt").c_str()),
                         platform::kAccessReadWrite, platform::kOpenExisting, platform::kShareNone);
            // The 9:05:07 sale is written and leaves the journal. The 10:05:07 one cannot be
            // written while its file is held, so it stays and the message counts 1 row.
            Choose(d, res::kCmdExportJournal);
        }
        EXPECT_EQ(LastMessage(),
                  std::make_pair(std::string(res::kExportRowsKept) + "1" + res::kExportRowsKeptEnd,
                                 std::string(res::kExchangeCaption)));
        EXPECT_EQ(till.journal.GetRecordCount(), 1);
        // With the file released, the same command exports the row that was kept.
        Choose(d, res::kCmdExportJournal);
        EXPECT_EQ(LastMessage().first, std::string(res::kExportDone));
        EXPECT_EQ(till.journal.GetRecordCount(), 0);
        // An empty journal writes nothing and says it is done.
        Choose(d, res::kCmdExportJournal);
        EXPECT_EQ(LastMessage().first, std::string(res::kExportDone));
    });
    // There is one line only, though export ran three times, because an exported row is gone from
    // the journal. Hour, minute and second carry no leading zeros, prices have two decimals and
    // the line ends in CR LF.
    EXPECT_EQ(ReadAll(Dir() / "05.11.2005_9.5.7.txt"),
              std::string("05.11.2005_9.5.7,1,") + "Чай"_w + ",1,25.00,1\r\n");
    EXPECT_EQ(ReadAll(Dir() / "05.11.2005_10.5.7.txt"),
              std::string("05.11.2005_10.5.7,2,") + "Сок"_w + ",1,1.15,1\r\n");
}

}  // namespace
