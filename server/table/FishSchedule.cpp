#include "server/table/FishSchedule.h"

#include <algorithm>
#include <cmath>

namespace server::table {

namespace {

constexpr int kMaxSchools = 3;
// The client's pause at a change of type is at most 2.0 - 0.25 x players
// + 0.5 s, so 2.25 s with one player.
constexpr double kMaxPausePerChange = 2.25;
// The client steers with a limited turning rate, so a fish takes longer
// than its path's length over its speed; and reports travel over the net.
constexpr double kSteeringFactor = 1.3;
constexpr double kReportSlack = 3.0;
// A caught fish's id waits at least this long, for the late reports of it.
constexpr double kAfterDeath = 5.0;
constexpr int kMaxOffset = 80;
// The client's burst period travels with a bias of 106 (modulo 256).
constexpr int kBurstBias = 106;
// The speed byte changes nothing on the client; 40 is its neutral value.
constexpr std::uint8_t kNeutralSpeed = 40;

double offsetLeg(int dx, int dy) {
    // The client shifts the path by half the start offset.
    return std::hypot(dx, dy) / 2.0;
}

std::chrono::steady_clock::duration seconds(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

}  // namespace

FishSchedule::FishSchedule(const GameData& data, std::size_t maxLiving, std::uint32_t seed)
    : data_(data), maxLiving_(std::min<std::size_t>(maxLiving, 200)), random_(seed) {
    const double worstLeg = offsetLeg(kMaxOffset, kMaxOffset);
    float slowest = 0.0f;
    for (int type = 1; type <= GameData::kFishTypes; ++type) {
        const float speed = data_.fishType(type).speed;
        if (speed > 0.0f && (slowest == 0.0f || speed < slowest)) slowest = speed;
    }
    float longestPath = 0.0f;
    for (int number : data_.pathNumbers()) longestPath = std::max(longestPath, data_.pathLength(number));
    const double swim = slowest > 0.0f ? (longestPath + worstLeg) / slowest : 0.0;
    longest_ = std::chrono::duration<double>((kMaxSchools - 1) * kMaxPausePerChange + swim * kSteeringFactor +
                                             kReportSlack);
}

const FishSchedule::Band& FishSchedule::bandOf(int type) {
    for (const Band& band : kBands)
        if (type >= band.firstType && type <= band.lastType) return band;
    return kBands[0];
}

int FishSchedule::pickType() {
    const int roll = static_cast<int>(random_() % 100);
    int below = 0;
    for (const Band& band : kBands) {
        below += band.percent;
        if (roll < below || &band == &kBands[kBands.size() - 1])
            return band.firstType + static_cast<int>(random_() % static_cast<unsigned>(band.lastType - band.firstType + 1));
    }
    return 1;
}

int FishSchedule::schoolSize(int type) {
    const Band& band = bandOf(type);
    if (band.largestSchool <= band.smallestSchool) return band.smallestSchool;
    return band.smallestSchool + static_cast<int>(random_() % static_cast<unsigned>(band.largestSchool - band.smallestSchool + 1));
}

rules::FishMix FishSchedule::typeMix() {
    rules::FishMix mix{};
    for (const Band& band : kBands) {
        const int types = band.lastType - band.firstType + 1;
        const double school = (band.smallestSchool + band.largestSchool) / 2.0;
        for (int type = band.firstType; type <= band.lastType; ++type) mix[type] = band.percent / 100.0 / types * school;
    }
    return mix;
}

std::vector<ClientFishInfo_s> FishSchedule::makeBatch(TimePoint now, int players) {
    dropExpired(now);
    std::vector<ClientFishInfo_s> batch;
    const std::vector<int>& paths = data_.pathNumbers();
    if (paths.empty()) return batch;
    const int schools = 1 + static_cast<int>(random_() % kMaxSchools);
    for (int school = 0; school < schools; ++school) {
        const int type = pickType();
        const int size = schoolSize(type);
        const int path = paths[random_() % paths.size()];
        const std::uint8_t mirror = static_cast<std::uint8_t>(random_() % 4);
        // The client walks the batch from its end: schools before the last
        // wait one pause for each change of type after them.
        const double pause = (schools - 1 - school) * kMaxPausePerChange;
        const float speed = data_.fishType(type).speed;
        for (int i = 0; i < size && living_.size() < maxLiving_; ++i) {
            std::uint8_t id = 0;
            if (!freeId(now, id)) return batch;
            ClientFishInfo_s record;
            record.fishId = id;
            record.fishType = static_cast<std::uint8_t>(type);
            record.speed = kNeutralSpeed;
            record.mirror = mirror;
            record.pathId = static_cast<std::uint8_t>(path);
            record.offsetX = static_cast<std::uint8_t>(random_() % (kMaxOffset + 1));
            record.offsetY = static_cast<std::uint8_t>(random_() % (kMaxOffset + 1));
            if (type < 6) {
                // A burst every 2-9 s; 0 would mean none.
                record.burstPeriod = static_cast<std::uint8_t>((2 + random_() % 8 + kBurstBias) % 256);
            }
            const double swim = (data_.pathLength(path) + offsetLeg(record.offsetX, record.offsetY)) / speed;
            Fish fish;
            fish.id = id;
            fish.type = record.fishType;
            fish.record = record;
            fish.sent = now;
            fish.players = players;
            fish.serial = ++serial_;
            fish.expires = now + seconds(pause + swim * kSteeringFactor + kReportSlack);
            living_[id] = fish;
            reusableAt_[id] = now + seconds(longest_.count());
            batch.push_back(record);
        }
    }
    countChanges(batch);
    return batch;
}

void FishSchedule::countChanges(const std::vector<ClientFishInfo_s>& batch) {
    // The client walks the batch from its end and pauses at every change
    // of type.
    if (batch.empty()) return;
    int changes = 0;
    std::uint8_t last = batch.back().fishType;
    for (std::size_t i = batch.size(); i-- > 0;) {
        if (batch[i].fishType != last) {
            ++changes;
            last = batch[i].fishType;
        }
        if (Fish* fish = findLiving(batch[i].fishId)) fish->changes = changes;
    }
}

FishSchedule::Fish* FishSchedule::findLiving(std::uint8_t id) {
    auto it = living_.find(id);
    return it == living_.end() ? nullptr : &it->second;
}

FishSchedule::Fish* FishSchedule::find(std::uint8_t id, TimePoint now) {
    Fish* fish = findLiving(id);
    return fish && fish->expires > now ? fish : nullptr;
}

rules::FishCourse* FishSchedule::course(std::uint8_t id, TimePoint now) {
    Fish* fish = find(id, now);
    if (!fish) return nullptr;
    if (!fish->course) fish->course = std::make_shared<rules::FishCourse>(data_.courseOf(fish->record));
    return fish->course.get();
}

void FishSchedule::stun(std::uint8_t id, TimePoint now) {
    // A handful is all a fish can take in its life; more is a flood.
    if (Fish* fish = find(id, now); fish && fish->stuns.size() < 8) fish->stuns.push_back(now);
}

bool FishSchedule::freeId(TimePoint now, std::uint8_t& out) {
    // Round robin, so that ids rest as long as they can.
    for (int step = 0; step < 256; ++step) {
        const std::uint8_t id = static_cast<std::uint8_t>(nextId_ + step);
        if (living_.count(id) == 0 && reusableAt_[id] <= now) {
            out = id;
            nextId_ = static_cast<std::uint8_t>(id + 1);
            return true;
        }
    }
    return false;
}

const FishSchedule::Fish* FishSchedule::alive(std::uint8_t id, TimePoint now) const {
    auto it = living_.find(id);
    if (it == living_.end() || it->second.expires <= now) return nullptr;
    return &it->second;
}

void FishSchedule::release(std::uint8_t id, TimePoint now) {
    reusableAt_[id] = std::max(reusableAt_[id], now + seconds(kAfterDeath));
}

void FishSchedule::kill(std::uint8_t id, TimePoint now) {
    if (living_.erase(id)) release(id, now);
}

void FishSchedule::clear(TimePoint now) {
    for (const auto& entry : living_) release(entry.first, now);
    living_.clear();
}

void FishSchedule::dropExpired(TimePoint now) {
    for (auto it = living_.begin(); it != living_.end();) {
        if (it->second.expires <= now) {
            it = living_.erase(it);
        } else {
            ++it;
        }
    }
}

std::size_t FishSchedule::livingCount(TimePoint now) const {
    return static_cast<std::size_t>(
        std::count_if(living_.begin(), living_.end(), [now](const auto& entry) { return entry.second.expires > now; }));
}

std::vector<std::uint8_t> FishSchedule::livingIds(TimePoint now) const {
    std::vector<std::uint8_t> ids;
    for (const auto& [id, fish] : living_)
        if (fish.expires > now) ids.push_back(id);
    return ids;
}

}  // namespace server::table
