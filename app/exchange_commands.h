// The two commands of the exchange with the desktop as the main window runs them over the till:
// "Загрузить на КПК" (the goods import) and "Сохранить на ПК" (the journal export). Each opens
// the settings it needs, refuses while editor mode is on, and returns what happened; the window
// shows the file dialog and the messages.
#pragma once

#include "app/goods_import.h"
#include "app/journal_export.h"
#include "app/till.h"

// The file dialog's filter for the import, entries joined by ";;": the goods files
// ("Файлы товаров (*.<IMPORT_FILE>)"), CSV files unless that is IMPORT_FILE, all files.
TString GoodsFileFilter();

// What refuses an import before a file is chosen: editor mode, an open order, a column list that
// is missing, empty or names no goods field. kLoaded when the file dialog may open.
GoodsImportOutcome CheckGoodsImport(TTill& till);

// Loads the chosen file (a path as the file system spells it). On kJournalHasRows nothing has
// changed: ask the operator, then call again with journalMayBeEmptied. After a load the group of
// the first goods row is the selected one.
GoodsImportOutcome ImportGoodsFile(TTill& till, const TString& path, bool journalMayBeEmptied);

// Writes the journal into its export files.
JournalExportOutcome ExportJournal(TTill& till);
