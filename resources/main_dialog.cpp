#include "resources/main_dialog.h"

#include "foundation/cp1251.h"
#include "resources/ids.h"
#include "resources/keys.h"

namespace res {

using ui::ControlKind;

ui::DialogTemplate MainDialogLayout() {
    return {160,
            179,
            nullptr,
            {
                {kButtonMenu1, ControlKind::PictureButton, "1", 0, 0, 16, 13},
                {kButtonMenu2, ControlKind::PictureButton, "2", 16, 0, 16, 13},
                {kButtonMenu3, ControlKind::PictureButton, "3", 32, 0, 16, 13},
                {kSumLabel, ControlKind::Static, "сумма"_w, 48, 2, 28, 8, ui::kAlignLeft},
                {kKeyPicture, ControlKind::Picture, "", 69, 2, 18, 10},
                {kSumText, ControlKind::Static, "", 76, 2, 34, 8, ui::kAlignCenter},
                {kButtonPay, ControlKind::PictureButton, "4", 110, 0, 16, 13},
                {kButtonChangeLine, ControlKind::PictureButton, "6", 126, 0, 16, 13},
                {kButtonCancelOrder, ControlKind::PictureButton, "5", 142, 0, 16, 13},
                {kGoodsList, ControlKind::ReportList, "List1", 1, 13, 156, 103},
                {kOrderList, ControlKind::ListBox, "", 1, 117, 156, 33},
                {kNextGroups, ControlKind::PushButton, ">>", 0, 150, 13, 9},
                {kGroupUpper1, ControlKind::PushButton, "", 14, 150, 36, 9},
                {kGroupUpper2, ControlKind::PushButton, "", 50, 150, 36, 9},
                {kGroupUpper3, ControlKind::PushButton, "", 86, 150, 36, 9},
                {kGroupUpper4, ControlKind::PushButton, "", 122, 150, 36, 9},
                {kPrevGroups, ControlKind::PushButton, "<<", 0, 160, 13, 9},
                {kGroupLower1, ControlKind::PushButton, "", 14, 160, 36, 9},
                {kGroupLower2, ControlKind::PushButton, "", 50, 160, 36, 9},
                {kGroupLower3, ControlKind::PushButton, "", 86, 160, 36, 9},
                {kGroupLower4, ControlKind::PushButton, "", 122, 160, 36, 9},
                {kGroupNameText, ControlKind::Static, "", 0, 171, 62, 8,
                 ui::kAlignCenter | ui::kHidden},
            }};
}

const ui::MenuSpec& MainMenuPopup(int index) {
    auto item = [](int command, const char* text) {
        return ui::MenuItem{command, text, KeyOf(command)};
    };
    static const ui::MenuSpec popups[3] = {
        {item(kCmdIncome, "ПРИХОД"_w),
         item(kCmdRefund, "ВОЗВРАТ"_w),
         {0, nullptr},
         item(kCmdCashCollection, "ИНКАСАЦИЯ"_w),
         item(kCmdPriceReset, "СБРОС ЦЕН"_w)},
        {item(kCmdSalesView, "ПРОДАЖИ"_w), item(kCmdStockView, "ОСТАТКИ"_w),
         item(kCmdTotalsView, "ИТОГИ"_w)},
        {item(kCmdEditor, "Редактор"_w),
         item(kCmdImportGoods, "Загрузить на КПК"_w),
         item(kCmdExportJournal, "Сохранить на ПК"_w),
         {0, nullptr},
         item(kCmdExit, "ВЫХОД"_w)},
    };
    return popups[index < 0 || index > 2 ? 0 : index];
}

}  // namespace res
