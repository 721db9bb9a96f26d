// Quests and in-game boxes: quest progress and rewards, the quest box's and
// the shop box's hooks (what a purchase does to the table) and an offline
// purchase's arrival.
#include <algorithm>
#include <utility>

#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "engine/Tween.h"
#include "kit/Texts.h"
#include "kit/VornSupport.h"
#include "play/NumberedName.h"
#include "table/GameScene.h"
#include "table/OfflineProgress.h"
#include "table/OfflineShopBox.h"
#include "table/QuestBox.h"
#include "table/TableParts.h"
#include "table/TableRules.h"
#include "table/TableText.h"

namespace table {


// --- quests --------------------------------------------------------------

void GameScene::checkTaskGame(int object, int kind, std::int64_t amount) {
    // Quests advance only at an offline table, and a task with no targets counts as no quest at
    // all. Anything else goes to the task itself, whose true answer means this report finished it.
    if (mode() != kOffline || currentTask_.targets.empty()) return;
    if (!currentTask_.report(object, kind, amount)) return;
    // The reward has to be paid before currentTask_ is replaced below, because completeQuest reads
    // the amount and the kind of reward from it.
    completeQuest();
    currentTaskIndex_ = addCount(currentTaskIndex_, 1);
    // The new index is stored at once, so the next quest is the one found after a restart. An open
    // box is then redrawn with it.
    OfflineProgress::setTaskIndex(currentTaskIndex_);
    currentTask_ = TaskGame::getTask(currentTaskIndex_);
    if (questBox_ && questBox_->isVisible()) questBox_->showTask(currentTask_);
}

void GameScene::completeQuest() {
    playSound("sound-treasure.mp3");
    // A reward is either money or shells, and the banner's icon below follows the same flag.
    if (currentTask_.inMoney) {
        addOwnMoney(currentTask_.reward);
    } else {
        shells_ = addCount(shells_, currentTask_.reward);
        OfflineProgress::setShells(shells_);
    }
    engine::Sprite* banner = engine::Sprite::createWithSpriteFrameName("complete-task.png");
    const engine::Size size = banner->getContentSize();
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(currentTask_.inMoney ? "icon-coin.png" : "icon-so.png");
    icon->setScale(0.6f);
    icon->setPosition({size.width / 2 - 20, size.height / 2 - 20});
    banner->addChild(icon);
    engine::Label* amount =
        engine::Label::createWithBitmapFont("font-arial.fnt", formatText("x %d", {std::to_string(currentTask_.reward)}));
    amount->setColor({0, 0, 0});
    amount->setPosition({size.width / 2 + 20, size.height / 2 - 20});
    banner->addChild(amount);
    // The banner starts half its height above y 480 and moves by its full height: at 100 high its
    // centre goes from 530 to 430 and back. It takes 1 second in, 2 waiting and 1.5 out, and then
    // removes itself.
    banner->setPosition({400, 480 + size.height / 2});
    gameLayer_->addChild(banner, 10);
    banner->runAction(engine::Sequence::create({engine::MoveTo::create(1.f, {400, 480 - size.height / 2}),
                                                engine::Delay::create(2.f),
                                                engine::MoveTo::create(1.5f, {400, 480 + size.height / 2}),
                                                engine::RemoveNode::create()}));
}

void GameScene::buildQuestBox() {
    // This callback is the counterpart of the pause in showBoxQuest. It holds the scene by
    // pointer, so the box must not outlive the scene.
    questBox_ = QuestBox::create([this] { resumeAllGame(); });
    gameLayer_->addChild(questBox_, 12);
}

void GameScene::showBoxQuest() {
    // buildQuestBox must have run by now, as the box is used without a check.
    questBox_->show(currentTaskIndex_, currentTask_);
    pauseAllGame();
}

// --- shop ----------------------------------------------------------------

void GameScene::buildShopBox() {
    // The hooks read the scene when they are called, not when they are built, so the box gets the
    // current money and shells each time it asks.
    OfflineShopBox::Hooks hooks;
    hooks.money = [this] { return money(); };
    hooks.shells = [this] { return shells_; };
    // Hands over the tally and leaves an empty one in its place, so the same kills are never
    // handed over twice.
    hooks.takeKillTally = [this] { return std::exchange(killTally_, {}); };
    hooks.upgrade = [this](int gun, bool damage, int level, std::int64_t price) { upgradeGun(gun, damage, level, price); };
    hooks.buyItem = [this](int item, int price) { buyItem(item, price); };
    hooks.topUpMoney = [this] { showBoxTopUp(); };
    hooks.topUpShells = [this] { showTopUpSo(); };
    hooks.closed = [this] { resumeAllGame(); };
    shopBox_ = OfflineShopBox::create(std::move(hooks));
    gameLayer_->addChild(shopBox_, 10);
}

void GameScene::showBoxShop(int tab) {
    // Leaves before the pause: with no box there would be no closed hook to resume the game.
    if (!shopBox_) return;
    shopBox_->show(tab);
    pauseAllGame();
}

void GameScene::upgradeGun(int gun, bool damage, int level, std::int64_t price) {
    // The flag picks which of the gun's two levels is stored, and the loop below writes the same
    // one to the live table.
    if (damage)
        OfflineProgress::setDamageLevel(gun, level);
    else
        OfflineProgress::setSpeedLevel(gun, level);
    // The table's gun table follows at once, so the next shot uses it.
    for (GunStat& stat : gunStats_)
        if (stat.gun == gun) (damage ? stat.damage : stat.speed) = level;
    // The price is taken first, then the balance stored, then the spending reported. That report
    // can finish a quest and pay its reward, so the display is refreshed last.
    addOwnMoney(-price);
    OfflineProgress::setMoney(money());
    checkTaskGame(1, TaskTarget::kSpend, price);
    updateMoneyOff(0.f);
}

void GameScene::buyItem(int item, int price) {
    // The stored count is the one that is raised. fourthItem_ is then read back whichever item was
    // bought, which leaves it unchanged after a purchase of another.
    OfflineProgress::setItemCount(item, addCount(OfflineProgress::itemCount(item), 1));
    fourthItem_ = OfflineProgress::itemCount(kShopItemCount);
    // Items are paid for in shells, unlike gun upgrades, and report nothing to the quest.
    shells_ -= price;
    OfflineProgress::setShells(shells_);
    refreshItemSp();
    updateMoneyOff(0.f);
}

void GameScene::updateMoneyShop() {
    if (shopBox_) shopBox_->refreshMoney();
    if (mode() == kOffline) updateMoneyOff(0.f);
}

// --- an offline purchase ---------------------------------------------------

void GameScene::onSMSResultCallback(int kind, int amount) {
    // Other modes and amounts of zero or less change nothing. Kind 0 adds money and any other kind
    // adds shells, and either balance is stored before the displays are refreshed.
    if (mode() != kOffline || amount <= 0) return;
    if (kind == 0) {
        addOwnMoney(amount);
        OfflineProgress::setMoney(money());
    } else {
        shells_ = addCount(shells_, amount);
        OfflineProgress::setShells(shells_);
    }
    updateMoneyShop();
}

// --- parts for tests -----------------------------------------------------

VornSprite* GameScene::itemBubble(int index) const {
    // An index outside the list gives null: with three bubbles, 0 to 2 return a sprite, while -1
    // and 3 do not.
    return index >= 0 && static_cast<std::size_t>(index) < itemBubbles_.size() ? itemBubbles_[static_cast<std::size_t>(index)]
                                                                             : nullptr;
}

}  // namespace table
