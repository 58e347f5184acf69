// The one crossing between the till's Windows-1251 texts and Qt's UTF-16.
#pragma once

#include <QString>

#include "foundation/tstring.h"

namespace ui {

QString ToQString(const char* text);
inline QString ToQString(const TString& text) {
    return ToQString(text.CStr());
}
TString FromQString(const QString& text);

}  // namespace ui
