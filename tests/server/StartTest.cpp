// Starting the server: a port it cannot bind stops the start with a clear
// reason, rather than leaving a server that looks healthy and serves no table.
#include <gtest/gtest.h>

#include <asio.hpp>
#include <cstdlib>

#include "server/ServerApp.h"
#include "tests/server/ServerFixture.h"
#include "tests/support/TempDir.h"

namespace servertest {
namespace {

TEST(ServerStart, ATakenTablePortStopsTheStartWithItsReason) {
    // Someone else holds a port: an acceptor of the test's own.
    asio::io_context io;
    asio::ip::tcp::acceptor holder(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    const int taken = holder.local_endpoint().port();

    testsupport::TempDir dir;
    server::ServerOptions options;
    options.dataDir = dir.path() + "/data";
    options.gamePort = options.registrationPort = 0;
    options.tablePort = taken;
    options.clientKey = kClientKey;
    options.passwordIterations = 1000;
    const char* assets = std::getenv("PROJECT_ASSETS_DIR");
    options.assetsDir = assets && *assets ? assets : PROJECT_ASSETS_FALLBACK;
    server::ServerApp app(options);
    std::string error;
    EXPECT_FALSE(app.start(error));
    EXPECT_NE(error.find("table port " + std::to_string(taken)), std::string::npos) << error;
}

}  // namespace
}  // namespace servertest
