/*
 * Watches request connections until they become persistent, close or run out of time. A client
 * enters the list with a countdown, each sweep lowers it, and entries leave the list only in sweep
 * or makePersistent. Access to the list, and the closing of clients from here, happens under
 * lock_, while reasonOf and setIdleLimit do without it.
 */
#include "shell/ConnectionRegistry.h"

#include <algorithm>

#include "net/TcpClient.h"

namespace shell {

void ConnectionRegistry::add(ClientRef client) {
    if (!client) return;
    std::lock_guard<std::mutex> hold(lock_);
    // The limit is copied into the client here, so a later setIdleLimit affects only clients added
    // after it.
    client->idleCountdown = idleLimit_.load();
    entries_.push_back(std::move(client));
}

void ConnectionRegistry::close(const ClientRef& client, const char* reason) {
    if (!client) return;
    // Under the registry's lock, so that a reason and its close never
    // interleave with the supervisor's time-out of the same client. The
    // client's own reason lock is a leaf: it calls nothing back.
    std::lock_guard<std::mutex> hold(lock_);
    if (!client->connected.load()) {
        client->close();  // wakes a connect still in progress; no reason to give
        return;
    }
    if (reason != nullptr) client->setReasonKill(reason);
    client->close();
}

void ConnectionRegistry::makePersistent(const ClientRef& client) {
    if (!client) return;
    std::lock_guard<std::mutex> hold(lock_);
    client->start();
    // Matches by identity and removes each entry of this client, even if it was added twice. A
    // client that is not in the list is still started.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const ClientRef& e) { return e == client; }),
                   entries_.end());
}

std::string ConnectionRegistry::reasonOf(const ClientRef& client) const {
    return client ? client->getReasonKill() : std::string();
}

void ConnectionRegistry::setIdleLimit(int seconds) {
    idleLimit_ = seconds;
}

bool ConnectionRegistry::isOpen(const ClientRef& client) const {
    if (!client) return false;
    std::lock_guard<std::mutex> hold(lock_);
    return client->connected.load();
}

void ConnectionRegistry::sweep() {
    std::vector<ClientRef> dropped;  // freed after the lock is released
    std::lock_guard<std::mutex> hold(lock_);
    // Walking from the back means that erasing entry i shifts only entries already visited.
    for (std::size_t i = entries_.size(); i-- > 0;) {
        TcpClient& client = *entries_[i];
        const bool persistent = client.started.load();
        if (!persistent) {
            // fetch_sub returns the old value, so left is the count after this pass: a limit of 30
            // gives 29 on the first pass and 0 on the thirtieth, which times the client out.
            const int left = client.idleCountdown.fetch_sub(1) - 1;
            if (left < 1 && client.connected.load()) {
                client.setReasonKill("kill_by_time_out");
                client.close();
            }
        }
        if (persistent || !client.connected.load()) {
            dropped.push_back(std::move(entries_[i]));
            entries_.erase(entries_.begin() + static_cast<long>(i));
        }
    }
}

void ConnectionRegistry::closeAll(const char* reason) {
    std::lock_guard<std::mutex> hold(lock_);
    for (const ClientRef& c : entries_) {
        // A client that is no longer connected keeps the reason it has.
        if (!c->connected.load()) continue;
        c->setReasonKill(reason);
        c->close();
    }
}

std::size_t ConnectionRegistry::size() const {
    std::lock_guard<std::mutex> hold(lock_);
    // Closed clients still count until the next sweep drops them.
    return entries_.size();
}

bool ConnectionRegistry::contains(const TcpClient* client) const {
    std::lock_guard<std::mutex> hold(lock_);
    return std::any_of(entries_.begin(), entries_.end(), [&](const ClientRef& e) { return e.get() == client; });
}

}  // namespace shell
