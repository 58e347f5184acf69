// A PostgreSQL server of the tests' own, started from Debian's postgresql package: a cluster made
// by initdb in a temporary folder, listening only on a Unix socket in that folder (no TCP), with
// trust for the local user "office", fsync off. Started once for the test program and stopped at
// its end. initdb refuses to run as root, so under root (as CI runs) the server runs as the
// package's account "postgres".
#pragma once

#include <string>

class PostgresServer {
  public:
    // The running server, started at the first call; null (with `error`) when it cannot start.
    static PostgresServer* Get(std::string& error);
    static void StopIfStarted();

    // A new empty database on the server, and its address for kolvaro-office.
    bool NewDatabase(std::string& address, std::string& error);
    // The address of one of the server's databases.
    std::string Address(const std::string& database) const;

  private:
    bool Start(std::string& error);
    void Stop();

    std::string m_dir;
    std::string m_bin;
    unsigned m_uid = static_cast<unsigned>(-1);  // the account the server runs as, or -1
    unsigned m_gid = static_cast<unsigned>(-1);
    int m_databases = 0;
};
