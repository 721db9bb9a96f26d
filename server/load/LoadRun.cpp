#include "server/load/LoadRun.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cctype>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "net/FrameDecoder.h"
#include "net/messages/LegacyMessages.h"
#include "net/messages/MpMessages.h"
#include "rules/NetGeometry.h"

namespace server::load {
namespace {

using Clock = std::chrono::steady_clock;
using asio::ip::tcp;

constexpr size_t kMaxMessage = 20480;
// A fish id from a batch is claimed only this long after it arrived: older
// ones have most likely swum off, and the server would refuse them anyway.
constexpr auto kFishMemory = std::chrono::seconds(8);
constexpr size_t kFishKept = 64;
// After the last shot, replies are read until none has come for kQuiet (a
// server that fell behind is still answering its backlog), at most kDrain.
constexpr auto kQuiet = std::chrono::seconds(2);
constexpr auto kDrain = std::chrono::seconds(10);

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Encodes through a buffer the caller keeps, so a shot costs no 20 KiB allocation.
std::string encode(const MsgHeader* msg, std::vector<char>& scratch) {
    scratch.resize(net::kMaxEncodedSize);
    const long size = net::encodeDer(msg, scratch.data(), scratch.size());
    return size > 0 ? std::string(scratch.data(), static_cast<size_t>(size)) : std::string();
}

// One request and its reply on a fresh blocking connection, each way limited to 10 s.
net::MsgPtr exchange(asio::io_context& io, const std::string& host, int port, const MsgHeader* msg,
                     std::vector<char>& scratch) {
    asio::error_code ec;
    const asio::ip::address address = asio::ip::make_address(host, ec);
    if (ec) return nullptr;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(address, static_cast<uint16_t>(port)), ec);
    if (ec) return nullptr;
    timeval limit{10, 0};
    ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    asio::write(socket, asio::buffer(encode(msg, scratch)), ec);
    if (ec) return nullptr;
    net::FrameDecoder decoder(kMaxMessage, net::FrameDecoder::Garbage::Fail);
    uint8_t buffer[4096];
    while (true) {
        const size_t n = socket.read_some(asio::buffer(buffer), ec);
        if (ec) return nullptr;
        if (decoder.feed(buffer, n) != net::FrameDecoder::Status::Ok) return nullptr;
        if (net::MsgPtr m = decoder.next()) return m;
    }
}

struct Seat {
    uint16_t gameId = 0;  // the normal game: rank rooms would wait for a ready round first
    uint8_t level = 0, roomId = 0, tableId = 0;
};

// Table n of the load: the development data's normal rooms hold 200 tables,
// five rooms a level. Tables go round the rooms of a level, so that a run
// of any size has every room (and so every table loop) busy, and then fill
// the next level (the first 2,400 tables are in rooms a guest can pay for).
constexpr int kTablesPerRoom = 200;
constexpr int kRoomsPerLevel = 5;

Seat seatFor(int table) {
    constexpr int kPerLevel = kTablesPerRoom * kRoomsPerLevel;
    Seat s;
    s.level = static_cast<uint8_t>(table / kPerLevel);
    s.roomId = static_cast<uint8_t>(table % kPerLevel % kRoomsPerLevel);
    s.tableId = static_cast<uint8_t>(table % kPerLevel / kRoomsPerLevel);
    return s;
}

struct Tally {
    uint64_t shots = 0, relays = 0, answered = 0, claims = 0, catches = 0, received = 0;
    std::vector<double> latencies;
};

// Seating across the threads: the shooting starts when every player is seated or has failed.
class Seating {
public:
    void settle(bool seated) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            (seated ? seated_ : failed_) += 1;
        }
        changed_.notify_all();
    }
    // The number seated once all have settled or the time is up.
    int wait(int players, Clock::duration limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, limit, [&] { return seated_ + failed_ >= players; });
        return seated_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int seated_ = 0, failed_ = 0;
};

