/*
 * Turns typed characters and Delete into NumberEntry steps while m_decimals is above 0, and leaves
 * them to the plain edit box otherwise. Apply reads the text and selection, runs one step and
 * writes both back, so no second copy of the number is kept. The message sent on losing the focus
 * carries no text; the list reads the box itself.
 */
#include "ui/controls/edit_ctrl.h"

#include <string>

#include "ui/controls/number_entry.h"

void TEditCtrl::SetDecimals(int count) {
    m_decimals = count;
    std::string text;
    if (count > 0) text = "0." + std::string(static_cast<std::size_t>(count), '0');
    SetText(TString(text.c_str()));
}

template <typename Step>
void TEditCtrl::Apply(Step step) {
    NumberEntry entry;
    TString text = GetText();
    entry.text.assign(text.CStr(), text.Length());
    GetSel(entry.start, entry.end);
    entry = step(entry);
    SetText(TString(entry.text.c_str()));
    SetSel(entry.start, entry.start);
}

bool TEditCtrl::OnKeyDown(int key) {
    if (m_decimals <= 0 || key != ui::kKeyDelete) return false;
    Apply([](NumberEntry e) { return EraseForward(e); });
    return true;
}

bool TEditCtrl::OnChar(char16_t character) {
    if (m_decimals <= 0) return false;
    if (character == u'\b') {
        Apply([](NumberEntry e) { return EraseBackward(e); });
    } else if (character < 0x80) {
        char c = static_cast<char>(character);
        Apply([c](NumberEntry e) { return TypeCharacter(e, c); });
    }
    // Characters from 0x80 up count as handled too, so they are dropped.
    return true;
}

void TEditCtrl::OnKillFocus(QWidget* next) {
    if (!m_owner) return;
    ui::Window* sender = dynamic_cast<ui::Window*>(next);
    ui::CopyDataBlock block{kEndOfEditWord, 0, nullptr};
    ui::SendCopyData(m_owner, sender ? sender : m_owner, &block);
}
