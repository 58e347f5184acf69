// TEditCtrl: the edit box that the report list opens over a cell. In text mode it is a plain
// edit box; in number mode (decimals > 0) it keeps the fixed amount form and handles every
// character itself (ui/controls/number_entry.h). Losing the keyboard focus ends the edit: the box
// sends its owner the end-of-edit copy-data message, which stores the value.
#pragma once

#include "toolkit/edit_box.h"
#include "toolkit/window.h"

// The copy-data word of the end-of-edit message, edit box to list.
inline constexpr uint32_t kEndOfEditWord = 1;

class TEditCtrl : public ui::EditBox {
  public:
    TEditCtrl() = default;

    void SetOwner(ui::Window* owner) { m_owner = owner; }
    // 0: text mode. Otherwise number mode: the text becomes "0." and that many zeros.
    void SetDecimals(int count);
    int GetDecimals() const { return m_decimals; }

  protected:
    bool OnKeyDown(int key) override;
    bool OnChar(char16_t character) override;
    void OnKillFocus(QWidget* next) override;
    // In number mode nothing but the number rules changes the text.
    bool OwnsInput() const override { return m_decimals > 0; }

  private:
    template <typename Step>
    void Apply(Step step);

    ui::Window* m_owner = nullptr;
    int m_decimals = 0;
};
