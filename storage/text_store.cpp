#include "storage/text_store.h"

#include <string>
#include <vector>

#include "platform/directories.h"
#include "storage/catalogue.h"
#include "storage/file.h"
#include "storage/paths.h"
#include "storage/rollback_journal.h"
#include "storage/row_checksums.h"
#include "storage/store_state.h"
#include "storage/table_rewrite.h"

Status TXT_STORE_API::Hold(int& error) {
    Status held = m_lock.Acquire();
    error = m_lock.GetError();
    return held;
}

RecoverOutcome TXT_STORE_API::Recover(const TString& database) {
    RecoverOutcome outcome;
    // The store's log replayed (and a journal of an older version of the program played back),
    // unless this process has the store open already.
    bool made = false;
    UnitScopePtr scope = ScopeOf(database, made);
    if (made) {
        TUnitScope::Recovery recovery = scope->Recover();
        if (recovery.status != Status::kDone) {
            outcome.foreign = recovery.foreign ? recovery.name : std::string();
            outcome.status = recovery.foreign ? RecoverOutcome::Status::kForeign
                                              : RecoverOutcome::Status::kNotRestored;
            return outcome;
        }
    }
    // Every table's: the new data file of a load that stopped before taking the old one's place,
    // the old data file's second name of one that stopped after its commit.
    std::vector<platform::DirectoryEntry> entries;
    platform::ListDirectory(SystemPath(StoreDirectory()), entries);
    const std::string table = ".$tab$", checksums = ".crc.$sid$.new-";
    for (const platform::DirectoryEntry& entry : entries) {
        // A checksum file that a start was making when it stopped.
        if (entry.name.find(checksums) != std::string::npos) {
            platform::RemoveFile(SystemPath(StoreDirectory()) + "/" + entry.name);
            continue;
        }
        std::string::size_type end = entry.name.rfind(table);
        if (end == std::string::npos || end + table.size() == entry.name.size()) continue;
        TString path = StoreDirectory();
        path.Append("/");
        path.Append(entry.name.substr(0, end + table.size()).c_str());
        RemoveReplaceLeftovers(path);
    }
    return outcome;
}

std::vector<platform::AccessProblem> TXT_STORE_API::AccessProblems(const TString&) {
    std::vector<platform::AccessProblem> problems;
    // Whole paths: the operator is told where the files are.
    const std::string current = platform::CurrentDirectory();
    const std::string store =
        (current.empty() ? std::string() : current + platform::kPathSeparator) +
        SystemPath(StoreDirectory());
    std::vector<platform::DirectoryEntry> entries;
    int listed = platform::ListDirectory(store, entries);
    if (listed == platform::kErrorAccessDenied) {
        platform::AccessProblem problem;
        problem.path = store;
        platform::Ownership(store, problem.ownership);
        problems.push_back(problem);
        return problems;
    }
    for (const platform::DirectoryEntry& entry : entries) {
        const std::string& name = entry.name;
        bool ours = false;
        for (const char* tail : {".$db$", ".$tab$", ".$sid$", ".$jnl$", ".$log$"}) {
            std::string end(tail);
            ours = ours || (name.size() > end.size() &&
                            name.compare(name.size() - end.size(), end.size(), end) == 0);
        }
        if (!ours || entry.kind != platform::EntryKind::kFile) continue;
        if (auto problem = platform::ProblemOpening(store + platform::kPathSeparator + name, false))
            problems.push_back(*problem);
    }
    return problems;
}

// What the units of a database of this process committed may be in the store's log alone: the
// files on the disk are brought up to date before they are read or made from.
void CheckpointOpenStore(const TString& database) {
    bool made = false;
    UnitScopePtr scope = ScopeOf(database, made);
    if (!made && !scope->active) scope->Checkpoint();
}

RowCheck TXT_STORE_API::CheckRows(const TString& database, const TableDefList& tables) {
    CheckpointOpenStore(database);
    RowCheck check;
    for (const TTableDef& def : tables) {
        TableRowCheck found =
            CheckTableRows(def.name, 18u * static_cast<uint16_t>(def.columnCount));
        if (found.status == TableRowCheck::Status::kNoChecksums)
            check.unchecked.push_back(def.name);
        if (found.status != TableRowCheck::Status::kDamaged) continue;
        RowDamage damage;
        damage.table = def.name;
        TString file = def.name;
        file.Append(found.checksumFile ? ".crc.$sid$" : ".$tab$");
        damage.file = SystemPath(file);
        damage.firstRow = found.firstRow;
        damage.rows = found.rows;
        check.damaged.push_back(std::move(damage));
    }
    return check;
}

Status TXT_STORE_API::MakeRowChecksums(const TString& database, const TableDefList& tables) {
    CheckpointOpenStore(database);
    bool all = true;
    for (const TTableDef& def : tables) {
        if (platform::FileExists(SystemPath(ChecksumFilePath(def.name)))) continue;
        uint32_t width = 18u * static_cast<uint16_t>(def.columnCount);
        TFile data(TablePath(def.name), platform::kAccessRead, platform::kOpenExisting,
                   platform::kShareReadWrite);
        // A table not there yet gets its checksum file with its first row; one cut short is
        // damage the start names.
        if (!data.IsOpen() || width == 0 || data.GetLength() % width != 0) continue;
        data.Close();
        all = MakeChecksumFile(def.name, width) == Status::kDone && all;
    }
    return DoneIf(all);
}

CatalogueRead TXT_STORE_API::ReadCatalogue(const TString& database, TableDefList& list) {
    const std::string path = SystemPath(CataloguePath(database));
    if (!platform::FileExists(path)) return CatalogueRead::kMissing;
    platform::FileHandle handle = platform::kNoFile;
    if (platform::OpenFile(path, platform::kAccessReadWrite, platform::kOpenExisting,
                           platform::kShareReadWrite, handle) != platform::kErrorNone)
        return CatalogueRead::kUnopenable;
    platform::CloseFile(handle);
    LoadCatalogue(database, list);
    return CatalogueRead::kRead;
}

Status TXT_STORE_API::RebuildCatalogue(const TString& database, const TableDefList& list) {
    return ::RebuildCatalogue(database, list);
}

TString TXT_STORE_API::Directory() {
    return StoreDirectory();
}
