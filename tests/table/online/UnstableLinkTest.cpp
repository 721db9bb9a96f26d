// A table server that goes silent under the player's shots and then speaks
// again: the table marks the link as unstable in its corner after 5 s of
// nothing, and the mark goes as soon as messages flow. The table's time is
// its steps; the server's silence is a scripted server holding its answers.
#include <gtest/gtest.h>

#include "kit/Texts.h"
#include "net/messages/MpMessages.h"
#include "tests/table/online/OnlineFixture.h"
#include "tests/table/online/ScriptedTable.h"

namespace tabletest {
namespace {

using table::GameScene;
using table::RelayWatch;

TEST_F(ScriptedTable, AServerSilentUnderOurShotsShowsTheUnstableMarkUntilItSpeaksAgain) {
    GameScene* table = open(GameScene::kNormalRoom, {});
    ASSERT_NE(table, nullptr);
    MpFireBulletMessageNotify echo;
    echo.setUsername("Annie01");
    echo.setGunLevel(1);
    echo.setBulletPosition({300, 250});
    echo.setFireMoney(999);
    server->on(MpFireBulletMessageRequest::kMsgType, {wire(echo)});
    settle();
    ASSERT_NE(table->unstableMark(), nullptr);
    EXPECT_EQ(countLabels(table->unstableMark(), kit::tr("connection_unstable")), 1);
    endEntrySkip();

    // A relayed shot, then a long quiet: nothing to mark.
    tap({300, 250});
    ASSERT_TRUE(server->waitForRequests(2));
    for (int i = 0; i < 60 && table->money() != 999; ++i) {
        step();
        waitForMessage();
    }
    ASSERT_EQ(table->money(), 999u);
    stepSeconds(RelayWatch::kSilenceSeconds + 1.0);
    EXPECT_FALSE(table->unstableMark()->isVisible());

    // The server goes silent: our next shot's relay does not come.
    server->hold();
    tap({300, 250});
    ASSERT_TRUE(server->waitForRequests(3));
    stepSeconds(RelayWatch::kSilenceSeconds - 0.1);
    EXPECT_FALSE(table->unstableMark()->isVisible());
    stepSeconds(0.2);
    EXPECT_TRUE(table->unstableMark()->isVisible());
    // A corner mark, left of the top seat's cannon (x 220) and above the
    // gift (y 330): it covers no water the player shoots at.
    const engine::Rect mark = table->unstableMark()->getBoundingBox();
    EXPECT_LE(mark.maxX(), 200.f);
    EXPECT_GE(mark.minY(), 430.f);
    EXPECT_LE(mark.maxY(), 480.f);

    // It speaks again: the held relay arrives and the mark goes.
    server->release();
    for (int i = 0; i < 100 && table->unstableMark()->isVisible(); ++i) {
        step();
        waitForMessage();
    }
    EXPECT_FALSE(table->unstableMark()->isVisible());
    EXPECT_FALSE(table->connectionLostShown());
}

}  // namespace
}  // namespace tabletest
