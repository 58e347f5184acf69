#include "tests/support/cups_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <thread>

namespace testing_support {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kSocketBackend = "/usr/lib/cups/backend/socket";
constexpr const char* kPdfFilter = "/usr/lib/cups/filter/pdftopdf";
// One start spends this twice: on the listening line in cupsd's log, anew for each port tried, and
// on the first answer to lpstat.
constexpr auto kStartTimeout = std::chrono::seconds(10);
constexpr auto kToolTimeout = std::chrono::seconds(10);
constexpr auto kPoll = std::chrono::milliseconds(20);

// A file that is missing or cannot be opened reads as an empty string, so cupsd's log can be
// polled before cupsd has created it.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the check, because a full disk may show only when the buffered text is
    // flushed.
    out.close();
    return static_cast<bool>(out);
}

// The last `count` lines of a text.
std::string LastLines(const std::string& text, size_t count) {
    // Steps back one newline per line wanted. For "a\nb\nc\n" and 2, start goes from 6 to 5 past
    // the final newline, then to 3 and to 1, and the text from 2 on is "b\nc\n".
    size_t start = text.size();
    if (start > 0 && text[start - 1] == '\n') --start;  // the end of the last line
    for (; count > 0; --count) {
        // At 0 there is nothing further left to search; start - 1 would wrap round and search the
        // whole text again.
        size_t newline = start == 0 ? std::string::npos : text.rfind('\n', start - 1);
        if (newline == std::string::npos) return text;
        start = newline;
    }
    return text.substr(start + 1);
}

// The full path of a program on PATH or in the system's folders (lpadmin lives in /usr/sbin, which
// an account's PATH may lack); empty when there is none.
std::string FindProgram(const std::string& name) {
    std::vector<std::string> dirs;
    if (const char* path = std::getenv("PATH")) {
        std::stringstream in(path);
        for (std::string dir; std::getline(in, dir, ':');)
            if (!dir.empty()) dirs.push_back(dir);
    }
    // Added after the folders of PATH, so a program found on PATH wins over the system's.
    for (const char* dir : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"}) dirs.push_back(dir);
    for (const std::string& dir : dirs) {
        std::string candidate = dir + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// The process's environment for the programs it runs, in the C locale: their answers and the
// server's log are read as English text (lpstat speaks Russian under LANG=ru_RU.UTF-8).
std::vector<std::string> ToolEnvironment() {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        std::string_view name(*entry);
        // The equals signs keep the two names apart, as "LANG=" does not match "LANGUAGE=en"; the
        // bare "LC_" takes in the whole family, such as LC_MESSAGES and an inherited LC_ALL.
        if (name.starts_with("LANG=") || name.starts_with("LANGUAGE=") || name.starts_with("LC_"))
            continue;
        environment.emplace_back(*entry);
    }
    environment.emplace_back("LC_ALL=C");
    return environment;
}

// The pointers lead into the strings themselves, so the vector must outlive them and stay
// unchanged until execve. The null at the end is how execve finds the end of a list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& part : strings) pointers.push_back(part.data());
    pointers.push_back(nullptr);
    return pointers;
}

// A status of -1 without timedOut covers a program that was not found, a pipe or fork that failed,
// and a death by signal. A program that was found but could not be executed gives 127.
struct Ran {
    bool timedOut = false;
    int status = -1;  // the exit code, or -1 when it did not exit by itself
    std::string output;
};

// Runs a program with no input and waits for it, at most `timeout` (then it is killed). Its
// standard output is kept, and its error output too when `withErrors`.
Ran Run(const std::vector<std::string>& command, bool withErrors,
        std::chrono::milliseconds timeout = kToolTimeout) {
    Ran ran;
    std::string program = FindProgram(command.at(0));
    if (program.empty()) {
        ran.output = command[0] + ": not found";
        return ran;
    }
    // The argument and environment lists are built before the fork. Another thread, such as the
    // receiver, may hold the allocator's lock at that moment, and a child that allocated memory
    // could then wait for it for good.
    std::vector<std::string> arguments = command;
    arguments[0] = program;
    std::vector<char*> argv = Pointers(arguments);
    std::vector<std::string> environment = ToolEnvironment();
    std::vector<char*> envp = Pointers(environment);
    int pipeFds[2];
    // Both ends close on exec, but the copies dup2 makes do not, so the program keeps just its
    // standard streams. The parent closes its own write end after the fork, or the read below
    // would never see the end of the output.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return ran;
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return ran;
    }
    if (child == 0) {
        int none = ::open("/dev/null", O_RDWR);
        ::dup2(none, STDIN_FILENO);
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::dup2(withErrors ? pipeFds[1] : none, STDERR_FILENO);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    auto deadline = Clock::now() + timeout;
    char buffer[4096];
    for (;;) {
        // Worked out anew on each pass, so a program that keeps printing cannot stretch the limit.
        // The cast drops fractions: with less than a millisecond left the count is 0 and the time
        // is up.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            ran.timedOut = true;
            ::kill(child, SIGKILL);
            break;
        }
        pollfd waiting{pipeFds[0], POLLIN, 0};
        int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        // A poll that ran out of time goes back to the top, where the remaining time is found to
        // be used up and the child is killed.
        if (ready <= 0) continue;
        ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // End of output, which comes once the program and whatever inherited its output have
        // closed it; the exit code is collected after the loop.
        if (got <= 0) break;
        ran.output.append(buffer, static_cast<size_t>(got));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!ran.timedOut && WIFEXITED(status)) ran.status = WEXITSTATUS(status);
    return ran;
}

