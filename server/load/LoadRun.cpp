#include "server/load/LoadRun.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <asio.hpp>
#include <deque>
#include <memory>
#include <random>
#include <thread>

#include "net/FrameDecoder.h"
#include "net/LoginDigest.h"
#include "net/messages/LegacyMessages.h"
#include "net/messages/MpMessages.h"

namespace server::load {
namespace {

using Clock = std::chrono::steady_clock;
using asio::ip::tcp;

std::string encode(const MsgHeader* msg) {
    std::string bytes(net::kMaxEncodedSize, '\0');
    const long size = net::encodeDer(msg, bytes.data(), bytes.size());
    bytes.resize(size > 0 ? static_cast<size_t>(size) : 0);
    return bytes;
}

// One request and its reply over a blocking socket with a 10 s receive limit.
net::MsgPtr exchange(asio::io_context& io, const std::string& host, int port, const MsgHeader* msg) {
    asio::error_code ec;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::make_address(host, ec), static_cast<uint16_t>(port)), ec);
    if (ec) return nullptr;
    timeval limit{10, 0};
    ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    asio::write(socket, asio::buffer(encode(msg)), ec);
    if (ec) return nullptr;
    net::FrameDecoder decoder(20480, net::FrameDecoder::Garbage::Fail);
    uint8_t buffer[4096];
    while (true) {
        const size_t n = socket.read_some(asio::buffer(buffer), ec);
        if (ec) return nullptr;
        if (decoder.feed(buffer, n) != net::FrameDecoder::Status::Ok) return nullptr;
        if (net::MsgPtr m = decoder.next()) return m;
    }
}

struct Seat {
    uint16_t gameId = 0;
    uint8_t level = 0, roomId = 0, tableId = 0;
};

// Normal rooms of the development data: 50 tables per room, five rooms per level.
Seat seatFor(int table) {
    Seat s;
    s.level = static_cast<uint8_t>(table / 250);
    s.roomId = static_cast<uint8_t>((table % 250) / 50);
    s.tableId = static_cast<uint8_t>(table % 50);
    return s;
}

struct Tally {
    uint64_t shots = 0, relays = 0, catches = 0, messages = 0;
    int seated = 0;
    std::vector<double> latencies;
};

class Player : public std::enable_shared_from_this<Player> {
public:
    Player(asio::io_context& io, const LoadOptions& o, std::string name, std::string token, Seat seat, Tally& tally,
           uint32_t seed)
        : options_(o), socket_(io), timer_(io), name_(std::move(name)), token_(std::move(token)), seat_(seat),
          tally_(tally), random_(seed) {}

    void start(int tablePort, Clock::time_point end) {
        end_ = end;
        echo_ = options_.echoPort > 0;
        asio::error_code ec;
        socket_.connect(tcp::endpoint(asio::ip::make_address(options_.host, ec), static_cast<uint16_t>(tablePort)), ec);
        if (ec) return;
        socket_.set_option(tcp::no_delay(true), ec);
        MpJoinTableMessageRequest join;
        join.setRoomId(seat_.roomId);
        join.setGameId(seat_.gameId);
        join.setTableId(seat_.tableId);
        join.setGameLevel(seat_.level);
        join.setTokenId(token_);
        if (echo_) {
            ++tally_.seated;
            fire();
        } else {
            write(encode(join.getMsg()));
        }
        read();
    }

private:
    void read() {
        auto self = shared_from_this();
        socket_.async_read_some(asio::buffer(buffer_), [self](asio::error_code ec, size_t n) {
            if (ec) return;
            if (self->decoder_.feed(self->buffer_, n) != net::FrameDecoder::Status::Ok) return;
            while (net::MsgPtr m = self->decoder_.next()) self->handle(*m);
            if (!self->done_) self->read();
        });
    }

