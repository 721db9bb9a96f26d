/*
 * Checks the starting values of a seated player and the session that one thread writes while
 * another reads it. A login replaces the account fields in one setAccount call, and read hands out
 * a copy whose fields must all come from the same call.
 */
#include "shell/GameInfo.h"

#include <gtest/gtest.h>

#include <thread>

TEST(GameInfo, FreshSeatedPlayerHasSeatZeroNoGunAndFirstAchievements) {
    const ClientPlayerInfoEX_s p;
    EXPECT_EQ(p.position, 0);
    EXPECT_EQ(p.gunId, 0);
    EXPECT_EQ(p.achievement0, 1);
    EXPECT_EQ(p.achievement1, 1);
    EXPECT_EQ(p.achievement2, 1);
    EXPECT_EQ(p.infoNumber3, 987634u);
    EXPECT_FALSE(p.ready);
}

TEST(GameInfo, LoginKeepsThePasswordAndClearsTheExtraTexts) {
    UserInfo session;
    // Set before the login on purpose: setAccount gets no password here and must leave this one in
    // place.
    session.setPassword("secret1");
    shell::AccountFields a;
    a.username = "alice";
    a.tokenId = "tok";
    a.balance = 77;
    session.setAccount(a);
    const auto copy = session.read();
    EXPECT_EQ(copy.username, "alice");
    EXPECT_EQ(copy.tokenId, "tok");
    EXPECT_EQ(copy.balance, 77u);
    EXPECT_EQ(copy.password, "secret1");
    EXPECT_TRUE(copy.extraText1.empty());
}

// A reader never sees half of one login and half of another.
TEST(GameInfo, ReadGivesAConsistentCopyWhileAWorkerWrites) {
    UserInfo session;
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        // All three fields come from the one number i, so a copy with "user7" and "token8" would
        // give away a torn read.
        for (std::uint32_t i = 0; !stop.load(); ++i) {
            shell::AccountFields a;
            a.username = "user" + std::to_string(i);
            a.tokenId = "token" + std::to_string(i);
            a.balance = i;
            session.setAccount(a);
        }
    });
    for (int i = 0; i < 2000; ++i) {
        const auto copy = session.read();
        // Until the writer's first login the session is empty and there is nothing to compare.
        if (copy.username.empty()) continue;
        const std::string n = std::to_string(copy.balance);
        ASSERT_EQ(copy.username, "user" + n);
        ASSERT_EQ(copy.tokenId, "token" + n);
    }
    stop = true;
    writer.join();
}
