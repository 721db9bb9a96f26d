// Lets the desktop host's session trace see every message of every
// connection: the TCP client reports each message it sends and each one it
// decodes, with the address of the peer. One observer; an empty one
// removes it. Called on whichever thread sends or receives, so an observer
// must take its own lock; it must not send on the connection it is told about.
#pragma once

#include <functional>
#include <string>

#include "net/MsgEnvelope.h"

class TcpClient;

namespace net {

enum class TrafficDirection { Sent, Received };

// `connection` is the peer's "address:port" (the client's saved address
// when the socket no longer tells, else "-").
using TrafficObserver = std::function<void(TrafficDirection direction, const std::string& connection, long type)>;

void setTrafficObserver(TrafficObserver observer);

// The TCP client's two calls, with its socket. noteSent comes after a
// complete write and passes its result through, so that the client reports
// only what left.
bool noteSent(const TcpClient& client, int socket, const MsgHeader* msg, bool written);
void noteReceived(const TcpClient& client, int socket, const MsgHeader* msg);

}  // namespace net
