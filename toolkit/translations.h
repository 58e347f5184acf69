// Qt's own texts in Russian: the buttons of the message boxes ("ОК", "Отмена"), the file dialog,
// an edit box's menu. They come from Qt's translations (Debian's qt6-translations-l10n), loaded
// once for the whole program after the application object is made and before any window.
#pragma once

namespace ui {

// Whether Qt's Russian translations were found and installed.
bool InstallQtTranslations();

}  // namespace ui
