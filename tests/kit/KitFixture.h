// A clean engine with a running VornScene and its main layer, a test text
// lookup (with the rule that every key ending in 256 reads as "timeout"),
// and touches fed through the engine's dispatcher.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "kit/VornScene.h"
#include "tests/support/FrameDriver.h"

namespace kittest {

std::string lookUp(const std::string& key);

class KitTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    VornScene* scene() const { return scene_; }
    engine::Layer* layer() const { return layer_; }

    // Each feeds the dispatcher; nothing steps until step() or tap().
    void down(const engine::Point& p, int id = 1);
    void move(const engine::Point& p, int id = 1);
    void up(const engine::Point& p, int id = 1);
    // Down and up at the same point, then one step so that clicks run.
    void tap(const engine::Point& p);
    void step(int frames = 1) { driver.step(frames); }

    testsupport::FrameDriver driver;

private:
    VornScene* scene_ = nullptr;
    engine::Layer* layer_ = nullptr;
};

}  // namespace kittest
