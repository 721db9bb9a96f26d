// Items and special events: choosing and using the bomb, stun and trap, when the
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

// Item ids start at 200: index 0 is id 200, index 1 is 201. The pointer aims into info.items, so
// it holds only until that list changes; refreshItemSp clears and refills it, and the slot must be
// looked up again after that. An item without an entry gives null.
std::uint32_t* itemSlot(roomStruct& info, int index) {
    for (ClientItemInfo_s& item : info.items)
        if (item.itemId == static_cast<std::uint32_t>(200 + index)) return &item.count;
    return nullptr;
}
}  // namespace

// Puts the picked item's cursor on the field without spending the item; spending goes through
// doItemRequest. An index out of range, a missing entry or a count of zero leaves the present
// cursor as it is.
void GameScene::chooseItem(int index) {
    const int items = mode() == kOffline ? kOfflineItemCount : 2;
    if (!isPlaying_ || index < 0 || index >= items) return;
    const std::uint32_t* count = itemSlot(tableInfo_, index);
    if (!count || *count == 0) return;
    if (itemCursor_) itemCursor_->removeFromParent();
    itemCursor_ = engine::Sprite::createWithSpriteFrameName("range-item.png");
    itemCursor_->setVisible(false);
    // Picture names count from one, indices from zero: index 0 takes item-sp1.png.
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(play::numberedName("item-sp%d.png", {index + 1}));
    icon->setPosition({itemCursor_->getContentSize().width / 2, itemCursor_->getContentSize().height / 2});
    itemCursor_->addChild(icon);
    gameLayer_->addChild(itemCursor_, 9);
    cursorItem_ = index;
    // showBoxOption toggles, so isOpen is tested first; otherwise a pick would slide a closed
    // panel open.
    if (mode() != kOffline && itemPanel_ && itemPanel_->isOpen()) showBoxOption();
}

