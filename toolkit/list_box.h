// A list box whose entries each carry a 32-bit item data word. Enter on it goes to the dialog as
// ListNotification::Return first.
#pragma once

#include <QListWidget>
#include <cstdint>

#include "foundation/tstring.h"

namespace ui {

class ListBox : public QListWidget {
  public:
    explicit ListBox(QWidget* parent = nullptr);

    int AddString(const TString& text);                // at the end; returns its index
    int InsertString(int index, const TString& text);  // -1 appends
    int DeleteString(int index);                       // the count left, or -1
    void ResetContent() { clear(); }
    int GetCount() const { return count(); }
    TString GetText(int index) const;
    int GetCurSel() const { return currentRow(); }
    void SetCurSel(int index) { setCurrentRow(index); }
    uint32_t GetItemData(int index) const;
    void SetItemData(int index, uint32_t data);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace ui