struct Account {
    std::string name, token;
    int tablePort = 0;
};

// A guest login (type 24, keyed by the device) and the table list of its room for the table port.
bool signIn(asio::io_context& io, const LoadOptions& o, int index, const Seat& seat, Account& out,
            std::vector<char>& scratch) {
    LoginMessageRequest login;
    login.initLogin("", "", o.devicePrefix + "-" + std::to_string(index), "load", o.clientKey);
    net::MsgPtr reply = exchange(io, o.host, o.gamePort, login.getMsg(), scratch);
    if (!reply || reply->msgType != 3 || BaseMessage::getLongMsgByTag(reply.get(), 417) != 0) return false;
    out.token = BaseMessage::getStringMsgByTag(reply.get(), 256);
    out.name = BaseMessage::getStringMsgByTag(reply.get(), 264);
    MpLoadTablesMessageRequest list;
    list.setGameLevel(seat.level);
    list.setGameId(seat.gameId);
    list.setRoomId(seat.roomId);
    list.setTokenId(out.token);
    net::MsgPtr tables = exchange(io, o.host, o.gamePort, list.getMsg(), scratch);
    if (!tables || tables->msgType != 205 || MpLoadTablesMessageResponse(tables.get()).getErrorCode() != 0) return false;
    out.tablePort = o.tablePort > 0 ? o.tablePort : MpLoadTablesMessageResponse(tables.get()).getPort();
    return out.tablePort > 0 && !out.token.empty();
}

class Player : public std::enable_shared_from_this<Player> {
public:
    Player(asio::io_context& io, const LoadOptions& o, Account account, Seat seat, Tally& tally, Seating& seating,
           uint32_t seed)
        : options_(o), socket_(io), timer_(io), account_(std::move(account)), seat_(seat), tally_(tally),
          seating_(seating), random_(seed), echo_(o.echoPort > 0) {}

    // Connects to the table port and asks for the seat; the answer settles it.
    void join() {
        asio::error_code ec;
        const int port = echo_ ? options_.echoPort : account_.tablePort;
        socket_.connect(tcp::endpoint(asio::ip::make_address(options_.host, ec), static_cast<uint16_t>(port)), ec);
        if (!ec) socket_.set_option(tcp::no_delay(true), ec);
        if (ec) return settle(false);
        read();
        if (echo_) return settle(true);
        MpJoinTableMessageRequest request;
        request.setRoomId(seat_.roomId);
        request.setGameId(seat_.gameId);
        request.setTableId(seat_.tableId);
        request.setGameLevel(seat_.level);
        request.setTokenId(account_.token);
        write(encode(request.getMsg(), scratch_));
    }

    // Fires from `first` at the cadence until `end`, a fixed schedule so a late loop does not thin the rate.
    void shoot(Clock::time_point first, Clock::duration period, Clock::time_point end) {
        if (!seated_) return;
        firing_ = true;
        next_ = first;
        period_ = period;
        end_ = end;
        schedule();
    }

    void stop() {
        done_ = true;
        asio::error_code ignored;
        timer_.cancel();
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
    }

private:
    void settle(bool seated) {
        if (settled_) return;
        settled_ = true;
        seated_ = seated;
        seating_.settle(seated);
    }

    void read() {
        auto self = shared_from_this();
        socket_.async_read_some(asio::buffer(buffer_), [self](asio::error_code ec, size_t n) {
            if (ec || self->done_) return self->settle(false);
            if (self->decoder_.feed(self->buffer_, n) != net::FrameDecoder::Status::Ok) return self->settle(false);
            while (net::MsgPtr m = self->decoder_.next()) self->handle(*m);
            self->read();
        });
    }

