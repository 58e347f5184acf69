// The report list and the database-bound list, worked with the mouse and keyboard.
#include "ui/controls/list_ctrl.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <clocale>
#include <cstdlib>
#include <string>

#include "db/exchange.h"
#include "foundation/cp1251.h"
#include "tests/support/scripted_operator.h"
#include "tests/support/store_fixture.h"
#include "ui/controls/db_list_ctrl.h"

namespace {

constexpr int kListId = 1006;
constexpr int kOtherId = 1007;

// A dialog that holds one list and an edit box to move the focus to, and records the copy-data
// messages and notifications it receives.
class Host : public ui::Dialog {
  public:
    // The caller's list is attached under kListId before Initialize, so the dialog works with that
    // object and the test can keep calling it directly. The window is then activated, since Qt
    // gives the keyboard focus only within an active window.
    explicit Host(Tx86ListCtrl* list)
        : ui::Dialog({160,
                      120,
                      "host",
                      {{kListId, ui::ControlKind::ReportList, "", 0, 0, 160, 100},
                       {kOtherId, ui::ControlKind::Edit, "", 0, 104, 60, 12}}}) {
        AttachControl(kListId, list);
        Initialize();
        testing_support::Activate(this);
    }
    // Counts every message whatever its word, so a test that cares about the kind checks lastWord
    // too. A null block is recorded as word 0.
    bool OnCopyData(ui::Window* sender, const ui::CopyDataBlock* block) override {
        ++editsDone;
        lastSender = sender;
        lastWord = block ? block->data : 0;
        return true;
    }
    // Only double clicks are kept; other notifications are answered with true and dropped.
    bool OnNotify(int id, ui::ListNotification code, int item, int subItem) override {
        if (code == ui::ListNotification::DoubleClick) doubleClicks.push_back({id, item, subItem});
        return true;
    }
    int editsDone = 0;
    ui::Window* lastSender = nullptr;
    uint32_t lastWord = 0;
    struct Click {
        int id, item, subItem;
    };
    std::vector<Click> doubleClicks;
};

class ListCtrlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host = std::make_unique<Host>(&list);
        list.InsertColumn(0, "Имя"_w, 150);
        list.InsertColumn(1, "Цена"_w, 120);
        for (int row = 0; row < 3; ++row) {
            list.InsertItem(row, "Чай"_w);
            list.SetItemText(row, 1, "12.50");
        }
        // The number format is what makes column 1 editable. Column 0 is left without one, so that
        // the tests can compare the two.
        list.AddColumnFormat(1, kFormatNumber, ui::Rgb(200, 100, 100), 2);
    }
    void DoubleClick(int row, int column) {
        testing_support::DoubleClick(list.CellArea(), list.CellRect(row, column).center());
    }
    // Taking the focus from the edit box is how these tests end an edit.
    void FocusElsewhere() { host->Control(kOtherId)->setFocus(); }

    Tx86ListCtrl list;
    std::unique_ptr<Host> host;
};

TEST_F(ListCtrlTest, EditingANumberCellStoresTheFormattedValueAndTellsTheParent) {
    DoubleClick(1, 1);
    ASSERT_TRUE(list.IsEditing());
    EXPECT_STREQ(list.EditBox().GetText().CStr(), "12.50");
    // The whole text is selected on opening, so the first typed character replaces the old value.
    EXPECT_EQ(list.EditBox().selectedText(), "12.50");
    QRect cell = list.CellRect(1, 1);
    // The box starts one pixel left of and above the cell but shares its far edges: a cell at x
    // 150, 120 wide, gets a box at 149, 121 wide, and both end at 270.
    EXPECT_EQ(list.EditBox().geometry(),
              QRect(cell.x() - 1, cell.y() - 1, cell.width() + 1, cell.height() + 1));
    QTest::keyClicks(&list.EditBox(), "4567.5");
    // The box already shows two decimals during typing, but no thousands comma; that appears only
    // when the value goes into the cell.
    EXPECT_STREQ(list.EditBox().GetText().CStr(), "4567.50");
    FocusElsewhere();
    EXPECT_FALSE(list.IsEditing());
    EXPECT_FALSE(list.EditBox().isVisible());
    EXPECT_STREQ(list.GetItemText(1, 1).CStr(), "4,567.50");
    EXPECT_STREQ(list.GetCellNumberText(1, 1).CStr(), "4567.50");
    EXPECT_EQ(host->editsDone, 1);
    EXPECT_EQ(host->lastWord, kEditDoneTag);
    EXPECT_EQ(host->lastSender, &list);
    // The row is still known after the edit has closed, so a parent handling the message can tell
    // which row to store.
    EXPECT_EQ(list.EditRow(), 1);
    EXPECT_EQ(list.GetSelectionMark(), 1);
}

