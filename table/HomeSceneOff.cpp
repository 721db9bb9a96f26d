/*
 * Shows the offline start screen: a treasure chest drops into the sand, the logo fades in and the
 * menu buttons pop up. The scene is built with its buttons shrunk to nothing and deaf to touch,
 * and the frame update then moves the chest until it lands. The buttons come up either when the
 * logo's fade ends or when a touch cuts the intro short; two flags, for the landing and for the
 * buttons, keep these paths from repeating each other's work. After that the buttons lead to the
 * login, open the table in one of three ways or switch the sound.
 */
#include "table/HomeSceneOff.h"

#include "engine/Audio.h"
#include "engine/CompositeActions.h"
#include "engine/EventDispatcher.h"
#include "engine/InstantActions.h"
#include "engine/Settings.h"
#include "engine/Tween.h"
#include "kit/SceneRegistry.h"
#include "shell/HostBridge.h"
#include "table/OfflineProgress.h"
#include "table/TableParts.h"
#include "table/TableScenes.h"

namespace table {

namespace {
// Added to the fall speed per second, in scene units.
constexpr float kGravity = 700.f;

// A row's place in the table ties it to its action: init sets the touch handlers by index, and the
// music picture is changed through index 4.
struct MenuButton {
    const char* picture;
    engine::Point at;
};
// In the order the buttons pop up.
constexpr MenuButton kButtons[] = {
    {"bt-game-online.png", {690, 410}}, {"bt-diary-off.png", {200, 190}}, {"bt-play-off.png", {400, 190}},
    {"bt-shop-off.png", {600, 190}},    {"bt-music-off1.png", {750, 45}},
};
}  // namespace

HomeSceneOff* HomeSceneOff::scene() {
    return engine::createNode<HomeSceneOff>();
}

bool HomeSceneOff::init() {
    if (!VornScene::init()) return false;
    registerBackPressed();
    // Buttons take touches only with a parent and a grandparent.
    addLayer(engine::Layer::create());
    engine::Node* layer = getLayer();
    engine::Sprite* background = engine::Sprite::create("bg-home-off.png");
    background->setPosition({400, 240});
    layer->addChild(background);
    sand_ = engine::Sprite::createWithSpriteFrameName("sand-off (1).png");
    sand_->setPosition({400, 60});
    layer->addChild(sand_, 1);
    chest_ = engine::Sprite::createWithSpriteFrameName("treasure-off.png");
    chest_->setPosition({400, 560});
    layer->addChild(chest_, 2);
    for (const MenuButton& b : kButtons) {
        VornButtonSprite* button = VornButtonSprite::createWithSpriteFrameName(b.picture, DARKEN);
        button->setPosition(b.at);
        // Scale 0 hides the button and the touch is taken off until showButton restores both.
        button->setScale(0.f);
        button->unregisterTouch();
        layer->addChild(button, 3);
        buttons_.push_back(button);
    }
    buttons_[0]->setOnTouch([] { kit::SceneRegistry::replaceScene(kit::scenes::kLogin, 0.5f); });
    buttons_[1]->setOnTouch([this] { gotoGame(kDiary); });
    buttons_[2]->setOnTouch([this] { gotoGame(kPlay); });
    buttons_[3]->setOnTouch([this] { gotoGame(kShop); });
    buttons_[4]->setOnTouch([this] { turnMusic(); });
    logo_ = engine::Sprite::createWithSpriteFrameName("logo-home-off.png");
    logo_->setPosition({400, 360});
    logo_->setOpacity(0);
    layer->addChild(logo_, 3);
    playSound("anchor_fall.wav", kSoundKey);
    listenForSkip();
    scheduleUpdate();
    // The music button is built with its "on" picture, so only a stored "off" needs correcting.
    // With nothing stored, sound counts as on.
    if (!engine::Settings::shared().getBool(kSoundKey, true)) {
        buttons_[4]->setSpriteFrameByName("bt-music-off2.png");
        engine::AudioEngine::shared().stopBackgroundMusic();
    }
    return true;
}

void HomeSceneOff::update(float dt) {
    // Speed is updated before position: from 100, a frame of 0.1 s gives 170 and moves the chest
    // 17 down.
    speed_ += kGravity * dt;
    const float y = chest_->getPositionY();
    if (y <= kSandY) {
        // Set on each frame in the sand, after gravity was added, so the chest sinks evenly, 10
        // units in 0.1 s, instead of speeding up.
        speed_ = 100.f;
        if (!sandPlayed_) {
            sandPlayed_ = true;
            sand_->runAction(playFrames("sand-off (%d).png", 1, 5, 0.1f));
        }
    }
    chest_->setPositionY(y - speed_ * dt);
    if (chest_->getPositionY() > kLandingY) return;
    land();
    logo_->runAction(
        engine::Sequence::create({engine::FadeIn::create(0.5f), engine::Call::create([this] { showButton(); })}));
}

// Shared by the natural landing and the skip. Ending the updates here means the fall cannot land a
// second time.
void HomeSceneOff::land() {
    landed_ = true;
    unscheduleUpdate();
    if (engine::Settings::shared().getBool(kSoundKey, true))
        engine::AudioEngine::shared().playBackgroundMusic("backmusic.mp3", true);
}

// Works from any stage: a chest still falling is put at its landing height, and a logo still
// fading is shown in full. Stopping the logo's actions also drops its pending call to showButton.
void HomeSceneOff::finishIntro() {
    if (buttonsShown_) return;
    if (!landed_) {
        chest_->setPositionY(kLandingY);
        land();
    }
    logo_->stopAllActions();
    logo_->setOpacity(255);
    showButton();
}

void HomeSceneOff::listenForSkip() {
    // Until the buttons are up a touch anywhere brings them up at once: a
    // player who taps where a button will be is answered, not ignored.
    engine::TouchListener listener;
    listener.swallowTouches = true;
    listener.onBegan = [this](const engine::Touch&) {
        // Once the buttons are up the touch is declined, so this listener can stay in place
        // without taking their touches.
        if (buttonsShown_) return false;
        finishIntro();
        return true;
    };
    engine::EventDispatcher::instance().addTouchListener(std::move(listener), getLayer());
}

void HomeSceneOff::showButton() {
    if (buttonsShown_) return;
    buttonsShown_ = true;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        VornButtonSprite* button = buttons_[i];
        const float f = static_cast<float>(i);
        button->registerTouch(true);
        // The buttons pop up one after another: the first at once, the fifth after 0.4 s, each
        // growing for 0.2 s.
        button->runAction(
            engine::Sequence::create({engine::Delay::create(0.1f * f), engine::ScaleTo::create(0.2f, 1.f)}));
        // Bobbing runs alongside the growth. Each button is a little slower than the one before,
        // with a full cycle of 2 s for the first and 2.8 s for the fifth, so they drift out of
        // step.
        button->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::MoveBy::create(1.f + 0.1f * f, {0, 10}), engine::MoveBy::create(1.f + 0.1f * f, {0, -10})})));
    }
}

void HomeSceneOff::turnMusic() {
    engine::Settings& store = engine::Settings::shared();
    if (!store.getBool(kSoundKey, true)) {
        store.setBool(kSoundKey, true);
        store.setBool(kMusicKey, true);
        buttons_[4]->setSpriteFrameByName("bt-music-off1.png");
    } else {
        // Sound and music are switched together, but only the sound key is read to decide the
        // state.
        store.setBool(kSoundKey, false);
        store.setBool(kMusicKey, false);
        buttons_[4]->setSpriteFrameByName("bt-music-off2.png");
        engine::AudioEngine::shared().stopBackgroundMusic();
    }
}

void HomeSceneOff::onBackPressed() {
    HostBridge::showDialogQuit();
}

// Play, diary and shop all open the same table scene with the offline room; only the kind passed
// along differs.
void HomeSceneOff::gotoGame(int kind) {
    kit::SceneRegistry::replaceScene(kit::scenes::kTable, 0.5f, TableOpening{table::offlineRoom(), kind});
}

}  // namespace table