    void handle(const MsgHeader& msg) {
        if (firing_) ++tally_.received;
        switch (msg.msgType) {
            case 195: {
                const MpJoinTableMessageResponse join(&msg);
                for (const ClientPlayerInfo_s& p : join.getPlayerList())
                    if (lowered(p.name) == lowered(account_.name)) seatIndex_ = p.position;
                settle(join.getErrorCode() == 0);
                break;
            }
            case 231:
                remember(MpListFishesNotify(&msg).getFishList());
                break;
            case 212:  // the baseline's echo of our own shot
            case 228:
                relayed(msg);
                break;
            case 235: {
                const MpDeadFishMessageNotify dead(&msg);
                if (firing_ && dead.getUsername() == account_.name) ++tally_.catches;
                for (uint8_t id : dead.getFishList()) forget(id);
                break;
            }
            default:
                break;
        }
    }

    void relayed(const MsgHeader& msg) {
        if (!firing_) return;
        ++tally_.relays;
        const MpFireBulletMessageNotify relay(&msg);
        if (!echo_ && relay.getUsername() != account_.name) return;
        // Matched by the target point, unique among a player's open shots: a
        // refused shot gets no relay, so the shots before the match are dropped.
        const MpPoint_s at = relay.getBulletPosition();
        while (!sent_.empty() && !(sent_.front().at == at)) sent_.pop_front();
        if (sent_.empty()) return;
        ++tally_.answered;
        tally_.latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent_.front().sent).count());
        const int aimedAt = sent_.front().fish;
        sent_.pop_front();
        if (options_.field) {
            if (aimedAt >= 0) claim(static_cast<uint8_t>(aimedAt));
        } else {
            claimSeen();
        }
    }

    void remember(const std::vector<ClientFishInfo_s>& batch) {
        const Clock::time_point now = Clock::now();
        // Only the batch's last school swims at once, with no pause whose
        // length depends on the client's own draws: those are the fish the
        // player aims at.
        const uint8_t lastType = batch.empty() ? 0 : batch.back().fishType;
        bool lastSchool = true;
        for (std::size_t i = batch.size(); i-- > 0;) {
            const ClientFishInfo_s& f = batch[i];
            lastSchool = lastSchool && f.fishType == lastType;
            forget(f.fishId);
            living_.push_back({f.fishId, now, lastSchool && options_.field ? options_.field->course(f) : nullptr});
        }
        if (living_.size() > kFishKept) living_.erase(living_.begin(), living_.end() - kFishKept);
    }
    void forget(uint8_t id) {
        living_.erase(std::remove_if(living_.begin(), living_.end(), [id](const Fish& f) { return f.id == id; }),
                      living_.end());
    }

    void dropOldFish(Clock::time_point now) {
        living_.erase(std::remove_if(living_.begin(), living_.end(),
                                     [now](const Fish& f) { return now - f.seen > kFishMemory; }),
                      living_.end());
    }

    // One claim per answered shot, naming a fish the table sent lately.
    void claimSeen() {
        if (echo_) return;
        dropOldFish(Clock::now());
        if (living_.empty()) return;
        claim(living_[random_() % living_.size()].id);
    }

    void claim(uint8_t id) {
        if (echo_) return;
        MpDeadFishMessageRequest report;
        report.setFishList({id});
        report.addTableDefaults(seat_.gameId, seat_.level, seat_.tableId, seat_.roomId, account_.token);
        ++tally_.claims;
        write(encode(report.getMsg(), scratch_));
    }

    // A target where a fish will be when the bullet lands, and that fish;
    // none when no fish it can follow swims on the field.
    bool aim(MpPoint_s& at, int& fish) {
        const Clock::time_point now = Clock::now();
        dropOldFish(now);
        const rules::Vec2 muzzle = rules::seatFirePoint(seatIndex_);
        for (int tries = 0; tries < 3 && !living_.empty(); ++tries) {
            Fish& f = living_[random_() % living_.size()];
            if (!f.course) continue;
            // The relay leaves about now; the bullet lands a flight later.
            const double age = std::chrono::duration<double>(now - f.seen).count();
            rules::Vec2 target = f.course->positionAt(age);
            for (int i = 0; i < 3; ++i) target = f.course->positionAt(age + rules::flightSeconds(muzzle, target));
            if (target.x < 30 || target.x > 770 || target.y < 30 || target.y > 450) continue;
            at = {static_cast<uint16_t>(target.x + 0.5f), static_cast<uint16_t>(target.y + 0.5f)};
            fish = f.id;
            return true;
        }
        return false;
    }

    void schedule() {
        if (done_ || next_ >= end_) return;
        timer_.expires_at(next_);
        auto self = shared_from_this();
        timer_.async_wait([self](asio::error_code ec) {
            if (ec || self->done_) return;
            self->fire();
            self->next_ += self->period_;
            self->schedule();
        });
    }

    void fire() {
        // Points walk the screen so that no two open shots of a player share one.
        MpPoint_s at{static_cast<uint16_t>(100 + sequence_ % 600), static_cast<uint16_t>(80 + (sequence_ / 600) % 320)};
        ++sequence_;
        int fish = -1;
        if (options_.field && aim(at, fish)) {
            // Relays are matched by their point: an aimed point must not be
            // one of an open shot's.
            while (std::any_of(sent_.begin(), sent_.end(), [&at](const Shot& s) { return s.at == at; })) ++at.x;
        }
        MpFireBulletMessageRequest shot;
        shot.setBulletPosition(at);
        shot.setGunLevel(1);
        shot.addTableDefaults(seat_.gameId, seat_.level, seat_.tableId, seat_.roomId, account_.token);
        std::string bytes = encode(shot.getMsg(), scratch_);
        sent_.push_back({at, Clock::now(), fish});
        ++tally_.shots;
        write(bytes);
    }

    // Messages queued while a write is out leave together in the next one.
    void write(const std::string& bytes) {
        if (bytes.empty() || done_) return;
        pending_ += bytes;
        if (!writing_) flush();
    }
    void flush() {
        if (pending_.empty()) return;
        inFlight_.swap(pending_);
        pending_.clear();
        writing_ = true;
        auto self = shared_from_this();
        asio::async_write(socket_, asio::buffer(inFlight_), [self](asio::error_code ec, size_t) {
            self->writing_ = false;
            if (!ec) self->flush();
        });
    }

    struct Fish {
        uint8_t id;
        Clock::time_point seen;
        std::shared_ptr<rules::FishCourse> course;  // only for fish it aims at
    };
    struct Shot {
        MpPoint_s at;
        Clock::time_point sent;
        int fish;  // the fish aimed at; -1 for none
    };

    const LoadOptions& options_;
    tcp::socket socket_;
    asio::steady_timer timer_;
    Account account_;
    Seat seat_;
    Tally& tally_;
    Seating& seating_;
    std::mt19937 random_;
    const bool echo_;
    net::FrameDecoder decoder_{kMaxMessage, net::FrameDecoder::Garbage::Fail};
    uint8_t buffer_[8192];
    std::vector<char> scratch_;
    std::string pending_, inFlight_;
    bool writing_ = false;
    std::deque<Shot> sent_;
    int seatIndex_ = 0;
    std::vector<Fish> living_;
    uint32_t sequence_ = 0;
    Clock::time_point next_, end_;
    Clock::duration period_{};
    bool settled_ = false, seated_ = false, firing_ = false, done_ = false;
};

