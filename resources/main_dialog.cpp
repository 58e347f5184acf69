/*
 * Describes the main window: the places of its controls with their rules for resizing, and its
 * three pop-up menus. The layout is built anew on each call, while the menus are built once, on
 * first use, and shared by reference afterwards. Menu items take their key text from the key table
 * through KeyOf, so a key changed there also changes in the menu.
 */
#include "resources/main_dialog.h"

#include "foundation/cp1251.h"
#include "resources/ids.h"
#include "resources/keys.h"

namespace res {

using ui::ControlKind;

ui::DialogTemplate MainDialogLayout() {
    // The handheld's places are the smallest window; a larger one gives the lists the room,
    // keeps the order's buttons at the right and spreads the rows of group buttons.
    constexpr uint32_t kFoot = ui::kAnchorBottom | ui::kSpreadWidth;
    // From top to bottom: the button row, the goods list (y 13 to 116), the order (117 to 150),
    // two rows of group buttons at 150 and 160, and the foot line, which ends at 179, the full
    // height. The search field starts hidden over the top 12 units of the goods list, so the list
    // has to move to kGoodsListUnderSearch while it shows. The list's numbers here repeat
    // kGoodsListPlace and must change together with it. Digits on the picture buttons match F1 to
    // F6, not the order of places: "6" stands before "5".
    return {
        160,
        179,
        nullptr,
        {
            {kButtonMenu1, ControlKind::PictureButton, "1", 0, 0, 16, 13},
            {kButtonMenu2, ControlKind::PictureButton, "2", 16, 0, 16, 13},
            {kButtonMenu3, ControlKind::PictureButton, "3", 32, 0, 16, 13},
            {kSumLabel, ControlKind::Static, "сумма"_w, 48, 2, 28, 8, ui::kAlignLeft},
            {kKeyPicture, ControlKind::Picture, "", 69, 2, 18, 10},
            {kSumText, ControlKind::Static, "", 76, 2, 34, 8, ui::kAlignCenter | ui::kStretchWidth},
            {kButtonPay, ControlKind::PictureButton, "4", 110, 0, 16, 13, ui::kAnchorRight},
            {kButtonChangeLine, ControlKind::PictureButton, "6", 126, 0, 16, 13, ui::kAnchorRight},
            {kButtonCancelOrder, ControlKind::PictureButton, "5", 142, 0, 16, 13, ui::kAnchorRight},
            {kSearchEdit, ControlKind::Edit, "", 1, 13, 156, kSearchHeight,
             ui::kHidden | ui::kStretchWidth},
            {kGoodsList, ControlKind::ReportList, "List1", 1, 13, 156, 103,
             ui::kStretchWidth | ui::kStretchHeight},
            {kOrderList, ControlKind::ListBox, "", 1, 117, 156, 33,
             ui::kStretchWidth | ui::kAnchorBottom},
            {kNextGroups, ControlKind::PushButton, ">>", 0, 150, 13, 9, kFoot},
            {kGroupUpper1, ControlKind::PushButton, "", 14, 150, 36, 9, kFoot},
            {kGroupUpper2, ControlKind::PushButton, "", 50, 150, 36, 9, kFoot},
            {kGroupUpper3, ControlKind::PushButton, "", 86, 150, 36, 9, kFoot},
            {kGroupUpper4, ControlKind::PushButton, "", 122, 150, 36, 9, kFoot},
            {kPrevGroups, ControlKind::PushButton, "<<", 0, 160, 13, 9, kFoot},
            {kGroupLower1, ControlKind::PushButton, "", 14, 160, 36, 9, kFoot},
            {kGroupLower2, ControlKind::PushButton, "", 50, 160, 36, 9, kFoot},
            {kGroupLower3, ControlKind::PushButton, "", 86, 160, 36, 9, kFoot},
            {kGroupLower4, ControlKind::PushButton, "", 122, 160, 36, 9, kFoot},
            {kGroupNameText, ControlKind::Static, "", 0, 171, 62, 8,
             ui::kAlignCenter | ui::kHidden | kFoot},
            {kStatusText, ControlKind::Static, "", 62, 171, 98, 8, ui::kAlignLeft | kFoot},
        }};
}

// The reference stays valid until the program ends, so callers need not copy the menu.
const ui::MenuSpec& MainMenuPopup(int index) {
    // Looks the key up by command: kCmdIncome gets "Ctrl+P", while kCmdReceiptPrinting is not in
    // the key table and gets null, an item without a key.
    auto item = [](int command, const char* text) {
        return ui::MenuItem{command, text, KeyOf(command)};
    };
    // Filled on the first call and constant from then on. Entries with command 0 and no text only
    // divide the groups of items.
    static const ui::MenuSpec popups[3] = {
        {item(kCmdIncome, "ПРИХОД"_w),
         item(kCmdRefund, "ВОЗВРАТ"_w),
         {0, nullptr},
         item(kCmdCashCollection, "ИНКАСАЦИЯ"_w),
         item(kCmdPriceReset, "СБРОС ЦЕН"_w),
         {0, nullptr},
         item(kCmdTakeBackSale, "Отменить последнюю продажу"_w)},
        {item(kCmdSalesView, "ПРОДАЖИ"_w),
         item(kCmdStockView, "ОСТАТКИ"_w),
         item(kCmdTotalsView, "ИТОГИ"_w),
         {0, nullptr},
         item(kCmdDayReport, "Отчёт за день"_w)},
        {item(kCmdEditor, "Редактор"_w),
         item(kCmdImportGoods, "Загрузить на КПК"_w),
         item(kCmdExportJournal, "Сохранить на ПК"_w),
         {0, nullptr},
         item(kCmdReprintReceipt, "Печать последнего чека"_w),
         // The window shows whether receipts are printed: kReceiptsOn or kReceiptsOff.
         item(kCmdReceiptPrinting, "Печать чеков"_w),
         {0, nullptr},
         item(kCmdExit, "ВЫХОД"_w)},
    };
    // An index outside 0 to 2 falls back to the first menu, so -1 and 3 both give pop-up 0 instead
    // of reading past the array. The bound 2 must follow the size of the array.
    return popups[index < 0 || index > 2 ? 0 : index];
}

}  // namespace res
