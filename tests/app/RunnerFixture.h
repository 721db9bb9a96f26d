// A clean engine whose running scene came from the scene registry as
// "first" ("second" is registered too), and a way to play a script on it at
// the headless host's fixed steps, traced into a string.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "app/SessionTrace.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace apptest {

constexpr double kStep = 1.0 / 60.0;

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::Scene& scene() const;
    // Plays the script to its end (it must parse) and returns the runner.
    std::unique_ptr<app::ScriptRunner> play(const std::string& text, double pictureWait = 5.0);

    // A sprite showing `picture` centred at `where`; when `listening`, a touch
    // that begins inside it is claimed and its end recorded in `tapped` as `label`.
    engine::Sprite* button(const std::string& picture, const engine::Point& where, int z, bool listening,
                           const std::string& label, engine::Node* parent = nullptr);

    std::vector<std::string> tapped;
    std::ostringstream traceText;
    std::unique_ptr<app::SessionTrace> trace;
    std::map<std::string, std::string> texts;  // the trace's keys, set before the first play
};

}  // namespace apptest
