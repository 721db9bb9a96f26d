// What the request handlers and the table role need from the transport:
// a way to send a message on a connection and to end it, by connection id.
// The event loop (NetServer) implements it over sockets; tests and the fuzz
// target implement it in memory. Ids are never reused within a process.
#pragma once

#include <cstdint>
#include <string>

#include "net/MsgEnvelope.h"

namespace server {

using ConnId = uint64_t;

// The port a connection came in on; handlers are rows keyed by (role, type)
// because type numbers repeat across the message families.
enum class Role : uint8_t { Game, Registration, Table };

class Outbox {
public:
    virtual ~Outbox() = default;
    // Encodes and queues the message; a connection that is gone ignores it.
    virtual void send(ConnId conn, const MsgHeader& msg) = 0;
    // Ends the connection once what is queued has gone out; `why` is printed.
    virtual void close(ConnId conn, const char* why) = 0;
    // Seconds of silence after which the connection is closed (0: never).
    virtual void setIdleLimit(ConnId conn, int seconds) = 0;
    // The peer's address; empty where the transport has none (tests).
    virtual std::string addressOf(ConnId conn) const { return {}; }
};

}  // namespace server
