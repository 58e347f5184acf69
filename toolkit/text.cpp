#include "toolkit/text.h"

#include <cstring>

#include "foundation/cp1251.h"

namespace ui {

QString ToQString(const char* text) {
    std::size_t length = text ? std::strlen(text) : 0;
    // Straight into the QString: the goods list turns tens of thousands of cells at a time.
    QString out(static_cast<qsizetype>(length), Qt::Uninitialized);
    QChar* to = out.data();
    for (std::size_t i = 0; i < length; ++i)
        to[i] = QChar(cp1251::ToUnicode(static_cast<unsigned char>(text[i])));
    return out;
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
