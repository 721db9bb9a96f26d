/*
 * Turns gun and fish figures into integer thresholds, and thresholds into probabilities. hitChance
 * and killChance go through the same truncated thresholds the draws use, so the figures agree with
 * them.
 */
#include "rules/CatchOdds.h"

#include <algorithm>
#include <cmath>

namespace rules {
namespace {

// Thresholds far outside 0..999 all mean the same; clamping keeps the
// float-to-int conversion defined for any table.
int truncated(float threshold) {
    // No draw of 0..999 exceeds 1000, and every one exceeds -1.
    if (!std::isfinite(threshold)) return threshold > 0.f ? 1000 : -1;
    return static_cast<int>(std::clamp(threshold, -1.f, 1000.f));
}

}  // namespace

float gunFactor(const FishTable& table, int level, int damageLevel, int gunType) {
    if (level < 1 || level > FishTable::kGunLevels) return 0.f;
    return table.gunChance(level) - 5.f + static_cast<float>(damageLevel + gunType - 2);
}

int hitThreshold(float g) {
    // G = 10 gives 900.
    return truncated(1000.f - 10.f * g);
}

int killThreshold(const FishTable& table, int type, int level, float hitAmount, float g) {
    return truncated(1000.f - 10.f * table.fishChance(type) - static_cast<float>(level) * hitAmount * g / 100.f);
}

double drawChance(int threshold) {
    // The draws above the threshold number 999 - threshold: 900 leaves 99 of 1000, or 0.099.
    return std::clamp((999.0 - threshold) / 1000.0, 0.0, 1.0);
}

double hitChance(float g) {
    return drawChance(hitThreshold(g));
}

double killChance(const FishTable& table, int type, int level, float hitAmount, float g) {
    return drawChance(killThreshold(table, type, level, hitAmount, g));
}

}  // namespace rules
