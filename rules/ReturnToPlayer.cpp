#include "rules/ReturnToPlayer.h"

#include "rules/CatchOdds.h"

namespace rules {
namespace {

constexpr int kMostHits = 100000;
// Once a fish outlives all but this share of hunts, the rest adds nothing
// a report could show.
constexpr double kNegligible = 1e-12;

}  // namespace

double expectedShotsToCatch(const FishTable& table, int type, int level, const ShotModel& shot) {
    const float g = gunFactor(table, level, shot.damageLevel, shot.gunType);
    const double hit = hitChance(g);
    if (hit <= 0.0 || !table.type(type)) return 0.0;
    // Hits needed: the sum over n of the chance that the first n hits all
    // failed to kill.
    const float weight = table.fishHitWeight(type);
    double survives = 1.0;
    double hits = 0.0;
    for (int n = 0; n < kMostHits && survives > kNegligible; ++n) {
        hits += survives;
        survives *= 1.0 - killChance(table, type, level, weight * static_cast<float>(n), g);
    }
    if (survives > kNegligible) return 0.0;
    return hits / hit;
}

double returnPerCoin(const FishTable& table, int type, int level, double value, double ratio, const ShotModel& shot) {
    const double shots = expectedShotsToCatch(table, type, level, shot);
    if (shots <= 0.0 || ratio <= 0.0 || level <= 0) return 0.0;
    return value / (shots * ratio * level);
}

double mixReturnPerCoin(const FishTable& table, const FishMix& mix, const FishMix& values, int level, double ratio,
                        const ShotModel& shot) {
    double won = 0.0;
    double spent = 0.0;
    for (int type = 1; type <= FishTable::kTypeCount; ++type) {
        if (mix[type] <= 0.0) continue;
        const double shots = expectedShotsToCatch(table, type, level, shot);
        if (shots <= 0.0) continue;
        won += mix[type] * values[type];
        spent += mix[type] * shots * ratio * level;
    }
    return spent > 0.0 ? won / spent : 0.0;
}

}  // namespace rules
