// Quests, the quest box, the shop box with its three tabs, and the offline
// top-up through the host bridge.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Director.h"
#include "engine/Settings.h"
#include "shell/HostBridge.h"
#include "table/OfflineProgress.h"
#include "table/OfflineShopBox.h"
#include "table/QuestBox.h"
#include "table/TableRules.h"
#include "tests/table/TableFixture.h"

namespace tabletest {
namespace {

using engine::Point;
using table::GameScene;
namespace keys = table::keys;

// Counts the host's top-up screens by kind.
class TopUpHost : public HostBridgeBackend {
public:
    std::string getDeviceID() override { return {}; }
    std::string getCPID() override { return {}; }
    std::string getRechargeID() override { return {}; }
    std::string getCountry() override { return {}; }
    std::string getPackage() override { return {}; }
    void sendSMS(const std::string&, const std::string&) override {}
    void purchaseItem(const std::string&, const std::string&) override {}
    // Kind 0 is the money top-up and goes into slot 0; any other kind is counted in slot 1, which
    // the tests read for shells.
    void showTopUp(int kind, int) override { ++topUps[kind == 0 ? 0 : 1]; }
    void showToast(const std::string&) override {}
    void openLink(const std::string&) override {}
    void showDialogQuit() override {}
    std::string loadSecret(const std::string&) override { return {}; }
    void saveSecret(const std::string&, const std::string&) override {}
    int topUps[2] = {0, 0};
};

// Puts the counting host behind the bridge for each test. The host belongs to the fixture object,
// so its counts go on through SetUp and TearDown calls made inside one test.
class QuestsAndShop : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        HostBridge::install(host);
    }
    void TearDown() override {
        // Taken out of the bridge before the base fixture is torn down, the reverse of the order
        // in SetUp.
        HostBridge::install(nullptr);
        TableTest::TearDown();
    }
    std::shared_ptr<TopUpHost> host = std::make_shared<TopUpHost>();
};

TEST_F(QuestsAndShop, ShotsAndUpgradesCountTogetherForASpendingQuest) {
    store().setInt(keys::kTask, 7);  // 50 fish of type 4 and 300 money spent
    // The argument 2 opens the table with the shop in front, on its upgrade page; 1 opens it on
    // the diary.
    GameScene* scene = openTable(2);
    scene->pauseGameOff();
    // Gun 1 damage from 1 to 2 costs 300.
    tapNode(scene->shopBox()->buyButton(0));
    // 500 - 300 = 200. The purchase is stored at once, without waiting for the timed save.
    EXPECT_EQ(scene->money(), 200u);
    EXPECT_EQ(store().getInt("key-dame-gun1", 0), 2);
    EXPECT_EQ(store().getString(keys::kMoney, ""), "200");
    EXPECT_EQ(scene->currentTask().targets[1].progress, 300);
    EXPECT_EQ(scene->gunStats()[0].damage, 2);
    scene->shopBox()->close();
    step();
    tap({400, 300});
    // A shot costs the level of the gun, and this adds to the 300 already spent: with gun 1 the
    // progress is 301.
    EXPECT_EQ(scene->currentTask().targets[1].progress, 300 + scene->guns()[0]->getLevel());
}

TEST_F(QuestsAndShop, ACompletedQuestPaysAndTheNextOneIsStored) {
    store().setInt(keys::kTask, 4);  // one fish of type 13 and one bomb used
    GameScene* scene = openQuietTable();
    // One bomb on this fish meets both targets of the quest at once, the catch and the use of a
    // bomb.
    stillFish(scene, 13, {300, 250}, 50);
    tapNode(scene->itemBubble(0));
    down({300, 250});
    up({300, 250});
    step();
    EXPECT_EQ(scene->currentTaskIndex(), 5);
    EXPECT_EQ(store().getInt(keys::kTask, 0), 5);
    // The reward is a single shell, and it is stored together with the new quest.
    EXPECT_EQ(scene->shells(), 1);
    EXPECT_EQ(store().getInt(keys::kShells, 0), 1);
    EXPECT_EQ(scene->currentTask().targets[0].object, 12);
    // Nothing is carried over: the catch and the bomb that ended the last quest do not count for
    // the new one.
    EXPECT_EQ(scene->currentTask().targets[0].progress, 0);
}

TEST_F(QuestsAndShop, TheQuestBoxShowsTheQuestAndPausesTheTable) {
    GameScene* scene = openTable();
    tapNode(scene->questButton());
    EXPECT_TRUE(scene->questBox()->isVisible());
    EXPECT_TRUE(scene->isPaused());
    scene->questBox()->close();
    EXPECT_FALSE(scene->questBox()->isVisible());
    EXPECT_FALSE(scene->isPaused());
}

