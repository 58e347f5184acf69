/*
 * Starts one CUPS server at the first request and gives every later caller that same server.
 */
#include "tests/print/test_server.h"

#include <gtest/gtest.h>

#include <memory>

namespace testing_support {
namespace {

std::unique_ptr<CupsServer> g_server;
bool g_tried = false;
std::string g_error;

// Stops the shared server when the tests end.
class StopServer : public ::testing::Environment {
  public:
    void TearDown() override { g_server.reset(); }
};
const ::testing::Environment* const kStopServer =
    ::testing::AddGlobalTestEnvironment(new StopServer);

}  // namespace

CupsServer* SharedCupsServer(std::string& error) {
    // The flag is set before the start, so a failed start is not tried again: later calls get null
    // and the saved error.
    if (!g_tried) {
        g_tried = true;
        g_server = std::make_unique<CupsServer>();
        if (!g_server->Start(g_error)) g_server.reset();
    }
    error = g_error;
    return g_server.get();
}

}  // namespace testing_support