TEST_F(ListCtrlTest, AnUnchangedCellIsNotRewrittenButTheParentIsTold) {
    DoubleClick(0, 1);
    ASSERT_TRUE(list.IsEditing());
    // Attached only after the editor has opened, so it counts just the writes made by closing it.
    QSignalSpy rewritten(list.model(), &QAbstractItemModel::dataChanged);
    FocusElsewhere();
    EXPECT_EQ(rewritten.count(), 0);
    EXPECT_STREQ(list.GetItemText(0, 1).CStr(), "12.50");
    // The parent is told even so; the message alone does not mean that the value changed.
    EXPECT_EQ(host->editsDone, 1);
}

TEST_F(ListCtrlTest, ADoubleClickOnAnUnformattedColumnGoesToTheParent) {
    DoubleClick(2, 0);
    EXPECT_FALSE(list.IsEditing());
    ASSERT_EQ(host->doubleClicks.size(), 1u);
    EXPECT_EQ(host->doubleClicks[0].id, kListId);
    EXPECT_EQ(host->doubleClicks[0].item, 2);
    EXPECT_EQ(host->doubleClicks[0].subItem, 0);
}

TEST_F(ListCtrlTest, ADoubleClickBesideTheRowsGoesToTheParentForNoRow) {
    // Narrowed to 120 pixels in all, to leave free space to the right of the columns. The asserts
    // below make sure that both outside points still lie within the cell area, or the clicks would
    // miss it.
    list.setColumnWidth(0, 60);
    list.setColumnWidth(1, 60);
    const int belowRows = list.RowBottom(2) + 4;
    const int rightOfColumns = list.HeaderWidth() + 4;
    ASSERT_LT(belowRows, list.CellArea()->height());
    ASSERT_LT(rightOfColumns, list.CellArea()->width());
    // Each point must report row -1, even the one level with row 1, because it lies right of the
    // columns. The column is reported separately: still 0 below the rows under the name, and -1
    // where there is no column.
    const struct {
        QPoint at;
        int subItem;
    } cases[] = {
        {{list.CellRect(0, 0).center().x(), belowRows}, 0},  // under the name column
        {{rightOfColumns, list.CellRect(1, 0).center().y()}, -1},
        {{rightOfColumns, belowRows}, -1},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that the size check below counts one double click and not a
        // running total.
        host->doubleClicks.clear();
        testing_support::DoubleClick(list.CellArea(), c.at);
        ASSERT_EQ(host->doubleClicks.size(), 1u) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(host->doubleClicks[0].id, kListId);
        EXPECT_EQ(host->doubleClicks[0].item, -1);
        EXPECT_EQ(host->doubleClicks[0].subItem, c.subItem);
        EXPECT_FALSE(list.IsEditing());
    }
}

TEST_F(ListCtrlTest, OtherCopyDataOnlyMovesTheFocus) {
    FocusElsewhere();
    // The word 7 is not the end-of-edit word, so the list takes the focus and sends nothing on to
    // the parent.
    ui::CopyDataBlock other{7, 0, nullptr};
    list.OnCopyData(nullptr, &other);
    EXPECT_TRUE(list.hasFocus());
    EXPECT_EQ(host->editsDone, 0);
    // An end of edit with no edit open still reports to the parent.
    ui::CopyDataBlock end{kEndOfEditWord, 0, nullptr};
    list.OnCopyData(nullptr, &end);
    EXPECT_EQ(host->editsDone, 1);
}

