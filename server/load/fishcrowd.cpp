// fishcrowd: a few scripted protocol players that fill the screens a single
// player cannot fill alone, for the gallery of every screen.
//   fishcrowd --game-port P [--host 127.0.0.1] [--client-key KEY] [--device-prefix TEXT]
//             [--befriend NAME --friends N] [--rank-seats N --rank-level L --rank-room R]
//             [--seconds S]
// --befriend: N guests each ask NAME to be their friend, as soon as an
//   account of that name exists (asked again every half second until then),
//   so that NAME's friend list is full.
// --rank-seats: N guests watch the rank room's table list until a table
//   holds exactly one player (the player the gallery drives, its host), then
//   sit at that table and say they are ready; they stay seated, reading what
//   the table sends, until its game has ended and its results are shown.
// The run ends when both are done, after S seconds (600) at most, or on
// SIGINT/SIGTERM. Exit 0 when everything asked for was done. One thread,
// blocking request/reply exchanges and polled table sockets: a handful of
// players needs no event loop.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/FrameDecoder.h"
#include "net/messages/LegacyMessages.h"
#include "net/messages/MpMessages.h"

namespace {

using Clock = std::chrono::steady_clock;
using asio::ip::tcp;

constexpr std::size_t kMaxMessage = 20480;
constexpr auto kPollPeriod = std::chrono::milliseconds(100);
constexpr auto kRetryPeriod = std::chrono::milliseconds(500);
constexpr auto kReplyLimit = std::chrono::seconds(10);
// The results box shows this long before the seats may go.
constexpr auto kResultsShown = std::chrono::seconds(8);
constexpr int kRankGame = 1;
constexpr long kEndGame = 237;
constexpr long kJoinAnswer = 195;

std::atomic<bool> stopAsked{false};
void onSignal(int) { stopAsked = true; }

struct Options {
    std::string host = "127.0.0.1";
    int gamePort = 0;
    std::string clientKey;
    std::string devicePrefix = "crowd";
    std::string befriend;
    int friends = 0;
    int rankSeats = 0;
    int rankLevel = 0;
    int rankRoom = 0;
    double seconds = 600.0;
};

std::string encode(const MsgHeader* msg) {
    std::vector<char> bytes(net::kMaxEncodedSize);
    const long size = net::encodeDer(msg, bytes.data(), bytes.size());
    return size > 0 ? std::string(bytes.data(), static_cast<std::size_t>(size)) : std::string();
}

// A socket that is read without blocking: what arrived so far, decoded.
class Link {
public:
    explicit Link(asio::io_context& io) : socket_(io), decoder_(kMaxMessage, net::FrameDecoder::Garbage::Fail) {}

    bool connect(const std::string& host, int port) {
        asio::error_code ec;
        const asio::ip::address address = asio::ip::make_address(host, ec);
        if (!ec) socket_.connect(tcp::endpoint(address, static_cast<std::uint16_t>(port)), ec);
        if (!ec) socket_.non_blocking(true, ec);
        return !ec;
    }

