// A PostgreSQL server of the tests' own, started from Debian's postgresql package: a cluster made
// by initdb in a temporary folder, listening only on a Unix socket in that folder (no TCP), with
// trust for the local user "office", fsync off for the tests (on for the benchmark, which
// compares commits). Started once for the program and stopped at its end. initdb refuses to run as
// root, so under root (as CI runs) the server runs as the package's account "postgres".
#pragma once

#include <string>

class PostgresServer {
  public:
    // The running server, started at the first call; null (with `error`) when it cannot start.
    static PostgresServer* Get(std::string& error, bool fsync = false);
    static void StopIfStarted();

    // A new empty database on the server, and its address for kolvaro-office.
    bool NewDatabase(std::string& address, std::string& error);
    // Drops a database that NewDatabase made.
    bool DropDatabase(const std::string& address);
    // The folder of the server's programs (psql among them).
    const std::string& Programs() const { return m_bin; }
    // The address of one of the server's databases.
    std::string Address(const std::string& database) const;

  private:
    bool Start(std::string& error, bool fsync);
    void Stop();

    std::string m_dir;
    std::string m_bin;
    unsigned m_uid = static_cast<unsigned>(-1);  // the account the server runs as, or -1
    unsigned m_gid = static_cast<unsigned>(-1);
    int m_databases = 0;
};
