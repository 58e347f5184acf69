/*
 * Finds a side file's path through the open database, then reads the file directly or hands the
 * write to the operation. Without a database a read gives none, a write fails the operation and
 * KeepSideFile does nothing.
 */
#include "app/side_file.h"

#include "db/database.h"
#include "db/operation.h"
#include "foundation/system_path.h"
#include "platform/file.h"
#include "platform/files.h"

bool SideFilePath(TDatabase* database, const char* name, TString& path) {
    DATABASE_API* api = database ? database->GetApi() : nullptr;
    return api && api->SideFilePath(TString(name), path) == 1;
}

std::optional<std::string> ReadSideFile(TDatabase* database, const char* name) {
    TString path;
    platform::File file;
    std::string bytes;
    if (!SideFilePath(database, name, path) ||
        file.Open(SystemPath(path), platform::kAccessRead, platform::kOpenExisting,
                  platform::kShareReadWrite) != 0 ||
        file.ReadToEnd(bytes) != 0)
        return std::nullopt;
    return bytes;
}

Status WriteSideFile(TOperation& operation, TDatabase* database, const char* name,
                     const std::string& bytes) {
    TString path;
    if (!SideFilePath(database, name, path)) {
        // WriteFile is not reached on this path, so the operation is failed here; otherwise its
        // table changes could be committed without the side file that belongs to them.
        operation.Fail();
        return Status::kNothingDone;
    }
    return operation.WriteFile(path, bytes);
}

void KeepSideFile(TOperation& operation, TDatabase* database, const char* name) {
    TString path;
    if (SideFilePath(database, name, path)) operation.KeepFile(path);
}
