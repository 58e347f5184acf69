// How the store's journal and log name the files they write back: by the folder a file lies in
// and its name there, never by a whole path, so that moving the program or its store elsewhere
// moves what they put back with them. "store:" and a name in the store directory (the catalogue
// "*.$db$", a table "*.$tab$", a side file "*.$sid$", a table's second name "*.$tab$.old-XXXXXX",
// and the new file of a table or a side file "*.$tab$.new-XXXXXX", "*.$sid$.new-XXXXXX"), or
// "settings:" and a name in the program's settings folder ("*.$$$"). Those are the only files
// ever written back.
#pragma once

#include <string>

#include "foundation/tstring.h"

// The name for `path`; false for a file that is none of those. `kept`: a table's second name or
// new file (the old or new content of a replaced table) instead of one of the files themselves.
bool StoreNameOf(const TString& path, bool kept, TString& name);
// The path a name stands for; false for one that names any other file. A name of an older journal
// is a whole path: it is taken when it is one of the same files where they lie now.
bool StorePathOf(const std::string& name, bool kept, TString& path);
// The second names that keep a replaced table's old content ("<path>.old-") and the new files of
// a replacement ("<path>.new-").
inline constexpr const char* kKeptFileTail = ".old-";
inline constexpr const char* kNewFileTail = ".new-";