TEST_F(ListCtrlTest, GridLinesAreDrawnAfterThePaint) {
    list.SetGridLines(true);
    QImage image = list.CellArea()->grab().toImage();
    if (const char* dir = std::getenv("KOLVARO_SHOTS")) image.save(QString(dir) + "/list_grid.png");
    // A line lies on the last pixel of its column or row: with a width of 150 it is at x 149.
    int columnEdge = list.GetColumnWidth(0) - 1;
    int rowEdge = list.RowBottom(0) - 1;
    // Five pixels below the first row's line, so the point is inside the second row and only the
    // column line can colour it. The next check uses x 10 to meet the row line alone.
    EXPECT_EQ(image.pixelColor(columnEdge, rowEdge + 5).rgb() & 0xFFFFFF, 0xA0A0A0u);
    EXPECT_EQ(image.pixelColor(10, rowEdge).rgb() & 0xFFFFFF, 0xA0A0A0u);
    // No line is drawn along the top of the first row.
    EXPECT_EQ(image.pixelColor(10, 0).rgb() & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(image.pixelColor(10, 1).rgb() & 0xFFFFFF, 0xFFFFFFu);

    list.SetGridLines(false);
    QImage plain = list.CellArea()->grab().toImage();
    EXPECT_NE(plain.pixelColor(columnEdge, rowEdge + 5).rgb() & 0xFFFFFF, 0xA0A0A0u);

    // The rendered look with an open edit box, for a person to look at.
    list.SetGridLines(true);
    DoubleClick(2, 1);
    QTest::keyClicks(&list.EditBox(), "99");
    if (const char* dir = std::getenv("KOLVARO_SHOTS"))
        host->grab().save(QString(dir) + "/list_editing.png");
    EXPECT_TRUE(list.IsEditing());
}

TEST(Tx86ListCtrl, FormatsAndCellNumbers) {
    Tx86ListCtrl list;
    // The result is 1 when the format set changes and 0 when the column already has a format, or
    // has none to remove. A format may be added before its column exists, as here.
    EXPECT_EQ(list.AddColumnFormat(2, kFormatNumber, 0, 2), 1);
    EXPECT_EQ(list.AddColumnFormat(2, kFormatNumber, 0, 2), 0);
    EXPECT_EQ(list.RemoveColumnFormat(2), 1);
    EXPECT_EQ(list.RemoveColumnFormat(2), 0);
    EXPECT_EQ(list.AddColumnFormat(2, kFormatNumber, 0, 2), 1);
    list.InsertColumn(0, "a", 10);
    list.InsertColumn(1, "b", 10);
    list.InsertColumn(2, "c", 10);
    list.InsertItem(0, "x");
    // Digits are cut, not rounded: 1999.999 gives "1,999.99" under the two-decimal format. Column
    // 1 has no format, so the same number becomes "1999", with neither decimals nor a comma.
    list.SetCellNumber(0, 2, 1999.999);
    list.SetCellNumber(0, 1, 1999.999);
    // A column of -1 must leave the row as it is; the checks below still find the two earlier
    // values.
    list.SetCellNumber(0, -1, 5);
    EXPECT_STREQ(list.GetItemText(0, 2).CStr(), "1,999.99");
    EXPECT_STREQ(list.GetItemText(0, 1).CStr(), "1999");
    EXPECT_STREQ(list.GetCellNumberText(0, 2).CStr(), "1999.99");
    EXPECT_TRUE(list.DeleteColumn(2));
    // Deleting a column takes its format with it, so a later column at that index does not inherit
    // it.
    EXPECT_EQ(list.FindColumnFormat(2), nullptr);
    EXPECT_TRUE(list.DeleteColumn(0));
    // The remaining columns move down, so index 0 now means the former column 1. After this no
    // column is left and the third call fails.
    EXPECT_TRUE(list.DeleteColumn(0));
    EXPECT_FALSE(list.DeleteColumn(0));
}

TEST(NumberText, FormatAndStrip) {
    // Surplus decimals are cut, as in 4567.2589 to "4,567.25", and missing ones are filled with
    // zeros. The minus sign does not count as a digit in the grouping: -123 stays "-123", with no
    // comma after the sign.
    struct Format {
        double number;
        int decimals;
        const char* text;
    } formats[] = {
        {0, 2, "0.00"},
        {100, 0, "100"},
        {1000, 0, "1,000"},
        {4567.2589, 2, "4,567.25"},
        {4567890.5, 1, "4,567,890.5"},
        {456, 0, "456"},
        {4567, 0, "4,567"},
        {1999.999, 2, "1,999.99"},
        {123456, 2, "123,456.00"},
        {-1234.5, 2, "-1,234.50"},
        {-123, 0, "-123"},
    };
    for (const Format& f : formats)
        EXPECT_STREQ(FormatNumber(f.number, f.decimals).CStr(), f.text) << f.number;
    // Stripping drops the commas and cuts the decimals but never pads them, so "12.5" stays as it
    // is. With decimals allowed, a text without a point gains one: "1,000" becomes "1000." and an
    // empty text ".". With 0 decimals the point goes too.
    struct Strip {
        const char* text;
        int decimals;
        const char* stripped;
    } strips[] = {
        {"4,567.25", 2, "4567.25"}, {"4,567.25", 0, "4567"}, {"12.5", 2, "12.5"}, {"", 2, "."},
        {"1,000", 2, "1000."},      {"3.14159", 3, "3.141"},
    };
    for (const Strip& s : strips)
        EXPECT_STREQ(StripNumberText(s.text, s.decimals).CStr(), s.stripped) << s.text;
}

// A locale with a decimal comma (the program takes its locale from the environment) must not
// reach the cells: 4567.25 stays "4,567.25", not "4,567,,25".
TEST(NumberText, TheLocaleDoesNotReachTheCells) {
    // Copied into a string because the pointer from setlocale may be overwritten by the next call.
    std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "ru_RU.UTF-8")) GTEST_SKIP() << "ru_RU.UTF-8 is not installed";
    TString text = FormatNumber(4567.25, 2);
    TString whole = FormatNumber(4567.25, 0);
    // Both texts are made under the Russian locale, and the old one is restored before the checks,
    // so the tests that follow in this process do not inherit it.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_STREQ(text.CStr(), "4,567.25");
    EXPECT_STREQ(whole.CStr(), "4,567");
}

