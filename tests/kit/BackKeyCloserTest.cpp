/*
 * Sends back keys through the dispatcher and checks who answers them. Boxes registered with
 * closeOnBackKey and the screen's own onBackPressed write to one log, so the order of the entries
 * shows which took each press. The screen must be running and registered for the back key before a
 * press is sent, which SetUp does.
 */
#include "kit/BackKeyCloser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "kit/BoxNotice.h"
#include "kit/BoxNoticeManager.h"
#include "tests/kit/KitFixture.h"

namespace {

class BackScreen : public VornScene {
public:
    static BackScreen* create() { return engine::createNode<BackScreen>(); }
    void onBackPressed() override { closed.push_back("screen"); }
    std::vector<std::string> closed;
};

class BackKeyTest : public kittest::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        screen = BackScreen::create();
        engine::Director::instance().replaceScene(screen);
        step();
        screen->registerBackPressed();
    }

    // A box on the screen at `z` that logs its name and hides when the back key closes it.
    engine::Node* addBox(const std::string& name, int z, engine::Node* parent = nullptr) {
        engine::Node* box = engine::Node::create();
        (parent != nullptr ? parent : screen)->addChild(box, z);
        // The name is captured by value, because the callback runs long after the argument it
        // refers to is gone.
        kit::closeOnBackKey(box, [this, box, name] {
            screen->closed.push_back(name);
            box->setVisible(false);
        });
        return box;
    }

    void backKey() {
        engine::EventDispatcher::instance().keyReleased(engine::KeyCode::Back);
        step();
    }

    BackScreen* screen = nullptr;
};

// A child lies in front of its parent, so "inside high" goes before "high" (5) and then "low" (1).
// The box at 9 and the one under the holder at 8 are higher but not shown, so they are passed
// over. The fourth press finds no box left and reaches the screen.
TEST_F(BackKeyTest, EachPressClosesTheFrontMostShownBoxThenTheScreenGoesBack) {
    addBox("low", 1);
    engine::Node* high = addBox("high", 5);
    addBox("inside high", 0, high);
    addBox("hidden", 9)->setVisible(false);
    engine::Node* holder = engine::Node::create();
    screen->addChild(holder, 8);
    addBox("under a hidden parent", 0, holder);
    holder->setVisible(false);

    for (int i = 0; i < 4; ++i) backKey();
    EXPECT_EQ(screen->closed, (std::vector<std::string>{"inside high", "high", "low", "screen"}));
}

TEST_F(BackKeyTest, AShownDrawerThatIsNotOpenLetsTheKeyThrough) {
    bool open = false;
    engine::Node* drawer = engine::Node::create();
    screen->addChild(drawer);
    // The second callback tells whether the drawer is open; while it returns false the key passes
    // on, although the node is visible.
    kit::closeOnBackKey(drawer, [&] { open = false; }, [&] { return open; });
    backKey();
    EXPECT_EQ(screen->closed, std::vector<std::string>{"screen"});
    open = true;
    backKey();
    EXPECT_FALSE(open);
    EXPECT_EQ(screen->closed.size(), 1u);
}

TEST_F(BackKeyTest, ANoticeAnswersTheBackKeyAsItsDismissingButton) {
    BoxNotice* box = BoxNotice::create();
    box->setPosition({400, 240});
    screen->addChild(box, 10);
    int accepted = 0;
    int skipped = 0;
    BoxNoticeManager::getBoxConfirm(box, "t", "leave?", [&] { ++accepted; }, [&] { ++skipped; });
    box->setVisible(true);
    backKey();
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(accepted, 0);
    EXPECT_TRUE(screen->closed.empty());

    // The skip callback only counted, so the box is still shown and needs no setVisible here.
    // Refilling it also replaces what the back key does.
    BoxNoticeManager::getBoxNotice(box, "t", "done");
    backKey();
    EXPECT_FALSE(box->isVisible()) << "a notice closes as its close button does";
    backKey();
    EXPECT_EQ(screen->closed, std::vector<std::string>{"screen"});
}

}  // namespace
