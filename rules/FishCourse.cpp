#include "rules/FishCourse.h"

#include <algorithm>
#include <cmath>

#include "rules/NetGeometry.h"

namespace rules {
namespace {

constexpr std::size_t kKeptFrames = static_cast<std::size_t>(FishCourse::kKeptSeconds * 60.0) + 1;
// No fish lives this long; a larger age is a damaged clock, not a reason
// to simulate for minutes.
constexpr double kLongestAge = 600.0;

}  // namespace

float burstPeriodOf(int fishType, std::uint8_t wireByte) {
    if (fishType >= 6 || wireByte == 0) return 0.f;
    return static_cast<float>(static_cast<std::uint8_t>(wireByte - 106));
}

FishCourse::FishCourse(FishCourseSetup setup) : setup_(std::move(setup)), ring_(kKeptFrames) {
    restart();
}

void FishCourse::restart() {
    // The order of the client's creation of a fish.
    motion_.reset();
    motion_.setSpeed(setup_.speed);
    if (setup_.burstPeriod > 0.f) motion_.setBurst(setup_.burstPeriod);
    motion_.setWaypoints(setup_.route.waypoints);
    motion_.aimFrom(setup_.route.start);
    motion_.setStart(setup_.route.start);
    frames_ = 0;
    gone_ = false;
    ring_[0] = {motion_.shownPosition(), false};
}

std::size_t FishCourse::frameAt(double age) {
    if (!(age > 0.0)) return 0;
    // Frames are counted in sixtieths; a hair of tolerance keeps an age
    // of exactly n frames on frame n.
    return static_cast<std::size_t>(std::min(age, kLongestAge) * 60.0 + 1e-3);
}

const FishCourse::Seen& FishCourse::seenAt(std::size_t frame) const {
    return ring_[frame % kKeptFrames];
}

bool FishCourse::outside(const Vec2& p) const {
    const float e = std::max(setup_.picture.x, setup_.picture.y) / 2.f;
    return std::fabs(400.f - p.x) > 400.f + e || std::fabs(240.f - p.y) > 240.f + e;
}

void FishCourse::advanceTo(double age) {
    const std::size_t target = frameAt(age);
    while (frames_ < target) {
        if (gone_ || !motion_.canMove()) {
            // Nothing moves any more: the rest of the frames see the same.
            const Seen last = seenAt(frames_);
            const std::size_t from = std::max(frames_ + 1, target > kKeptFrames ? target - kKeptFrames + 1 : 0);
            for (std::size_t f = from; f <= target; ++f) ring_[f % kKeptFrames] = last;
            frames_ = target;
            return;
        }
        motion_.frame(kFrame, setup_.id);
        ++frames_;
        const Vec2 p = motion_.shownPosition();
        if (outside(p) && motion_.isPathEnded()) {
            gone_ = true;
            motion_.drop();
        }
        ring_[frames_ % kKeptFrames] = {p, gone_};
    }
}

Vec2 FishCourse::positionAt(double age) {
    const std::size_t frame = frameAt(age);
    if (frame + kKeptFrames <= frames_) restart();
    advanceTo(age);
    return seenAt(frame).position;
}

bool FishCourse::goneBy(double age) {
    const std::size_t frame = frameAt(age);
    if (frame + kKeptFrames <= frames_) restart();
    advanceTo(age);
    return seenAt(frame).gone;
}

bool FishCourse::touches(const Box& net, float slack, double from, double to) {
    if (to < 0.0 || to < from) return false;
    const std::size_t first = frameAt(from);
    const std::size_t last = frameAt(to);
    if (first + kKeptFrames <= frames_ || last >= first + kKeptFrames) {
        if (last >= first + kKeptFrames) return false;  // a window longer than what is kept
        restart();
    }
    advanceTo(to);
    for (std::size_t f = first; f <= last; ++f) {
        const Seen& seen = seenAt(f);
        if (seen.gone) return false;
        if (fishBox(seen.position, setup_.picture).grown(slack).intersects(net)) return true;
    }
    return false;
}

}  // namespace rules
