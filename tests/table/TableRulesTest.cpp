// The table's rules as tables: prices, the wheel, quests, texts, free money.
#include <gtest/gtest.h>

#include <limits>

#include "table/OfflineProgress.h"
#include "table/TableRules.h"
#include "table/TableText.h"
#include "table/TaskGame.h"

namespace {

using table::TaskGame;
using table::TaskTarget;

// The price is 150 times the gun times the level after this one: gun 7 at level 1 costs 150 * 7 *
// 2 = 2100. Level 0 is a valid input, and the formula goes on unchanged at level 20.
TEST(TableRules, UpgradePriceIsThePriceOfTheNextLevel) {
    struct Case {
        int gun, level;
        std::int64_t price;
    };
    const Case cases[] = {
        {1, 1, 300},   {1, 2, 450},   {1, 3, 600},   {1, 19, 3000}, {7, 1, 2100},
        {8, 0, 1200},  {9, 0, 1350},  {9, 1, 2700},  {9, 19, 27000}, {5, 20, 15750},
    };
    for (const Case& c : cases) EXPECT_EQ(table::upgradePrice(c.gun, c.level), c.price) << c.gun << " " << c.level;
}

// The cases sit on both sides of each border: 256 is the lowest turn of sector 0 and 255 the
// highest of sector 1, down to 10 for sector 5. Zero and negative turns fall in sector 0 with 360,
// although 1 is in sector 5.
TEST(TableRules, WheelSectorDependsOnlyOnTheTurn) {
    struct Case {
        int r, sector, prize;
    };
    const Case cases[] = {
        {300, 0, 100}, {1, 5, 500},   {0, 0, 100},   {360, 0, 100}, {256, 0, 100}, {255, 1, 300}, {221, 1, 300},
        {220, 2, 180}, {136, 2, 180}, {135, 3, 400}, {116, 3, 400}, {115, 4, 150}, {11, 4, 150},  {10, 5, 500},
        {-60, 0, 100},
    };
    for (const Case& c : cases) {
        const int sector = table::wheelSector(c.r);
        EXPECT_EQ(sector, c.sector) << "r " << c.r;
        EXPECT_EQ(table::kWheelSectors[static_cast<std::size_t>(sector)].prize, c.prize) << "r " << c.r;
    }
}

// Quests repeat every 11 indexes with larger goals: index 0 asks for 60, index 11 for 120, and
// index 209, which is 19 * 11, for 1200, twenty times the first. Index 5000 would be tier 454, but
// its goals of 100 and 200 show that growth has stopped. Rewards follow rules of their own: 0 and
// 11 both give 1, while 9 pays 499 and 20 pays 999.
TEST(TableRules, QuestGeneratorAcrossTiersUpToTheCap) {
    struct Case {
        int index;
        std::vector<std::array<int, 3>> targets;  // goal, object, kind
        int reward;
        bool inMoney;
    };
    const Case cases[] = {
        {0, {{60, 1, 1}}, 1, false},
        {11, {{120, 1, 1}}, 1, false},
        {1, {{30, 3, 1}}, 100, true},
        {2, {{3, 9, 1}, {1, 3, 2}}, 1, false},
        {5, {{1, 12, 1}, {1, 1, 3}}, 1, false},
        {7, {{50, 4, 1}, {300, 1, 4}}, 1, false},
        {20, {{4, 13, 1}, {4, 12, 1}}, 999, true},
        {9, {{2, 13, 1}, {2, 12, 1}}, 499, true},
        {208, {{190, 10, 1}, {95, 11, 1}}, 19, false},
        {209, {{1200, 1, 1}}, 1, false},
        {5000, {{100, 8, 1}, {200, 7, 1}}, 4000, true},
    };
    for (const Case& c : cases) {
        const TaskGame task = TaskGame::getTask(c.index);
        // A fatal check, because the loop below indexes task.targets by the expected count.
        ASSERT_EQ(task.targets.size(), c.targets.size()) << c.index;
        for (std::size_t i = 0; i < c.targets.size(); ++i) {
            EXPECT_EQ(task.targets[i].goal, c.targets[i][0]) << c.index;
            EXPECT_EQ(task.targets[i].object, c.targets[i][1]) << c.index;
            EXPECT_EQ(task.targets[i].kind, c.targets[i][2]) << c.index;
        }
        EXPECT_EQ(task.reward, c.reward) << c.index;
        EXPECT_EQ(task.inMoney, c.inMoney) << c.index;
    }
}

// A report counts only towards a target that matches both object and kind. Had the 1000 for object
// 4 been added to the 299 spent, that call would already have returned true; the last 1 brings the
// spending to exactly 300.
TEST(TableRules, QuestCompletesOnlyWhenEveryTargetIsMet) {
    TaskGame task = TaskGame::getTask(7);  // 50 fish of type 4 and 300 money spent
    EXPECT_FALSE(task.report(1, TaskTarget::kSpend, 299));
    EXPECT_FALSE(task.report(4, TaskTarget::kCatch, 50));
    EXPECT_FALSE(task.report(4, TaskTarget::kSpend, 1000));  // wrong object
    EXPECT_TRUE(task.report(1, TaskTarget::kSpend, 1));
}

// Fractions are cut, not rounded, so 59.5 stays at 00:59, and negative time shows as zero.
TEST(TableRules, ClockShowsMinutesAndSecondsOfWholeSeconds) {
    struct Case {
        float seconds;
        const char* text;
    };
    const Case cases[] = {{0.f, "00:00"}, {9.99f, "00:09"},  {59.5f, "00:59"}, {60.f, "01:00"},
                          {61.f, "01:01"}, {600.f, "10:00"}, {-3.f, "00:00"},  {3599.f, "59:59"}};
    for (const Case& c : cases) EXPECT_EQ(table::clockText(c.seconds), c.text) << c.seconds;
}

// Only amounts above zero get the plus sign. The smallest 64-bit value is here because its
// magnitude does not fit the signed type, so plain negation would overflow.
TEST(TableRules, CoinTextShowsTheMagnitude) {
    EXPECT_EQ(table::coinText(50), "+ 50");
    EXPECT_EQ(table::coinText(-50), "- 50");
    EXPECT_EQ(table::coinText(0), "- 0");
    EXPECT_EQ(table::coinText(std::numeric_limits<std::int64_t>::min()), "- 9223372036854775808");
}

// Placeholders without an argument stay in the text, and so do unknown ones. A double percent is
// no escape: in %%d the first sign is kept and the %d after it is replaced.
TEST(TableRules, FormatterSubstitutesOnlyItsOwnPlaceholders) {
    EXPECT_EQ(table::formatText("%d/%d", {"3", "20"}), "3/20");
    EXPECT_EQ(table::formatText("x %d %d %s", {"5"}), "x 5 %d %s");
    EXPECT_EQ(table::formatText("%n%x%%d", {"7"}), "%n%x%7");
    EXPECT_EQ(table::formatText("%", {"1"}), "%");
}

// Hours are 24 per day, 720 per month and 8760 per year of difference, added field by field. From
// 31/12/2026 to 1/1/2027 that is -720 - 7920 + 8760 = 120. The result is held between 0 and 999,
// and a malformed, overflowing or future date gives 0.
TEST(TableRules, DailyFreeHoursAcrossMonthsAndYears) {
    struct Case {
        const char* stored;
        engine::Date today;
        int hours;
    };
    const Case cases[] = {
        {"25/12/2026", {2026, 12, 25}, 0},
        {"24/12/2026", {2026, 12, 25}, 24},
        {"24/11/2026", {2026, 12, 25}, 744},
        {"31/12/2026", {2027, 1, 1}, 24 * (1 - 31) + 720 * (1 - 12) + 8760},
        {"28/2/2026", {2026, 3, 1}, 24 * (1 - 28) + 720},
        {"1/1/2020", {2026, 12, 25}, 999},
        {"26/12/2026", {2026, 12, 25}, 0},
        {"25-12-2026", {2026, 12, 25}, 0},
        {"25/12", {2026, 12, 25}, 0},
        {"a/b/c", {2026, 12, 25}, 0},
        {"1/1/2026/1", {2026, 12, 25}, 0},
        {"", {2026, 12, 25}, 0},
        {"99999999999999/1/1", {2026, 12, 25}, 0},
        {"1/1/-5", {2026, 12, 25}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(table::OfflineProgress::freeHours(c.stored, c.today), c.hours) << c.stored;
}

// Sums stop at the ends of the range instead of wrapping: money at 4294967295 and 0, counts at the
// largest int and 0.
TEST(TableRules, MoneyAndCountsSaturate) {
    EXPECT_EQ(table::addMoney(4294967290u, 100), 4294967295u);
    EXPECT_EQ(table::addMoney(10, -50), 0u);
    EXPECT_EQ(table::addCount(std::numeric_limits<int>::max() - 1, 5), std::numeric_limits<int>::max());
    EXPECT_EQ(table::addCount(3, -10), 0);
}

// That is 100 * level * (level + 1), so level 3 gives 100 * 3 * 4 = 1200.
TEST(TableRules, LevelThresholdIsTwoHundredTimesTheTriangle) {
    const std::pair<int, std::int64_t> cases[] = {{1, 200}, {2, 600}, {3, 1200}, {10, 11000}};
    for (const auto& [level, threshold] : cases) EXPECT_EQ(table::levelThreshold(level), threshold);
}

}  // namespace
