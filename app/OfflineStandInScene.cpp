/*
 * Runs a small aquarium with a gun on an 800 by 480 screen. init collects the paths that exist,
 * makes one hidden fish of each type and hooks up touches; from then on update moves the visible
 * fish and calls launch for hidden ones whose time has come. fishes_ and launchAt_ are parallel
 * lists, one entry per fish at the same index, and a fish's visibility decides which half of
 * update handles it. Dragging only aims the gun, and the release calls shoot, whose bullet and net
 * remove themselves.
 */
#include "app/OfflineStandInScene.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/CompositeActions.h"
#include "engine/EventDispatcher.h"
#include "engine/InstantActions.h"
#include "engine/Tween.h"
#include "play/FishData.h"
#include "play/JsonParser.h"
#include "shell/HostBridge.h"

namespace app {

namespace {

constexpr const char* kFont = "fonts/arial.ttf";
constexpr const char* kFishFrames = "fish%d (%d).png";
constexpr float kBulletSpeed = 600.f;
constexpr float kLaunchGap = 0.4f;  // seconds

// A shipped path shape as the table walks it: from its last vertex to its
// first, with the midpoint between neighbours, so that the fish (which takes
// waypoints from the back) swims from the first vertex on. `mirror` 0-3 flips
// it about the screen's centre lines as the table's records do.
std::vector<engine::Point> pathFromShape(const std::vector<engine::Point>& shape, int mirror) {
    std::vector<engine::Point> path;
    // Counts down without going below zero, and an empty shape gives an empty path. Three vertices
    // give five points: the last, a midpoint, the second, a midpoint, the first.
    for (std::size_t i = shape.size(); i-- > 0;) {
        path.push_back(shape[i]);
        if (i > 0) path.push_back({(shape[i].x + shape[i - 1].x) / 2.f, (shape[i].y + shape[i - 1].y) / 2.f});
    }
    // Each sign is -1 or 1: mirror 0 flips both axes, 1 only x, 2 only y, and 3 leaves the path as
    // it is. With mirror 0 the point (100, 100) becomes (700, 380).
    const float sx = static_cast<float>((mirror / 2) * 2 - 1);
    const float sy = static_cast<float>((mirror % 2) * 2 - 1);
    for (engine::Point& p : path) p = {(p.x - 400.f) * sx + 400.f, (p.y - 240.f) * sy + 240.f};
    return path;
}

}  // namespace

std::vector<int> OfflineStandInScene::pathNumbers() {
    std::vector<int> numbers;
    for (int n = 1; n <= 30; ++n) numbers.push_back(n);
    for (int n = 51; n <= 70; ++n) numbers.push_back(n);
    return numbers;
}

OfflineStandInScene* OfflineStandInScene::create() {
    return engine::createNode<OfflineStandInScene>();
}

bool OfflineStandInScene::init() {
    if (!VornScene::init()) return false;
    registerBackPressed();

    water_ = RippleSprite::create("bg-game-(1).jpg");
    water_->setPosition({400.f, 240.f});
    addChild(water_, -1);

    JsonParser::getInstance().parseJsonFile("map-fish");
    // Only numbers with a shape in the file are kept, because launch takes the last point of its
    // path, which an empty one does not have.
    for (int n : pathNumbers())
        if (!JsonParser::getInstance().bodyLineFormJson({800.f, 480.f}, {0.f, 0.f}, "map" + std::to_string(n)).empty())
            paths_.push_back(n);
    if (paths_.empty()) std::printf("stand-in: no fish paths in map-fish\n");

    for (int type = 1; type <= play::FishData::kTypeCount; ++type) {
        Fish* fish = Fish::createFish(kFishFrames);
        fish->setMode(GunPlayer::kOffline);
        fish->setType(type);
        fish->setVisible(false);
        addChild(fish, 1);
        fishes_.push_back(fish);
        // Staggered, so that the fish enter one after another.
        launchAt_.push_back(kLaunchGap * static_cast<float>(type - 1));
    }

    gun_ = GunPlayer::createGun(GunPlayer::kOffline);
    GunPlayer::SeatedPlayer player;
    player.name = "Player";
    player.money = 500;
    player.isOwn = true;
    gun_->setUserInfo(&player);
    gun_->setPosition({400.f, gun_->getBase()->getContentSize().height});
    addChild(gun_, 3);

    caption_ = engine::Label::createWithTrueType("Offline menu stand-in: drag on the water, release to fire", kFont, 16);
    caption_->setPosition({400.f, 465.f});
    caption_->setColor({255, 240, 180});
    addChild(caption_, 4);

    engine::TouchListener touches;
    touches.onBegan = [this](const engine::Touch& touch) {
        gun_->fireTo(touch.location);
        return true;
    };
    touches.onMoved = [this](const engine::Touch& touch) { gun_->fireTo(touch.location); };
    touches.onEnded = [this](const engine::Touch& touch) { shoot(touch.location); };
    engine::EventDispatcher::instance().addTouchListener(touches, this);
    scheduleUpdate();
    return true;
}

bool OfflineStandInScene::launch(Fish& fish) {
    if (paths_.empty()) return false;
    const int number = paths_[nextPath_ % paths_.size()];
    // The mirror changes after each full pass through paths_ and starts over after four. With 50
    // paths, a nextPath_ of 123 picks entry 23 with mirror 2.
    const int mirror = static_cast<int>((nextPath_ / paths_.size()) % 4);
    ++nextPath_;
    std::vector<engine::Point> path = pathFromShape(
        JsonParser::getInstance().bodyLineFormJson({800.f, 480.f}, {0.f, 0.f}, "map" + std::to_string(number)),
        mirror);
    // Start a little further out than the path's first target, on its side.
    const engine::Point first = path.back();
    const engine::Point start{first.x + (first.x < 400.f ? -60.f : 60.f), first.y};
    const int type = fish.getType();
    // The type is read before reset and set again after it, so the fish keeps its kind whatever
    // reset clears.
    fish.reset();
    fish.setType(type);
    fish.setVisible(true);
    fish.setWaypoints(std::move(path));
    fish.setPosition(start);
    fish.startMove();
    fish.setStartPoint(start);
    ++launched_;
    return true;
}

void OfflineStandInScene::update(float dt) {
    clock_ += dt;
    for (std::size_t i = 0; i < fishes_.size(); ++i) {
        Fish& fish = *fishes_[i];
        if (fish.isVisible()) {
            fish.move(dt);
            // A fish that left the screen comes back after a pause.
            if (!fish.isVisible()) launchAt_[i] = clock_ + kLaunchGap;
        } else if (clock_ >= launchAt_[i]) {
            // Without any path launch returns false and the fish stays hidden, so this is tried
            // again each frame.
            launch(fish);
        }
    }
}

void OfflineStandInScene::shoot(const engine::Point& target) {
    // Muzzle and angle come from the gun as the last fireTo left it; the release itself does not
    // aim again.
    const engine::Point from = gun_->getPointFire();
    engine::Sprite* bullet = engine::Sprite::create("bullet-off (" + std::to_string(gun_->getLevel()) + ").png");
    bullet->setPosition(from);
    bullet->setRotation(gun_->getCannon()->getRotation());
    addChild(bullet, 2);
    const float distance = std::hypot(target.x - from.x, target.y - from.y);
    // Flight time follows the distance, so 300 units take 0.5 seconds. The steps run in order: the
    // bullet arrives, the net appears, the bullet goes. The callback copies target, since the
    // reference may be gone by the time it runs.
    bullet->runAction(engine::Sequence::create({
        engine::MoveTo::create(distance / kBulletSpeed, target),
        engine::Call::create([this, target] {
            engine::Sprite* net = engine::Sprite::create("snare (2).png");
            net->setPosition(target);
            net->setScale(0.5f);
            addChild(net, 5);
            net->runAction(engine::Sequence::create(
                {engine::ScaleTo::create(0.25f, 1.f), engine::FadeOut::create(0.5f), engine::RemoveNode::create()}));
        }),
        engine::RemoveNode::create(),
    }));
}

void OfflineStandInScene::onBackPressed() {
    HostBridge::showDialogQuit();
}

}  // namespace app
