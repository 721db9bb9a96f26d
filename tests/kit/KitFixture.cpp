/*
 * Gives each kit test a reset engine, a running scene with one layer, and its own text look-up.
 * Touches go to the dispatcher at once, and tap adds a step so that the effects of a click have
 * run when it returns. Tear-down undoes the shared settings, so that nothing registered by one
 * test reaches the next.
 */
#include "tests/kit/KitFixture.h"

#include "engine/Director.h"
#include "kit/SceneRegistry.h"
#include "kit/Texts.h"

namespace kittest {

std::string lookUp(const std::string& key) {
    static const std::map<std::string, std::string> texts = {
        {"timeout", "The connection timed out"},
        {"close", "Close"},
        {"accept", "Accept"},
        {"skip", "Skip"},
        {"leave", "Leave"},
        {"stay", "Stay"},
        {"long_word", "A word far wider than any button of the box"},
        {"notice", "Notice"},
        {"not_found_exception", "Missing text: "},
    };
    // The length is tested first because size() - 3 would wrap around for a shorter key and
    // compare would throw. "102256" and "256" match; "2561" does not.
    const bool codeOfTimeout = key.size() >= 3 && key.compare(key.size() - 3, 3, "256") == 0;
    const auto found = texts.find(codeOfTimeout ? "timeout" : key);
    if (found != texts.end()) return found->second;
    // The key is appended, so a failing comparison shows which text was missing.
    return texts.at("not_found_exception") + key;
}

void KitTest::SetUp() {
    testsupport::resetEngine();
    kit::Texts::setLookup(lookUp);
    kit::SceneRegistry::clear();
    scene_ = VornScene::create();
    layer_ = engine::Layer::create();
    scene_->addLayer(layer_);
    engine::Director::instance().runWithScene(scene_);
    step();
}

void KitTest::TearDown() {
    kit::SceneRegistry::clear();
    kit::Texts::setLookup({});
    testsupport::resetEngine();
}

void KitTest::down(const engine::Point& p, int id) {
    engine::EventDispatcher::instance().touchDown(id, p);
}

void KitTest::move(const engine::Point& p, int id) {
    engine::EventDispatcher::instance().touchMove(id, p);
}

void KitTest::up(const engine::Point& p, int id) {
    engine::EventDispatcher::instance().touchUp(id, p);
}

void KitTest::tap(const engine::Point& p) {
    down(p);
    up(p);
    step();
}

}  // namespace kittest
