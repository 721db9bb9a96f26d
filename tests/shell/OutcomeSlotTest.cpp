/*
 * Checks the slot through which a worker hands its outcome to a screen. The screen opens a ticket
 * for a kind of request, the worker posts a code and perhaps a result through it, and the screen
 * takes outcomes one at a time. A ticket that has been replaced, abandoned or used is refused, and
 * post() says so by returning false.
 */
#include "shell/OutcomeSlot.h"

#include <gtest/gtest.h>

#include <thread>

#include "shell/WorkerResult.h"

using shell::OutcomeSlot;
using shell::WorkerResult;

namespace {
// Any two different numbers would do; they just keep the kinds of request apart.
constexpr int kBalance = 1;
constexpr int kProfile = 2;
}  // namespace

TEST(OutcomeSlot, NewerRequestOfTheSameKindMakesTheOlderOutcomeDrop) {
    OutcomeSlot slot("test");
    const auto older = slot.open(kBalance);
    const auto newer = slot.open(kBalance);
    EXPECT_FALSE(older.post("balance", std::make_unique<WorkerResult>()));
    EXPECT_TRUE(slot.empty());
    EXPECT_TRUE(newer.post("timeout"));
    EXPECT_EQ(slot.take().code, "timeout");
    EXPECT_TRUE(slot.empty());
}

// The worker may still be running when its screen goes away. Its late post is refused, and take()
// on the empty slot gives an empty code.
TEST(OutcomeSlot, AbandonedSlotDropsTheResultsOfRunningRequests) {
    OutcomeSlot slot("test");
    const auto ticket = slot.open(kProfile);
    slot.abandon();
    EXPECT_FALSE(ticket.current());
    EXPECT_FALSE(ticket.post("text_getinfo_success", std::make_unique<WorkerResult>()));
    EXPECT_EQ(slot.take().code, "");
}

// The profile is opened second but posted first, and so it comes out first. A post without a
// result yields a null one.
TEST(OutcomeSlot, OutcomesOfDifferentKindsWaitSideBySideInArrivalOrder) {
    OutcomeSlot slot("test");
    const auto balance = slot.open(kBalance);
    const auto profile = slot.open(kProfile);
    ASSERT_TRUE(profile.post("text_getinfo_success", std::make_unique<WorkerResult>()));
    ASSERT_TRUE(balance.post("balance"));
    EXPECT_EQ(slot.peek(), "text_getinfo_success");
    auto first = slot.take();
    EXPECT_EQ(first.code, "text_getinfo_success");
    EXPECT_NE(first.result, nullptr);
    auto second = slot.take();
    EXPECT_EQ(second.code, "balance");
    EXPECT_EQ(second.result, nullptr);
}

TEST(OutcomeSlot, TicketPostsOnlyOnce) {
    OutcomeSlot slot("test");
    const auto ticket = slot.open(kBalance);
    EXPECT_TRUE(ticket.post("balance"));
    EXPECT_FALSE(ticket.post("timeout"));
    EXPECT_EQ(slot.take().code, "balance");
    EXPECT_TRUE(slot.empty());
}

TEST(OutcomeSlot, ScreenCodeAndClearLeaveNothingBehind) {
    OutcomeSlot slot("test");
    slot.set("username_invalid");
    // A code set by the screen replaces the one before it instead of queueing behind it.
    slot.set("pass_invalid");
    EXPECT_EQ(slot.peek(), "pass_invalid");
    slot.clear();
    EXPECT_TRUE(slot.empty());
}

TEST(OutcomeSlot, WorkerPostAndScreenTakeFromTwoThreadsLoseNothing) {
    OutcomeSlot slot("test");
    constexpr int kRounds = 200;
    int seen = 0;
    for (int i = 0; i < kRounds; ++i) {
        const auto ticket = slot.open(kBalance);
        std::thread worker([ticket] { ticket.post("balance", std::make_unique<WorkerResult>()); });
        // Taking from an empty slot does not block, so the loop spins until this round's outcome
        // arrives. A lost one would hang the test here.
        while (seen <= i) {
            if (slot.take().code == "balance") ++seen;
        }
        worker.join();
    }
    EXPECT_EQ(seen, kRounds);
}