    bool send(const MsgHeader* msg) {
        const std::string bytes = encode(msg);
        asio::error_code ec;
        std::size_t sent = 0;
        const Clock::time_point limit = Clock::now() + kReplyLimit;
        while (!ec && sent < bytes.size() && Clock::now() < limit) {
            sent += socket_.write_some(asio::buffer(bytes.data() + sent, bytes.size() - sent), ec);
            if (ec == asio::error::would_block) {
                ec.clear();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        return !ec && sent == bytes.size();
    }

    // The messages that arrived since the last call; false once the link is gone.
    bool poll(std::vector<net::MsgPtr>& out) {
        std::uint8_t buffer[4096];
        while (true) {
            asio::error_code ec;
            const std::size_t n = socket_.read_some(asio::buffer(buffer), ec);
            if (ec == asio::error::would_block) break;
            if (ec) return false;
            if (decoder_.feed(buffer, n) != net::FrameDecoder::Status::Ok) return false;
        }
        while (net::MsgPtr m = decoder_.next()) out.push_back(std::move(m));
        return true;
    }

    // One reply, waited for up to the reply limit.
    net::MsgPtr reply() {
        const Clock::time_point limit = Clock::now() + kReplyLimit;
        std::vector<net::MsgPtr> got;
        while (Clock::now() < limit && !stopAsked) {
            if (!poll(got)) return nullptr;
            if (!got.empty()) return std::move(got.front());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return nullptr;
    }

private:
    tcp::socket socket_;
    net::FrameDecoder decoder_;
};

net::MsgPtr exchange(asio::io_context& io, const Options& o, const MsgHeader* msg) {
    Link link(io);
    if (!link.connect(o.host, o.gamePort) || !link.send(msg)) return nullptr;
    return link.reply();
}

struct Guest {
    std::string name, token;
};

bool signIn(asio::io_context& io, const Options& o, const std::string& device, Guest& out) {
    LoginMessageRequest login;
    login.initLogin("", "", device, "crowd", o.clientKey);
    const net::MsgPtr reply = exchange(io, o, login.getMsg());
    if (!reply || reply->msgType != 3 || BaseMessage::getLongMsgByTag(reply.get(), 417) != 0) return false;
    out.token = BaseMessage::getStringMsgByTag(reply.get(), 256);
    out.name = BaseMessage::getStringMsgByTag(reply.get(), 264);
    return !out.token.empty();
}

bool timeLeft(Clock::time_point end) { return !stopAsked && Clock::now() < end; }

// Each guest asks until the server knows the name and takes the request.
bool befriend(asio::io_context& io, const Options& o, Clock::time_point end) {
    for (int i = 0; i < o.friends; ++i) {
        Guest guest;
        if (!signIn(io, o, o.devicePrefix + "-friend-" + std::to_string(i), guest)) {
            std::printf("fishcrowd: guest %d could not log in\n", i);
            return false;
        }
        while (true) {
            AddFriendMessageRequest add;
            add.init(nullptr, guest.token.c_str(), o.befriend.c_str());
            const net::MsgPtr reply = exchange(io, o, add.getMsg());
            if (reply && reply->msgType == 67 && BaseMessage::getLongMsgByTag(reply.get(), 417) == 0) break;
            if (!timeLeft(end)) return false;
            std::this_thread::sleep_for(kRetryPeriod);
        }
        std::printf("fishcrowd: %s asked %s to be friends\n", guest.name.c_str(), o.befriend.c_str());
        std::fflush(stdout);
    }
    return true;
}

struct Table {
    int number = -1;
    int port = 0;
};

// The first table of the rank room that holds exactly one player.
Table tableWithOnePlayer(asio::io_context& io, const Options& o, const Guest& guest) {
    MpLoadTablesMessageRequest list;
    list.setGameLevel(static_cast<std::uint8_t>(o.rankLevel));
    list.setGameId(kRankGame);
    list.setRoomId(static_cast<std::uint8_t>(o.rankRoom));
    list.setTokenId(guest.token);
    const net::MsgPtr reply = exchange(io, o, list.getMsg());
    if (!reply || reply->msgType != 205) return {};
    const MpLoadTablesMessageResponse tables(reply.get());
    if (tables.getErrorCode() != 0) return {};
    for (const ClientTableInfo_s& t : tables.getTableList())
        if (t.seatedCount == 1) return {t.tableNumber, tables.getPort()};
    return {};
}

struct Seat {
    Guest guest;
    std::unique_ptr<Link> link;
    bool joined = false;
    bool ended = false;
};

MpJoinTableMessageRequest* fill(MpJoinTableMessageRequest& r, const Options& o, const Table& t, const Guest& g) {
    r.setRoomId(static_cast<std::uint8_t>(o.rankRoom));
    r.setGameId(kRankGame);
    r.setTableId(static_cast<std::uint8_t>(t.number));
    r.setGameLevel(static_cast<std::uint8_t>(o.rankLevel));
    r.setTokenId(g.token);
    return &r;
}

// Sits at the host's table, says ready once seated, and stays until the
// game's results have been shown.
bool fillRankTable(asio::io_context& io, const Options& o, Clock::time_point end) {
    std::vector<Seat> seats(static_cast<std::size_t>(o.rankSeats));
    for (std::size_t i = 0; i < seats.size(); ++i) {
        if (!signIn(io, o, o.devicePrefix + "-rank-" + std::to_string(i), seats[i].guest)) {
            std::printf("fishcrowd: rank guest %zu could not log in\n", i);
            return false;
        }
    }
    Table table;
    while (table.number < 0) {
        if (!timeLeft(end)) return false;
        table = tableWithOnePlayer(io, o, seats.front().guest);
        if (table.number < 0) std::this_thread::sleep_for(kRetryPeriod);
    }
    std::printf("fishcrowd: the host waits at rank table %d\n", table.number);
    std::fflush(stdout);
    for (Seat& s : seats) {
        s.link = std::make_unique<Link>(io);
        MpJoinTableMessageRequest join;
        if (!s.link->connect(o.host, table.port) || !s.link->send(fill(join, o, table, s.guest)->getMsg())) return false;
    }
    Clock::time_point leaveAt = Clock::time_point::max();
    while (timeLeft(end) && Clock::now() < leaveAt) {
        for (Seat& s : seats) {
            std::vector<net::MsgPtr> got;
            if (!s.link->poll(got)) {
                std::printf("fishcrowd: %s lost the table\n", s.guest.name.c_str());
                return false;
            }
            for (const net::MsgPtr& m : got) {
                if (m->msgType == kJoinAnswer && !s.joined) {
                    s.joined = true;
                    MpPlayerReadyMessageRequest ready;
                    fill(ready, o, table, s.guest);
                    if (!s.link->send(ready.getMsg())) return false;
                    std::printf("fishcrowd: %s is seated and ready\n", s.guest.name.c_str());
                    std::fflush(stdout);
                }
                if (m->msgType == kEndGame) s.ended = true;
            }
        }
        const bool allEnded = std::all_of(seats.begin(), seats.end(), [](const Seat& s) { return s.ended; });
        if (allEnded && leaveAt == Clock::time_point::max()) {
            std::printf("fishcrowd: the rank game ended\n");
            std::fflush(stdout);
            leaveAt = Clock::now() + kResultsShown;
        }
        std::this_thread::sleep_for(kPollPeriod);
    }
    return leaveAt != Clock::time_point::max();
}

bool number(const char* text, double least, double most, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && out >= least && out <= most;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const char* value = argv[i + 1];
        double n = 0.0;
        if (arg == "--host") o.host = value;
        else if (arg == "--client-key") o.clientKey = value;
        else if (arg == "--device-prefix") o.devicePrefix = value;
        else if (arg == "--befriend") o.befriend = value;
        else if (arg == "--game-port" && number(value, 1, 65535, n)) o.gamePort = static_cast<int>(n);
        else if (arg == "--friends" && number(value, 0, 50, n)) o.friends = static_cast<int>(n);
        else if (arg == "--rank-seats" && number(value, 0, 3, n)) o.rankSeats = static_cast<int>(n);
        else if (arg == "--rank-level" && number(value, 0, 3, n)) o.rankLevel = static_cast<int>(n);
        else if (arg == "--rank-room" && number(value, 0, 4, n)) o.rankRoom = static_cast<int>(n);
        else if (arg == "--seconds" && number(value, 1, 3600, n)) o.seconds = n;
        else return false;
    }
    return argc % 2 == 1 && o.gamePort > 0 && (o.friends == 0 || !o.befriend.empty());
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::printf("usage: fishcrowd --game-port P [--host H] [--client-key KEY] [--device-prefix TEXT]\n"
                    "                 [--befriend NAME --friends N] [--rank-seats N --rank-level L --rank-room R]\n"
                    "                 [--seconds S]\n");
        return 2;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    asio::io_context io;
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
    bool ok = true;
    if (o.friends > 0) ok = befriend(io, o, end) && ok;
    if (o.rankSeats > 0) ok = fillRankTable(io, o, end) && ok;
    std::printf(ok ? "fishcrowd: done\n" : "fishcrowd: stopped before everything was done\n");
    return ok ? 0 : 1;
}