// Gives the command as the caller wrote it, not with the path that was found, for example "lpstat
// -r: exit 1" and the output on the lines below.
std::string Describe(const std::vector<std::string>& command, const Ran& ran) {
    std::string line;
    for (const std::string& part : command) line += (line.empty() ? "" : " ") + part;
    if (ran.timedOut) return line + ": no answer in time\n" + ran.output;
    return line + ": exit " + std::to_string(ran.status) + "\n" + ran.output;
}

// A TCP socket bound to a free port on 127.0.0.1, and that port; -1 when there is none.
int BindLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, and getsockname then reads which one it was.
    // OpenPrinter goes on using the socket; StartScheduler wants only the number and closes it.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

// A PDF printer for pdftopdf's output, of any page size (a receipt roll's is a custom one).
constexpr const char* kPrinterDescription = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "KVTEST.PPD"
*Manufacturer: "Generic"
*Product: "(kolvaro test PDF printer)"
*ModelName: "kolvaro test PDF printer"
*ShortNickName: "kolvaro test PDF printer"
*NickName: "kolvaro test PDF printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*cupsSNMPSupplies: False
*HWMargins: 0 0 0 0
*VariablePaperSize: True
*MaxMediaWidth: 100000
*MaxMediaHeight: 100000
*NonUIOrderDependency: 100 AnySetup *CustomPageSize
*CustomPageSize True: ""
*ParamCustomPageSize Width: 1 points 36 100000
*ParamCustomPageSize Height: 2 points 36 100000
*ParamCustomPageSize Orientation: 3 int 0 3
*ParamCustomPageSize WidthOffset: 4 points 0 0
*ParamCustomPageSize HeightOffset: 5 points 0 0
*OpenUI *PageSize/Page Size: PickOne
*OrderDependency: 100 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: ""
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 100 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: ""
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
)ppd";

// Counts the starts in this process that got as far as naming a queue. Together with the process
// id it keeps the names apart: the second such start in process 4242 gets "kolvaro_test_4242_2".
std::atomic<int> g_servers{0};

}  // namespace

// The receiver thread has to be joined by then: destroying a std::thread that is still joinable
// ends the program.
CupsServer::~CupsServer() {
    Stop();
}

std::string CupsServer::Server() const {
    return "127.0.0.1:" + std::to_string(m_port);
}

fs::path CupsServer::OutputDir() const {
    return m_dir / "out";
}

