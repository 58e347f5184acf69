// How many times each file that a table file of this process has open has been changed: the count
// that tells a table file whether what it keeps in memory about its file (bytes read ahead, row
// keys) still stands. Files are told apart by their identity on the disk, so two table files on
// the same file share one count whatever name each opened it by.
#pragma once

#include <cstdint>
#include <memory>

#include "storage/file.h"

// The count of the file that `file` has open, shared with every table file on it; a count of its
// own when the file's identity cannot be read.
std::shared_ptr<uint64_t> ChangeCountOf(TFile& file);
// For a change made to a file other than through a table file (a journal played back into it):
// counts it, so that no table file goes on trusting what it read of the file before.
void NoteChangedFile(TFile& file);
