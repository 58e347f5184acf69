/*
 * Runs a private PostgreSQL cluster for the length of the test program. The first call to Get
 * finds the server's programs, creates the cluster in a temporary folder, starts it and registers
 * its shutdown for process exit; later calls return the same server or the same error. Each
 * external tool goes through Run, under the account chosen at start, and that account is kept
 * because stopping needs it too. Databases are created and dropped over short libpq connections,
 * and their addresses carry the socket folder.
 */
#include "tests/office/postgres_server.h"

#include <libpq-fe.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// Runs a program (as `uid` when not -1) and waits for it; its output goes to `log`.
bool Run(const std::vector<std::string>& command, uid_t uid, gid_t gid, const std::string& log) {
    // Empties the stdio buffers before the fork; otherwise the child would inherit pending text
    // and freopen would write it out a second time.
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        FILE* out = std::freopen(log.c_str(), "a", stdout);
        if (out) ::dup2(::fileno(stdout), STDERR_FILENO);
        // The group changes first: once setuid has given up root, setgid would no longer be
        // permitted.
        if (uid != static_cast<uid_t>(-1) && (::setgid(gid) != 0 || ::setuid(uid) != 0))
            ::_exit(126);
        // The server's tools look at their current folder, which the account may not enter.
        if (::chdir("/") != 0) ::_exit(126);
        std::vector<char*> argv;
        for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A failed setup (126), a failed execv (127) and death by a signal all come back as false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string BinDirectory() {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen("pg_config --bindir 2>/dev/null", "r"),
                                               ::pclose);
    char line[4096] = {};
    if (pipe && std::fgets(line, sizeof line, pipe.get())) {
        std::string dir = line;
        while (!dir.empty() && (dir.back() == '\n' || dir.back() == '\r')) dir.pop_back();
        // pg_config can be installed without the server, so a folder counts only if it holds
        // initdb.
        if (std::filesystem::exists(dir + "/initdb")) return dir;
    }
    for (const char* version : {"17", "16", "15", "14", "13"}) {
        std::string dir = std::string("/usr/lib/postgresql/") + version + "/bin";
        if (std::filesystem::exists(dir + "/initdb")) return dir;
    }
    return {};
}

PostgresServer* g_server = nullptr;

}  // namespace

PostgresServer* PostgresServer::Get(std::string& error, bool fsync) {
    static std::string startError;
    static bool tried = false;
    if (!tried) {
        // Set before the attempt, so a failed start is not repeated. For the same reason `fsync`
        // matters only on the first call.
        tried = true;
        auto server = std::make_unique<PostgresServer>();
        if (server->Start(startError, fsync)) {
            g_server = server.release();
            std::atexit(StopIfStarted);
        }
    }
    error = startError;
    return g_server;
}

void PostgresServer::StopIfStarted() {
    if (!g_server) return;
    g_server->Stop();
    delete g_server;
    g_server = nullptr;
}

std::string PostgresServer::Address(const std::string& database) const {
    // The host part is left empty and the folder goes in as a parameter; libpq takes a host
    // beginning with a slash as a socket directory. DropDatabase relies on this layout.
    return "postgresql:///" + database + "?host=" + m_dir + "&user=office";
}

bool PostgresServer::Start(std::string& error, bool fsync) {
    m_bin = BinDirectory();
    if (m_bin.empty()) {
        error = "no initdb: install postgresql (scripts/deps.sh does)";
        return false;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "kolvaro-pg-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        error = "no temporary folder";
        return false;
    }
    m_dir = pattern;
    uid_t uid = static_cast<uid_t>(-1);
    gid_t gid = static_cast<gid_t>(-1);
    if (::geteuid() == 0) {
        const passwd* account = ::getpwnam("postgres");
        if (!account) {
            error = "running as root and there is no account postgres to run the server as";
            return false;
        }
        uid = account->pw_uid;
        gid = account->pw_gid;
        // mkdtemp makes the folder accessible to its owner only, so postgres could not enter it
        // while root owned it.
        if (::chown(m_dir.c_str(), uid, gid) != 0) {
            error = "cannot give the server's folder to postgres";
            return false;
        }
    }
    // The tools' output goes to a file of the test's; the server writes its own as its account.
    std::string log = m_dir + "/tools.log";
    std::string data = m_dir + "/data";
    if (!Run({m_bin + "/initdb", "-D", data, "-U", "office", "-A", "trust", "-E", "UTF8",
              "--locale=C", "--no-sync"},
             uid, gid, log)) {
        error = "initdb failed; see " + log;
        return false;
    }
    if (!Run({m_bin + "/pg_ctl", "-D", data, "-l", m_dir + "/server.log", "-w", "-t", "60", "-o",
              "-k " + m_dir + " -c listen_addresses=''" + (fsync ? "" : " -F"), "start"},
             uid, gid, log)) {
        error = "pg_ctl start failed; see " + log;
        // A start that timed out may still have left a server running, so it is told to stop; the
        // result is ignored.
        Run({m_bin + "/pg_ctl", "-D", data, "-m", "immediate", "stop"}, uid, gid, log);
        return false;
    }
    m_uid = uid;
    m_gid = gid;
    return true;
}

void PostgresServer::Stop() {
    // Fast mode disconnects open sessions instead of waiting for them, and -w holds back the
    // folder's removal until shutdown ends or pg_ctl gives up.
    Run({m_bin + "/pg_ctl", "-D", m_dir + "/data", "-m", "fast", "-w", "stop"}, m_uid, m_gid,
        m_dir + "/tools.log");
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

bool PostgresServer::NewDatabase(std::string& address, std::string& error) {
    std::string name = "office_test_" + std::to_string(++m_databases);
    // CREATE DATABASE needs a session in an existing database, here the "postgres" one that initdb
    // makes.
    PGconn* connection = PQconnectdb(Address("postgres").c_str());
    bool made = PQstatus(connection) == CONNECTION_OK;
    if (made) {
        // A test's own counter names the database; nothing outside the test reaches this text.
        PGresult* result = PQexec(connection, ("CREATE DATABASE " + name).c_str());
        made = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
    }
    // The message belongs to the connection, so it is copied before PQfinish frees it.
    if (!made) error = PQerrorMessage(connection);
    PQfinish(connection);
    address = Address(name);
    return made;
}

bool PostgresServer::DropDatabase(const std::string& address) {
    std::string name = address.substr(std::string("postgresql:///").size());
    name = name.substr(0, name.find('?'));
    PGconn* connection = PQconnectdb(Address("postgres").c_str());
    PGresult* result = PQexec(connection, ("DROP DATABASE IF EXISTS " + name).c_str());
    bool dropped = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    PQfinish(connection);
    return dropped;
}