    void handle(const MsgHeader& msg) {
        ++tally_.messages;
        switch (msg.msgType) {
            case 195:
                if (MpJoinTableMessageResponse(&msg).getErrorCode() == 0) {
                    ++tally_.seated;
                    fire();
                }
                break;
            case 231:
                for (const ClientFishInfo_s& f : MpListFishesNotify(&msg).getFishList()) living_.push_back(f.fishId);
                if (living_.size() > 64) living_.erase(living_.begin(), living_.end() - 64);
                break;
            case 212:  // the baseline's echo of our own shot
            case 228: {
                ++tally_.relays;
                MpFireBulletMessageNotify relay(&msg);
                if (!echo_ && relay.getUsername() != name_) break;
                // Matched by target point: a shot the server refused has no relay.
                const MpPoint_s at = relay.getBulletPosition();
                while (!sent_.empty() && !(sent_.front().first == at)) sent_.pop_front();
                if (sent_.empty()) break;
                tally_.latencies.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - sent_.front().second).count());
                sent_.pop_front();
                claim();
                break;
            }
            case 235: {
                MpDeadFishMessageNotify dead(&msg);
                if (dead.getUsername() == name_) ++tally_.catches;
                for (uint8_t id : dead.getFishList()) living_.erase(std::remove(living_.begin(), living_.end(), id), living_.end());
                break;
            }
            default:
                break;
        }
    }

    void fire() {
        if (Clock::now() >= end_) {
            done_ = true;
            asio::error_code ignored;
            socket_.shutdown(tcp::socket::shutdown_both, ignored);
            socket_.close(ignored);
            return;
        }
        MpFireBulletMessageRequest shot;
        const MpPoint_s at{static_cast<uint16_t>(100 + random_() % 600), static_cast<uint16_t>(80 + random_() % 320)};
        shot.setBulletPosition(at);
        shot.setGunLevel(1);
        shot.addTableDefaults(seat_.gameId, seat_.level, seat_.tableId, seat_.roomId, token_);
        sent_.emplace_back(at, Clock::now());
        ++tally_.shots;
        write(encode(shot.getMsg()));
        auto self = shared_from_this();
        timer_.expires_after(std::chrono::microseconds(static_cast<int64_t>(1e6 / options_.shotsPerSecond)));
        timer_.async_wait([self](asio::error_code ec) {
            if (!ec) self->fire();
        });
    }

    // One claim per relayed shot: a fish the table sent, as the client's net would report it.
    void claim() {
        if (living_.empty() || echo_) return;
        MpDeadFishMessageRequest report;
        report.setFishList({living_[random_() % living_.size()]});
        report.addTableDefaults(seat_.gameId, seat_.level, seat_.tableId, seat_.roomId, token_);
        write(encode(report.getMsg()));
    }

    void write(std::string bytes) {
        writes_.push_back(std::move(bytes));
        if (writes_.size() == 1) flush();
    }
    void flush() {
        auto self = shared_from_this();
        asio::async_write(socket_, asio::buffer(writes_.front()), [self](asio::error_code ec, size_t) {
            if (ec) return;
            self->writes_.pop_front();
            if (!self->writes_.empty()) self->flush();
        });
    }

    const LoadOptions& options_;
    tcp::socket socket_;
    asio::steady_timer timer_;
    std::string name_, token_;
    Seat seat_;
    Tally& tally_;
    std::mt19937 random_;
    net::FrameDecoder decoder_{20480, net::FrameDecoder::Garbage::Fail};
    uint8_t buffer_[8192];
    std::deque<std::string> writes_;
    std::deque<std::pair<MpPoint_s, Clock::time_point>> sent_;
    std::vector<uint8_t> living_;
    Clock::time_point end_;
    bool done_ = false;
    bool echo_ = false;
};

struct Account {
    std::string name, token;
    int tablePort = 0;
};

