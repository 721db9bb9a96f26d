// A protocol-level load on a running server: N guests, each logged in over
// the game port, handed a table port by the table list and seated by a join
// at one of M normal-room tables, then firing ten shots a second and
// reporting one catch claim for each of its own shots the table relays.
// The fishload program and the load benchmark run it. The players share a
// few event-loop threads (never a thread each) and every wait is bounded.
// Builds on net/ and rules/ alone, so that it measures a server from the
// outside.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/load/LoadField.h"

namespace server::load {

struct LoadOptions {
    std::string host = "127.0.0.1";
    int gamePort = 1235;
    int tablePort = 0;  // 0: the port the table list names
    int players = 10;
    int tables = 3;
    double seconds = 5.0;
    double shotsPerSecond = 10.0;
    int threads = 2;
    // Guests are told apart by their device id: this prefix and the player's number.
    std::string devicePrefix = "load";
    std::string clientKey;
    // Seating has this long to finish before the shooting starts without the laggards.
    double seatingSeconds = 30.0;
    // A baseline run: players connect straight to this port (an echo
    // server), skip the login and the join, and time each 212 to its echo.
    int echoPort = 0;
    // Called on the calling thread just before the first shot and just after
    // the last reply has been read: the span the figures cover.
    std::function<void()> onFiringStarts, onFiringEnded;
    // With a field, players aim at fish where every client shows them and
    // claim the fish they aimed at, as an honest client whose net caught
    // it; without, they shoot anywhere and claim a fish seen lately (the
    // server's catch check refuses most of those).
    std::shared_ptr<const LoadField> field;
};

struct LoadResult {
    bool ok = false;
    std::string error;
    int seated = 0;
    // Counted from the first shot on.
    uint64_t shots = 0;     // 212 sent
    uint64_t relays = 0;    // 228 received, by every seat
    uint64_t answered = 0;  // own shots whose 228 came back
    uint64_t claims = 0;    // 233 sent
    uint64_t catches = 0;   // 235 naming the receiver
    uint64_t received = 0;  // every message received
    double p50Ms = 0, p99Ms = 0;  // a 212 to its own 228
    // Messages through the server in the span: what the players sent and received.
    uint64_t messages() const { return shots + claims + received; }
};

LoadResult runLoad(const LoadOptions& options);

// Percentile (0-100) of the samples, nearest rank; 0 for none.
double percentile(std::vector<double> samples, double p);

}  // namespace server::load
