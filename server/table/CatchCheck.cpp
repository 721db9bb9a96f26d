#include "server/table/CatchCheck.h"

#include "rules/NetGeometry.h"

namespace server::table {
namespace {

constexpr int kSmallFishTypes = 5;

double secondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

bool netCovers(FishSchedule& schedule, const GameData& data, const Shot& shot, std::uint8_t fishId,
               std::chrono::steady_clock::time_point now, const CatchTolerance& tolerance) {
    const FishSchedule::Fish* fish = schedule.find(fishId, now);
    rules::FishCourse* course = schedule.course(fishId, now);
    if (!fish || !course) return false;
    const double flight = rules::flightSeconds(rules::seatFirePoint(shot.seat), shot.target);
    const rules::Box net = rules::netBox(shot.target, shot.level, data.pictures().netSize(shot.level));
    const double landed = secondsBetween(fish->sent, shot.at) + flight;

    double behind = tolerance.motionSeconds;
    for (const auto& stunned : fish->stuns)
        if (stunned <= shot.at + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(flight)))
            behind += tolerance.stunSeconds;
    const double ahead = tolerance.motionSeconds + (fish->type <= kSmallFishTypes ? tolerance.hitBoostSeconds : 0.0);

    // The client's pause before a school: 2 - 0.25 x seats for every change
    // of type, plus half a second at the first change and at some of the
    // later ones (its own draws): between one and `changes` halves.
    const double perChange = 2.0 - 0.25 * fish->players;
    const int fewest = fish->changes > 0 ? 1 : 0;
    for (int halves = fewest; halves <= fish->changes; ++halves) {
        const double age = landed - fish->changes * perChange - 0.5 * halves;
        if (course->touches(net, tolerance.slackUnits, age - behind, age + ahead)) return true;
    }
    return false;
}

}  // namespace server::table
