// A clean engine with a running scene, a text lookup that shows keys in
// angle brackets, touches through the dispatcher, and a table-wide listener
// behind everything that counts the touches reaching the table.
#pragma once

#include <gtest/gtest.h>

#include "engine/EventDispatcher.h"
#include "kit/Texts.h"
#include "tests/support/FrameDriver.h"

namespace overlaytest {

class OverlayTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        kit::Texts::setLookup([](const std::string& key) { return "<" + key + ">"; });
        engine::TouchListener table;
        table.onBegan = [this](const engine::Touch&) {
            ++tableTouches;
            return true;
        };
        engine::EventDispatcher::instance().addTouchListener(table, 1);
    }
    void TearDown() override {
        kit::Texts::setLookup({});
        EngineTest::TearDown();
    }
    // Down and up, then one step so that clicks run.
    void tap(const engine::Point& p) {
        engine::EventDispatcher::instance().touchDown(1, p);
        engine::EventDispatcher::instance().touchUp(1, p);
        driver.step();
    }
    static engine::Point centreOf(engine::Node* node) {
        return node->convertToWorldSpace({node->getContentSize().width / 2, node->getContentSize().height / 2});
    }
    int tableTouches = 0;
};

}  // namespace overlaytest
