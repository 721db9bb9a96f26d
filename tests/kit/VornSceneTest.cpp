/*
 * Drives a VornScene frame by frame and checks what shows from outside: its child nodes, its toast
 * queue, recorded audio calls and captured callbacks. Toasts are judged by geometry and by
 * counting frames at 60 a second, while outcomes come from a small in-memory slot. Settings, the
 * audio engine and the purchase sender are shared by the process, so tests that store switches or
 * install a sender clear them again. A scene replacement is followed by a step before its effect
 * is checked.
 */
#include "kit/VornScene.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Settings.h"
#include "kit/BoxNotice.h"
#include "kit/Loading.h"
#include "kit/PurchaseReport.h"
#include "tests/kit/KitFixture.h"

namespace {

using engine::Point;

// The kit's toast parts, found the way a player sees them: the dark strips
// and boxes directly under the scene, each holding its label.
struct Notice {
    engine::ColorLayer* layer;
    // Null if the layer's first child is not a label. The tests dereference it unchecked, so a
    // toast must keep its label as first child.
    engine::Label* label;
};

// Searches direct children and skips layers without children, so a plain background layer does not
// count as a toast.
std::vector<Notice> noticesOf(const VornScene& scene) {
    std::vector<Notice> out;
    for (engine::Node* child : scene.getChildren()) {
        auto* layer = dynamic_cast<engine::ColorLayer*>(child);
        if (layer == nullptr || layer->getChildrenCount() == 0) continue;
        out.push_back({layer, dynamic_cast<engine::Label*>(layer->getChildren().front())});
    }
    return out;
}

// Builds a label with no line limit, so the result is the unwrapped width from which the expected
// sizes and times are derived.
float singleLineWidth(const std::string& text) {
    return engine::Label::createWithBitmapFont(VornScene::kToastFont, text)->getContentSize().width;
}

class SceneTest : public kittest::KitTest {};

// All three texts are queued before the first frame runs. Each must then appear alone, start just
// past the right edge of the 800-wide strip and give way to the next.
TEST_F(SceneTest, ScrollingToastsRunOneAfterAnotherAtAHundredUnitsASecond) {
    const std::vector<std::string> texts = {"first notice", "second", "the third and longest notice"};
    for (const auto& text : texts) scene()->showToast(text);

    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        auto notices = noticesOf(*scene());
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].label->getString(), text);
        EXPECT_EQ(notices[0].layer->getPosition(), Point(0, 440));
        EXPECT_EQ(notices[0].layer->getContentSize(), engine::Size(800, 40));
        const float w = singleLineWidth(text);
        EXPECT_FLOAT_EQ(notices[0].label->getPositionX(), w / 2 + 800);

        // The label covers its own width plus the strip's 800. A text 200 wide would need 1000 /
        // 100 = 10 seconds, or 600 frames.
        const double seconds = (w + 800.0) / 100.0;
        const int frames = driver.frames();
        engine::Label* label = notices[0].label;
        // Stops at the first frame where the strip is gone or holds another label. The inner check
        // runs on every frame, so two overlapping strips would fail even if they lasted one frame.
        ASSERT_TRUE(driver.stepUntil(
            [&] {
                auto now = noticesOf(*scene());
                EXPECT_LE(now.size(), 1u);
                return now.empty() || now[0].label != label;
            },
            2000));
        const double took = (driver.frames() - frames) / 60.0;
        // One and a half frames of slack absorb the rounding to whole frames at the start and the
        // end.
        EXPECT_NEAR(took, seconds, 1.5 / 60.0);
    }
    EXPECT_TRUE(noticesOf(*scene()).empty());
    EXPECT_TRUE(scene()->getToastQueue().empty());
}

