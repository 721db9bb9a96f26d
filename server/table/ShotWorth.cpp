/*
 * Estimates the mean and variance of what one shot wins. Living fish under the net are collected
 * with pointers to the seat's hit counters, and summing their worths raises those counters. A
 * second call for the same shot would therefore count its hits twice.
 */
#include "server/table/ShotWorth.h"

#include <algorithm>

#include "rules/CatchOdds.h"

namespace server::table {

Worth netWorth(const rules::FishTable& table, int level, float g, std::vector<NetFish>& fish) {
    Worth worth;
    const double hit = rules::hitChance(g);
    std::vector<std::pair<double, NetFish*>> byWorth;
    byWorth.reserve(fish.size());
    for (NetFish& f : fish) byWorth.push_back({rules::killChance(table, f.type, level, *f.hits, g) * f.value, &f});
    // With hit chance 0.5 and kill worths 10 and 4, this order gives 0.5 x 10 + 0.25 x 4 = 6; the
    // reverse gives 4.5.
    std::sort(byWorth.begin(), byWorth.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    double reach = hit;
    for (const auto& [killWorth, f] : byWorth) {
        // Dividing the value out again leaves the chance of hit and kill; a fish worth nothing
        // would divide by zero.
        const double p = f->value > 0.0 ? reach * killWorth / f->value : 0.0;
        worth.expected += reach * killWorth;
        // Kills of one net go together (no hit, no kill at all), which the
        // margin of the bound absorbs; the sum of each fish's own variance
        // is the figure kept.
        worth.variance += p * (1.0 - p) * f->value * f->value;
        *f->hits += static_cast<float>(reach) * table.fishHitWeight(f->type);
        reach *= hit;
    }
    return worth;
}

Worth shotWorth(FishSchedule& schedule, const GameData& data, const Shot& shot, int gunType, const CatchValue& value,
                std::chrono::steady_clock::time_point now, const CatchTolerance& tolerance) {
    // The seat indexes seatHits below, so another seat yields zero worth.
    if (shot.seat < 0 || shot.seat > 3) return {};
    const rules::FishTable& table = data.fishTable();
    const float g = rules::gunFactor(table, shot.level, 0, gunType);
    if (rules::hitChance(g) <= 0.0) return {};
    std::vector<NetFish> covered;
    for (std::uint8_t id : schedule.livingIds(now)) {
        if (!netCovers(schedule, data, shot, id, now, tolerance)) continue;
        FishSchedule::Fish* fish = schedule.find(id, now);
        covered.push_back({fish->type, value(fish->type), &fish->seatHits[static_cast<std::size_t>(shot.seat)]});
    }
    return netWorth(table, shot.level, g, covered);
}

}  // namespace server::table
