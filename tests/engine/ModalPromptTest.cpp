/*
 * Drives a yes/no prompt with touches and keys sent through the event dispatcher, and checks that
 * it answers once and lets no touch through while it is open. The fixture collects the answers in
 * a vector and counts the touches that reach a listener beneath, so missing, repeated and leaked
 * events all show.
 */
#include "engine/ModalPrompt.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Scene.h"
#include "tests/support/FrameDriver.h"

namespace {

using engine::ModalPrompt;

class Prompts : public testsupport::EngineTest {
protected:
    // A listener under the prompt that would take every touch.
    void listenUnder() {
        engine::TouchListener under;
        under.onBegan = [this](const engine::Touch&) {
            ++touchesUnder;
            return true;
        };
        engine::EventDispatcher::instance().addTouchListener(std::move(under), scene());
    }
    ModalPrompt* open() {
        auto* prompt = ModalPrompt::create("Quit?", [this](bool yes) { answers.push_back(yes); });
        scene()->addChild(prompt, 100);
        return prompt;
    }
    void tap(const engine::Point& at) {
        engine::EventDispatcher::instance().touchDown(0, at);
        engine::EventDispatcher::instance().touchUp(0, at);
        driver.step();
    }
    int touchesUnder = 0;
    std::vector<bool> answers;
};

TEST_F(Prompts, AnswersOnceAndKeepsEveryTouchFromWhatLiesUnder) {
    struct Case {
        const char* name;
        bool yes;  // which button; the back key when neither
        bool back;
    } cases[] = {{"yes", true, false}, {"no", false, false}, {"back key", false, true}};
    listenUnder();
    for (const auto& c : cases) {
        answers.clear();
        ModalPrompt* prompt = open();
        // Read while the prompt is alive, because the last tap of the loop needs the place after
        // the prompt has gone.
        const engine::Rect button = c.yes ? prompt->yesArea() : prompt->noArea();
        tap({5, 5});  // beside the buttons: swallowed, no answer
        EXPECT_TRUE(answers.empty()) << c.name;
        if (c.back) {
            engine::EventDispatcher::instance().keyReleased(engine::KeyCode::Back);
            driver.step();
        } else {
            tap({button.midX(), button.midY()});
        }
        // Comparing the whole vector catches a second answer as well as a wrong one. The back key
        // counts as no.
        EXPECT_EQ(answers, std::vector<bool>{c.yes}) << c.name;
        EXPECT_EQ(scene()->getChildrenCount(), 0u) << c.name;
        tap({button.midX(), button.midY()});  // gone: the touch reaches the scene now
    }
    // One touch for each of the three cases, made after its prompt had gone. A leak from any
    // earlier tap would raise the count.
    EXPECT_EQ(touchesUnder, 3);
}

TEST_F(Prompts, APromptLeftWithoutAnAnswerAnswersNo) {
    open();
    // Changing the scene removes the prompt with no touch or key, and the callback still has to
    // run, once, with false.
    engine::Director::instance().runWithScene(engine::Scene::create());
    driver.step(2);
    EXPECT_EQ(answers, std::vector<bool>{false});
}

}  // namespace