// The 600 passed in is an upper bound here: one letter gives a box of its own width plus 20,
// centred on the given point.
TEST_F(SceneTest, AShortBoxedToastIsAsWideAsItsTextPlusTwentyAndGoesAfterFourSeconds) {
    scene()->showToast("a", 600, {400, 160});
    EXPECT_TRUE(scene()->getToastQueue().empty()) << "a boxed notice leaves the queue at once";
    auto notices = noticesOf(*scene());
    ASSERT_EQ(notices.size(), 1u);
    const engine::Size size = notices[0].layer->getContentSize();
    EXPECT_FLOAT_EQ(size.width, singleLineWidth("a") + 20);
    EXPECT_FLOAT_EQ(size.height, notices[0].label->getContentSize().height + 6);
    // The layer is placed by its lower left corner, so half the size is added to get back to the
    // requested centre.
    const Point corner = notices[0].layer->getPosition();
    EXPECT_FLOAT_EQ(corner.x + size.width / 2, 400);
    EXPECT_FLOAT_EQ(corner.y + size.height / 2, 160);
    EXPECT_EQ(notices[0].label->getPosition(), Point(size.width / 2, size.height / 2));

    // Checks both sides of the four-second limit: still there at 3.9, gone one frame after 4.0.
    // The extra frame keeps float rounding from deciding the result.
    driver.stepSeconds(3.9);
    EXPECT_EQ(noticesOf(*scene()).size(), 1u);
    driver.stepSeconds(0.1 + 1.0 / 60.0);
    EXPECT_TRUE(noticesOf(*scene()).empty());
}

TEST_F(SceneTest, ALongBoxedToastWrapsInsideTheFullWidth) {
    // Grows the text by measurement rather than by a fixed word count, so it exceeds 600 whatever
    // the font's metrics are.
    std::string text = "word";
    while (singleLineWidth(text) < 600) text += " word";
    scene()->showToast(text, 600, {400, 160});
    auto notices = noticesOf(*scene());
    ASSERT_EQ(notices.size(), 1u);
    engine::Label* label = notices[0].label;
    // The line limit is 600 - 6 = 594, while the box takes the full 600 however short the wrapped
    // lines turn out.
    EXPECT_EQ(label->getMaxLineWidth(), 594.f);
    EXPECT_GT(label->getLineCount(), 1u);
    EXPECT_FLOAT_EQ(notices[0].layer->getContentSize().width, 600);
    EXPECT_FLOAT_EQ(notices[0].layer->getContentSize().height, label->getContentSize().height + 6);
}

// A boxed toast shows at once beside other boxes, but not while a scrolling one runs. Then it
// joins the queue and loses its box form, since its turn comes as a strip at (0, 440).
TEST_F(SceneTest, BoxedToastsNeverWaitButTextsQueuedBehindAScrollingOneScroll) {
    scene()->showToast("one box", 600, {400, 160});
    scene()->showToast("two boxes", 600, {400, 160});
    EXPECT_EQ(noticesOf(*scene()).size(), 2u);
    // Outlasts the four seconds of both boxes, so the counts below see the scrolling strip alone.
    driver.stepSeconds(4.1);

    scene()->showToast("scrolling");
    scene()->showToast("waits", 600, {400, 160});
    ASSERT_EQ(noticesOf(*scene()).size(), 1u);
    ASSERT_TRUE(driver.stepUntil(
        [&] {
            auto now = noticesOf(*scene());
            return now.size() == 1 && now[0].label->getString() == "waits";
        },
        2000));
    EXPECT_EQ(noticesOf(*scene())[0].layer->getPosition(), Point(0, 440)) << "shown as a scrolling notice";
}

// Passing a text is not enough for this form: with nothing queued, no box appears. Callers who
// want a toast from scratch go through showToast.
TEST_F(SceneTest, TheImmediateBoxedFormShowsNothingWithAnEmptyQueue) {
    scene()->showToastReal("alone", 600, {400, 160});
    EXPECT_TRUE(noticesOf(*scene()).empty());
}

// The fourth argument, 0, selects a notice without a time limit, and this form works on an empty
// queue. Ten seconds is well past the four of an ordinary box.
TEST_F(SceneTest, TheLastingNoticeStaysUnderTag999UntilRemoved) {
    scene()->showToastReal("game over soon", 600, {400, 160}, 0);
    EXPECT_TRUE(scene()->getToastQueue().empty());
    driver.stepSeconds(10);
    engine::Node* notice = scene()->getChildByTag(VornScene::kLastingNoticeTag);
    ASSERT_NE(notice, nullptr);
    EXPECT_FLOAT_EQ(notice->getContentSize().width, singleLineWidth("game over soon") + 20);
    scene()->removeChildByTag(VornScene::kLastingNoticeTag);
    EXPECT_TRUE(noticesOf(*scene()).empty());
}

// Counts calls instead of acting on them, so a doubled delivery shows up as 2.
class BackKeyScene : public VornScene {
public:
    static BackKeyScene* create() { return engine::createNode<BackKeyScene>(); }
    void onBackPressed() override { ++presses; }
    int presses = 0;
};

