// Lets the desktop host's session trace see every message of every
// connection: the TCP client reports each message it sends and each one it
// decodes, with the connection's saved address. One observer; an empty one
// removes it. Called on whichever thread sends or receives, so an observer
// must take its own lock; it must not send on the connection it is told about.
#pragma once

#include <functional>
#include <string>

#include "net/MsgEnvelope.h"

class TcpClient;

namespace net {

enum class TrafficDirection { Sent, Received };

// `connection` is "host:port" as the client saved it.
using TrafficObserver = std::function<void(TrafficDirection direction, const std::string& connection, long type)>;

void setTrafficObserver(TrafficObserver observer);

// The TCP client's two calls.
void noteSent(const TcpClient& client, const MsgHeader* msg);
void noteReceived(const TcpClient& client, const MsgHeader* msg);

}  // namespace net
