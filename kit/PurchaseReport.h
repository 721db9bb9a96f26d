// The in-app purchase report that a scene sends to the game server once a
// purchase has completed. The kit knows nothing of the wire: the shell
// installs the sender, which starts a worker of its own (one that opens its
// connection, sends the request and closes it) and returns at once, so the
// engine thread never waits on the network.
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

    // Hands the report to the sender on the calling thread; the sender must
    // not block. Without a sender nothing is sent, as when the connection fails.
    static void send(PurchaseInfo info);
};

}  // namespace kit
