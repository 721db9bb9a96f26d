#include "net/Traffic.h"

#include <memory>
#include <mutex>
#include <utility>

#include "net/TcpClient.h"

namespace net {
namespace {

std::mutex observerLock;  // guards installed
std::shared_ptr<const TrafficObserver> installed;

void note(TrafficDirection direction, const TcpClient& client, const MsgHeader* msg) {
    std::shared_ptr<const TrafficObserver> observer;
    {
        std::lock_guard<std::mutex> hold(observerLock);
        observer = installed;
    }
    // Called outside the lock: the observer takes locks of its own.
    if (!observer || msg == nullptr) return;
    (*observer)(direction, client.savedHost + ":" + std::to_string(client.savedPort), msg->msgType);
}

}  // namespace

void setTrafficObserver(TrafficObserver observer) {
    auto next = observer ? std::make_shared<const TrafficObserver>(std::move(observer)) : nullptr;
    std::lock_guard<std::mutex> hold(observerLock);
    installed = std::move(next);
}

void noteSent(const TcpClient& client, const MsgHeader* msg) {
    note(TrafficDirection::Sent, client, msg);
}

void noteReceived(const TcpClient& client, const MsgHeader* msg) {
    note(TrafficDirection::Received, client, msg);
}

}  // namespace net
