#include "ui/main/group_buttons.h"

#include "app/schema.h"
#include "db/cursor.h"
#include "db/exchange.h"
#include "resources/ids.h"
#include "resources/texts.h"
#include "ui/main/kolvaro_dlg.h"

const int kGroupSlots[8] = {res::kGroupUpper1, res::kGroupLower1, res::kGroupUpper2,
                            res::kGroupLower2, res::kGroupUpper3, res::kGroupLower3,
                            res::kGroupUpper4, res::kGroupLower4};

bool IsGroupButton(int id) {
    for (int slot : kGroupSlots) {
        if (slot == id) return true;
    }
    return false;
}

void FillGroupButtons(CKolvaroDlg& dialog) {
    GoodsCursor.MoveFirst();
    for (int id : kGroupSlots) dialog.SetControlText(id, TString());
    GoodsCursor.MoveFirst();
    TString previous;
    int32_t seen = 0;
    int slot = 0;
    while (!GoodsCursor.IsEOF()) {
        TString name;
        ExchangeText(kGoodsGroupName, name, GoodsCursor.GetRecordset(), 0);
        if (!name.Equals(previous)) {
            if (slot == 8) break;
            if (seen >= g_groupPageOffset) dialog.SetControlText(kGroupSlots[slot++], name);
            ++seen;
            previous = name;
        }
        GoodsCursor.MoveNext();
    }
    if (slot < 7) dialog.SetControlText(kGroupSlots[slot + 1], res::kAllGroups);
    GoodsCursor.MoveFirst();
}

void ShowGroupPage(CKolvaroDlg& dialog) {
    FillGroupButtons(dialog);
    const int order[] = {res::kGroupUpper1, res::kGroupUpper2, res::kGroupUpper3,
                         res::kGroupUpper4, res::kGroupLower1, res::kGroupLower2,
                         res::kGroupLower3, res::kGroupLower4, res::kGroupUpper1};
    for (int id : order) dialog.OnGroupButton(id);
}

void CKolvaroDlg::OnGroupButton(int id) {
    TString caption = GetControlText(id);
    if (caption.Length() == 0) {
        ShowControl(id, false);
        return;
    }
    g_currentGroup = caption.Equals(TString(res::kAllGroups)) ? TString() : caption;
    ShowCurrentView();
    ShowControl(id, true);
}

void CKolvaroDlg::OnPrevGroups() {
    g_groupPageOffset -= 2;
    if (g_groupPageOffset < 0) g_groupPageOffset = 0;
    ShowGroupPage(*this);
}

void CKolvaroDlg::OnNextGroups() {
    if (!IsControlVisible(res::kGroupLower4)) return;
    g_groupPageOffset += 2;
    ShowGroupPage(*this);
}
