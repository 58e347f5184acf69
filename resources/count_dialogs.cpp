/*
 * Builds the layouts of the four small number and money dialogs, each returned as a new value.
 * Three of them share one base of six controls, which is adjusted by form number and then given a
 * second field where the form has one; the payment dialog has its own list. The order of the
 * controls matters as well as their places, since focus moves in list order.
 */
#include "resources/count_dialogs.h"

#include "foundation/cp1251.h"
#include "resources/ids.h"

namespace res {

using ui::ControlKind;

namespace {

constexpr ui::FontSpec kFont = {"Tahoma", 11};

}  // namespace

ui::DialogTemplate CountDialogLayout(int form) {
    // The prompt starts at y 1, so it ends at 39 on form 135 and at 38 on the others, above the
    // number field at 45.
    int promptHeight = form == kNamedForm ? 38 : 37;
    // The password field of form 134 covers y 65 to 79, so the buttons must start below it, at 81.
    // Form 135 uses the same height although its extra field is higher up.
    int buttonsY = form == kPasswordForm || form == kNamedForm ? 81 : 67;
    ui::DialogTemplate layout{
        116,
        128,
        nullptr,
        {
            {kPromptText, ControlKind::Static, "", 1, 1, 115, promptHeight,
             ui::kAlignCenter | ui::kWordWrap},
            {kCountEdit, ControlKind::Edit, "", 1, 45, 93, 14},
            {kPlusButton, ControlKind::PushButton, "+", 96, 40, 18, 12},
            {kMinusButton, ControlKind::PushButton, "-", 96, 52, 18, 12},
            {ui::kIdOk, ControlKind::PushButton, "ДА"_w, 4, buttonsY, 53, 14, ui::kDefaultButton},
            {ui::kIdCancel, ControlKind::PushButton, "НЕТ"_w, 60, buttonsY, 53, 14},
        },
        kFont};
    // The second field comes right after the number, which is what Tab goes by: "Tab, password,
    // Enter" confirms, never presses "+". The form 135 field lies over the prompt's area.
    auto afterNumber = layout.controls.begin() + 2;
    // Form 131 and unknown numbers match neither branch and keep the base controls as they are.
    if (form == kPasswordForm) {
        layout.controls.insert(afterNumber,
                               {kSecondEdit, ControlKind::Edit, "", 1, 65, 93, 14, ui::kPassword});
        // Appended at the end, so it shifts none of the controls before it. It covers x 98 to 112,
        // just right of the field, which ends at 94.
        layout.controls.push_back({kPasswordPicture, ControlKind::Picture, "", 98, 68, 14, 8});
    } else if (form == kNamedForm) {
        // This field covers y 23 to 37, inside the prompt, which leaves the prompt's text about 22
        // units above it.
        layout.controls.insert(afterNumber, {kSecondEdit, ControlKind::Edit, "", 2, 23, 113, 14});
    }
    return layout;
}

ui::DialogTemplate PaymentDialogLayout() {
    // The confirming button starts disabled, so the dialog cannot be accepted until the program
    // enables it. The sum handed over is entered in kSecondEdit, the id that the password and the
    // name have in the other forms.
    return {
        117,
        128,
        nullptr,
        {
            {ui::kIdStatic, ControlKind::Static, "ОПЛАТА ЗАКАЗА"_w, 28, 4, 63, 8, ui::kAlignCenter},
            {ui::kIdStatic, ControlKind::Static, "К ОПЛАТЕ"_w, 2, 22, 38, 8},
            {kToPayText, ControlKind::Static, "", 45, 21, 70, 12, ui::kBorder},
            {ui::kIdStatic, ControlKind::Static, "СДАЧА"_w, 2, 37, 35, 8},
            {kChangeText, ControlKind::Static, "", 45, 36, 70, 12, ui::kBorder},
            {ui::kIdStatic, ControlKind::Static, "СУММА"_w, 2, 53, 30, 8},
            {kSecondEdit, ControlKind::Edit, "", 45, 51, 70, 12},
            {ui::kIdOk, ControlKind::PushButton, "ОПЛАТИТЬ"_w, 2, 69, 69, 14,
             ui::kDefaultButton | ui::kDisabled},
            {ui::kIdCancel, ControlKind::PushButton, "ОТМЕНА"_w, 75, 69, 40, 14},
        },
        kFont};
}

}  // namespace res