TEST_F(QuestsAndShop, UpgradePricesAndTheTopLevel) {
    // The field named which is 0 for damage and 1 for speed; stored is the level before the
    // purchase.
    struct Case {
        int gun, stored, which;
        std::uint32_t money;
        int levelAfter;
        std::uint32_t moneyAfter;
        int topUps;
    };
    // The prices in these rows equal 150 x gun x next level: gun 1 from 1 to 2 costs 300, gun 3
    // from 4 to 5 costs 2250, gun 1 from 5 to 6 costs 900. With 899 the purchase fails and the
    // top-up opens, with 900 it leaves exactly 0. Level 20 is the top: nothing is bought and no
    // top-up is offered.
    const Case cases[] = {
        {1, 1, 0, 1000, 2, 700, 0},   {1, 1, 1, 1000, 2, 700, 0},   {3, 4, 0, 5000, 5, 2750, 0},
        {2, 20, 0, 99999, 20, 99999, 0}, {1, 5, 1, 899, 5, 899, 1},  {1, 5, 1, 900, 6, 0, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        store().setString(keys::kMoney, std::to_string(c.money));
        store().setInt("key-dame-gun" + std::to_string(c.gun), c.stored);
        store().setInt("key-speed-gun" + std::to_string(c.gun), c.stored);
        GameScene* scene = openTable(2);
        scene->pauseGameOff();
        // The shop counts guns from zero, while the stored keys count from one.
        tapNode(scene->shopBox()->gunButton(c.gun - 1));
        ASSERT_EQ(scene->shopBox()->entryChosen(), c.gun - 1);
        tapNode(scene->shopBox()->buyButton(c.which));
        const char* kind = c.which == 0 ? "key-dame-gun" : "key-speed-gun";
        EXPECT_EQ(store().getInt(kind + std::to_string(c.gun), 0), c.levelAfter) << c.gun << " " << c.stored;
        EXPECT_EQ(scene->money(), c.moneyAfter) << c.gun << " " << c.stored;
        EXPECT_EQ(host->topUps[0], c.topUps) << c.gun << " " << c.stored;
        // The host outlives the fresh set-up of the next case, so its count must be cleared by
        // hand.
        host->topUps[0] = 0;
        TearDown();
    }
}

TEST_F(QuestsAndShop, TheNinthGunTakesTouchesOnlyWhenTheEighthIsOwned) {
    for (const int owned : {0, 1}) {
        SetUp();
        store().setInt("key-dame-gun8", owned);
        GameScene* scene = openTable(2);
        // Index 8 is the ninth gun. A locked button is also dimmed, so the look and the touch
        // state must change together.
        EXPECT_EQ(scene->shopBox()->gunButton(8)->isRegisteredTouch(), owned == 1);
        EXPECT_EQ(scene->shopBox()->gunButton(8)->getOpacity(), owned == 1 ? 255 : 155);
        TearDown();
    }
}

TEST_F(QuestsAndShop, ItemsAreBoughtWithShellsOrOpenTheShellTopUp) {
    store().setInt(keys::kShells, 25);
    GameScene* scene = openTable(2);
    tapNode(scene->shopBox()->tab(1));
    ASSERT_TRUE(scene->shopBox()->page(1)->isVisible());
    // No item is chosen first, so the page must open with item 1 selected.
    tapNode(scene->shopBox()->buyButton(2));  // item 1 for 20 shells
    EXPECT_EQ(scene->shells(), 5);
    EXPECT_EQ(store().getInt("key-item-sp1", 0), 4);
    EXPECT_EQ(scene->tableInfo().items[0].count, 4u);
    // Five shells are left and the price is 20. The refusal changes neither shells nor items and
    // opens the shell top-up once.
    tapNode(scene->shopBox()->buyButton(2));
    EXPECT_EQ(scene->shells(), 5);
    EXPECT_EQ(store().getInt("key-item-sp1", 0), 4);
    EXPECT_EQ(host->topUps[1], 1);
    tapNode(scene->shopBox()->itemButton(3));  // the coin charm for 10 shells: still too few
    tapNode(scene->shopBox()->buyButton(2));
    EXPECT_EQ(host->topUps[1], 2);
    // Stands for the host reporting a finished top-up: kind 1 adds shells, 5 + 10 = 15, and kind 0
    // adds money.
    scene->onSMSResultCallback(1, 10);
    EXPECT_EQ(store().getInt(keys::kShells, 0), 15);
    // The charm is still selected from before the top-up, so the same button now buys it.
    tapNode(scene->shopBox()->buyButton(2));
    EXPECT_EQ(store().getInt("key-item-sp4", 0), 1);
    scene->onSMSResultCallback(0, 250);
    // 500 + 250; the purchases above were paid in shells and took no money.
    EXPECT_EQ(store().getString(keys::kMoney, ""), "750");
}

TEST_F(QuestsAndShop, TheDiaryShowsStoredAndNewCatches) {
    store().setInt("key-diary_fish3", 12);
    GameScene* scene = openTable(1);
    EXPECT_TRUE(scene->shopBox()->isVisible());
    EXPECT_EQ(scene->shopBox()->tabChosen(), 2);
    EXPECT_EQ(scene->shopBox()->diaryLabel(3)->getString(), "12");
    // A type with nothing stored shows a zero and not an empty label.
    EXPECT_EQ(scene->shopBox()->diaryLabel(4)->getString(), "0");
    scene->shopBox()->close();
    step();
    stillFish(scene, 3, {300, 250}, 60);
    tapNode(scene->itemBubble(0));
    down({300, 250});
    up({300, 250});
    step();
    tapNode(scene->shopButton());
    tapNode(scene->shopBox()->tab(2));
    // The 12 stored before plus the one just caught. The timed save is not waited for: once the
    // diary is open, the new catch is already in the store as well.
    EXPECT_EQ(scene->shopBox()->diaryLabel(3)->getString(), "13");
    EXPECT_EQ(store().getInt("key-diary_fish3", 0), 13);
}

}  // namespace
}  // namespace tabletest
