// The eight group buttons of the main window. They are filled column by column, upper button
// first, from the left; groups are the runs of equal group names in the goods table's order.
#pragma once

class CKolvaroDlg;

// The buttons in slot order: 1039, 1035, 1040, 1036, 1041, 1037, 1042, 1038.
extern const int kGroupSlots[8];
bool IsGroupButton(int id);

// Captions from the goods table: the groups from g_groupPageOffset on, then, with a gap of one
// slot, "все" when a slot is left for it.
void FillGroupButtons(CKolvaroDlg& dialog);
// FillGroupButtons, then every button's handler in slot order and 1039's once more, so that the
// list shows the group of 1039.
void ShowGroupPage(CKolvaroDlg& dialog);
