// A CUPS scheduler of the test's own, so that a test prints through the real print path and reads
// back what came out. Start() runs Debian's cupsd in the foreground on a temporary folder of its
// own (configuration, spool, cache, state and logs), listening only on 127.0.0.1 at a free port,
// without the system's socket, browsing or sharing, and adds one queue: a PDF printer behind
// CUPS's socket backend (socket://127.0.0.1:<port>, as a network receipt printer is reached),
// whose port the CupsServer itself listens on. Each job goes through CUPS's filter pdftopdf (the
// page size the job asks for, copies, page ranges) and arrives as one connection, which becomes
// one PDF file in OutputDir(): 0001.pdf, 0002.pdf, ... in the order the jobs printed.
//
// Start() also points every libcups client of the process (Qt's print plugin, lp, lpstat) at the
// server through CUPS_SERVER; the destructor stops the server, puts the environment back and
// removes every file the server had. Qt asks libcups for the server once and keeps the answer:
// start the server before the process first uses QPrinter or QPrinterInfo.
//
// pdftopdf keeps the fonts of Qt's PDF and the map from their glyphs to letters, so pdftotext reads
// the text back. (A PostScript PDF printer such as cups-pdf would not do: on the way through
// PostScript that map is lost, and Russian text comes back as other letters.) CUPS cuts a custom
// page size down to whole points: a page of 80 mm (226.77 pt) arrives 226 pt wide. Root is not
// needed: under root cupsd runs the filters and the backend as the account lp, otherwise as the
// account that started it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class CupsServer {
  public:
    CupsServer() = default;
    ~CupsServer();
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    // Starts the server and adds the queue; false, with what went wrong (the server's log among
    // it), when either fails.
    bool Start(std::string& error);

    // The queue's name (unique to the process and the server): the printer name for QPrinter
    // and lp -d. It is the server's default printer too.
    const std::string& Queue() const { return m_queue; }
    // "127.0.0.1:<port>", as CUPS_SERVER and lp -h take it.
    std::string Server() const;
    // Where the queue's PDF files arrive.
    std::filesystem::path OutputDir() const;

    // The PDF files the queue has received in full, oldest job first, as soon as there are
    // `count` of them; fewer when `timeout` runs out first.
    std::vector<std::filesystem::path> WaitForPdfs(size_t count,
                                                   std::chrono::seconds timeout) const;
    // Removes the PDF files received so far: WaitForPdfs counts from none again (for tests that
    // share one server).
    void ForgetPdfs() const;
    // The server's log and the jobs' states, for a failure's message.
    std::string Logs() const;

    // The text of a PDF file, as `pdftotext -layout` lays it out; empty when pdftotext fails.
    static std::string PdfText(const std::filesystem::path& pdf);
    // The size of a PDF file's first page in points (1/72 inch), from pdfinfo.
    struct PageSize {
        double width = 0;
        double height = 0;
    };
    static std::optional<PageSize> PdfPageSize(const std::filesystem::path& pdf);

  private:
    bool OpenPrinter(std::string& error);
    bool StartScheduler(std::string& error);
    bool AddQueue(std::string& error);
    void Receive();
    void StopScheduler();
    void Stop();

    std::filesystem::path m_dir;
    std::string m_queue;
    int m_port = 0;
    pid_t m_pid = -1;
    // The printer's end: the socket the backend connects to, and a pipe that stops its thread.
    int m_printerSocket = -1;
    int m_printerPort = 0;
    int m_stopPipe[2] = {-1, -1};
    std::thread m_receiver;
    bool m_environmentSet = false;
    std::optional<std::string> m_previousServer;  // CUPS_SERVER before Start()
};

}  // namespace testing_support
