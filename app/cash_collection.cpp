/*
 * Reads the cash totals and books money put in or taken out as a signed delta. CashDelta holds the
 * check against the cash in the till; BookCashCollection books whatever delta it is given. A
 * booking changes the settings and the side file of movements inside one TTillUnit, and a single
 * Commit ends both.
 */
#include "app/cash_collection.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "app/settings_keys.h"
#include "app/side_file.h"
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
    // The unit is committed only after a rollover that was saved. The totals below come from the
    // settings in memory, whether or not that save worked.
    if (RollDayOver(settings, platform::NowSeconds()) && settings.Save(unit)) unit.Commit();
    return ReadTotals(settings);
}

std::optional<double> CashDelta(int32_t mode, double amount, double cash) {
    if (mode == kCashPutIn) return amount;
    // With 100 in the till, 100 gives -100 and 100.01 gives none.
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

std::string CashMovementsText(const std::vector<CashMovement>& movements) {
    std::string text;
    for (const CashMovement& m : movements) {
        char line[64];
        // 17 significant digits bring a double back exactly when the line is read again.
        std::snprintf(line, sizeof line, "CASH=%u;%.17g\r\n", m.moment, m.delta);
        text += line;
    }
    return text;
}

std::vector<CashMovement> ReadCashMovementsText(const std::string& text) {
    std::vector<CashMovement> movements;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        unsigned moment = 0;
        double delta = 0.0;
        char end = 0;
        // The %c takes the "\r" that getline leaves, so a line counts with it (3 fields) or
        // without it (2). Lines that do not parse, or whose delta is infinite or not a number, are
        // skipped.
        if (std::sscanf(line.c_str(), "CASH=%u;%lf%c", &moment, &delta, &end) >= 2 &&
            std::isfinite(delta))
            movements.push_back({moment, delta});
    }
    return movements;
}

std::vector<CashMovement> ReadCashMovements(TTill& till) {
    std::optional<std::string> text = ReadSideFile(till.goods.GetDatabase(), kCashSideFile);
    return text ? ReadCashMovementsText(*text) : std::vector<CashMovement>{};
}

Status BookCashCollection(TTill& till, double delta) {
    // One clock reading serves the day filter, the new movement and BookMoney, so a booking at
    // midnight cannot fall into two days.
    const uint32_t now = platform::NowSeconds();
    // The day's collections go with the money: those of earlier days are let go.
    std::vector<CashMovement> day;
    for (const CashMovement& m : ReadCashMovements(till))
        if (SameLocalDay(m.moment, now)) day.push_back(m);
    day.push_back({now, delta});
    TTillUnit unit(till, kNeedsNoTable);
    KeepSideFile(unit, till.goods.GetDatabase(), kCashSideFile);
    KeepSettingsFile(unit, SettingsPath(TString(kSettingsName)));
    // KeepAhead has to succeed before either file is written; the first failure stops the chain
    // and returns without Commit.
    if (unit.KeepAhead() != Status::kDone ||
        BookMoney(unit, {delta, 0.0, 0.0, false}, now).status != Status::kDone ||
        WriteSideFile(unit, till.goods.GetDatabase(), kCashSideFile, CashMovementsText(day)) !=
            Status::kDone)
        return Status::kNothingDone;
    return unit.Commit();
}
