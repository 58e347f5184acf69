/*
 * Decides the mode from the arguments first and reads the settings only when the option is absent.
 */
#include "app/kiosk_mode.h"

#include <algorithm>

#include "app/settings.h"
#include "app/settings_keys.h"

bool KioskMode(const std::vector<std::string>& arguments) {
    // The program's name is skipped; an empty list has nothing to skip.
    if (std::find(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end(), kKioskOption) !=
        arguments.end())
        return true;
    TSettings settings;
    return OpenSettingsToRead(kSettingsName, settings) &&
           settings.Get(kKeyKiosk, kVtLong).RawLong() == 1;
}
