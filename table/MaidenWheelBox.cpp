/*
 * Builds a hidden box with a prize wheel and runs one spin from touch to payout. show() reveals
 * it, spin() draws the stopping angle before the wheel moves, and the end of the turn leads
 * through stopAt(), which shows the prize and pays it, to close(), which hides the box and reports
 * to the table. turning_ spans that whole chain and keeps a second spin from starting inside it.
 */
#include "table/MaidenWheelBox.h"

#include <utility>

#include "engine/CompositeActions.h"
#include "engine/Ease.h"
#include "engine/InstantActions.h"
#include "engine/Tween.h"
#include "play/NumberedName.h"
#include "table/TableParts.h"
#include "table/TableRules.h"

namespace table {

namespace {
struct MaidenLayout {
    engine::Point boxAt;
    std::uint8_t dim;
    engine::Point menuFromMiddle;  // the prize list, from the box's middle
    float wheelInset, wheelDrop;   // the wheel's right edge from the box's, its middle below the box's
    float spinY;                   // the spin button, under the prize list
    float spinSeconds;
    int turns;                     // whole turns before the stop
    float prizeRise, prizeSeconds;
};
// Values match the fields by position, so a field added or moved above needs the same change here.
constexpr MaidenLayout kLayout = {{400, 240}, 155, {-30, -20}, 30.f, 20.f, 60.f, 8.f, 12, 40.f, 3.f};
}  // namespace

MaidenWheelBox* MaidenWheelBox::create(engine::Random& random, Hooks hooks) {
    MaidenWheelBox* box = engine::makeAutoreleased<MaidenWheelBox>(random, std::move(hooks));
    box->build();
    return box;
}

// Only a reference to the generator is kept, so it must outlive the box.
MaidenWheelBox::MaidenWheelBox(engine::Random& random, Hooks hooks) : random_(random), hooks_(std::move(hooks)) {}

void MaidenWheelBox::build() {
    if (!initWithColor({0, 0, 0, kLayout.dim}, 800, 480)) return;
    setVisible(false);
    box_ = engine::Sprite::createWithSpriteFrameName("box-maiden.png");
    box_->setPosition(kLayout.boxAt);
    swallowTouches(box_);
    addChild(box_);
    const engine::Size box = box_->getContentSize();
    engine::Sprite* menu = engine::Sprite::createWithSpriteFrameName("menu-maiden.png");
    menu->setPosition({box.width / 2 + kLayout.menuFromMiddle.x, box.height / 2 + kLayout.menuFromMiddle.y});
    box_->addChild(menu);
    wheel_ = engine::Sprite::createWithSpriteFrameName("circle-maiden.png");
    // A sprite is placed by its middle, so half the wheel's width comes off as well: a box 600
    // wide and a wheel 300 wide give 600 - 30 - 150 = 420.
    const engine::Point wheelAt{box.width - kLayout.wheelInset - wheel_->getContentSize().width / 2,
                                box.height / 2 - kLayout.wheelDrop};
    wheel_->setPosition(wheelAt);
    addWheelPrizes(wheel_);
    box_->addChild(wheel_, 1, 1);
    engine::Sprite* pointer = engine::Sprite::createWithSpriteFrameName("circle-arrow-maiden.png");
    pointer->setPosition(wheelAt);
    // A child of the box rather than of the wheel, so it stands still while the wheel turns.
    box_->addChild(pointer, 2);
    spin_ = VornButtonSprite::createWithSpriteFrameName("button-quay-maiden.png", DARKEN);
    spin_->setPosition({menu->getPositionX(), kLayout.spinY});
    spin_->setOnTouch([this] { spin(); });
    box_->addChild(spin_, 3, 2);
}

void MaidenWheelBox::show() {
    hooks_.playSound("sound-catch-seamaiden.mp3");
    setVisible(true);
    box_->setVisible(true);
    spin_->setVisible(true);
}

void MaidenWheelBox::spin() {
    if (turning_ || !isVisible()) return;
    turning_ = true;
    spin_->setVisible(false);
    const int r = random_.nextInt(0, 359);
    // Starting from 0 makes the resting angle depend on r alone: r = 90 turns 90 + 360 * 12 = 4410
    // degrees and rests at 90.
    wheel_->setRotation(0.f);
    wheel_->runAction(engine::Sequence::create(
        {engine::Eased::create(engine::RotateBy::create(kLayout.spinSeconds, static_cast<float>(r + 360 * kLayout.turns)),
                               engine::EaseCurve::Out, 1.f),
         engine::Call::create([this, r] { stopAt(r); })}));
}

void MaidenWheelBox::stopAt(int degrees) {
    const int sector = wheelSector(degrees);
    showPrize(sector);
    // Paid as the wheel stops, without waiting for the prize picture to finish its rise.
    hooks_.pay(kWheelSectors[static_cast<std::size_t>(sector)].prize);
}

void MaidenWheelBox::showPrize(int sector) {
    // Sectors count from 0 and pictures from 1, so sector 0 shows gift-maiden1.png.
    engine::Sprite* prize =
        engine::Sprite::createWithSpriteFrameName(play::numberedName("gift-maiden%d.png", {sector + 1}));
    prize->setPosition({box_->getContentSize().width / 2, box_->getContentSize().height / 2});
    box_->addChild(prize, 5);
    // The box is hidden first and the picture removed after, so that it does not stand over the
    // wheel at the next show().
    prize->runAction(engine::Sequence::create({engine::MoveBy::create(kLayout.prizeSeconds, {0, kLayout.prizeRise}),
                                               engine::Call::create([this] { close(); }),
                                               engine::RemoveNode::create()}));
}

void MaidenWheelBox::close() {
    // Read before hiding, or the hook would be told false every time.
    const bool wasShowing = isVisible();
    setVisible(false);
    turning_ = false;
    hooks_.closed(wasShowing);
}

}  // namespace table
