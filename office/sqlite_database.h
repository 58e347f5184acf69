// The office's database in an SQLite file (the SQLite C API): WAL mode, every commit flushed
// (synchronous=FULL), the log copied into the file when the program closes the database, a
// writer waits up to 10 s for another one.
#pragma once

#include <string>

#include "office/office_database.h"

OpenedDatabase OpenSqliteDatabase(const std::string& path);
