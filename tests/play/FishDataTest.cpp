/*
 * Checks the fish and gun tables twice: the shipped data through the shared instance, then a
 * damaged pair of texts through fromText, where bad rows must drop out without spoiling the good
 * ones.
 */
#include "play/FishData.h"

#include <gtest/gtest.h>

#include "tests/support/FrameDriver.h"

namespace {

class FishTables : public testsupport::EngineTest {};

TEST_F(FishTables, ShippedTablesGiveEveryTypeAndTheCatchChances) {
    const play::FishData& data = play::FishData::shared();
    // Asserts rather than expects, because the lines below dereference the looked-up types and a
    // missing one must end the test first.
    for (int type = 1; type <= play::FishData::kTypeCount; ++type) ASSERT_NE(data.type(type), nullptr) << type;
    EXPECT_EQ(data.type(11)->swimFrames, 19);
    EXPECT_EQ(data.type(20)->value, 280);
    EXPECT_FLOAT_EQ(data.type(1)->speed, 110.f);
    EXPECT_FLOAT_EQ(data.fishChance(19), 0.5f);
    EXPECT_FLOAT_EQ(data.fishHitWeight(13), 0.6f);
    EXPECT_FLOAT_EQ(data.gunChance(8), 80.f);
}

TEST_F(FishTables, DamagedRowsAreSkippedAndOutOfRangeLookupsStayInside) {
    testing::internal::CaptureStdout();
    // Only fish 1 survives: type 21 is unknown, row 2 has no numbers and row 3 ends in -5.
    const play::FishData data = play::FishData::fromText("1 5 12 6 110\n21 1 1 1 1\n2 x\n3 1 2 3 -5\n",
                                                          "fish 1 60 30\nfish 0 1 1\ngun 1 25\ngun 9 90\ngun 10 99\n");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("skipped row \"21 1 1 1 1\""), std::string::npos);
    EXPECT_NE(printed.find("skipped row \"gun 10 99\""), std::string::npos);
    ASSERT_NE(data.type(1), nullptr);
    EXPECT_EQ(data.type(1)->value, 5);
    for (int type : {0, 2, 3, 21, -1}) EXPECT_EQ(data.type(type), nullptr) << type;
    EXPECT_EQ(data.fishChance(0), 0.f);
    EXPECT_EQ(data.fishChance(25), 0.f);
    // A level from a damaged store reads the nearest gun there is.
    EXPECT_EQ(data.gunChance(0), 25.f);
    // Gun 9 is the highest row accepted, so level 10 reads its 90.
    EXPECT_EQ(data.gunChance(10), 90.f);
}

}  // namespace
