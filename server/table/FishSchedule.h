// The fish of one table: makes the batches the table sends (message 231)
// and knows which fish are alive, so that a catch report can be checked.
// A batch holds a few schools, each of one fish type on one path; the
// client pauses at every change of type, so schools are few. Ids are one
// byte: unique among the living and not handed out again until the
// longest lifetime any fish could have has passed since its last use, so
// that a late report for an old fish cannot hit a new one.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "net/messages/Records.h"
#include "rules/FishCourse.h"
#include "rules/ReturnToPlayer.h"
#include "server/table/GameData.h"

namespace server::table {

class FishSchedule {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    struct Fish {
        std::uint8_t id = 0;
        std::uint8_t type = 0;
        std::uint64_t serial = 0;  // order of spawning at this table, from 1
        TimePoint expires;         // the fish has left the screen by then
        // What the client makes of the record: the batch's send time, the
        // changes of type the client pauses for before this fish (walking
        // the batch from its end), and the seats it counted then.
        ClientFishInfo_s record;
        TimePoint sent;
        int changes = 0;
        int players = 1;
        std::vector<TimePoint> stuns;  // stun items that named this fish
        // What each seat's client has added to the fish's hit amount, as the
        // payout watch estimates it (the client's own sum is not sent).
        std::array<float, 4> seatHits{};
        // Built when a catch of the fish is first claimed.
        std::shared_ptr<rules::FishCourse> course;
    };

    FishSchedule(const GameData& data, std::size_t maxLiving, std::uint32_t seed);

    // New fish for the table, at most up to the living cap; they count as
    // alive from now. `players` is the number of seats taken, on which the
    // client's pauses between schools depend.
    std::vector<ClientFishInfo_s> makeBatch(TimePoint now, int players = 1);

    // The fish with that id if it is alive now.
    const Fish* alive(std::uint8_t id, TimePoint now) const;
    // The fish's course as the clients show it, built on first use; null
    // for a fish that is not alive.
    rules::FishCourse* course(std::uint8_t id, TimePoint now);
    Fish* find(std::uint8_t id, TimePoint now);
    // A stun item named this fish: every client holds it still for a while.
    void stun(std::uint8_t id, TimePoint now);
    // Caught: no longer alive.
    void kill(std::uint8_t id, TimePoint now);
    // The game ended: every fish is gone.
    void clear(TimePoint now);

    // The serial of the last fish spawned; fish after a join have larger ones.
    std::uint64_t lastSerial() const { return serial_; }
    std::size_t livingCount(TimePoint now) const;
    // The ids of the fish alive now, in id order.
    std::vector<std::uint8_t> livingIds(TimePoint now) const;
    // How often each type is sent, by fish count, as the schedule draws them.
    static rules::FishMix typeMix();

    // How long any fish may live, batch pauses included.
    std::chrono::duration<double> longestLifetime() const { return longest_; }

private:
    bool freeId(TimePoint now, std::uint8_t& out);
    void countChanges(const std::vector<ClientFishInfo_s>& batch);
    Fish* findLiving(std::uint8_t id);
    void release(std::uint8_t id, TimePoint now);
    void dropExpired(TimePoint now);
    // Mostly small fish in schools, sometimes middle ones, rarely the big
    // ones alone: the types of a school and its size by band.
    struct Band {
        int percent;
        int firstType, lastType;
        int smallestSchool, largestSchool;
    };
    static constexpr std::array<Band, 3> kBands{{{60, 1, 5, 3, 6}, {32, 6, 14, 1, 3}, {8, 15, 20, 1, 1}}};
    static const Band& bandOf(int type);
    int pickType();
    int schoolSize(int type);

    const GameData& data_;
    std::size_t maxLiving_;
    std::mt19937 random_;
    std::map<std::uint8_t, Fish> living_;
    std::array<TimePoint, 256> reusableAt_{};
    std::uint8_t nextId_ = 0;
    std::uint64_t serial_ = 0;
    std::chrono::duration<double> longest_{0.0};
};

}  // namespace server::table
