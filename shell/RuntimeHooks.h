// The few seams through which background threads reach the rest of the game
// without touching a node: the game server's address (from the configuration,
// set at launch), the engine thread's queue (set at launch), and the balance
// refresh of the main menu (set by the lobby). Used by the ping thread, the
// request workers and launch.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "net/TcpClient.h"

namespace shell {

struct ServerEndpoints {
    // The login proof's key shared with the server (32 lowercase hex digits).
    std::string clientKey;
    std::string host;
    int gamePort = 0;      // every lobby request and the ping
    int registerPort = 0;  // the registration alone
    std::chrono::milliseconds connectTimeout{10000};
    // A table connection that hears nothing from its server for this long is
    // lost, like one the server closed.
    std::chrono::milliseconds tableSilence{TcpClient::kTableSilenceLimit};
};

void setServerEndpoints(const ServerEndpoints& endpoints);
ServerEndpoints serverEndpoints();

// Runs a callable on the engine thread at its next step.
using EnginePost = std::function<void(std::function<void()>)>;
void setEnginePost(EnginePost post);

// The lobby's refresh of the main menu's player display; it runs on the engine
// thread and finds out there whether the main menu is the running scene.
void setBalanceRefreshHook(std::function<void()> hook);
// From any thread: the balance changed, so the refresh is posted to the engine
// thread. Nothing happens while either seam is unset.
void notifyBalanceChanged();

}  // namespace shell