// The bound list over a real table of goods.
class DbListTest : public testing_support::StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        // The order of the fields matters: Add and Columns address them by index, 0 for id up to 3
        // for flag.
        MakeStore({{"[goods]", {{"id", 3}, {"name", 8}, {"price", 5}, {"flag", 1}}}});
        m_rs = OpenRecordset("[goods]");
    }
    void TearDown() override {
        // The recordset is released before the base class clears up, so it does not outlive the
        // fixture's store.
        m_rs.reset();
        StoreTest::TearDown();
    }
    void Add(int32_t id, const char* name, double price) {
        m_rs->AddNew();
        m_rs->GetValue(0)->SetLong(id);
        m_rs->GetValue(1)->SetText(name);
        m_rs->GetValue(2)->SetDouble(price);
        // The flag follows the tens digit of the id: 10 gives 1, 20 gives 0, and ids below 10 give
        // 0.
        m_rs->GetValue(3)->SetByte(static_cast<char>(id / 10 % 2));
        ASSERT_EQ(m_rs->Update(), 1);
    }
    // Each entry gives the heading, the field index, the share of the width and the value type.
    // The id field is not among them: it is passed to SetColumns as key 0 and comes back as item
    // data.
    std::vector<TColumnDef> Columns() {
        return {
            {"Имя"_w, 1, 0.5f, kVtText}, {"Цена"_w, 2, 0.25f, kVtDouble}, {"?", 3, 0.25f, kVtByte}};
    }
    RecordsetPtr m_rs;
};

