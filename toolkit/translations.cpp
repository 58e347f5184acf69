#include "toolkit/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "foundation/cp1251.h"
#include "toolkit/text.h"

namespace ui {
namespace {

// Qt's Russian translation leaves "OK" in Latin letters; beside "Отмена" the button reads "ОК".
class LatinLeftovers : public QTranslator {
  public:
    QString translate(const char*, const char* source, const char*, int) const override {
        return qstrcmp(source, "OK") == 0 ? ToQString("ОК"_w) : QString();
    }
    bool isEmpty() const override { return false; }
};

}  // namespace

bool InstallQtTranslations() {
    // The till speaks Russian whatever the system's language is.
    static QTranslator qt;
    static LatinLeftovers leftovers;
    static bool installed = false;
    if (installed) return true;
    if (!qt.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // The translator installed last is asked first.
    installed =
        QCoreApplication::installTranslator(&qt) && QCoreApplication::installTranslator(&leftovers);
    return installed;
}

}  // namespace ui
