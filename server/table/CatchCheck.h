// Whether a claimed catch is one an honest client could have seen: the
// shot's bullet flies from the seat's muzzle to its target at the online
// speed, and its net must touch the fish, where the server's own course of
// that fish puts it, when the bullet lands. The client starts the bullet
// when the shot's relay reaches it and shows its fish from batches that
// also left the server, so the one-way delay cancels and the check can be
// tight; what is left is the tolerance below.
#pragma once

#include <chrono>
#include <cstdint>

#include "rules/Vec2.h"
#include "server/table/FishSchedule.h"
#include "server/table/GameData.h"

namespace server::table {

struct Shot {
    std::chrono::steady_clock::time_point at;  // when the relay left
    std::uint8_t level = 1;
    rules::Vec2 target;
    int seat = 0;
};

// What an honest client's view may differ by, measured against the table's
// own client in the tests (see tests/server/table/CatchCheckTest.cpp).
struct CatchTolerance {
    // Fish motion: the client's frames (the fish is born and the bullet
    // lands on a frame, not between), its event loop, and the store's
    // commit before a relay.
    double motionSeconds = 0.15;
    // The fish's box grown by this much, for rounding of the target point.
    float slackUnits = 4.0f;
    // A small fish (types 1-5) that a net hit but did not kill speeds up on
    // the shooter's screen only, doubling its speed over 2 s: about one
    // second of its path ahead. The server does not know the client's
    // draws, so it allows that much ahead for those cheap fish.
    double hitBoostSeconds = 1.0;
    // A stunned fish stands still this long on every screen.
    double stunSeconds = 7.0;
};

bool netCovers(FishSchedule& schedule, const GameData& data, const Shot& shot, std::uint8_t fishId,
               std::chrono::steady_clock::time_point now, const CatchTolerance& tolerance = {});

}  // namespace server::table
