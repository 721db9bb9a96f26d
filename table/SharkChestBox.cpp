/*
 * Runs one event as a chain of timed steps: show() waits, startMixing() hides the pictures and
 * queues the swaps, startChoosing() opens the touches, and choose() pays and sets the timer for
 * close(). A chest's content and its place are kept apart: the user data set in build() says
 * whether it is marked and stays with the sprite, while the tag says where it stands and is what
 * mix() exchanges. open_ is true only between startChoosing() and the first accepted touch.
 */
#include "table/SharkChestBox.h"

#include <any>
#include <utility>

#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "engine/Tween.h"
#include "play/NumberedName.h"
#include "table/TableParts.h"
#include "table/TableRules.h"

namespace table {

namespace {
constexpr int kChests = 4;
constexpr int kMixes = 25;

struct SharkLayout {
    engine::Point boxAt;
    std::uint8_t dim;
    // The chests stand in two rows of two, by their tag (1 to 4).
    float left, columnStep, bottom, rowStep;
    float lookScale, openScale;
    float lookSeconds, mixSeconds, closeSeconds;
};
constexpr SharkLayout kLayout = {{420, 240}, 155, 130.f, 150.f, 130.f, 140.f, 0.6f, 0.7f, 2.f, 0.2f, 3.f};

// Tags 1 and 2 share the first column, 3 and 4 the second; odd tags take the bottom row. Tag 3
// gives column 1 and row 0, so (280, 130).
engine::Point chestPlace(int tag) {
    return {static_cast<float>((tag - 1) / 2) * kLayout.columnStep + kLayout.left,
            static_cast<float>((tag - 1) % 2) * kLayout.rowStep + kLayout.bottom};
}

// The pointer form of any_cast gives null instead of throwing when the user data is empty or holds
// another type, so such a chest counts as unmarked.
bool isMarked(const VornSprite* chest) {
    const auto* marked = std::any_cast<bool>(&chest->getUserData());
    return marked && *marked;
}

std::string chestPicture(int kind) { return play::numberedName("treasure%d.png", {kind}); }
}  // namespace

SharkChestBox* SharkChestBox::create(engine::Random& random, Hooks hooks) {
    SharkChestBox* box = engine::makeAutoreleased<SharkChestBox>(random, std::move(hooks));
    box->build();
    return box;
}

SharkChestBox::SharkChestBox(engine::Random& random, Hooks hooks) : random_(random), hooks_(std::move(hooks)) {}

void SharkChestBox::build() {
    if (!initWithColor({0, 0, 0, kLayout.dim}, 800, 480)) return;
    setVisible(false);
    box_ = engine::Sprite::createWithSpriteFrameName("box-shark.png");
    box_->setPosition(kLayout.boxAt);
    swallowTouches(box_);
    addChild(box_);
    const int marked = random_.nextInt(0, kChests - 1);
    for (int i = 0; i < kChests; ++i) {
        VornSprite* chest = VornSprite::createWithSpriteFrameName(chestPicture(i == marked ? 2 : 1));
        chest->setPosition(chestPlace(i + 1));
        chest->setScale(kLayout.lookScale);
        chest->setTag(i + 1);
        chest->setUserData(i == marked);
        chest->setOnTouch([this, chest] { choose(chest); });
        box_->addChild(chest, 1);
        chests_.push_back(chest);
    }
}

void SharkChestBox::show() {
    hooks_.playSound("sound-treasure.mp3");
    setVisible(true);
    box_->setVisible(true);
    runAction(engine::Sequence::create(
        {engine::Delay::create(kLayout.lookSeconds), engine::Call::create([this] { startMixing(); })}));
}

void SharkChestBox::startMixing() {
    for (VornSprite* chest : chests_) {
        chest->setSpriteFrameByName(chestPicture(0));
        chest->setScale(1.f);
    }
    // The closed chests rest for a second; then 25 rounds of 0.2 seconds take 5 more, so choosing
    // opens about 6 seconds after the pictures are hidden.
    std::vector<engine::TimedAction*> steps{engine::Delay::create(1.f)};
    for (int i = 0; i < kMixes; ++i) {
        steps.push_back(engine::Call::create([this] { mix(); }));
        steps.push_back(engine::Delay::create(kLayout.mixSeconds));
    }
    steps.push_back(engine::Call::create([this] { startChoosing(); }));
    runAction(engine::Sequence::create(steps));
}

// One round is a run of coin-flip swaps between neighbouring tags: three tries on tags 1 and 2,
// two on 2 and 3, one on 3 and 4. Only tags change in the loops; the sprites glide to their final
// places once at the end, however many swaps took place.
void SharkChestBox::mix() {
    for (int i = 0; i < kChests; ++i) {
        for (int times = kChests - 1 - i; times > 0; --times) {
            // "With probability one half": the draw's low bit is 0.
            if ((random_.nextInt31() & 1) != 0) continue;
            VornSprite* a = nullptr;
            VornSprite* b = nullptr;
            for (VornSprite* chest : chests_) {
                if (chest->getTag() == i + 1) a = chest;
                if (chest->getTag() == i + 2) b = chest;
            }
            if (a && b) {
                a->setTag(i + 2);
                b->setTag(i + 1);
            }
        }
    }
    placeChests(kLayout.mixSeconds);
}

void SharkChestBox::placeChests(float seconds) {
    for (VornSprite* chest : chests_) {
        // A glide lasts as long as the pause between rounds, so what is left of the previous one
        // is dropped before the next starts; two moves would pull at the same chest.
        chest->stopAllActions();
        chest->runAction(engine::MoveTo::create(seconds, chestPlace(chest->getTag())));
    }
}

void SharkChestBox::startChoosing() {
    open_ = true;
    for (VornSprite* chest : chests_) chest->registerTouch(true);
}

void SharkChestBox::choose(VornSprite* chest) {
    // The first touch closes the choice for all four: a second queued touch
    // pays nothing.
    if (!open_) return;
    open_ = false;
    for (VornSprite* c : chests_) c->unregisterTouch();
    const bool big = isMarked(chest);
    engine::Sprite* prize =
        engine::Sprite::createWithSpriteFrameName(play::numberedName("gift-shark%d.png", {big ? 2 : 1}));
    prize->setPosition(chest->getPosition());
    prize->setOpacity(155);
    box_->addChild(prize, 5);
    // The fade and the rise take 2.5 seconds, within the 3 seconds before close() hides the layer.
    prize->runAction(engine::Sequence::create({engine::FadeIn::create(0.5f), engine::MoveBy::create(2.f, {0, 40}),
                                               engine::RemoveNode::create()}));
    for (VornSprite* c : chests_) {
        c->setSpriteFrameByName(chestPicture(isMarked(c) ? 2 : 1));
        c->setScale(kLayout.openScale);
    }
    runAction(engine::Sequence::create(
        {engine::Delay::create(kLayout.closeSeconds), engine::Call::create([this] { close(); })}));
    hooks_.pay(big ? kSharkBigPrize : kSharkSmallPrize);
}

void SharkChestBox::close() {
    setVisible(false);
    hooks_.closed();
}

}  // namespace table