bool CupsServer::Start(std::string& error) {
    // m_environmentSet is set as the very last step of a start, so both conditions together mean a
    // start that went all the way through. Calling again then changes nothing.
    if (m_pid > 0 && m_environmentSet) return true;
    Stop();  // what a failed start left
    // cupsd runs the backend and the filter itself, only once a job is printed. Looked for here, a
    // missing one gives a clear message instead of a job that never arrives.
    for (const char* needed : {kCupsd, kSocketBackend, kPdfFilter}) {
        if (::access(needed, X_OK) != 0) {
            error = std::string(needed) + " is missing: install cups (scripts/deps.sh does)";
            return false;
        }
    }
    for (const char* tool : {"lpadmin", "lpstat"}) {
        if (FindProgram(tool).empty()) {
            error = std::string(tool) + " is missing: install cups (scripts/deps.sh does)";
            return false;
        }
    }
    std::string pattern = (fs::temp_directory_path() / "kolvaro-cups-XXXXXX").string();
    // mkdtemp replaces the X's in place, so afterwards the pattern holds the name of the folder it
    // made.
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a temporary folder: " + std::string(std::strerror(errno));
        return false;
    }
    m_dir = pattern;
    // Under root the filters run as the account lp and must reach the spool and the queue's
    // driver inside; cupsd sets the modes of its own folders itself.
    ::chmod(m_dir.c_str(), 0755);
    std::error_code failed;
    for (const char* sub : {"conf/ppd", "conf/ssl", "spool/tmp", "cache", "state", "log", "out"}) {
        // create_directories also returns false for a folder that is already there; only the error
        // code tells that it failed.
        if (!fs::create_directories(m_dir / sub, failed) && failed) {
            error = "cannot make " + (m_dir / sub).string() + ": " + failed.message();
            return false;
        }
    }
    m_queue = "kolvaro_test_" + std::to_string(::getpid()) + "_" + std::to_string(++g_servers);
    // The order matters: the queue's address contains the port OpenPrinter got, and lpadmin needs
    // a scheduler that answers. After a failure the folder and whatever was opened stay until
    // Stop, which the next Start or the destructor calls.
    if (!OpenPrinter(error) || !StartScheduler(error) || !AddQueue(error)) return false;
    // The variable is changed only after a complete start, and the earlier value is kept so that
    // Stop can put it back.
    if (const char* previous = std::getenv("CUPS_SERVER")) m_previousServer = previous;
    ::setenv("CUPS_SERVER", Server().c_str(), 1);
    m_environmentSet = true;
    return true;
}

bool CupsServer::OpenPrinter(std::string& error) {
    m_printerSocket = BindLoopback(m_printerPort);
    if (m_printerSocket < 0 || ::listen(m_printerSocket, 8) != 0) {
        error =
            "cannot listen on 127.0.0.1 for the queue's jobs: " + std::string(std::strerror(errno));
        return false;
    }
    if (::pipe2(m_stopPipe, O_CLOEXEC) != 0) {
        error = "no pipe: " + std::string(std::strerror(errno));
        return false;
    }
    // Started after the socket listens and the stop pipe exists, since the thread uses both from
    // its first poll on. A connection that comes before the thread runs waits in the socket's
    // queue.
    m_receiver = std::thread([this] { Receive(); });
    return true;
}

