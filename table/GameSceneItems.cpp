// Items and special events: the bomb, stun and trap, the laser, the shark's
// four chests and the sea-maiden wheel, and pausing the field around them.
#include <algorithm>
#include <cstdlib>

#include "engine/Audio.h"
#include "engine/CompositeActions.h"
#include "engine/Ease.h"
#include "engine/InstantActions.h"
#include "engine/Tween.h"
#include "kit/VornSupport.h"
#include "play/NumberedName.h"
#include "table/FieldGeometry.h"
#include "table/GameScene.h"
#include "table/OfflineProgress.h"
#include "table/TableConnection.h"
#include "table/TableParts.h"
#include "table/TableRules.h"
#include "table/TableText.h"

namespace table {

namespace {
constexpr int kTrapTag = 8;
constexpr float kTrapSeconds = 16.f;
constexpr float kTrapRadius = 200.f;
constexpr float kStunSeconds = 7.f;
constexpr int kLaserSegments = 8;
constexpr int kMixes = 25;

std::uint32_t* itemSlot(roomStruct& info, int index) {
    for (ClientItemInfo_s& item : info.items)
        if (item.itemId == static_cast<std::uint32_t>(200 + index)) return &item.count;
    return nullptr;
}

engine::Point chestPlace(int tag) {
    return {static_cast<float>((tag - 1) / 2 * 150 + 130), static_cast<float>((tag - 1) % 2 * 140 + 130)};
}

bool isMarked(const VornSprite* chest) {
    const auto* marked = std::any_cast<bool>(&chest->getUserData());
    return marked && *marked;
}
}  // namespace

void GameScene::chooseItem(int index) {
    const int items = mode() == kOffline ? kOfflineItemCount : 2;
    if (!isPlaying_ || index < 0 || index >= items) return;
    const std::uint32_t* count = itemSlot(tableInfo_, index);
    if (!count || *count == 0) return;
    if (itemCursor_) itemCursor_->removeFromParent();
    itemCursor_ = engine::Sprite::createWithSpriteFrameName("range-item.png");
    itemCursor_->setVisible(false);
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(play::numberedName("item-sp%d.png", {index + 1}));
    icon->setPosition({itemCursor_->getContentSize().width / 2, itemCursor_->getContentSize().height / 2});
    itemCursor_->addChild(icon);
    gameLayer_->addChild(itemCursor_, 9);
    cursorItem_ = index;
    if (mode() != kOffline && itemPanel_ && itemPanel_->isOpen()) showBoxOption();
}

void GameScene::showBoxOption() {
    if (!itemPanel_) return;
    const bool opening = !itemPanel_->isOpen();
    optionButton_->stopAllActions();
    optionButton_->setRotation(0.f);
    optionButton_->runAction(engine::RotateBy::create(BoxResize::kSlideSeconds, opening ? 360.f : -360.f));
    // The panel shows while it is open and while it slides shut.
    itemPanel_->stopAllActions();
    if (opening) {
        itemPanel_->setVisible(true);
        itemPanel_->showBox();
    } else {
        itemPanel_->closeBox();
        itemPanel_->runAction(
            engine::Sequence::create({engine::Delay::create(BoxResize::kSlideSeconds), engine::Hide::create()}));
    }
    // The item buttons take touches only while the panel is open.
    for (const auto& button : itemPanel_->getButtons()) {
        if (opening) {
            button->registerTouch(true);
        } else {
            button->unregisterTouch();
        }
    }
}

bool GameScene::itemBubbleAt(const engine::Point& p) const {
    return std::any_of(itemBubbles_.begin(), itemBubbles_.end(),
                       [&p](const VornSprite* bubble) { return bubble->getBoundingBox().contains(p); });
}

void GameScene::doItemRequest(int index, const std::vector<int>& fishIds, const engine::Point& point) {
    const std::uint32_t* count = itemSlot(tableInfo_, index);
    if (!count || *count == 0) return;
    if (mode() == kOffline) {
        doItem(ownName_, index, fishIds, point);
        if (const std::uint32_t* left = itemSlot(tableInfo_, index))
            OfflineProgress::setItemCount(index + 1, static_cast<int>(std::min<std::uint32_t>(*left, 1u << 30)));
        refreshItemSp();
    } else if (link_) {
        link_->useItem(200 + index, fishIds, point);
    }
}

void GameScene::doItem(const std::string& name, int index, const std::vector<int>& fishIds,
                       const engine::Point& point) {
    // Online only the bomb and the stun exist; anything else from a peer is ignored.
    const int items = mode() == kOffline ? kOfflineItemCount : 2;
    if (index < 0 || index >= items) return;
    checkTaskGame(index + 1, TaskTarget::kUseItem, 1);

    engine::Sprite* effect =
        engine::Sprite::createWithSpriteFrameName(play::numberedName("effect-sp%d (%d).png", {index + 1, 1}));
    effect->setPosition(point);
    gameLayer_->addChild(effect, 6);
    if (index == 2) {
        effect->runAction(engine::Sequence::create(
            {engine::Repeat::create(
                 engine::Sequence::create({engine::ScaleTo::create(0.4f, 1.2f), engine::ScaleTo::create(0.4f, 1.0f)}), 20),
             engine::RemoveNode::create()}));
        trapActive_ = true;
        trapPoint_ = point;
        stopActionByTag(kTrapTag);
        engine::Action* end =
            engine::Sequence::create({engine::Delay::create(kTrapSeconds), engine::Call::create([this] { detachTrap(); })});
        end->setTag(kTrapTag);
        runAction(end);
    } else {
        const std::string pattern = "effect-sp" + std::to_string(index + 1) + " (%d).png";
        effect->runAction(engine::Sequence::create({playFrames(pattern, 1, 6, 0.1f), engine::RemoveNode::create()}));
    }
    playSound(play::numberedName("sound-suport (%d).mp3", {index + 1}));

    if (getInfoMyselft()) {
        std::vector<Fish*> bombed;
        for (auto id = fishIds.rbegin(); id != fishIds.rend(); ++id) {
            for (auto& fish : fishes_) {
                if (fish->isDead() || !fish->isVisible() || std::atoi(fish->getIdText().c_str()) != *id) continue;
                if (index == 0 && mode() == kOffline) {
                    bombed.push_back(fish.get());
                } else if (index == 1) {
                    fish->stun(kStunSeconds);
                    engine::Sprite* stun = animatedSprite("stun-effect (%d).png", 1, 3, 0.2f);
                    fish->addChild(stun, 5);
                    stun->runAction(
                        engine::Sequence::create({engine::Delay::create(kStunSeconds), engine::RemoveNode::create()}));
                }
            }
        }
        // Paid in the order the ids were walked.
        std::reverse(bombed.begin(), bombed.end());
        catchFish(bombed, name);
    }
    // The server spells the user's name its own way: names compare without case.
    if (lowerCase(name) == ownName_) {
        if (std::uint32_t* count = itemSlot(tableInfo_, index); count && *count > 0) --*count;
        if (itemPanel_)
            for (const auto& button : itemPanel_->getButtons())
                if (auto* label = dynamic_cast<engine::Label*>(button->getChildByTag(1)); label && button->getTag() >= 1) {
                    const std::uint32_t* c = itemSlot(tableInfo_, button->getTag() - 1);
                    label->setString(std::to_string(c ? *c : 0));
                }
    }
}

void GameScene::detachTrap() {
    trapActive_ = false;
}

void GameScene::updateTrap() {
    for (auto& fish : fishes_) {
        if (fish->isDead() || !fish->isVisible() || fish->getType() >= 10 || fish->isTrapped()) continue;
        if (VornSupport::countDistance(fish->getPosition(), trapPoint_) > kTrapRadius) continue;
        fish->trap(trapPoint_);
        // The release waits on the fish's own body, which a reset of the fish
        // stops: a recycled fish never receives the old fish's way back, and
        // a stun (which stops the fish's actions) does not cancel it.
        Fish* held = fish.get();
        fish->getBody()->runAction(engine::Sequence::create(
            {engine::Delay::create(kTrapSeconds), engine::Call::create([held] { held->unTrap(); })}));
    }
}

void GameScene::laser(float angle) {
    if (!laserReady_) return;
    checkTaskGame(1, TaskTarget::kLaser, 1);
    playSound("sound-laser-shoot.mp3");
    laserReady_ = false;
    electricSprite_->setVisible(false);
    if (laserNode_) laserNode_->removeFromParent();
    laserNode_ = engine::Node::create();
    float length = 0.f;
    for (int i = 0; i < kLaserSegments; ++i) {
        const std::string pattern = i == 0 ? "start-laser%d.png" : "laser%d.png";
        engine::Sprite* segment = engine::Sprite::createWithSpriteFrameName(play::numberedName(pattern, {1}));
        segment->setAnchorPoint({0.5f, 0.f});
        segment->setPosition({0, length});
        length += segment->getContentSize().height - 1.f;
        laserNode_->addChild(segment);
        if (i == kLaserSegments - 1)
            segment->runAction(engine::Sequence::create({playFrames(pattern, 1, 2, 0.1f), engine::Delay::create(0.5f),
                                                         engine::Hide::create(),
                                                         engine::Call::create([this] { detachLaser(); })}));
    }
    laserLength_ = length;
    laserAngle_ = angle;
    laserNode_->setPosition({guns_[0]->getPositionX(), 60});
    laserNode_->setRotation(angle);
    gameLayer_->addChild(laserNode_, 5);
}

void GameScene::checkLaser() {
    const engine::Point origin = laserNode_->getPosition();
    const engine::Point m = VornSupport::getPointInCircle(origin.x, origin.y, laserLength_ / 2, laserAngle_);
    std::vector<Fish*> burnt;
    for (std::size_t i = fishes_.size(); i-- > 0;) {
        Fish* fish = fishes_[i].get();
        if (fish->isDead() || !fish->isVisible()) continue;
        for (const float width : {40.f, 20.f, 10.f}) {
            const engine::Rect beam{m.x - width / 2, m.y - laserLength_ / 2, width, laserLength_};
            if (checkRectCollide(fish->rect(), beam, fish->getRotation(), laserAngle_, true)) {
                burnt.push_back(fish);
                break;
            }
        }
    }
    std::reverse(burnt.begin(), burnt.end());
    catchFish(burnt, ownName_);
}

void GameScene::detachLaser() {
    if (!laserNode_) return;
    laserNode_->removeFromParent();
    laserNode_ = nullptr;
}

void GameScene::buildEventBoxes() {
    // Sea maiden.
    maidenLayer_ = dimLayer(155);
    gameLayer_->addChild(maidenLayer_, 11);
    maidenBox_ = engine::Sprite::createWithSpriteFrameName("box-maiden.png");
    maidenBox_->setPosition({400, 240});
    swallowTouches(maidenBox_);
    maidenLayer_->addChild(maidenBox_);
    const engine::Size box = maidenBox_->getContentSize();
    engine::Sprite* menu = engine::Sprite::createWithSpriteFrameName("menu-maiden.png");
    menu->setPosition({box.width / 2 - 30, box.height / 2 - 20});
    maidenBox_->addChild(menu);
    maidenWheel_ = engine::Sprite::createWithSpriteFrameName("circle-maiden.png");
    const engine::Point wheelAt{box.width - 30 - maidenWheel_->getContentSize().width / 2, box.height / 2 - 20};
    maidenWheel_->setPosition(wheelAt);
    addWheelPrizes(maidenWheel_);
    maidenBox_->addChild(maidenWheel_, 1, 1);
    engine::Sprite* pointer = engine::Sprite::createWithSpriteFrameName("circle-arrow-maiden.png");
    pointer->setPosition(wheelAt);
    maidenBox_->addChild(pointer, 2);
    maidenSpin_ = VornButtonSprite::createWithSpriteFrameName("button-quay-maiden.png", DARKEN);
    maidenSpin_->setPosition({menu->getPositionX(), 60});
    maidenSpin_->setOnTouch([this] { startEventMaiden(); });
    maidenBox_->addChild(maidenSpin_, 3, 2);

    // Shark.
    sharkLayer_ = dimLayer(155);
    gameLayer_->addChild(sharkLayer_, 11);
    sharkBox_ = engine::Sprite::createWithSpriteFrameName("box-shark.png");
    sharkBox_->setPosition({420, 240});
    swallowTouches(sharkBox_);
    sharkLayer_->addChild(sharkBox_);
    const int marked = random_.nextInt(0, 3);
    for (int i = 0; i < 4; ++i) {
        VornSprite* chest =
            VornSprite::createWithSpriteFrameName(play::numberedName("treasure%d.png", {i == marked ? 2 : 1}));
        chest->setPosition(chestPlace(i + 1));
        chest->setScale(0.6f);
        chest->setTag(i + 1);
        chest->setUserData(i == marked);
        chest->setOnTouch([this, chest] { chooseTreasure(chest); });
        sharkBox_->addChild(chest, 1);
        chests_.push_back(chest);
    }
}

void GameScene::showBoxShark() {
    if (maidenLayer_->isVisible()) {
        sharkPending_ = true;
        return;
    }
    if (sharkLayer_->isVisible()) return;
    playSound("sound-treasure.mp3");
    sharkLayer_->setVisible(true);
    sharkBox_->setVisible(true);
    pauseAllGame();
    sharkLayer_->runAction(
        engine::Sequence::create({engine::Delay::create(2.f), engine::Call::create([this] { startEventShark(); })}));
}

void GameScene::startEventShark() {
    for (VornSprite* chest : chests_) {
        chest->setSpriteFrameByName(play::numberedName("treasure%d.png", {0}));
        chest->setScale(1.f);
    }
    std::vector<engine::TimedAction*> steps{engine::Delay::create(1.f)};
    for (int i = 0; i < kMixes; ++i) {
        steps.push_back(engine::Call::create([this] { mixTreasure(); }));
        steps.push_back(engine::Delay::create(0.2f));
    }
    steps.push_back(engine::Call::create([this] { startChooseTreasure(); }));
    sharkLayer_->runAction(engine::Sequence::create(steps));
}

void GameScene::mixTreasure() {
    for (int i = 0; i < 4; ++i) {
        for (int times = 3 - i; times > 0; --times) {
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
    placeChests(0.2f);
}

void GameScene::placeChests(float seconds) {
    for (VornSprite* chest : chests_) {
        chest->stopAllActions();
        chest->runAction(engine::MoveTo::create(seconds, chestPlace(chest->getTag())));
    }
}

void GameScene::startChooseTreasure() {
    chestsOpen_ = true;
    for (VornSprite* chest : chests_) chest->registerTouch(true);
}

void GameScene::chooseTreasure(VornSprite* chest) {
    // The first touch closes the choice for all four: a second queued touch
    // pays nothing.
    if (!chestsOpen_) return;
    chestsOpen_ = false;
    for (VornSprite* c : chests_) c->unregisterTouch();
    const bool big = isMarked(chest);
    addOwnMoney(big ? kSharkBigPrize : kSharkSmallPrize);
    engine::Sprite* prize =
        engine::Sprite::createWithSpriteFrameName(play::numberedName("gift-shark%d.png", {big ? 2 : 1}));
    prize->setPosition(chest->getPosition());
    prize->setOpacity(155);
    sharkBox_->addChild(prize, 5);
    prize->runAction(engine::Sequence::create({engine::FadeIn::create(0.5f), engine::MoveBy::create(2.f, {0, 40}),
                                               engine::RemoveNode::create()}));
    for (VornSprite* c : chests_) {
        c->setSpriteFrameByName(play::numberedName("treasure%d.png", {isMarked(c) ? 2 : 1}));
        c->setScale(0.7f);
    }
    sharkLayer_->runAction(
        engine::Sequence::create({engine::Delay::create(3.f), engine::Call::create([this] { closeBoxShark(); })}));
    refresh();
}

void GameScene::closeBoxShark() {
    sharkLayer_->setVisible(false);
    resumeAllGame();
    if (maidenPending_) {
        maidenPending_ = false;
        showBoxMaiDen();
    }
}

void GameScene::showBoxMaiDen() {
    if (sharkLayer_->isVisible()) {
        maidenPending_ = true;
        return;
    }
    if (maidenLayer_->isVisible()) return;
    playSound("sound-catch-seamaiden.mp3");
    maidenLayer_->setVisible(true);
    maidenBox_->setVisible(true);
    maidenSpin_->setVisible(true);
    pauseAllGame();
}

void GameScene::startEventMaiden() {
    if (wheelTurning_ || !maidenLayer_->isVisible()) return;
    wheelTurning_ = true;
    maidenSpin_->setVisible(false);
    const int r = random_.nextInt(0, 359);
    maidenWheel_->setRotation(0.f);
    maidenWheel_->runAction(engine::Sequence::create(
        {engine::Eased::create(engine::RotateBy::create(8.f, static_cast<float>(r + 4320)), engine::EaseCurve::Out, 1.f),
         engine::Call::create([this, r] { checkResult(r); })}));
}

void GameScene::checkResult(int r) {
    const int sector = wheelSector(r);
    showResultMaiden(sector);
    addOwnMoney(kWheelSectors[static_cast<std::size_t>(sector)].prize);
    refresh();
}

void GameScene::showResultMaiden(int sector) {
    engine::Sprite* prize =
        engine::Sprite::createWithSpriteFrameName(play::numberedName("gift-maiden%d.png", {sector + 1}));
    prize->setPosition({maidenBox_->getContentSize().width / 2, maidenBox_->getContentSize().height / 2});
    maidenBox_->addChild(prize, 5);
    prize->runAction(engine::Sequence::create({engine::MoveBy::create(3.f, {0, 40}),
                                               engine::Call::create([this] { closeBoxMaiDen(); }),
                                               engine::RemoveNode::create()}));
}

void GameScene::closeBoxMaiDen() {
    const bool wasShowing = maidenLayer_->isVisible();
    maidenLayer_->setVisible(false);
    wheelTurning_ = false;
    if (wasShowing) resumeAllGame();
    if (sharkPending_) {
        sharkPending_ = false;
        showBoxShark();
    }
}

void GameScene::pauseAllGame() {
    pause();
    gameLayer_->pause();
    for (auto& fish : fishes_) fish->pauseRecursive();
}

void GameScene::resumeAllGame() {
    resume();
    gameLayer_->resume();
    for (auto& fish : fishes_) fish->resumeRecursive();
    engine::AudioEngine::shared().resumeBackgroundMusic();
}

// --- the timed gift ------------------------------------------------------

void GameScene::buildGift() {
    giftButton_ = VornSprite::createWithSpriteFrameName(play::numberedName("treasure (%d).png", {1}));
    giftButton_->setPosition({giftButton_->getContentSize().width / 2 + 5, 330});
    giftButton_->setOnTouch([this] { gift10minutesRequest(); });
    giftButton_->registerTouch(true);
    getLayer()->addChild(giftButton_, 5);
    giftLabel_ = engine::Label::createWithBitmapFont("font-digital.fnt", "00:00", engine::TextAlign::Center);
    giftLabel_->setColor({255, 255, 0});
    giftLabel_->setPosition({giftButton_->getPositionX(), giftButton_->getPositionY() - 40});
    giftLabel_->setVisible(false);
    getLayer()->addChild(giftLabel_, 5);
}

void GameScene::gift10minutesRequest() {
    // A second touch queued before the button lost its touch asks nothing.
    if (giftCounting_) return;
    if (mode() == kOffline)
        gift10minutes(600, 50);
    else if (link_)
        link_->requestOnlineGift();
    skipNextTouch_ = true;
}

void GameScene::gift10minutes(int seconds, int money) {
    ClientPlayerInfoEX_s* me = getInfoMyselft();
    if (money != 0 && me) {
        // Paid here; the coins only show it.
        addOwnMoney(money);
        if (GunPlayer* gun = gunOf(*me)) flyCoins(giftButton_->getPosition(), gun->getPosition(), money, false, false);
    }
    giftCountdown_ = static_cast<float>(seconds);
    giftButton_->setSpriteFrameByName(play::numberedName("treasure (%d).png", {1}));
    if (giftCountdown_ > 0.f) {
        giftCounting_ = true;
        giftButton_->unregisterTouch();
        giftLabel_->setVisible(true);
        giftLabel_->setString(clockText(giftCountdown_));
    }
    refresh();
}

void GameScene::updateGift(float dt) {
    giftCountdown_ -= dt;
    if (giftCountdown_ >= 0.f) {
        const std::string text = clockText(giftCountdown_);
        if (giftLabel_->getString() != text) giftLabel_->setString(text);
        return;
    }
    giftButton_->setSpriteFrameByName(play::numberedName("treasure (%d).png", {3}));
    giftCountdown_ = 600.f;
    giftCounting_ = false;
    giftButton_->registerTouch(true);
    giftLabel_->setVisible(false);
}

}  // namespace table
