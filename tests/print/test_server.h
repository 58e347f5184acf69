// The CUPS server of the print tests, one for the whole test program: Qt's CUPS plugin asks
// libcups for the server once, so the server starts (and sets CUPS_SERVER) before anything touches
// QPrinter or QPrinterInfo, and every suite prints to it. It stops when the tests end.
#pragma once

#include <string>

#include "tests/support/cups_server.h"

namespace testing_support {

// The server, started at the first call; null when it did not start (`error` says why).
CupsServer* SharedCupsServer(std::string& error);

}  // namespace testing_support
