// The copy of the till's data that every start makes before it changes anything, so that a wrong
// import, a damaged disk or a slip of the operator never costs the goods, the order, the journal
// or the money totals for good.
//
// Layout, under the current directory (beside the store):
//    FlashDisk/backup/<YYYY-MM-DD_HH-MM-SS>/brelmot_db/   every file of FlashDisk/brelmot_db/
//    FlashDisk/backup/<YYYY-MM-DD_HH-MM-SS>/settings/     every file of settings/ beside the
//    program
// The folder is named by the local date and time of the start ("-2", "-3"... when a folder of that
// second exists). Copies get the program's file modes (0660 in the shop group's folder, else 0600)
// and are flushed to the disk. A file unchanged since the newest complete backup (same size, time
// of change and file) is a second name of that backup's copy, never of the live file, so that
// thirty backups of a quiet store take the room of one. The file "complete", written last in one
// step, lists each file's stamp: a folder without it (a start cut short while copying) is no
// backup; it is removed and never offered. The newest kBackupsKept folders are kept; older ones
// are removed. Folders whose names are not such dates are never touched.
//
// To restore: close the till, empty FlashDisk/brelmot_db/ (a file left there, such as an old
// rollback journal, would be applied to the restored tables) and copy the folder's brelmot_db/
// files into it, copy its settings/ files over settings/, and start the till again.
#pragma once

#include <cstdint>
#include <string>

#include "dbapi/store_api.h"

inline constexpr int kBackupsKept = 30;

struct BackupOutcome {
    enum class Status {
        kCopied,         // the folder holds a whole copy
        kNothingToCopy,  // a first start: no store and no settings yet, no folder made
        kFailed,         // no copy was made; the older backups are as they were
    };
    Status status = Status::kNothingToCopy;
    std::string folder;      // the backup folder (kCopied), a file-system path
    std::string failedPath;  // the file or folder that could not be read or made (kFailed)
    int error = 0;           // its file error code (platform/files.h lists them)
    // The newest backup made by an earlier start (any result; empty when there is none): the one
    // to restore when this start finds the store damaged, since this start's copy holds the
    // damage too.
    std::string previous;
};

// Copies the store's files and the settings into a new folder named by `now`, then removes the
// oldest folders beyond kBackupsKept. A failed copy removes its partial folder and leaves
// everything else as it was; a backup that cannot be removed is left for the next start to try
// again.
BackupOutcome BackUpAtStart(STORE_API& store, uint32_t now);