// Registers (or finds) the player and logs in; the table port comes from the table list.
bool signIn(asio::io_context& io, const LoadOptions& o, int index, Account& out, std::string& error) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%05d", o.namePrefix.c_str(), index);
    out.name = name;
    RegisterMessageRequest reg;
    reg.init(nullptr, nullptr, out.name, net::passwordDigest("loadpass"), "load-" + out.name, "load", "load@example.com");
    exchange(io, o.host, o.registrationPort, reg.getMsg());  // refused when it exists: fine
    LoginMessageRequest login;
    login.initLogin(out.name, "loadpass", "load-" + out.name, "load", o.clientKey);
    net::MsgPtr reply = exchange(io, o.host, o.gamePort, login.getMsg());
    if (!reply || BaseMessage::getLongMsgByTag(reply.get(), 417) != 0) {
        error = "login of " + out.name + " failed";
        return false;
    }
    out.token = BaseMessage::getStringMsgByTag(reply.get(), 256);
    out.name = BaseMessage::getStringMsgByTag(reply.get(), 264);
    const Seat seat = seatFor(index % std::max(1, o.tables));
    MpLoadTablesMessageRequest list;
    list.setGameLevel(seat.level);
    list.setGameId(seat.gameId);
    list.setRoomId(seat.roomId);
    list.setTokenId(out.token);
    net::MsgPtr tables = exchange(io, o.host, o.gamePort, list.getMsg());
    if (!tables || tables->msgType != 205) {
        error = "no table list for " + out.name;
        return false;
    }
    out.tablePort = MpLoadTablesMessageResponse(tables.get()).getPort();
    return out.tablePort > 0;
}

}  // namespace

double percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const size_t index = static_cast<size_t>(std::clamp(p / 100.0, 0.0, 1.0) * (samples.size() - 1) + 0.5);
    return samples[std::min(index, samples.size() - 1)];
}

LoadResult runLoad(const LoadOptions& options) {
    LoadResult result;
    asio::io_context setup;
    std::vector<Account> accounts(static_cast<size_t>(std::max(0, options.players)));
    for (int i = 0; i < options.players; ++i) {
        Account& a = accounts[static_cast<size_t>(i)];
        if (options.echoPort > 0) {
            a.name = "echo" + std::to_string(i);
            a.tablePort = options.echoPort;
        } else if (!signIn(setup, options, i, a, result.error)) {
            return result;
        }
    }
    if (options.beforeSeating) options.beforeSeating();
    const int threads = std::max(1, options.threads);
    std::vector<Tally> tallies(static_cast<size_t>(threads));
    std::vector<std::unique_ptr<asio::io_context>> loops;
    for (int t = 0; t < threads; ++t) loops.push_back(std::make_unique<asio::io_context>());
    const auto end = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(options.seconds * 1000));
    for (int i = 0; i < options.players; ++i) {
        const size_t t = static_cast<size_t>(i % threads);
        const Account& a = accounts[static_cast<size_t>(i)];
        auto player = std::make_shared<Player>(*loops[t], options, a.name, a.token, seatFor(i % std::max(1, options.tables)),
                                               tallies[t], static_cast<uint32_t>(i + 1));
        player->start(a.tablePort, end);
    }
    std::vector<std::thread> running;
    for (auto& loop : loops) {
        running.emplace_back([&loop, end] { loop->run_until(end + std::chrono::seconds(2)); });
    }
    for (auto& t : running) t.join();
    std::vector<double> latencies;
    for (const Tally& t : tallies) {
        result.seated += t.seated;
        result.shots += t.shots;
        result.relays += t.relays;
        result.catches += t.catches;
        result.messages += t.messages;
        latencies.insert(latencies.end(), t.latencies.begin(), t.latencies.end());
    }
    result.p50Ms = percentile(latencies, 50);
    result.p99Ms = percentile(latencies, 99);
    result.ok = result.seated == options.players;
    if (!result.ok) result.error = std::to_string(result.seated) + " of " + std::to_string(options.players) + " seated";
    return result;
}

}  // namespace server::load
