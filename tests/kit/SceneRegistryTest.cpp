/*
 * Registers scene factories by name, replaces the running scene through them and checks what the
 * director then runs. Factories receive their argument as std::any and may return null, in which
 * case the replacement is refused. The registry is static; the fixture clears it around each test.
 */
#include "kit/SceneRegistry.h"

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "tests/kit/KitFixture.h"

namespace {

class RoomScene : public VornScene {
public:
    static RoomScene* create(int room) {
        RoomScene* scene = engine::createNode<RoomScene>();
        scene->room = room;
        return scene;
    }
    int room = 0;
};

class RegistryTest : public kittest::KitTest {};

TEST_F(RegistryTest, ScreensOpenByNameWithTheirArgumentPassedThrough) {
    kit::SceneRegistry::add(kit::scenes::kTable, [](const std::any& argument) {
        // The pointer form of any_cast yields null instead of throwing when the argument is empty
        // or not an int, so such a call opens room -1.
        const int* room = std::any_cast<int>(&argument);
        return RoomScene::create(room ? *room : -1);
    });
    ASSERT_TRUE(kit::SceneRegistry::has(kit::scenes::kTable));
    ASSERT_TRUE(kit::SceneRegistry::replaceScene(kit::scenes::kTable, 0.f, 7));
    // With a duration of 0 a single step is enough to make the new scene the running one.
    step();
    auto* running = dynamic_cast<RoomScene*>(engine::Director::instance().getRunningScene());
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->room, 7);
    EXPECT_EQ(kit::SceneRegistry::runningName(), kit::scenes::kTable);

    // A second registration replaces the first.
    kit::SceneRegistry::add(kit::scenes::kTable, [](const std::any&) { return RoomScene::create(99); });
    // A duration of 0.5 starts a transition at once, and the new scene is checked only after that
    // time has been stepped through.
    ASSERT_TRUE(kit::SceneRegistry::replaceScene(kit::scenes::kTable, 0.5f));
    EXPECT_TRUE(engine::Director::instance().isInTransition());
    driver.stepSeconds(0.5);
    EXPECT_EQ(dynamic_cast<RoomScene*>(engine::Director::instance().getRunningScene())->room, 99);
}

TEST_F(RegistryTest, AnUnknownNameOrAnEmptyFactoryLeavesTheRunningScene) {
    // The name is registered, yet its factory makes nothing; kFriends below covers the name that
    // was never added.
    kit::SceneRegistry::add(kit::scenes::kShop, [](const std::any&) { return nullptr; });
    EXPECT_EQ(kit::SceneRegistry::create(kit::scenes::kFriends), nullptr);
    EXPECT_FALSE(kit::SceneRegistry::replaceScene(kit::scenes::kFriends, 0.5f));
    EXPECT_FALSE(kit::SceneRegistry::replaceScene(kit::scenes::kShop, 0.5f));
    step();
    EXPECT_EQ(engine::Director::instance().getRunningScene(), scene());
    EXPECT_EQ(kit::SceneRegistry::runningName(), "");  // the fixture's scene was made without the registry
    EXPECT_FALSE(engine::Director::instance().isInTransition());
    kit::SceneRegistry::remove(kit::scenes::kShop);
    EXPECT_FALSE(kit::SceneRegistry::has(kit::scenes::kShop));
}

}  // namespace
