#include "office/schema.h"

namespace {

// SQLite keeps the rows in the key's own tree (no rowid), so one tree grows per line.
const std::vector<const char*> kSqliteSteps[] = {
    {R"(CREATE TABLE export_lines (
            till TEXT NOT NULL,
            file TEXT NOT NULL,
            line INTEGER NOT NULL,
            time TEXT NOT NULL,
            item_id INTEGER NOT NULL,
            name TEXT NOT NULL,
            level INTEGER NOT NULL,
            price_cents INTEGER NOT NULL,
            quantity INTEGER NOT NULL,
            PRIMARY KEY (till, file, line)) WITHOUT ROWID)"},
};

// Texts compare byte for byte ("C"), as SQLite's do: the two engines order and group alike.
const std::vector<const char*> kPostgresSteps[] = {
    {R"(CREATE TABLE export_lines (
            till TEXT COLLATE "C" NOT NULL,
            file TEXT COLLATE "C" NOT NULL,
            line INTEGER NOT NULL,
            time TIMESTAMP NOT NULL,
            item_id INTEGER NOT NULL,
            name TEXT COLLATE "C" NOT NULL,
            level INTEGER NOT NULL,
            price_cents BIGINT NOT NULL,
            quantity INTEGER NOT NULL,
            PRIMARY KEY (till, file, line)))"},
};

}  // namespace

const std::vector<const char*>& SchemaStep(Engine engine, int version) {
    return engine == Engine::kSqlite ? kSqliteSteps[version - 1] : kPostgresSteps[version - 1];
}
