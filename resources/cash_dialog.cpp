/*
 * Builds the cash dialog as a fresh value on each call, with fixed texts under the shared
 * kIdStatic and the three totals and the amount left empty under ids of their own, so that they
 * can be filled in by id.
 */
#include "resources/cash_dialog.h"

#include "foundation/cp1251.h"
#include "resources/ids.h"

namespace res {

using ui::ControlKind;

ui::DialogTemplate CashDialogLayout() {
    // Captions start at x 1 and values at x 54, in rows 14 units apart: 16, 30, 44, 58.
    // kGroupStart stands on the first radio button alone, so the second belongs to its group. An
    // id is unique only within a dialog: kCashMoneyText and kSecondEdit are both 1013.
    return {
        116,
        128,
        nullptr,
        {
            {ui::kIdStatic, ControlKind::Static, "ИНКАСАЦИЯ"_w, 28, 4, 63, 8, ui::kAlignCenter},
            {ui::kIdStatic, ControlKind::Static, "Остаток денег"_w, 1, 16, 50, 8},
            {kCashMoneyText, ControlKind::Static, "", 54, 16, 60, 12},
            {ui::kIdStatic, ControlKind::Static, "Сумма продаж"_w, 1, 30, 50, 8},
            {kCashSalesText, ControlKind::Static, "", 54, 30, 60, 12},
            {ui::kIdStatic, ControlKind::Static, "Итого за день"_w, 1, 44, 49, 8},
            {kCashDayText, ControlKind::Static, "", 54, 44, 60, 12},
            {ui::kIdStatic, ControlKind::Static, "Инкасация"_w, 1, 58, 46, 8},
            {kCashAmountEdit, ControlKind::Edit, "", 54, 58, 60, 12},
            {kCashDeposit, ControlKind::RadioButton, "ЗАЧИСЛИТЬ"_w, 4, 75, 52, 10, ui::kGroupStart},
            {kCashWithdraw, ControlKind::RadioButton, "ИЗЪЯТЬ"_w, 59, 75, 46, 10},
            {ui::kIdOk, ControlKind::PushButton, "ДА"_w, 4, 86, 53, 14, ui::kDefaultButton},
            {ui::kIdCancel, ControlKind::PushButton, "НЕТ"_w, 60, 86, 53, 14},
        },
        {"Tahoma", 11}};
}

}  // namespace res
