// A protocol-level load: N players registered (or logged in) on a running
// server and seated at M normal-room tables, each firing ten shots a second
// and reporting a catch claim after each of its shots that the server
// relayed. Used by the fishload program and the relay benchmark. Players
// run on a few event-loop threads of their own; every wait is bounded.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace server::load {

struct LoadOptions {
    std::string host = "127.0.0.1";
    int gamePort = 1235;
    int registrationPort = 1234;
    int players = 10;
    int tables = 3;
    double seconds = 5.0;
    double shotsPerSecond = 10.0;
    int threads = 2;
    std::string namePrefix = "load";  // names are the prefix and a number: 6-12 letters and digits
    std::string clientKey;
    // A baseline run: players connect straight to this port (an echo
    // server), skip signing in and seating, and time each 212 to its echo.
    int echoPort = 0;
    // Called once every player has signed in, just before the tables are joined.
    std::function<void()> beforeSeating;
};

struct LoadResult {
    bool ok = false;
    std::string error;
    int seated = 0;
    uint64_t shots = 0;     // 212 sent
    uint64_t relays = 0;    // 228 received, by every seat
    uint64_t catches = 0;   // 235 naming the receiver
    uint64_t messages = 0;  // every message received
    double p50Ms = 0, p99Ms = 0;  // a 212 to its own 228
};

LoadResult runLoad(const LoadOptions& options);

// Percentile (0-100) of the samples; 0 for none.
double percentile(std::vector<double> samples, double p);

}  // namespace server::load
