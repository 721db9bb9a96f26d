// Items and special events: the bomb, stun and trap, the laser, when the
// shark's chests and the sea-maiden wheel show, and pausing the field around them.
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
#include "table/FishTrap.h"
#include "table/GameScene.h"
#include "table/MaidenWheelBox.h"
#include "table/OfflineProgress.h"
#include "table/SharkChestBox.h"
#include "table/TableConnection.h"
#include "table/TableParts.h"
#include "table/TableRules.h"
#include "table/TableText.h"

namespace table {

namespace {
constexpr int kTrapTag = 8;
constexpr float kStunSeconds = 7.f;
constexpr int kLaserSegments = 8;

std::uint32_t* itemSlot(roomStruct& info, int index) {
    for (ClientItemInfo_s& item : info.items)
        if (item.itemId == static_cast<std::uint32_t>(200 + index)) return &item.count;
    return nullptr;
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
        trap_.set(point);
        stopActionByTag(kTrapTag);
        engine::Action* end = engine::Sequence::create(
            {engine::Delay::create(FishTrap::kSeconds), engine::Call::create([this] { detachTrap(); })});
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
    trap_.release();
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
    const auto sound = [this](const std::string& name) { playSound(name); };
    const auto pay = [this](std::int64_t prize) {
        addOwnMoney(prize);
        refresh();
    };
    // The maiden's box first: the shark's draws its marked chest as it is built.
    maidenBox_ = MaidenWheelBox::create(random_, {pay, sound, [this](bool wasShowing) {
                                                      if (wasShowing) resumeAllGame();
                                                      if (sharkPending_) {
                                                          sharkPending_ = false;
                                                          showBoxShark();
                                                      }
                                                  }});
    gameLayer_->addChild(maidenBox_, 11);
    sharkChests_ = SharkChestBox::create(random_, {pay, sound, [this] {
                                                       resumeAllGame();
                                                       if (maidenPending_) {
                                                           maidenPending_ = false;
                                                           showBoxMaiDen();
                                                       }
                                                   }});
    gameLayer_->addChild(sharkChests_, 11);
}

// One event box at a time: the second waits for the first to close.
void GameScene::showBoxShark() {
    if (maidenBox_->isVisible()) {
        sharkPending_ = true;
        return;
    }
    if (sharkChests_->isVisible()) return;
    sharkChests_->show();
    pauseAllGame();
}

void GameScene::showBoxMaiDen() {
    if (sharkChests_->isVisible()) {
        maidenPending_ = true;
        return;
    }
    if (maidenBox_->isVisible()) return;
    maidenBox_->show();
    pauseAllGame();
}

void GameScene::closeBoxMaiDen() { maidenBox_->close(); }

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