// One event-loop thread and the players it carries.
struct Worker {
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> guard = asio::make_work_guard(io);
    std::vector<std::shared_ptr<Player>> players;
    Tally tally;
    std::thread thread;
};

// Ends the worker's players once no relay or catch has come for kQuiet after the end, or at the drain limit.
void finishWhenQuiet(Worker* w, std::shared_ptr<asio::steady_timer> timer, Clock::time_point end, uint64_t seen) {
    timer->async_wait([w, timer, end, seen](asio::error_code) {
        const uint64_t progress = w->tally.relays + w->tally.catches;
        if (progress != seen && Clock::now() < end + kDrain) {
            timer->expires_after(kQuiet);
            return finishWhenQuiet(w, timer, end, progress);
        }
        for (auto& p : w->players) p->stop();
        w->guard.reset();
    });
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
    const int players = std::max(0, options.players);
    const int tables = std::max(1, options.tables);
    const auto seatingLimit = std::chrono::milliseconds(static_cast<int64_t>(options.seatingSeconds * 1000));
    const auto span = std::chrono::milliseconds(static_cast<int64_t>(options.seconds * 1000));
    Seating seating;
    std::atomic<int> signInFailures{0};
    std::vector<std::unique_ptr<Worker>> workers;
    for (int t = 0; t < std::max(1, options.threads); ++t) workers.push_back(std::make_unique<Worker>());
    const int count = static_cast<int>(workers.size());
    for (int t = 0; t < count; ++t) {
        Worker& w = *workers[static_cast<size_t>(t)];
        // Each thread signs its own players in, so set-up runs in parallel too.
        w.thread = std::thread([&options, &w, &seating, &signInFailures, t, count, players, tables, seatingLimit,
                                span] {
            std::vector<char> scratch;
            for (int i = t; i < players; i += count) {
                const Seat seat = seatFor(i % tables);
                Account account;
                if (options.echoPort > 0) {
                    account.name = "echo" + std::to_string(i);
                } else if (!signIn(w.io, options, i, seat, account, scratch)) {
                    ++signInFailures;
                    seating.settle(false);
                    continue;
                }
                auto player = std::make_shared<Player>(w.io, options, std::move(account), seat, w.tally, seating,
                                                       static_cast<uint32_t>(i + 1));
                w.players.push_back(player);
                player->join();
                w.io.poll();  // answer joins while the rest sign in
            }
            w.io.run_for(seatingLimit + span + kDrain + std::chrono::seconds(5));
        });
    }
    result.seated = seating.wait(players, seatingLimit + std::chrono::milliseconds(100));

    if (options.onFiringStarts) options.onFiringStarts();
    const Clock::time_point start = Clock::now() + std::chrono::milliseconds(20);
    const Clock::time_point end = start + span;
    const auto period = std::chrono::microseconds(static_cast<int64_t>(1e6 / std::max(0.1, options.shotsPerSecond)));
    for (auto& worker : workers) {
        Worker* w = worker.get();
        asio::post(w->io, [w, start, end, period] {
            std::mt19937 random(static_cast<uint32_t>(w->players.size()));
            // Each player's first shot falls somewhere in the first period, as unsynchronised clients' would.
            for (auto& p : w->players) p->shoot(start + period * (random() % 1000) / 1000, period, end);
            finishWhenQuiet(w, std::make_shared<asio::steady_timer>(w->io, end), end, ~uint64_t{0});
        });
    }
    for (auto& w : workers) w->thread.join();
    if (options.onFiringEnded) options.onFiringEnded();

    std::vector<double> latencies;
    for (const auto& w : workers) {
        const Tally& t = w->tally;
        result.shots += t.shots;
        result.relays += t.relays;
        result.answered += t.answered;
        result.claims += t.claims;
        result.catches += t.catches;
        result.received += t.received;
        latencies.insert(latencies.end(), t.latencies.begin(), t.latencies.end());
    }
    result.p50Ms = percentile(latencies, 50);
    result.p99Ms = percentile(latencies, 99);
    result.ok = result.seated == players && players > 0;
    if (signInFailures > 0) result.error = std::to_string(signInFailures.load()) + " guest logins failed; ";
    if (!result.ok) result.error += std::to_string(result.seated) + " of " + std::to_string(players) + " seated";
    return result;
}

}  // namespace server::load