TEST_F(SceneTest, TheBackKeyReachesOnlyScenesThatRegisteredItAndOnlyOnce) {
    auto& dispatcher = engine::EventDispatcher::instance();
    BackKeyScene* screen = BackKeyScene::create();
    BackKeyScene* quiet = BackKeyScene::create();
    screen->addChild(quiet);  // in the running tree, but never registered
    engine::Director::instance().replaceScene(screen);
    // Runs a frame so that the new scene is in place before it registers for the key.
    step();
    screen->registerBackPressed();
    screen->registerBackPressed();  // as the table does when it comes back from a pause

    dispatcher.keyPressed(engine::KeyCode::Back);
    EXPECT_EQ(screen->presses, 0) << "the release counts, not the press";
    dispatcher.keyReleased(engine::KeyCode::Back);
    EXPECT_EQ(screen->presses, 1);
    // A release of another key must leave the count alone; the listener filters by key code.
    dispatcher.keyReleased(engine::KeyCode::Menu);
    EXPECT_EQ(screen->presses, 1);
    EXPECT_EQ(quiet->presses, 0);
}

// Swaps in a backend that records calls, so sound can be checked by operation name and parameters.
class RecordingAudio : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<engine::HeadlessAudioBackend>();
        // Taken before the move, which leaves the unique_ptr null. The engine owns the backend
        // from then on, so this pointer is good as long as no other backend is set.
        audio = backend.get();
        engine::AudioEngine::shared().setBackend(std::move(backend));
    }
    void TearDown() override {
        // The settings outlive the test. A switch left at false would silence the next test that
        // expects the default.
        engine::Settings::shared().remove(VornScene::kSoundKey);
        engine::Settings::shared().remove(VornScene::kMusicKey);
    }
    int count(const std::string& op) const {
        int n = 0;
        for (const auto& call : audio->calls()) n += call.op == op ? 1 : 0;
        return n;
    }
    engine::HeadlessAudioBackend* audio = nullptr;
};

// A missing key counts as on. The music call names no key, yet it obeys the stored music switch.
TEST_F(RecordingAudio, SoundAndMusicFollowTheirStoredSwitches) {
    struct Case {
        const char* name;
        int stored;  // -1: nothing stored
        int effects;
        int music;
    } cases[] = {{"nothing stored", -1, 1, 1}, {"switched on", 1, 1, 1}, {"switched off", 0, 0, 0}};
    // No parent or director holds this scene, so the RefPtr keeps it alive for the test.
    const engine::RefPtr<VornScene> scene(VornScene::create());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio->clearCalls();
        engine::Settings::shared().remove(VornScene::kSoundKey);
        engine::Settings::shared().remove(VornScene::kMusicKey);
        if (c.stored >= 0) {
            engine::Settings::shared().setBool(VornScene::kSoundKey, c.stored == 1);
            engine::Settings::shared().setBool(VornScene::kMusicKey, c.stored == 1);
        }
        scene->playSound("sound-coin.mp3", VornScene::kSoundKey);
        scene->playMusic("backmusic.mp3");
        EXPECT_EQ(count("playEffect"), c.effects);
        EXPECT_EQ(count("playMusic"), c.music);
    }
    // The last case left both switches off, so a played effect here proves that the form without a
    // key ignores them.
    audio->clearCalls();
    scene->playSound("sound-shoot.mp3");
    ASSERT_EQ(count("playEffect"), 1);
    const engine::AudioCall& call = audio->calls().back();
    EXPECT_EQ(call.path, "sound-shoot.mp3");
    EXPECT_FALSE(call.loop);
    EXPECT_EQ(call.params.pitch, 1.f);
    EXPECT_EQ(call.params.pan, 0.f);
    EXPECT_EQ(call.params.gain, 1.f);
}

// A screen that plays its effects its own way; the switched form must reach it.
class OwnSoundScene : public VornScene {
public:
    static OwnSoundScene* create() { return engine::createNode<OwnSoundScene>(); }
    // Records the name without calling the base, so nothing reaches the audio backend. Declaring
    // it hides the base overload that takes a key, which the using line below brings back.
    void playSound(const std::string& name) override { played.push_back(name); }
    using VornScene::playSound;
    std::vector<std::string> played;
};

