// The report's query, spelled for each engine: the key of each grouping, the sums, and the span
// as two parameters (from, until). The query text is put together from these fixed pieces only.
#pragma once

#include <string>

#include "office/report.h"
#include "office/schema.h"

// Columns: key, name, lines, quantity in, quantity out, money in, money out; rows in key order.
std::string ReportSql(Engine engine, ReportBy by);
