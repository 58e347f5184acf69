#include "app/cash_collection.h"

#include "app/settings_keys.h"
#include "app/till_unit.h"
#include "foundation/cp1251.h"
#include "foundation/tvariant.h"
#include "platform/clock.h"

MoneyTotals ReadCashTotals(TTill& till) {
    // A unit, though only the settings change: a journal that an earlier unit left is played
    // back before the save, never after it.
    TTillUnit unit(till, kNeedsNoTable);
    TSettings settings;
    if (!OpenSettings(kSettingsName, settings)) return {};
    if (RollDayOver(settings, platform::NowSeconds()) && settings.Save(unit)) unit.Commit();
    return ReadTotals(settings);
}

std::optional<double> CashDelta(int32_t mode, double amount, double cash) {
    if (mode == kCashPutIn) return amount;
    if (amount > cash) return std::nullopt;
    return -amount;
}

TString CashPasswordPrompt(int32_t mode, double amount) {
    TString prompt(mode == kCashPutIn ? "НАЧИСЛЕНИЕ ДЕНЕГ"_w : "ИЗЪЯТИЕ ДЕНЕГ"_w);
    prompt.Append("\r\n");
    prompt.Append("СУММА: "_w);
    prompt.Append(MoneyText(amount));
    prompt.Append("\r\n");
    prompt.Append("ВВЕДИТЕ ПАРОЛЬ"_w);
    return prompt;
}

Status BookCashCollection(TTill& till, double delta) {
    TTillUnit unit(till, kNeedsNoTable);
    if (BookMoney(unit, {delta, 0.0, 0.0, false}, platform::NowSeconds()).status != Status::kDone)
        return Status::kNothingDone;
    return unit.Commit();
}