// The first call runs with nothing stored and gets through; the second is stopped by the switch
// before the override sees it.
TEST_F(RecordingAudio, TheSwitchedFormPlaysThroughTheScenesOwnPlaySound) {
    const engine::RefPtr<OwnSoundScene> scene(OwnSoundScene::create());
    scene->playSound("sound-coin.mp3", VornScene::kSoundKey);
    engine::Settings::shared().setBool(VornScene::kSoundKey, false);
    scene->playSound("sound-shoot.mp3", VornScene::kSoundKey);
    EXPECT_EQ(scene->played, std::vector<std::string>{"sound-coin.mp3"});
    EXPECT_EQ(count("playEffect"), 0);
}

// An outcome slot as the kit sees it: codes waiting in order, and whether the
// screen abandoned it. Shared, since the scene may outlive the test body.
struct FakeSlot {
    std::deque<std::string> codes;
    bool abandoned = false;
};

// Both lambdas hold the slot by shared_ptr, so it lives as long as the source does. An empty
// string means that nothing is waiting.
kit::OutcomeSource sourceOf(const std::shared_ptr<FakeSlot>& slot) {
    return {[slot] {
                if (slot->codes.empty()) return std::string();
                // Copied before the pop, which destroys the element that front() refers to.
                std::string code = slot->codes.front();
                slot->codes.pop_front();
                return code;
            },
            [slot] { slot->abandoned = true; }};
}

TEST_F(SceneTest, OutcomesAreTakenOneAFrameHandledByNameOrShownInTheNotice) {
    auto slot = std::make_shared<FakeSlot>();
    Loading* loading = Loading::create();
    BoxNotice* notice = BoxNotice::create();
    scene()->addChild(loading);
    scene()->addChild(notice);
    std::vector<std::string> handled;
    scene()->watchOutcomes(sourceOf(slot), {{"success_loadtop", [&handled] { handled.push_back("top"); }}}, loading,
                           notice);
    // Two codes wait at once, one with a handler and one without. After one step the second must
    // still be in the slot.
    slot->codes = {"success_loadtop", "102262"};
    loading->show();
    step();
    EXPECT_EQ(handled, std::vector<std::string>{"top"});
    EXPECT_FALSE(loading->isVisible());
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(slot->codes.size(), 1u);

    // Shown again to prove that an outcome without a handler also hides the loading view, not just
    // a handled one.
    loading->show();
    step();
    EXPECT_EQ(handled.size(), 1u);
    EXPECT_FALSE(loading->isVisible());
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->titleLabel->getString(), "Notice");
    EXPECT_EQ(notice->messageLabel->getString(), "Missing text: 102262");

    // Three frames with an empty slot: the empty string must not be taken for an outcome, or the
    // notice would reopen.
    notice->setVisible(false);
    step(3);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_FALSE(slot->abandoned);
}

// Abandoning is tied to the scene being left, not to the slot running dry, so an ordinary frame
// must not trigger it.
TEST_F(SceneTest, LeavingTheScreenAbandonsTheSlotsItWatches) {
    auto slot = std::make_shared<FakeSlot>();
    // No handlers and null views are accepted while no code arrives.
    scene()->watchOutcomes(sourceOf(slot), {}, nullptr, nullptr);
    step();
    EXPECT_FALSE(slot->abandoned);
    engine::Director::instance().replaceScene(VornScene::create());
    step();
    EXPECT_TRUE(slot->abandoned);
}

// The sender starts its own worker; the report reaches it before the call
// returns, so a shut-down that waits for every worker also waits for it.
TEST(PurchaseReportFromScene, ReachesTheSenderBeforeTheCallReturnsWithTheFourFields) {
    std::vector<kit::PurchaseInfo> sent;
    kit::PurchaseReport::setSender([&sent](const kit::PurchaseInfo& info) { sent.push_back(info); });
    const engine::RefPtr<VornScene> scene(VornScene::create());
    scene->sendInfomationIAP("gold_pack_2", "item-9", "ann", "dev-42");
    // The sender refers to the local vector, so it is cleared before the first assertion that
    // could end the test early.
    kit::PurchaseReport::setSender({});
    ASSERT_EQ(sent.size(), 1u);
    // Not among the arguments: the scene adds this value itself. The four strings passed in land
    // in the fields below in the same order.
    EXPECT_EQ(sent[0].os, "a");
    EXPECT_EQ(sent[0].productCode, "gold_pack_2");
    EXPECT_EQ(sent[0].itemCode, "item-9");
    EXPECT_EQ(sent[0].username, "ann");
    EXPECT_EQ(sent[0].deviceId, "dev-42");
}

}  // namespace
