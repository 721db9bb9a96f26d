// Our table scene and three protocol-level players at one normal table of
// the reference server: every shot shows on every seat, only the shooter's
// client judges its own bullets, and the money on our client agrees with
// the server's books.
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "net/messages/MpMessages.h"
#include "tests/table/online/OnlineFixture.h"

namespace tabletest {
namespace {

using table::GameScene;

const table::BulletInfo* infoOf(const engine::Sprite* bullet) {
    return std::any_cast<table::BulletInfo>(&bullet->getUserData());
}

TEST_F(OnlineTable, FourSeatsSeeEveryShotAndTheirMoneyMatchesTheServer) {
    GameScene* table = openOnline("Annie01");
    ASSERT_NE(table, nullptr);
    std::vector<Peer> peers;
    for (const char* name : {"Bobby01", "Cindy01", "Derek01"}) peers.push_back(peer(name));
    ASSERT_TRUE(pumpUntil([&] { return table->tableInfo().players.size() == 4; }));

    // Each peer fires with a level of its own; our client draws each shot
    // with the shooter's level on the shooter's seat.
    for (std::size_t i = 0; i < peers.size(); ++i) peers[i].fire(static_cast<int>(i) + 2, {300, 260}, joined);
    const auto seatLevel = [&](const std::string& name) {
        for (const auto& p : table->tableInfo().players)
            if (p.name == name && p.position < 4) return table->guns()[p.position]->getLevel();
        return -1;
    };
    ASSERT_TRUE(pumpUntil([&] {
        return seatLevel("Bobby01") == 2 && seatLevel("Cindy01") == 3 && seatLevel("Derek01") == 4;
    }));

    // Our shots, by touches on the water, reach every peer as the server's echo.
    endEntrySkip();
    for (int shot = 0; shot < 3; ++shot) {
        tap({260, 250});
        step(8);
    }
    for (Peer& p : peers) {
        int echoes = 0;
        while (net::MsgPtr echo = p.receiveType(228, std::chrono::seconds(2)))
            if (MpFireBulletMessageNotify(echo.get()).getUsername() == "Annie01" && ++echoes == 3) break;
        EXPECT_EQ(echoes, 3) << p.name;
    }

    // Play on: we aim at fish, the peers fire blindly. Only our own echoed
    // shots become hit-test bullets on our client. Catches are luck: play
    // lasts 8 s, and longer until one of ours has been paid (a loaded
    // machine gives fewer frames, so fewer shots, in the same time).
    const auto playedEnough = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    int ownHitTests = 0;
    std::set<const engine::Sprite*> seen;
    pumpUntil(
        [&] {
            for (const auto& bullet : table->bullets()) {
                const table::BulletInfo* info = infoOf(bullet.get());
                if (!bullet->isVisible() || !info || !info->hitTest) continue;
                EXPECT_EQ(info->shooter, "Annie01");
                if (seen.insert(bullet.get()).second) ++ownHitTests;
            }
            static int frame = 0;
            if (++frame % 12 == 0) {
                engine::Point aim{260, 250};
                for (const auto& fish : table->fishes())
                    if (fish->isVisible() && !fish->isDead()) aim = fish->getPosition();
                aim.x = std::clamp(aim.x, 20.f, 700.f);
                aim.y = std::clamp(aim.y, 60.f, 420.f);
                tap(aim);
                for (std::size_t i = 0; i < peers.size(); ++i) peers[i].fire(1, {500, 300}, joined);
                return std::chrono::steady_clock::now() > playedEnough &&
                       server.ledgerSum("Annie01", server::MoneyReason::Catch) > 0;
            }
            return false;
        },
        30.0);
    EXPECT_GT(ownHitTests, 0);
    // Quiet: the last echoes and catches arrive, then every seat's money on
    // our client is the server's balance of that account.
    pump(1.5);
    ASSERT_EQ(table->tableInfo().players.size(), 4u);
    for (const auto& p : table->tableInfo().players) EXPECT_EQ(static_cast<std::int64_t>(p.money), server.balanceOf(p.name)) << p.name;
    // Our shots were charged. Whether they cost more than our catches paid
    // is the luck of the run: the balance may end above where it started.
    EXPECT_LT(server.ledgerSum("Annie01", server::MoneyReason::Shot), 0);
    // Catches were paid to their reporter only: every death the peers saw names us.
    int deaths = 0;
    while (net::MsgPtr dead = peers[0].receiveType(235, std::chrono::milliseconds(200))) {
        EXPECT_EQ(MpDeadFishMessageNotify(dead.get()).getUsername(), "Annie01");
        ++deaths;
    }
    EXPECT_GT(deaths, 0);
}

}  // namespace
}  // namespace tabletest