void GameScene::showBoxOption() {
    if (!itemPanel_) return;
    const bool opening = !itemPanel_->isOpen();
    // A quick second press can catch the button in mid-turn. Setting it upright first makes the
    // full turn end upright again.
    optionButton_->stopAllActions();
    optionButton_->setRotation(0.f);
    optionButton_->runAction(engine::RotateBy::create(BoxResize::kSlideSeconds, opening ? 360.f : -360.f));
    // The panel shows while it is open and while it slides shut.
    itemPanel_->stopAllActions();
    if (opening) {
        // The panel may still be sliding shut. Its waiting Hide went with the stopped actions;
        // left alive, it would blank the panel just reopened.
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

// Offline the use takes effect here and is saved. Online only the request goes out, under id 200 +
// index, and the count stays as it is until doItem runs.
void GameScene::doItemRequest(int index, const std::vector<int>& fishIds, const engine::Point& point) {
    const std::uint32_t* count = itemSlot(tableInfo_, index);
    if (!count || *count == 0) return;
    if (mode() == kOffline) {
        doItem(ownName_, index, fishIds, point);
        // Looked up again so that the number saved is the one doItem left. The store counts items
        // from one, and the cap keeps the cast to int from turning negative.
        if (const std::uint32_t* left = itemSlot(tableInfo_, index))
            OfflineProgress::setItemCount(index + 1, static_cast<int>(std::min<std::uint32_t>(*left, 1u << 30)));
        // Must follow the save: it refills tableInfo_.items and the bubbles from the store, and
        // would bring the old count back if it ran first.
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

    // The landing is shown for each accepted use; fish are struck only when the own player has a
    // record at the table.
    itemEffects_.land(index, point);
    if (getInfoMyselft()) itemEffects_.strike(index, fishIds, fishes_, name, mode() == kOffline);
    // The server spells the user's name its own way: names compare without case.
    if (lowerCase(name) == ownName_) {
        // The count is unsigned: taking one from zero would wrap to 4294967295, hence the test.
        if (std::uint32_t* count = itemSlot(tableInfo_, index); count && *count > 0) --*count;
        if (itemPanel_)
            for (const auto& button : itemPanel_->getButtons())
                if (auto* label = dynamic_cast<engine::Label*>(button->getChildByTag(1)); label && button->getTag() >= 1) {
                    // Button tags count from one, so tag 1 shows item index 0. An item the table
                    // does not list reads 0.
                    const std::uint32_t* c = itemSlot(tableInfo_, button->getTag() - 1);
                    label->setString(std::to_string(c ? *c : 0));
                }
    }
}

void GameScene::buildItemEffects() {
    itemEffects_.build(gameLayer_, this,
                       {[this](const std::string& name) { playSound(name); },
                        [this](const std::vector<Fish*>& caught, const std::string& shooter) {
                            catchFish(caught, shooter);
                        }});
}

// The laser's catch goes to the own player. ownName_ is read when the fish burn, not when the
// laser is built, so a name set later still counts.
void GameScene::buildLaser(const engine::Point& at) {
    laser_.build(gameLayer_, at,
                 {[this](const std::string& name) { playSound(name); },
                  [this] { checkTaskGame(1, TaskTarget::kLaser, 1); },
                  [this](const std::vector<Fish*>& burnt) { catchFish(burnt, ownName_); }});
}

void GameScene::buildEventBoxes() {
    const auto sound = [this](const std::string& name) { playSound(name); };
    const auto pay = [this](std::int64_t prize) {
        addOwnMoney(prize);
        refresh();
    };
    // The maiden's box first: the shark's draws its marked chest as it is built.
    maidenBox_ = MaidenWheelBox::create(random_, {pay, sound, [this](bool wasShowing) {
                                                      // closeBoxMaiDen may be called on a hidden box, as
                                                      // buildOfflineScreen does; then there is no pause to
                                                      // undo.
                                                      if (wasShowing) resumeAllGame();
                                                      // The field resumes before the waiting box opens,
                                                      // because showBoxShark pauses it again. The other
                                                      // way round, the field would run on under the open
                                                      // box. The shark's callback keeps the same order.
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
    // The request is kept as a flag, not a count: several made while the maiden's box is open lead
    // to one showing, started by that box's closing callback.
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

// The fish are paused one by one, hidden ones in the pool included, so that resumeAllGame can
// treat the whole list alike. No depth is kept here: pauses and resumes are not paired up.
void GameScene::pauseAllGame() {
    pause();
    gameLayer_->pause();
    for (auto& fish : fishes_) fish->pauseRecursive();
}

// Besides undoing pauseAllGame this starts the music again, which pauseAllGame leaves alone.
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

// Offline the scene grants the gift itself, 50 coins and a wait of 600 seconds. Online it only
// asks, and the countdown starts when gift10minutes is called.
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
    // A sum of zero pays nothing and just sets the countdown.
    if (money != 0 && me) {
        // Paid here; the coins only show it.
        addOwnMoney(money);
        if (GunPlayer* gun = gunOf(*me)) flyCoins(giftButton_->getPosition(), gun->getPosition(), money, false, false);
    }
    giftCountdown_ = static_cast<float>(seconds);
    giftButton_->setSpriteFrameByName(play::numberedName("treasure (%d).png", {1}));
    // With zero seconds no countdown starts, and the button's touch and the label stay as they
    // were.
    if (giftCountdown_ > 0.f) {
        giftCounting_ = true;
        giftButton_->unregisterTouch();
        giftLabel_->setVisible(true);
        giftLabel_->setString(clockText(giftCountdown_));
    }
    refresh();
}

// Exactly zero still counts as waiting; the gift opens on the first call that takes the countdown
// below it.
void GameScene::updateGift(float dt) {
    giftCountdown_ -= dt;
    if (giftCountdown_ >= 0.f) {
        const std::string text = clockText(giftCountdown_);
        // The text is compared first so that the label is not set again every frame while the same
        // second shows.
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
