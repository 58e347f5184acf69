#include "app/cash_collection.h"

#include "app/settings.h"
#include "app/settings_keys.h"
#include "app/startup.h"
#include "foundation/cp1251.h"
#include "foundation/tvariant.h"

CashTotals ReadCashTotals() {
    TSettings settings;
    CashTotals totals;
    if (!OpenSettings(kSettingsName, settings)) return totals;
    if (RollDayOver(settings)) settings.Save();
    totals.cash = settings.Get(kKeyCash, kVtDouble).RawDouble();
    totals.sales = settings.Get(kKeySales, kVtDouble).RawDouble();
    totals.day = settings.Get(kKeyDaySales, kVtDouble).RawDouble();
    return totals;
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

bool BookCashCollection(double cash, double delta) {
    TSettings settings;
    if (!OpenSettings(kSettingsName, settings)) return false;
    settings.Set(kKeyCash, TVariant(cash + delta));
    return settings.Save() == 1;
}
