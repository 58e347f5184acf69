/*
 * Turns the typed number into text and leaves the comparison to the settings' own password check.
 */
#include "app/password_check.h"

#include "app/settings_keys.h"
#include "foundation/format.h"
#include "foundation/number_text.h"

TString TypedPasswordText(double typed) {
    TString text;
    // Truncation comes before formatting: 905.7 gives "905" and -5.9 gives "-5".
    FormatEx(text, "%L", TruncateToLong(typed));
    return text;
}

bool CheckTypedPassword(const TSettings& settings, double typed) {
    return settings.CheckPassword(TypedPasswordText(typed));
}

bool CheckTypedPassword(double typed) {
    TSettings settings;
    if (!OpenSettings(kSettingsName, settings)) return false;
    return CheckTypedPassword(settings, typed);
}
