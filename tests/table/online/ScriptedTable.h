// The table scene on a connection to a table server of the test's own
// making: a scripted one (tests/support/ScriptedServer.h) that answers the
// table's opening gift ask with the test's messages, or whatever listens on
// a port the test gives. Our player and one other sit at seats 0 and 1.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/messages/MpMessage.h"
#include "shell/RoomStruct.h"
#include "table/GameScene.h"
#include "tests/support/ScriptedServer.h"
#include "tests/table/TableFixture.h"

class TcpClient;

namespace tabletest {

// The message as it travels.
testsupport::Bytes wire(const MpMessage& message);
ClientPlayerInfoEX_s player(const std::string& name, int seat, std::uint32_t money);

class ScriptedTable : public TableTest {
protected:
    void TearDown() override;
    void closeTable();
    // Opens the table on a fresh scripted server; its answer to the table's
    // opening gift ask is `script`.
    table::GameScene* open(int gameId, std::vector<testsupport::Bytes> script);
    // Opens the table on whatever listens at the port. `tune` sees the
    // connection once it is connected, before the table sends anything.
    table::GameScene* openAt(int port, int gameId, const std::function<void(TcpClient&)>& tune = {});
    // Steps until the script was answered and a little after.
    void settle();
    // Up to 10 ms for a message to arrive.
    void waitForMessage();
    bool sent(long type) const;

    std::unique_ptr<testsupport::ScriptedServer> server;
    shell::ClientRef connection;
    std::thread reader;
};

}  // namespace tabletest
