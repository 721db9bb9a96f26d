/*
 * Shows a progress bar with a running figure while the game's atlases and sounds are loaded. init
 * builds the picture and then chains three calls of advanceTo, to 20, 70 and 100 percent, each
 * starting the next step from its callback. Atlases load after the first stage, sounds after the
 * second, and the offline menu opens after the third. The stages rely on frame_, bar_ and runner_,
 * so these must exist before the chain starts.
 */
#include "shell/FirstScene.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "engine/Layer.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Tween.h"
#include "kit/SceneRegistry.h"

namespace {

std::string runnerFrame(int n) { return "load_resources (" + std::to_string(n) + ").png"; }

}  // namespace

FirstScene* FirstScene::create() {
    return engine::createNode<FirstScene>();
}

bool FirstScene::init() {
    if (!VornScene::init()) return false;
    registerBackPressed();

    engine::Sprite* background = engine::Sprite::create("background_choosetype.png");
    background->setPosition({400.f, 240.f});
    addChild(background);
    engine::ColorLayer* shade = engine::ColorLayer::create({0, 0, 0, 200});
    background->addChild(shade);

    frame_ = engine::Sprite::create("load_resources (5).png");
    const engine::Size frameSize = frame_->getContentSize();
    // Half the frame's height plus 10 puts its lower edge at y 10.
    const engine::Point barCentre{400.f, frameSize.height / 2.f + 10.f};
    frame_->setPosition(barCentre);
    shade->addChild(frame_);

    bar_ = engine::ProgressTimer::create(engine::Sprite::create("load_resources (6).png"));
    bar_->setType(engine::ProgressKind::Bar);
    bar_->setMidpoint({0.f, 0.5f});
    bar_->setBarChangeRate({1.f, 0.f});
    bar_->setPercentage(0.f);
    bar_->setPosition(barCentre);
    shade->addChild(bar_);

    runner_ = engine::Sprite::create(runnerFrame(1));
    runner_->setFlipX(true);
    // The runner starts centred on the frame's left end. For a frame 40 high, whose top is at y
    // 50, the runner's lower edge is at 35, so its feet overlap the frame by 15.
    runner_->setPosition(
        {barCentre.x - frameSize.width / 2.f, frameSize.height + runner_->getContentSize().height / 2.f - 5.f});
    shade->addChild(runner_);
    std::vector<std::string> frames;
    // Pictures 1 to 4 are the running steps; 5 and 6 of the same series are the frame and the bar
    // above.
    for (int n = 1; n <= 4; ++n) frames.push_back(runnerFrame(n));
    runner_->runAction(engine::RepeatForever::create(
        engine::PlayFrames::create(engine::Animation::createWithFrameNames(frames, kRunnerFrameSeconds))));

    // The calls are nested because advanceTo returns at once; written one after another, the
    // stages would all run together.
    advanceTo(20.f, [this] {
        loadAtlases();
        advanceTo(70.f, [this] {
            loadSounds();
            advanceTo(100.f, [this] { openOfflineMenu(); });
        });
    });
    return true;
}

void FirstScene::advanceTo(float percent, std::function<void()> next) {
    const float left = frame_->getPosition().x - frame_->getContentSize().width / 2.f;
    // The target is an absolute x within the shade. A frame 600 wide centred at 400 has its left
    // end at 100, so 20 percent gives 220.
    const float targetX = left + frame_->getContentSize().width * percent / 100.f;
    const float seconds = targetX / kRunnerSpeed;
    runner_->runAction(engine::MoveTo::create(seconds, {targetX, runner_->getPosition().y}));
    bar_->runAction(engine::ProgressTo::create(seconds, percent));
    // The delay has the same length as the two movements above, so next runs when the runner and
    // the bar are due at their targets.
    runAction(engine::Sequence::create({engine::Delay::create(seconds), engine::Call::create(std::move(next))}));
}

void FirstScene::loadAtlases() {
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::instance();
    for (const char* atlas : kAtlases) {
        // The result is the number of frames added; zero counts as a failed atlas and does not
        // stop the loop.
        if (cache.addSpriteFramesWithFile(atlas) > 0) {
            ++loadedAtlases_;
        } else {
            std::printf("FirstScene: atlas %s is missing or damaged, skipped\n", atlas);
        }
    }
}

void FirstScene::loadSounds() {
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    audio.preloadBackgroundMusic(kMusic);
    for (const char* effect : kEffects) audio.preloadEffect(effect);
}

void FirstScene::openOfflineMenu() {
    kit::SceneRegistry::replaceScene(kit::scenes::kOfflineHome, kTransitionSeconds);
}
