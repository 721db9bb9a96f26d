// The fixed rules of the table as tables: shop and upgrade prices, the
// sea-maiden wheel, the shark chests, the quest tiers, the offline spawner's
// type choices, the gun-skin bonus and the level thresholds. The table scene
// and its tests read them here; a rule change is a change of one row.
#pragma once

#include <array>
#include <cstdint>

namespace table {

constexpr int kMaxGunUpgradeLevel = 20;
constexpr int kOfflineGunCount = 10;
constexpr int kShopGunCount = 9;
constexpr int kOfflineItemCount = 3;  // bomb, stun, trap
constexpr int kShopItemCount = 4;     // the three and the free-money floor

// Shells per item bought in the shop, items 1 to 4.
constexpr std::array<int, kShopItemCount> kItemPrices = {20, 8, 8, 10};

// Money for raising gun g from level `level` to level + 1 (damage or speed,
// each on its own). Guns not owned (level 0) are bought at the level-0 price.
std::int64_t upgradePrice(int gun, int level);

struct WheelSector {
    int degrees;
    int prize;
};
constexpr std::array<WheelSector, 6> kWheelSectors = {
    {{105, 100}, {35, 300}, {85, 180}, {20, 400}, {105, 150}, {10, 500}}};
// The sector a spin of r degrees (any value) stops on; a full turn is no
// turn, so r = 0 is r = 360, the first sector.
int wheelSector(int r);

constexpr int kSharkBigPrize = 600;
constexpr int kSharkSmallPrize = 200;

// One target row of a quest kind: goal = goalPerTier * tier + goalExtra.
struct QuestTargetRow {
    int goalPerTier;
    int goalExtra;
    int object;
    int kind;  // 1 catch, 2 use item, 3 laser, 4 spend money
};
struct QuestRow {
    std::array<QuestTargetRow, 2> targets;
    int targetCount;
    int rewardPerTier;
    int rewardExtra;
    bool inMoney;
};
constexpr int kQuestKinds = 11;
constexpr int kQuestTierCap = 20;
extern const std::array<QuestRow, kQuestKinds> kQuestRows;

// The offline spawner's type choices, by a draw r of 0..99: the first row
// whose limit is at least r gives the range; a shoal picks within its pair.
struct TypeRange {
    int limit;
    int first;
    int last;
};
constexpr std::array<TypeRange, 3> kShoalTypes = {{{49, 1, 2}, {79, 3, 4}, {99, 5, 5}}};
constexpr std::array<TypeRange, 3> kBigFishTypes = {{{44, 6, 14}, {84, 11, 13}, {99, 14, 20}}};
const TypeRange& rangeFor(const std::array<TypeRange, 3>& rows, int r);

// Extra per cent of a catch's value for the gun skins 102 to 113.
int skinBonusPercent(int gunId);

// Experience needed at a level: 200 x (1 + 2 + ... + level).
std::int64_t levelThreshold(int level);

}  // namespace table