TEST_F(DbListTest, FillsOnePageWithKeysAsItemData) {
    // Twenty rows against a page of 15, so the fill has to stop at the page size and not at the
    // end of the table.
    for (int id = 1; id <= 20; ++id) Add(id * 10, "item", id + 0.99);
    CDBListCtrl list(15, nullptr);
    list.resize(220, 300);
    list.SetColumns(Columns(), 0);
    EXPECT_EQ(list.SetRecordset(m_rs.get()), nullptr);
    ASSERT_EQ(list.GetItemCount(), 15);
    for (int row = 0; row < 15; ++row)
        EXPECT_EQ(list.GetItemData(row), static_cast<uint32_t>((row + 1) * 10));
    EXPECT_STREQ(list.GetItemText(0, 1).CStr(), "1.99");
    // A byte field is shown as a word: id 10 has flag 1 and reads "true", id 20 has flag 0 and
    // reads "false".
    EXPECT_STREQ(list.GetItemText(0, 2).CStr(), "true");
    EXPECT_STREQ(list.GetItemText(1, 2).CStr(), "false");
    // A fill leaves the first row both marked and selected.
    EXPECT_EQ(list.GetSelectionMark(), 0);
    EXPECT_TRUE(list.selectionModel()->isRowSelected(0, QModelIndex()));
}

TEST_F(DbListTest, AFillStartsAtTheFirstRowItIsGiven) {
    for (int id = 1; id <= 5; ++id) Add(id, "item", id);
    CDBListCtrl list(15, nullptr);
    list.SetColumns(Columns(), 0);
    // First rows count from 1: starting at 4 in a table of five gives rows 4 and 5. Both 6, past
    // the end, and 0 fall back to a fill from the first row. The ids equal the row numbers, so the
    // item data shows which rows were read.
    struct Case {
        int32_t first;
        std::vector<uint32_t> ids;
    } cases[] = {{4, {4, 5}}, {1, {1, 2, 3, 4, 5}}, {6, {1, 2, 3, 4, 5}}, {0, {1, 2, 3, 4, 5}}};
    for (const Case& c : cases) {
        list.DeleteAllItems();
        list.SetFirstRow(c.first);
        list.SetRecordset(m_rs.get());
        std::vector<uint32_t> ids;
        for (int row = 0; row < list.GetItemCount(); ++row) ids.push_back(list.GetItemData(row));
        EXPECT_EQ(ids, c.ids) << "from row " << c.first;  // a row not there: from the first
    }
}

TEST_F(DbListTest, AShortTableEndsTheFillAndMoneyShowsTwoDecimals) {
    Add(1, "Чай"_w, 12.5);
    Add(2, "Кофе"_w, 19.99);
    Add(3, "Сок"_w, 0.07);
    CDBListCtrl list(15, nullptr);
    list.SetColumns(Columns(), 0);
    list.SetRecordset(m_rs.get());
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_STREQ(list.GetItemText(0, 1).CStr(), "12.50");
    // A double holds 19.99 as slightly less than that, so simply cutting the digits after the
    // second would show 19.98.
    EXPECT_STREQ(list.GetItemText(1, 1).CStr(), "19.99");
    EXPECT_STREQ(list.GetItemText(2, 1).CStr(), "0.07");
    EXPECT_STREQ(list.GetItemText(2, 0).CStr(), "Сок"_w);
}

TEST_F(DbListTest, WidthsAreFractionsOfTheInnerWidth) {
    CDBListCtrl list(15, nullptr);
    list.show();
    list.resize(400, 200);
    // The frame's width is measured rather than assumed, then added back, so that the inner width
    // is exactly 200 and the shares 0.5, 0.25 and 0.25 come out as 100, 50 and 50.
    int frame = list.width() - list.InnerWidth();
    list.resize(200 + frame, 200);
    ASSERT_EQ(list.InnerWidth(), 200);
    list.SetColumns(Columns(), 0);
    EXPECT_EQ(list.GetColumnWidth(0), 100);
    EXPECT_EQ(list.GetColumnWidth(1), 50);
    EXPECT_EQ(list.GetColumnWidth(2), 50);
    EXPECT_EQ(list.FillRows(0), 0);  // no recordset yet
    CDBListCtrl empty(0, m_rs.get());
    empty.SetColumns(Columns(), 0);
    // With a row in the table, a result of 0 can only come from the page size.
    Add(1, "x", 1);
    EXPECT_EQ(empty.FillRows(0), 0);  // page size 0
}

}  // namespace
