// The schema of the office's database, the same in both engines, in numbered versions: a table
// `office_schema` holds the version a database is at, and opening a database runs the steps
// from there to the newest in one transaction. A database at a version newer than the program
// knows is left alone.
//
// Version 1: `export_lines`, one row per export line, keyed by (till, file, line):
//   till, file     the till's name as given to gather, the export file's name
//   line           the file's line where the export line begins, from 1
//   time           the till's local date and time of the line
//   item_id, name, level    the goods id (0 for an income or a refund), the name, the price level
//   price_cents    the price in cents
//   quantity       the count, negative for money paid out
// No other index: a report reads the lines of every till (its span is a filter), and an index on
// time would grow in every place at each folder's commit, the tills' times being interleaved.
#pragma once

#include <vector>

enum class Engine { kSqlite, kPostgres };

inline constexpr int kSchemaVersion = 1;

// The statements of the step that brings a database to `version` (1 .. kSchemaVersion).
const std::vector<const char*>& SchemaStep(Engine engine, int version);
