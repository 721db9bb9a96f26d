// A clean engine, a settings store of its own in a temporary folder (the
// one-time reminder already seen), a fixed day, a seeded random source and
// the table's screens in the registry; the table opened offline and driven
// by touches through the dispatcher and by fixed steps.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/Clock.h"
#include "engine/EventDispatcher.h"
#include "engine/Settings.h"
#include "table/GameScene.h"
#include "tests/support/FrameDriver.h"
#include "tests/support/TempDir.h"

namespace tabletest {

inline engine::Settings& store() {
    return engine::Settings::shared();
}

constexpr engine::Date kToday{2026, 12, 25};

// A fish record as a server sends it: the shape "map1" as stored, no offset.
ClientFishInfo_s fishRecord(int id, int type);

class TableTest : public ::testing::Test {
protected:

    // Opens the offline table as the offline menu does, and steps once.
    table::GameScene* openTable(int kind = 0);
    // The same with the spawner stopped, so that only the test's fish swim
    // and only its own draws are taken.
    table::GameScene* openQuietTable();
    // Saves the store and reads it back from its file, as a restart does.
    void restartStore();

    void down(const engine::Point& p, int id = 1) { engine::EventDispatcher::instance().touchDown(id, p); }
    void move(const engine::Point& p, int id = 1) { engine::EventDispatcher::instance().touchMove(id, p); }
    void up(const engine::Point& p, int id = 1) { engine::EventDispatcher::instance().touchUp(id, p); }
    void tap(const engine::Point& p) {
        down(p);
        up(p);
        step();
    }
    // An online table ignores the first touch after it opens (its opening
    // gift ask sets the skip that a touch on the gift button sets): this is
    // that touch, on open water.
    void endEntrySkip() { tap({400, 300}); }
    // A tap on a node's centre, in world space.
    void tapNode(const engine::Node* node);
    void step(int frames = 1) { driver.step(frames); }
    void stepSeconds(double seconds) { driver.stepSeconds(seconds); }

    // A fish of the type, held still where it is put (a long stun).
    Fish* stillFish(table::GameScene* scene, int type, const engine::Point& at, int id);

public:
    // Gives the pictures on which hits and touches depend (fish, nets, the
    // item cursor, the event boxes) fixed sizes of the test's own, so that a
    // scripted game does not change when the art does.
    static void fixPictureSizes();
    // The scripted session drives the fixture from a free function.
    table::GameScene* openTableForScript() { return openTable(); }
    void tapNodeForScript(const engine::Node* node) { tapNode(node); }
    void touchForScript(const engine::Point& p) { tap(p); }
    void stepForScript(int frames) { step(frames); }
    void SetUp() override;
    void TearDown() override;

protected:
    testsupport::FrameDriver driver;
    std::unique_ptr<testsupport::TempDir> dir = std::make_unique<testsupport::TempDir>();
};

}  // namespace tabletest
