#include "storage/text_store.h"

#include <string>
#include <vector>

#include "platform/directories.h"
#include "storage/catalogue.h"
#include "storage/file.h"
#include "storage/paths.h"
#include "storage/rollback_journal.h"
#include "storage/table_rewrite.h"

Status TXT_STORE_API::Hold(int& error) {
    Status held = m_lock.Acquire();
    error = m_lock.GetError();
    return held;
}

Status TXT_STORE_API::Recover(const TString& database) {
    if (PlayBackJournal(JournalPath(database)) != Status::kDone) return Status::kNothingDone;
    // Every table's: the new data file of a load that stopped before taking the old one's place,
    // the old data file's second name of one that stopped after its commit.
    std::vector<platform::DirectoryEntry> entries;
    platform::ListDirectory(SystemPath(StoreDirectory()), entries);
    const std::string table = ".$tab$";
    for (const platform::DirectoryEntry& entry : entries) {
        std::string::size_type end = entry.name.rfind(table);
        if (end == std::string::npos || end + table.size() == entry.name.size()) continue;
        TString path = StoreDirectory();
        path.Append("/");
        path.Append(entry.name.substr(0, end + table.size()).c_str());
        RemoveReplaceLeftovers(path);
    }
    return Status::kDone;
}

Status TXT_STORE_API::ReadCatalogue(const TString& database, TableDefList& list) {
    return DoneIf(LoadCatalogue(database, list));
}

Status TXT_STORE_API::RebuildCatalogue(const TString& database, const TableDefList& list) {
    return ::RebuildCatalogue(database, list);
}

TString TXT_STORE_API::Directory() {
    return StoreDirectory();
}