// One connection of the backend is one job: its bytes go to "<n>.part", renamed "<n>.pdf" once
// the backend has closed its end.
void CupsServer::Receive() {
    // Goes up by one per accepted connection: the second job becomes "0002.part", then "0002.pdf".
    // A job that breaks off uses up its number without giving a PDF.
    int received = 0;
    // Waits without limit until the descriptor has something or a stop is asked for, and returns
    // true for a stop or a failed poll. The stop byte is never read out of the pipe, so once it is
    // written every later call returns true as well, in whichever loop it is made.
    auto stopped = [this](int fd) {
        for (;;) {
            pollfd waiting[2] = {{fd, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
            int ready = ::poll(waiting, 2, -1);
            if (ready < 0 && errno == EINTR) continue;
            return ready < 0 || waiting[1].revents != 0;
        }
    };
    while (!stopped(m_printerSocket)) {
        int connection = ::accept4(m_printerSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        char name[16];
        std::snprintf(name, sizeof name, "%04d", ++received);
        // WaitForPdfs looks only for ".pdf", so it does not pick up a file that is still being
        // written.
        const fs::path part = OutputDir() / (std::string(name) + ".part");
        int out = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool whole = false;
        bool stop = false;
        char buffer[65536];
        while (out >= 0) {
            if (stopped(connection)) {
                stop = true;
                break;
            }
            ssize_t got = ::read(connection, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                // A read of 0 is the backend's orderly close and makes the job whole. An error
                // leaves it false, and the file keeps its ".part" name.
                whole = got == 0;
                break;
            }
            // A write may take fewer bytes than it was given; the rest goes out on the next turn.
            for (ssize_t done = 0; done < got;) {
                ssize_t wrote = ::write(out, buffer + done, static_cast<size_t>(got - done));
                if (wrote < 0 && errno == EINTR) continue;
                if (wrote < 0) break;
                done += wrote;
            }
        }
        ::close(connection);
        if (out >= 0) ::close(out);
        // Asked to stop in the middle of a job: the part file stays as it is and goes with the
        // folder.
        if (stop) return;
        if (whole) {
            std::error_code ignored;
            // Within one folder a rename shows the finished file under its new name in one step.
            fs::rename(part, OutputDir() / (std::string(name) + ".pdf"), ignored);
        }
    }
}

// Writes the folder settings once, then tries up to five ports, each with a new cupsd.conf and a
// new process. It returns true only when lpstat has had an answer, so AddQueue can follow at once.
bool CupsServer::StartScheduler(std::string& error) {
    const fs::path conf = m_dir / "conf";
    const fs::path log = m_dir / "log";
    std::string files =
        "ServerRoot " + conf.string() + "\n" + "RequestRoot " + (m_dir / "spool").string() + "\n" +
        "TempDir " + (m_dir / "spool/tmp").string() + "\n" + "CacheDir " +
        (m_dir / "cache").string() + "\n" + "StateDir " + (m_dir / "state").string() + "\n" +
        "Printcap " + (m_dir / "state/printcap").string() + "\n" + "AccessLog " +
        (log / "access_log").string() + "\n" + "ErrorLog " + (log / "error_log").string() + "\n" +
        "PageLog " + (log / "page_log").string() + "\n" +
        "SystemGroup root\n"
        "FatalErrors config log\n";
    if (!WriteFile(conf / "cups-files.conf", files)) {
        error = "cannot write " + (conf / "cups-files.conf").string();
        return false;
    }
    std::string lastLog;
    for (int attempt = 0; attempt < 5; ++attempt) {
        int scratch = BindLoopback(m_port);
        if (scratch < 0) {
            error = "no free TCP port on 127.0.0.1";
            return false;
        }
        ::close(scratch);  // for cupsd to take; if another program takes it first, try again
        // No authentication anywhere: the server listens on 127.0.0.1 alone, and the tests add
        // their queue over IPP as any account.
        std::string settings = "Listen " + Server() +
                               "\n"
                               "LogLevel debug\n"
                               "Browsing No\n"
                               "BrowseLocalProtocols none\n"
                               "DefaultShared No\n"
                               "WebInterface No\n"
                               "<Location />\n"
                               "  Order allow,deny\n"
                               "  Allow all\n"
                               "</Location>\n"
                               "<Policy default>\n"
                               "  <Limit All>\n"
                               "    Order deny,allow\n"
                               "  </Limit>\n"
                               "</Policy>\n";
        if (!WriteFile(conf / "cupsd.conf", settings)) {
            error = "cannot write " + (conf / "cupsd.conf").string();
            return false;
        }
        std::error_code ignored;
        // A line left by the attempt before, such as the one about a listen socket that could not
        // be opened, would otherwise be taken for the new server's.
        fs::remove(log / "error_log", ignored);
        const std::string errorLog = (log / "error_log").string();
        const std::string output = (log / "cupsd.out").string();
        // With -f cupsd stays in the foreground, so the forked process is the server itself and
        // m_pid can be waited for and signalled.
        std::vector<std::string> command = {kCupsd, "-f",
                                            "-c",   (conf / "cupsd.conf").string(),
                                            "-s",   (conf / "cups-files.conf").string()};
        std::vector<char*> argv = Pointers(command);
        std::vector<std::string> environment = ToolEnvironment();
        std::vector<char*> envp = Pointers(environment);
        // Read before the fork for the child to compare with. If the parent has died before prctl
        // took effect, no death signal will come; the child then sees another parent and leaves.
        pid_t parent = ::getpid();
        std::fflush(nullptr);
        pid_t child = ::fork();
        if (child < 0) {
            error = "cannot start cupsd: " + std::string(std::strerror(errno));
            return false;
        }
        if (child == 0) {
            // The server goes with the test program, however that ends.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent) ::_exit(1);
            int none = ::open("/dev/null", O_RDONLY);
            int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(none, STDIN_FILENO);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        m_pid = child;
        // Listening, or the port was taken in the meantime (cupsd then goes on without it).
        const std::string listening = "Listening to " + Server();
        bool taken = false;
        bool listens = false;
        auto deadline = Clock::now() + kStartTimeout;
        while (!listens && !taken && Clock::now() < deadline) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                // waitpid has just collected the process, so its number may be given to another
                // one. Cleared here, it is not signalled by StopScheduler, and Logs does not
                // question a server that has gone.
                m_pid = -1;
                error = "cupsd ended at its start (" +
                        (WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                           : "signal " + std::to_string(WTERMSIG(status))) +
                        ")\n" + Logs();
                return false;
            }
            std::string text = ReadFile(errorLog);
            listens = text.find(listening) != std::string::npos;
            taken = text.find("Unable to open listen socket") != std::string::npos;
            if (!listens && !taken) std::this_thread::sleep_for(kPoll);
        }
        if (listens) break;
        // Taken while the server still runs, so that Logs can ask it for its jobs too, and kept
        // because the next attempt removes the log.
        lastLog = Logs();
        StopScheduler();
        // Only a port taken by another program is worth another try; a server that stayed silent
        // for the whole time ends the start.
        if (!taken) {
            error = "cupsd did not listen on " + Server() + " within " +
                    std::to_string(kStartTimeout.count()) + " s\n" + lastLog;
            return false;
        }
    }
    // A successful attempt leaves the loop with the server's process id. After five taken ports
    // StopScheduler has set it to -1.
    if (m_pid < 0) {
        error = "cupsd found no free port in five tries\n" + lastLog;
        return false;
    }
    // It listens; wait until it answers.
    auto deadline = Clock::now() + kStartTimeout;
    std::vector<std::string> ask = {"lpstat", "-h", Server(), "-r"};
    for (;;) {
        // Asked at least once, with the deadline looked at only after an answer fails. A last try
        // begun just before 10 s may run its own 5 s, so the wait can reach about 15 s.
        Ran ran = Run(ask, true, std::chrono::seconds(5));
        if (ran.status == 0 && ran.output.find("scheduler is running") != std::string::npos)
            return true;
        if (Clock::now() >= deadline) {
            error = "cupsd does not answer on " + Server() + "\n" + Describe(ask, ran) + Logs();
            return false;
        }
        std::this_thread::sleep_for(kPoll);
    }
}

// Adds the queue, makes it the default and then asks for its state, so that a start succeeds only
// with a queue that takes jobs. Each failure carries the command, its output and the server's
// logs.
bool CupsServer::AddQueue(std::string& error) {
    const fs::path driver = m_dir / "pdf-printer.ppd";
    if (!WriteFile(driver, kPrinterDescription)) {
        error = "cannot write " + driver.string();
        return false;
    }
    // A failed job is given up rather than stopping the queue for the jobs after it.
    std::vector<std::string> add = {
        "lpadmin", "-h",
        Server(),  "-p",
        m_queue,   "-E",
        "-v",      "socket://127.0.0.1:" + std::to_string(m_printerPort),
        "-P",      driver.string(),
        "-o",      "printer-error-policy=abort-job"};
    // The -E stands after -p, where lpadmin reads it as enabling the queue and accepting jobs; in
    // front of it, it would ask for encryption.
    Ran added = Run(add, true);
    if (added.status != 0) {
        error = "cannot add the queue\n" + Describe(add, added) + Logs();
        return false;
    }
    // The server's default too, for code that prints to the default printer.
    std::vector<std::string> choose = {"lpadmin", "-h", Server(), "-d", m_queue};
    Ran chosen = Run(choose, true);
    if (chosen.status != 0) {
        error = "cannot make the queue the default\n" + Describe(choose, chosen) + Logs();
        return false;
    }
    std::vector<std::string> ask = {"lpstat", "-h", Server(), "-p", m_queue};
    Ran state = Run(ask, true);
    // lpstat lists a stopped queue as "disabled", which does not contain the word looked for.
    if (state.status != 0 || state.output.find("enabled") == std::string::npos) {
        error = "the queue is not ready\n" + Describe(ask, state) + Logs();
        return false;
    }
    return true;
}

void CupsServer::StopScheduler() {
    // Also keeps -1 away from kill, which would take it as every process this account may signal.
    if (m_pid <= 0) return;
    // cupsd may take a signal just before it waits for up to a second; it is told again until
    // it has gone.
    auto deadline = Clock::now() + std::chrono::seconds(5);
    // Set to the present so that the first pass sends SIGTERM at once. It is then repeated every
    // 50 ms, while the loop looks every 2 ms whether the server has ended, and after 5 s SIGKILL
    // follows.
    auto again = Clock::now();
    int status = 0;
    while (::waitpid(m_pid, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            break;
        }
        if (Clock::now() >= again) {
            ::kill(m_pid, SIGTERM);
            again = Clock::now() + std::chrono::milliseconds(50);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_pid = -1;
}

// Stops the writers before taking away what they use: first cupsd, then the receiver, then the
// descriptors and last the folder. Each step looks at its own state first, so a second call, or
// one after a start that failed early, does no harm.
void CupsServer::Stop() {
    StopScheduler();
    if (m_receiver.joinable()) {
        char stop = 1;
        while (::write(m_stopPipe[1], &stop, 1) < 0 && errno == EINTR) {
        }
        // The descriptors may be closed only after this. The thread polls them, and a closed
        // number could already belong to another file.
        m_receiver.join();
    }
    for (int* fd : {&m_printerSocket, &m_stopPipe[0], &m_stopPipe[1]}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    if (m_environmentSet) {
        if (m_previousServer)
            ::setenv("CUPS_SERVER", m_previousServer->c_str(), 1);
        else
            ::unsetenv("CUPS_SERVER");
        m_environmentSet = false;
    }
    if (!m_dir.empty()) {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
        m_dir.clear();
    }
}

// Returns as soon as enough files are there, and at the deadline whatever there is, which may be
// fewer than asked for; the caller has to check the size.
std::vector<fs::path> CupsServer::WaitForPdfs(size_t count, std::chrono::seconds timeout) const {
    auto deadline = Clock::now() + timeout;
    std::vector<fs::path> pdfs;
    for (;;) {
        pdfs.clear();
        std::error_code failed;
        for (const auto& entry : fs::directory_iterator(OutputDir(), failed)) {
            if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path());
        }
        // The names are numbers padded to four digits, so name order is the order in which the
        // jobs came in, with "0002.pdf" before "0010.pdf".
        std::sort(pdfs.begin(), pdfs.end());
        if (pdfs.size() >= count || Clock::now() >= deadline) return pdfs;
        std::this_thread::sleep_for(kPoll);
    }
}

void CupsServer::ForgetPdfs() const {
    std::error_code failed;
    // A count of 0 is met by the first scan, so this lists what is there without waiting. The
    // receiver's numbering goes on: after "0003.pdf" is removed the next job is still number 4.
    for (const fs::path& pdf : WaitForPdfs(0, std::chrono::seconds(0))) fs::remove(pdf, failed);
}

std::string CupsServer::Logs() const {
    // After Stop the folder is gone, so logs are wanted before it.
    if (m_dir.empty()) return {};
    std::string text;
    const fs::path log = m_dir / "log";
    auto add = [&](const std::string& title, const std::string& content) {
        // A log that does not exist reads as empty and gets no heading.
        if (content.empty()) return;
        text += "--- " + title + "\n" + content;
        if (text.back() != '\n') text += '\n';
    };
    add("cupsd output", LastLines(ReadFile(log / "cupsd.out"), 40));
    add("cupsd error_log, last lines", LastLines(ReadFile(log / "error_log"), 150));
    // The jobs come from the server itself, so they are asked for only while there is a process
    // and a queue name.
    if (m_pid > 0 && !m_queue.empty())
        add("jobs", Run({"lpstat", "-h", Server(), "-l", "-W", "all", "-o", m_queue}, true,
                        std::chrono::seconds(5))
                        .output);
    return text;
}

std::string CupsServer::PdfText(const fs::path& pdf) {
    // The final "-" sends the text to standard output, which Run collects. Error output is left
    // out so that warnings do not mix with the text.
    Ran ran = Run({"pdftotext", "-layout", "-enc", "UTF-8", pdf.string(), "-"}, false);
    // A failed run gives the same empty string as a PDF without text.
    return ran.status == 0 ? ran.output : std::string();
}

std::optional<CupsServer::PageSize> CupsServer::PdfPageSize(const fs::path& pdf) {
    Ran ran = Run({"pdfinfo", pdf.string()}, false);
    if (ran.status != 0) return std::nullopt;
    std::stringstream in(ran.output);
    for (std::string line; std::getline(in, line);) {
        PageSize size;
        // The blank in the format matches a run of spaces of any length: "Page size:      595 x
        // 842 pts (A4)" gives width 595 and height 842, in points. Other lines fill fewer than two
        // values and are passed over.
        if (std::sscanf(line.c_str(), "Page size: %lf x %lf", &size.width, &size.height) == 2)
            return size;
    }
    return std::nullopt;
}

}  // namespace testing_support
