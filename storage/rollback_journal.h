// The rollback journal of an older version of the program, which units of work kept before the
// store's log (storage/store_log.h) took their place: a start that finds one plays it back before
// the log. In it, before a file was changed in place, the bytes the change would overwrite and the
// file's length went into one record, and the journal was flushed; removing it was the commit.
//
// A record (numbers little-endian; 4 bytes unless said):
//   "KJR1" | record length R | old length of the file | offset | name length N (2 bytes) | name |
//   the kept bytes: the file's bytes from offset on that the change overwrites (R - 22 - N) |
//   CRC-32 of everything before it in the record
// A record of a replaced file has the same layout with the magic "KJK1", old length and offset 0,
// and in place of the kept bytes the name of the file that now holds the path's old content: a
// second name "<table>.$tab$.old-" and six letters, made before the path was replaced by a
// rename. Playing it back renames that file back over the path; when it is not there any more,
// the path already holds the old content (the replacement had not happened, or the file was
// renamed back before the journal could be removed). Older records of the same path then apply on
// top of the old content, as they were made against it.
// A record is complete when all R bytes are there and its CRC matches. The first record that is
// not ends the journal: it was being written when the process stopped, so its change had not
// begun.
//
// A record names its file by where it lies, never by a whole path: "store:" and a name in the
// store directory (the catalogue "*.$db$", a table "*.$tab$", a side file "*.$sid$", a table's
// second name), or "settings:" and a name in the program's settings folder ("*.$$$"). Those are
// the only files a journal ever writes back, wherever the program and its store have been moved.
// A complete record that names anything else makes the journal foreign: nothing of it is played
// back, and it stays for the start to report. (A record of an older journal named its file by the
// path it was opened by; it is taken when that path is one of the same files where they lie now.)
#pragma once

#include <cstdint>
#include <string>

#include "foundation/status.h"
#include "foundation/tstring.h"

// Appends one record to `out`; false, appending nothing, for a file no record can name.
bool EncodeJournalRecord(TString& out, const TString& path, uint32_t oldLength, uint32_t offset,
                         const TString& kept);
// Appends a record of a replaced file: the old content of `path` is the file `kept`.
bool EncodeKeptFileRecord(TString& out, const TString& path, const TString& kept);
// The prefix of the second names that keep a replaced file's old content: "<path>.old-".
TString KeptFilePrefix(const TString& path);

// Plays back the journal at `journal` when there is one: the complete records newest first (the
// kept bytes written back at their offset, the file cut to its old length; a kept file renamed
// back), then every file they name flushed and, after a rename, the directory, then the journal
// removed. A journal without a complete record is removed and nothing else is touched.
// kDone when no journal is left: there was none, or it has been played back and removed.
// kNothingDone when it could not be read, when it is foreign, or when a file could not be put back
// or flushed: the journal then stays, and the files must not be used as they are.
Status PlayBackJournal(const TString& journal);
// The name that a foreign journal's first foreign record gives its file (as the record has it);
// empty for a journal that names only the store's own files, or for none.
std::string ForeignFileOfJournal(const TString& journal);
