/*
 * Chooses the database engine by the address alone: whatever lacks a PostgreSQL prefix is taken as
 * an SQLite path.
 */
#include "office/office_database.h"

#include "office/postgres_database.h"
#include "office/sqlite_database.h"

bool IsPostgresAddress(const std::string& address) {
    return address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0;
}

OpenedDatabase OpenOfficeDatabase(const std::string& address) {
    return IsPostgresAddress(address) ? OpenPostgresDatabase(address) : OpenSqliteDatabase(address);
}
