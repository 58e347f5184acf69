// Qt prints through a CUPS server of the test program's own: QPrinterInfo finds its queue and
// nothing of the system's, and a page painted on QPrinter comes out of the queue as a PDF file
// with its text and its page size, as a receipt on its roll.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFont>
#include <QFontInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/print/test_server.h"
#include "tests/support/cups_server.h"

namespace {

using testing_support::CupsServer;

constexpr double kPointsPerMm = 72.0 / 25.4;
// CUPS cuts a custom page size down to whole points (80 mm, 226.77 pt, comes out as 226 pt).
constexpr double kPageSizeTolerance = 1.0;
constexpr auto kPrintTimeout = std::chrono::seconds(10);

// The lines of a text with the spaces at either end cut off, and the empty ones left out.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        size_t first = line.find_first_not_of(" \t\f\r");
        if (first == std::string::npos) continue;
        size_t last = line.find_last_not_of(" \t\f\r");
        lines.push_back(line.substr(first, last - first + 1));
    }
    return lines;
}

// The test program's server (tests/print/test_server.h).
class PrintingTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { s_server = testing_support::SharedCupsServer(s_error); }

    void SetUp() override {
        ASSERT_NE(s_server, nullptr) << "the CUPS server did not start: " << s_error;
        s_server->ForgetPdfs();
    }

    static QString Queue() { return QString::fromStdString(s_server->Queue()); }

    static CupsServer* s_server;
    static std::string s_error;
};

CupsServer* PrintingTest::s_server = nullptr;
std::string PrintingTest::s_error;

TEST_F(PrintingTest, QtSeesOnlyTheTestQueue) {
    EXPECT_EQ(std::getenv("CUPS_SERVER"), s_server->Server());
    QPrinterInfo info = QPrinterInfo::printerInfo(Queue());
    ASSERT_FALSE(info.isNull()) << "Qt does not see " << s_server->Queue() << "\n"
                                << s_server->Logs();
    EXPECT_EQ(info.printerName(), Queue());
    // The system's own server and its queues stay out of it.
    EXPECT_EQ(QPrinterInfo::availablePrinterNames(), QStringList{Queue()});
    EXPECT_EQ(QPrinterInfo::defaultPrinterName(), Queue());
    // A receipt roll's page size is a custom one.
    EXPECT_TRUE(info.supportsCustomPageSizes());
}

struct Roll {
    const char* name;
    double widthMm;
    double heightMm;
};

void PrintTo(const Roll& roll, std::ostream* out) {
    *out << roll.name << " (" << roll.widthMm << " x " << roll.heightMm << " mm)";
}

class RollPrintingTest : public PrintingTest, public ::testing::WithParamInterface<Roll> {
  protected:
    // A QPrinter on the test's queue with a page of the roll's size and no margins.
    static std::unique_ptr<QPrinter> RollPrinter(const Roll& roll, const QString& document) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setPrinterName(Queue());
        printer->setDocName(document);
        printer->setFullPage(true);
        printer->setPageSize(QPageSize(QSizeF(roll.widthMm, roll.heightMm), QPageSize::Millimeter,
                                       roll.name, QPageSize::ExactMatch));
        printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        return printer;
    }

    // Paints the lines one under another in DejaVu Sans Mono; false when painting fails.
    static bool PrintLines(QPrinter& printer, const QStringList& lines) {
        QPainter painter;
        if (!painter.begin(&printer)) return false;
        QFont font("DejaVu Sans Mono");
        font.setPointSizeF(9);
        painter.setFont(font);
        int step = painter.fontMetrics().lineSpacing();
        int y = step;
        for (const QString& line : lines) {
            painter.drawText(step / 2, y, line);
            y += step;
        }
        return painter.end();
    }
};

