// The in-app purchase report that a scene sends to the game server once a
// purchase has completed. The kit knows nothing of the wire: the shell
// installs the sender (which opens its own connection, sends the request and
// closes it) and the kit runs it on a worker thread of its own, so the engine
// thread never waits on the network.
#pragma once

#include <functional>
#include <string>

namespace kit {

struct PurchaseInfo {
    std::string os = "a";
    std::string productCode;
    std::string itemCode;
    std::string username;
    std::string deviceId;
};

class PurchaseReport {
public:
    using Sender = std::function<void(const PurchaseInfo& info)>;

    PurchaseReport() = delete;

    static void setSender(Sender sender);

    // Starts a detached worker holding its own copies of the sender and the
    // report; it touches no node and no kit state. Without a sender nothing
    // is sent, as when the connection fails.
    static void send(PurchaseInfo info);
};

}  // namespace kit
