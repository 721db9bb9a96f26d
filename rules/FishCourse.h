// One online fish's course as a function of its age: the route of its
// record, swum by FishMotion at the client's nominal frame (1/60 s) with
// the bursts its id gives, kept for a few seconds back so that a net can be
// checked against where the fish was when it landed. The server builds one
// for a fish the first time a catch of it is claimed and only moves it
// forward; an older age than it keeps starts it again from its birth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rules/FishMotion.h"
#include "rules/FishRoute.h"

namespace rules {

struct FishCourseSetup {
    FishRoute route;
    float speed = 0.f;
    float burstPeriod = 0.f;  // seconds times speed between bursts; 0: none
    long id = 0;
    Vec2 picture;             // the body's picture size
};

// The burst period a record's byte gives: the wire carries it with a bias
// of 106 (modulo 256), and only small fish (types 1-5) burst.
float burstPeriodOf(int fishType, std::uint8_t wireByte);

class FishCourse {
public:
    static constexpr float kFrame = 1.f / 60.f;
    // Long enough for a stun (7 s) plus the tolerances.
    static constexpr double kKeptSeconds = 10.0;

    explicit FishCourse(FishCourseSetup setup);

    // The shown position at that age (the start before the first frame);
    // where it was last seen once it has left the field.
    Vec2 positionAt(double age);
    // True when the fish's picture box, grown by `slack` units, touches
    // `net` at some frame whose age lies in [from, to], while the fish is
    // in the water (born and not yet gone).
    bool touches(const Box& net, float slack, double from, double to);
    // Gone off the field at the end of its path (no later age finds it).
    bool goneBy(double age);
    std::size_t frames() const { return frames_; }

private:
    struct Seen {
        Vec2 position;
        bool gone = false;
    };
    void restart();
    void advanceTo(double age);
    // The frame whose end is at or before that age (0: the start).
    static std::size_t frameAt(double age);
    const Seen& seenAt(std::size_t frame) const;
    bool outside(const Vec2& p) const;

    FishCourseSetup setup_;
    FishMotion motion_;
    std::vector<Seen> ring_;  // the last kept frames, by frame number
    std::size_t frames_ = 0;  // frames run so far
    bool gone_ = false;
};

}  // namespace rules
