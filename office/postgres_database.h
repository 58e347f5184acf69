// The office's database on a PostgreSQL server (libpq). The address is libpq's own
// ("postgresql://user@host/dbname", "postgresql:///shop?host=/run/postgresql"); a password is
// best kept in ~/.pgpass or PGPASSWORD, never on the command line. Lines reach the server by
// COPY, in one transaction per folder; a lock on the table keeps two gatherings from meeting.
#pragma once

#include <string>

#include "office/office_database.h"

OpenedDatabase OpenPostgresDatabase(const std::string& address);
