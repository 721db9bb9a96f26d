/*
 * Hands the type of a sent or received message, with its peer's address, to one process-wide
 * observer. Installing and reporting share a lock, held just long enough to swap or copy a shared
 * pointer.
 */
#include "net/Traffic.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "net/TcpClient.h"

namespace net {
namespace {

std::mutex observerLock;  // guards installed
std::shared_ptr<const TrafficObserver> installed;
// Lets every message skip the lock while nobody listens, which is always
// outside a traced session.
std::atomic<bool> anyObserver{false};

std::string peerOf(const TcpClient& client, int socket) {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    char dotted[INET_ADDRSTRLEN] = {0};
    // ntohs undoes network byte order: port bytes 0x1F 0x90 read as 8080.
    if (socket >= 0 && getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &size) == 0 &&
        peer.sin_family == AF_INET && inet_ntop(AF_INET, &peer.sin_addr, dotted, sizeof dotted) != nullptr)
        return std::string(dotted) + ":" + std::to_string(ntohs(peer.sin_port));
    if (!client.savedHost.empty()) return client.savedHost + ":" + std::to_string(client.savedPort);
    return "-";
}

void note(TrafficDirection direction, const TcpClient& client, int socket, const MsgHeader* msg) {
    if (!anyObserver.load(std::memory_order_acquire)) return;
    std::shared_ptr<const TrafficObserver> observer;
    {
        std::lock_guard<std::mutex> hold(observerLock);
        // The copy keeps the observer alive through the call, so a replaced or removed one may
        // still be running after setTrafficObserver returns.
        observer = installed;
    }
    // Called outside the lock: the observer takes locks of its own.
    if (!observer || msg == nullptr) return;
    (*observer)(direction, peerOf(client, socket), msg->msgType);
}

}  // namespace

void setTrafficObserver(TrafficObserver observer) {
    auto next = observer ? std::make_shared<const TrafficObserver>(std::move(observer)) : nullptr;
    std::lock_guard<std::mutex> hold(observerLock);
    // A reporter that sees the new flag early waits on the lock, then reads the new pointer.
    anyObserver.store(next != nullptr, std::memory_order_release);
    installed = std::move(next);
}

bool noteSent(const TcpClient& client, int socket, const MsgHeader* msg, bool written) {
    // While a client queues its sends, written is true once the bytes are queued, before the
    // socket takes them.
    if (written) note(TrafficDirection::Sent, client, socket, msg);
    return written;
}

void noteReceived(const TcpClient& client, int socket, const MsgHeader* msg) {
    note(TrafficDirection::Received, client, socket, msg);
}

}  // namespace net
