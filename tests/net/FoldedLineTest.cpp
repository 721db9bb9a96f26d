/*
 * Drives the folding with hand-made time points, so nothing sleeps: the hits from 1.02 to 1.8 s
 * print nothing, and the one at 2 s, exactly a second after the first, carries their count.
 */
#include "net/FoldedLine.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using net::FoldedLine;
using namespace std::chrono_literals;

TEST(FoldedLine, RepeatsWithinASecondFoldIntoTheNextLinePrinted) {
    FoldedLine line("RC_OK");
    const FoldedLine::Clock::time_point start{};
    testing::internal::CaptureStdout();
    line.hit(start + 1s);
    for (int i = 1; i <= 40; ++i) line.hit(start + 1s + i * 20ms);  // 40 more within 0.8 s
    line.hit(start + 2s);
    line.hit(start + 3500ms);
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "RC_OK\nRC_OK (and 40 more)\nRC_OK\n");
}

}  // namespace
