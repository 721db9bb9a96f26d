/*
 * Checks the text report on how much the fish pay back and the fish mix that feeds it. One test
 * recomputes figures from the same game data and looks for them in the report; the other adds up
 * the schedule's mix by bands of fish types.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "rules/ReturnToPlayer.h"
#include "server/table/FishSchedule.h"
#include "server/table/ReturnReport.h"
#include "tests/server/table/TableWorld.h"

namespace tabletest {
namespace {

int lineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(ReturnReport, ListsEveryTypeByGunLevelAndTheScheduleMixByRoomRatio) {
    const GameData data = loadGameData();
    const std::string report = returnReport(data, {1, 2}, 7);
    // The mix figure of each ratio at level 3 is printed as computed.
    rules::FishMix values{};
    // Types run from 1 to 20, so slot 0 stays at zero.
    for (int t = 1; t <= 20; ++t) values[t] = data.fishType(t).value;
    for (int ratio : {1, 2}) {
        char row[32];
        // The format has to match the report's own, padding included: 0.953 gives "  95.3%".
        std::snprintf(row, sizeof row, "%6.1f%%",
                      100.0 * rules::mixReturnPerCoin(data.fishTable(), FishSchedule::typeMix(), values, 3, ratio));
        EXPECT_NE(report.find(row), std::string::npos) << row << "\n" << report;
    }
    EXPECT_GE(lineCount(report), 2 + 2 + 20 + 2 + 2);
    // Type 20 pays 280 at every level.
    EXPECT_NE(report.find("  20   280"), std::string::npos) << report;
}

TEST(ReturnReport, ScheduleMixFollowsItsBands) {
    const rules::FishMix mix = FishSchedule::typeMix();
    double small = 0, middle = 0, big = 0;
    // The nested choice yields the variable itself, so += adds to the chosen band: types 1-5, 6-14
    // or 15-20.
    for (int t = 1; t <= 20; ++t) (t <= 5 ? small : t <= 14 ? middle : big) += mix[t];
    // 60 % of schools small (4.5 fish each), 32 % middle (2), 8 % big (1).
    EXPECT_NEAR(small, 0.60 * 4.5, 1e-12);
    // These are fish per school, not shares, so 2.7 + 0.64 + 0.08 = 3.42 need not come to 1.
    EXPECT_NEAR(middle, 0.32 * 2.0, 1e-12);
    EXPECT_NEAR(big, 0.08, 1e-12);
}

}  // namespace
}  // namespace tabletest