// A receipt comes out of the queue with its Russian text and on a page of its roll's size.
TEST_P(RollPrintingTest, ReceiptComesOutWithItsTextAndPageSize) {
    const Roll roll = GetParam();
    ASSERT_EQ(QFontInfo(QFont("DejaVu Sans Mono")).family(), "DejaVu Sans Mono")
        << "install fonts-dejavu-core";

    std::unique_ptr<QPrinter> printer = RollPrinter(roll, "receipt-1");
    ASSERT_TRUE(printer->isValid());
    ASSERT_EQ(printer->outputFormat(), QPrinter::NativeFormat);
    ASSERT_TRUE(PrintLines(*printer, {"Чек № 1", "Хлеб 2 x 25.00", "ИТОГО 150.00"}));

    std::vector<std::filesystem::path> pdfs = s_server->WaitForPdfs(1, kPrintTimeout);
    ASSERT_EQ(pdfs.size(), 1u) << s_server->Logs();
    const std::string text = CupsServer::PdfText(pdfs[0]);
    EXPECT_EQ(Lines(text), (std::vector<std::string>{"Чек № 1", "Хлеб 2 x 25.00", "ИТОГО 150.00"}))
        << text;

    std::optional<CupsServer::PageSize> size = CupsServer::PdfPageSize(pdfs[0]);
    ASSERT_TRUE(size.has_value()) << pdfs[0];
    EXPECT_NEAR(size->width, roll.widthMm * kPointsPerMm, kPageSizeTolerance);
    EXPECT_NEAR(size->height, roll.heightMm * kPointsPerMm, kPageSizeTolerance);
}

// Jobs come back in the order they were printed, each in a file of its own.
TEST_P(RollPrintingTest, JobsComeBackInTheirOrder) {
    const Roll roll = GetParam();
    for (int receipt = 1; receipt <= 3; ++receipt) {
        std::unique_ptr<QPrinter> printer = RollPrinter(roll, QString("receipt-%1").arg(receipt));
        ASSERT_TRUE(PrintLines(*printer, {QString("Чек № %1").arg(receipt)}));
    }
    std::vector<std::filesystem::path> pdfs = s_server->WaitForPdfs(3, kPrintTimeout);
    ASSERT_EQ(pdfs.size(), 3u) << s_server->Logs();
    for (size_t i = 0; i < pdfs.size(); ++i) {
        EXPECT_EQ(Lines(CupsServer::PdfText(pdfs[i])),
                  std::vector<std::string>{"Чек № " + std::to_string(i + 1)})
            << pdfs[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Rolls, RollPrintingTest,
                         ::testing::Values(Roll{"Roll58", 58, 120}, Roll{"Roll80", 80, 200}),
                         [](const ::testing::TestParamInfo<Roll>& info) {
                             return std::string(info.param.name);
                         });

// A second server beside the first has a port, a queue and folders of its own, and leaves
// nothing behind: nothing listening, no folder, the environment as it was.
TEST(CupsServerTest, SecondServerIsSeparateAndLeavesNothingBehind) {
    // The environment of the program around this test, put back at its end.
    struct KeptEnvironment {
        std::optional<std::string> value;
        KeptEnvironment() {
            if (const char* set = std::getenv("CUPS_SERVER")) value = set;
        }
        ~KeptEnvironment() {
            value ? ::setenv("CUPS_SERVER", value->c_str(), 1) : ::unsetenv("CUPS_SERVER");
        }
    } kept;
    ::setenv("CUPS_SERVER", "127.0.0.1:9", 1);
    auto first = std::make_unique<CupsServer>();
    std::string error;
    ASSERT_TRUE(first->Start(error)) << error;
    std::filesystem::path dir;
    std::string server;
    {
        CupsServer second;
        ASSERT_TRUE(second.Start(error)) << error;
        EXPECT_NE(second.Server(), first->Server());
        EXPECT_NE(second.Queue(), first->Queue());
        EXPECT_NE(second.OutputDir(), first->OutputDir());
        EXPECT_EQ(std::getenv("CUPS_SERVER"), second.Server());
        dir = second.OutputDir().parent_path();
        server = second.Server();
    }
    EXPECT_FALSE(std::filesystem::exists(dir));
    EXPECT_EQ(std::getenv("CUPS_SERVER"), first->Server());
    // Nothing listens on the second server's port any more.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(std::stoi(server.substr(server.find(':') + 1))));
    EXPECT_NE(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    first.reset();
    EXPECT_STREQ(std::getenv("CUPS_SERVER"), "127.0.0.1:9");
}

}  // namespace
