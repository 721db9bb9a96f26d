// Where an online shot lands and what its net covers, as the shooter's
// client computes it: the bullet flies from the seat's fire point to the
// target at a fixed speed, and its net, a picture scaled by the gun level,
// catches every fish whose upright picture box it touches.
#pragma once

#include "rules/Vec2.h"

namespace rules {

constexpr float kOnlineBulletSpeed = 600.f;  // design units per second
constexpr int kSeats = 4;

// The gun's muzzle of a seat (0 and 1 at the bottom, 2 and 3 at the top,
// facing down): the seat's place plus 32 units towards the field.
Vec2 seatFirePoint(int seat);
float flightSeconds(const Vec2& from, const Vec2& to, float speed = kOnlineBulletSpeed);
// The net picture of a gun level: "snare (1).png" below level 3, else "(2)".
int netPicture(int level);
// The net of a bullet that landed at `at`, its picture `picture` in size.
Box netBox(const Vec2& at, int level, const Vec2& picture);
Box fishBox(const Vec2& at, const Vec2& picture);

}  // namespace rules
