// The game server's and the registration server's request handling,
// without sockets: decoded messages come in per connection id, replies and
// pushes go out through an Outbox. Each handler is one row of a table keyed
// by (role, message type), with the reply type the client waits for (so
// that errors travel with the type the client reads), the message family
// (errors are a 32-bit or a decimal-text 417) and whether a token is needed.
//
// Checks: every value a request carries is checked before it changes
// anything; money moves only through the store; requests the client never
// sends (4, 10, 96, 98, 180, 242) close the connection; a bad token on
// request type T is answered with (T + 100) * 1000 + 256.
//
// Threads: one thread (the event loop) calls everything.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "server/Outbox.h"
#include "server/TableDirectory.h"
#include "server/store/Store.h"

namespace server {

struct ServiceConfig {
    std::string clientKey;  // the login key's secret, shared with the client
    std::string tableHost = "127.0.0.1";
    uint16_t tablePort = 1236;
    // With several table loops, the port of each (tablePort unused).
    std::vector<uint16_t> tablePorts;
    // The port that serves the room's tables.
    uint16_t tablePortOf(int gameId, int level, int roomId) const;
    std::string version = "2.0";  // the client version this server speaks
    std::string updateLink = "http://127.0.0.1/update";
    std::string smsNumber = "8100";
    std::string smsSyntax = "FISH";
    int64_t startBalance = 50000;
    int giftCodeAttemptsPerDay = 10;
    // Accounts one address may register in an hour (0: no limit).
    int registrationsPerAddressPerHour = 5;
};

class GameService {
public:
    GameService(Store& store, Outbox& outbox, const ServiceConfig& config);

    // The table role, once there is one; null: every table free, nobody seated.
    void setTableDirectory(TableDirectory* tables) { tables_ = tables; }
    // Unix seconds; tests move time.
    void setClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }

    void onMessage(ConnId conn, Role role, const MsgHeader& msg);
    void onClosed(ConnId conn);

    // A table of a room changed: pushed (245) to every open table list of that room.
    void publishTable(int gameId, int level, int roomId, const ClientTableInfo_s& table);

    // The account an authenticated token belongs to; none for a bad token.
    std::optional<AccountId> accountForToken(const std::string& token) { return store_.sessionAccount(token); }

    // One reply per request type: an error code, a message, or neither (no reply).
    struct Reply {
        uint32_t error = 0;
        std::string description;
        net::MsgPtr msg;
    };
    struct Request {
        ConnId conn;
        const MsgHeader& msg;
        AccountId account;  // 0 for requests without a token
    };
    using Handler = Reply (GameService::*)(const Request&);
    enum class Family : uint8_t { Binary, Text };
    enum class Auth : uint8_t { None, Token };
    struct Row {
        Role role;
        long type;
        long replyType;  // 0: the client awaits no reply
        Family family;
        Auth auth;
        Handler handler;
    };

private:
    const Row* findRow(Role role, long type) const;
    void sendError(ConnId conn, const Row& row, uint32_t code, const std::string& description);
    int64_t now() const { return clock_(); }
    bool online(AccountId id) const;

    Reply refuse(const Request& r);
    Reply login(const Request& r);
    Reply registerAccount(const Request& r);
    // True when the address has registered its hour's share; notes a new
    // registration with registered().
    bool registrationsSpent(const std::string& address);
    void registered(const std::string& address);
    Reply updateAccount(const Request& r);
    Reply playerDetails(const Request& r);
    Reply ping(const Request& r);
    Reply balance(const Request& r);
    Reply purchaseInfo(const Request& r);
    Reply cardTopUp(const Request& r);
    Reply purchaseReport(const Request& r);
    Reply giftCode(const Request& r);
    Reply luckyDraw(const Request& r);
    Reply leaderboard(const Request& r);
    Reply invitablePlayers(const Request& r);
    Reply invite(const Request& r);
    Reply roomList(const Request& r);
    Reply tableList(const Request& r);
    Reply leaveRoom(const Request& r);
    Reply playNow(const Request& r);
    Reply buy(const Request& r);
    Reply equip(const Request& r);
    Reply inventory(const Request& r);
    Reply sell(const Request& r);
    Reply friendList(const Request& r);
    Reply addFriend(const Request& r);
    Reply answerFriend(const Request& r);

    static const Row kRows[];

    Store& store_;
    Outbox& outbox_;
    ServiceConfig config_;
    TableDirectory* tables_ = nullptr;
    std::function<int64_t()> clock_;
    // The times of each address's registrations in the last hour. In memory:
    // a restart forgets them, as it forgets nothing that holds money.
    std::map<std::string, std::deque<int64_t>> registrations_;
    std::mt19937 random_;

    // Open table lists (204 connections): who watches which room.
    struct Listing {
        AccountId account;
        int gameId, level, roomId;
    };
    std::map<ConnId, Listing> listings_;
    std::map<AccountId, ConnId> listingOf_;
    std::map<AccountId, int64_t> lastSeen_;  // presence: the last authenticated request
};

}  // namespace server
