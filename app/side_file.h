// The till's own side files: what it keeps beside the store's tables without changing their
// formats (receipt numbers and the last payment, the day's cash collections, the barcodes). A
// side file lies in the store's folder under a plain name ending in ".$sid$"; it is read at any
// time and written only in an operation of the till core, together with the tables that operation
// changes, so that a crash or a failed write leaves it agreeing with them.
#pragma once

#include <optional>
#include <string>

#include "foundation/status.h"
#include "foundation/tstring.h"

class TDatabase;
class TOperation;

// The side file `name` beside the database's tables; false when no database is open.
bool SideFilePath(TDatabase* database, const char* name, TString& path);

// The whole file; none when there is no database, no such file or it cannot be read. A reader
// takes none as "nothing kept yet".
std::optional<std::string> ReadSideFile(TDatabase* database, const char* name);

// Makes `bytes` the whole side file in the operation (TOperation::WriteFile). kNothingDone when
// there is no database or the write failed: the operation has then failed.
Status WriteSideFile(TOperation& operation, TDatabase* database, const char* name,
                     const std::string& bytes);

// Names the side file ahead of the operation's first change, so that its old bytes go into the
// same write of the unit's journal as the rest (TOperation::KeepFile).
void KeepSideFile(TOperation& operation, TDatabase* database, const char* name);
