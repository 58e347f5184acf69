#include "resources/keys.h"

#include "foundation/cp1251.h"
#include "resources/ids.h"

namespace res {

// Function keys for what an operator does all day, in the order of the button labels "1" to "6",
// then the views, paging and editor mode; Ctrl with a digit for the group buttons in slot order
// (the groups' own order) and Ctrl with a letter for the rest of the menus. None of them is a key
// that an edit box uses, so they work while a price is edited in place too.
const std::vector<CommandKey>& MainWindowKeys() {
    static const std::vector<CommandKey> keys = {
        {kButtonMenu1, "F1", "Приход, возврат, инкасация, сброс цен, отмена продажи"_w},
        {kButtonMenu2, "F2", "Продажи, остатки, итоги, отчёт за день"_w},
        {kButtonMenu3, "F3", "Редактор, загрузка и сохранение, чеки, выход"_w},
        {kButtonPay, "F4", "Оплатить заказ"_w},
        {kButtonCancelOrder, "F5", "Отменить заказ"_w},
        {kButtonChangeLine, "F6", "Изменить или удалить позицию"_w},
        {kCmdSalesView, "F7", nullptr},
        {kCmdStockView, "F8", nullptr},
        {kCmdTotalsView, "F9", nullptr},
        {kPrevGroups, "F10", "Предыдущие группы"_w},
        {kNextGroups, "F11", "Следующие группы"_w},
        {kCmdEditor, "F12", nullptr},
        {kGroupUpper1, "Ctrl+1", nullptr},
        {kGroupLower1, "Ctrl+2", nullptr},
        {kGroupUpper2, "Ctrl+3", nullptr},
        {kGroupLower2, "Ctrl+4", nullptr},
        {kGroupUpper3, "Ctrl+5", nullptr},
        {kGroupLower3, "Ctrl+6", nullptr},
        {kGroupUpper4, "Ctrl+7", nullptr},
        {kGroupLower4, "Ctrl+8", nullptr},
        {kCmdIncome, "Ctrl+P", nullptr},
        {kCmdRefund, "Ctrl+R", nullptr},
        {kCmdCashCollection, "Ctrl+I", nullptr},
        {kCmdPriceReset, "Ctrl+Shift+R", nullptr},
        {kCmdImportGoods, "Ctrl+O", nullptr},
        {kCmdExportJournal, "Ctrl+S", nullptr},
        {kCmdSearch, "Ctrl+F", nullptr},
        {kCmdDayReport, "Ctrl+D", nullptr},
        {kCmdReprintReceipt, "Ctrl+Shift+P", nullptr},
        {kCmdTakeBackSale, "Ctrl+Shift+F5", nullptr},
        {kCmdExit, "Esc", nullptr},
    };
    return keys;
}

const char* KeyOf(int command) {
    for (const CommandKey& key : MainWindowKeys()) {
        if (key.command == command) return key.keys;
    }
    return nullptr;
}

}  // namespace res
