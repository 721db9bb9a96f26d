// The back key at the offline table closes the front-most box or notice
// before it asks whether to leave, and one box stands open at a time: with
// the shop or the quest box up, the controls under it open nothing.
#include <gtest/gtest.h>

#include <functional>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "kit/BoxNoticeManager.h"
#include "table/OfflineProgress.h"
#include "table/OfflineShopBox.h"
#include "table/QuestBox.h"
#include "tests/table/TableFixture.h"

namespace tabletest {
namespace {

using table::GameScene;

class BackKeyAndBoxes : public TableTest {
protected:
    // Sends the key's release through the dispatcher, then steps once before the caller checks the
    // boxes.
    void back() {
        engine::EventDispatcher::instance().keyReleased(engine::KeyCode::Back);
        step();
    }
};

TEST_F(BackKeyAndBoxes, TheBackKeyClosesTheFrontBoxFirstThenAsksToLeave) {
    struct Case {
        const char* what;
        std::function<void(GameScene*)> open;
        std::function<bool(GameScene*)> isOpen;
    } cases[] = {
        {"the shop", [](GameScene* s) { s->showBoxShop(); }, [](GameScene* s) { return s->shopBox()->isVisible(); }},
        {"the quest box", [](GameScene* s) { s->showBoxQuest(); },
         [](GameScene* s) { return s->questBox()->isVisible(); }},
        {"the leave question", [](GameScene* s) { s->onBackPressed(); },
         [](GameScene* s) { return s->noticeBox()->isVisible(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a table of its own, because the one before ends with the leave
        // question still showing.
        SetUp();
        GameScene* scene = openQuietTable();
        c.open(scene);
        step();
        // Without this check, a box that never opened would pass as one the key had closed.
        ASSERT_TRUE(c.isOpen(scene));
        back();
        EXPECT_FALSE(c.isOpen(scene));
        // For the shop and the quest box, this shows that the press which closed the box did not
        // also raise the leave question. In the third case the notice box is that question, so a
        // second press takes it back and the scene stays.
        EXPECT_FALSE(scene->noticeBox()->isVisible());
        EXPECT_EQ(engine::Director::instance().getRunningScene(), scene);
        // With nothing open, the key asks; it does not leave by itself.
        back();
        EXPECT_TRUE(scene->noticeBox()->isVisible());
        EXPECT_EQ(engine::Director::instance().getRunningScene(), scene);
        TearDown();
    }
}

TEST_F(BackKeyAndBoxes, TheBackKeyClosesTheFirstRunGuide) {
    // With this flag false, the table opens with the guide up. Closing it leaves a null pointer
    // rather than a hidden box, hence the different check below.
    store().setBool(table::keys::kGuide, false);
    GameScene* scene = openQuietTable();
    ASSERT_NE(scene->guideBox(), nullptr);
    back();
    EXPECT_EQ(scene->guideBox(), nullptr);
    EXPECT_FALSE(scene->noticeBox()->isVisible());
}

TEST_F(BackKeyAndBoxes, OnAFirstRunThroughTheShopTheShopClosesBeforeTheGuideUnderIt) {
    store().setBool(table::keys::kGuide, false);
    GameScene* scene = openTable(2);
    ASSERT_TRUE(scene->shopBox()->isVisible());
    ASSERT_NE(scene->guideBox(), nullptr);
    back();
    EXPECT_FALSE(scene->shopBox()->isVisible());
    // One press closes one box: the guide has to outlast the press that closed the shop.
    EXPECT_NE(scene->guideBox(), nullptr);
    back();
    EXPECT_EQ(scene->guideBox(), nullptr);
    EXPECT_FALSE(scene->noticeBox()->isVisible());
}

TEST_F(BackKeyAndBoxes, ANoticeOverTheShopClosesBeforeTheShop) {
    GameScene* scene = openTable(2);
    ASSERT_TRUE(scene->shopBox()->isVisible());
    BoxNoticeManager::getBoxNotice(scene->noticeBox(), "notice", "timeout_table");
    // Puts the notice up while the shop is still open, so both are visible when the key arrives.
    scene->noticeBox()->setVisible(true);
    back();
    EXPECT_FALSE(scene->noticeBox()->isVisible());
    EXPECT_TRUE(scene->shopBox()->isVisible());
    back();
    EXPECT_FALSE(scene->shopBox()->isVisible());
}

TEST_F(BackKeyAndBoxes, WithTheShopOpenTheQuestButtonOpensNoSecondBox) {
    GameScene* scene = openTable(2);
    ASSERT_TRUE(scene->shopBox()->isVisible());
    tapNode(scene->questButton());
    EXPECT_FALSE(scene->questBox()->isVisible());
    EXPECT_TRUE(scene->shopBox()->isVisible());
    scene->shopBox()->close();
    step();
    // The same tap now works, which shows that the open shop was what held it back. The next tap
    // checks the reverse, with the quest box holding back the shop.
    tapNode(scene->questButton());
    ASSERT_TRUE(scene->questBox()->isVisible());
    tapNode(scene->shopButton());
    EXPECT_FALSE(scene->shopBox()->isVisible());
}

}  // namespace
}  // namespace tabletest
