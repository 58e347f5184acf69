#include "toolkit/text.h"

#include "foundation/cp1251.h"

namespace ui {

QString ToQString(const char* text) {
    std::u16string wide = cp1251::ToUtf16(text ? text : "");
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

TString FromQString(const QString& text) {
    std::u16string wide(reinterpret_cast<const char16_t*>(text.utf16()),
                        static_cast<std::size_t>(text.size()));
    std::string narrow = cp1251::FromUtf16(wide);
    TString out;
    out.Append(narrow.data(), static_cast<uint32_t>(narrow.size()));
    return out;
}

}  // namespace ui
