/*
 * Shows the lucky wheel and lets one answer settle a whole visit. A press on the start button
 * reaches startLucky, which starts the CheckLucky worker; the answer comes back as a code in
 * shell::mErrorCode_LuckyBonusScene, and the handlers set up in watchDraw act on it. Each handler
 * first remembers its code, so a later press puts that code into the slot again instead of
 * starting a worker. On a win, runLucky takes the draw value from mPercentageLucky, spins the
 * wheel and pays the prize. The layout must be built before watchDraw runs, because the watcher is
 * handed the loading overlay and the notice box.
 */
#include "lobby/LuckyBonusScene.h"

#include <algorithm>
#include <limits>

#include "engine/CompositeActions.h"
#include "engine/Ease.h"
#include "engine/InstantActions.h"
#include "engine/Tween.h"
#include "kit/BoxNotice.h"
#include "kit/BoxNoticeManager.h"
#include "kit/Design.h"
#include "kit/Loading.h"
#include "kit/SceneRegistry.h"
#include "kit/Texts.h"
#include "kit/VornButtonSprite.h"
#include "lobby/ScreenParts.h"
#include "lobby/WheelFace.h"
#include "shell/GameInfo.h"
#include "shell/HostBridge.h"
#include "shell/OutcomeSlot.h"
#include "shell/RequestWorkers.h"
#include "shell/WorkerCaches.h"

namespace {

// Centres the picture across the panel with its top edge 20 below the panel's top. On a panel 300
// wide and 400 high, a picture 100 high gets its centre at (150, 330).
void placeOnPanel(VornSprite* picture, const VornSprite* panel) {
    const engine::Size p = panel->getContentSize();
    picture->setPosition({p.width / 2.f, p.height - picture->getContentSize().height / 2.f - 20.f});
}

}  // namespace

std::uint32_t LuckyBonusScene::prizeFor(std::uint32_t drawValue) {
    return lobby::prizeForDraw(drawValue);
}

LuckyBonusScene* LuckyBonusScene::scene() {
    LuckyBonusScene* lucky = engine::createNode<LuckyBonusScene>();
    if (lucky != nullptr) lucky->registerBackPressed();
    return lucky;
}

bool LuckyBonusScene::init() {
    if (!VornScene::init()) return false;
    // The slot outlives the scene, so it is emptied before watchDraw ties the handlers to it.
    shell::mErrorCode_LuckyBonusScene.clear();
    isDrawLucky_ = false;
    oldErrCode_.clear();
    buildLayout();
    watchDraw();
    return true;
}

void LuckyBonusScene::buildLayout() {
    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("backgroundlucky.png");
    background->setPosition({kit::kScreenWidth / 2.f, kit::kScreenHeight / 2.f});
    addChild(background);
    backButton = lobby::addBackButton(background, [this] { onBackPressed(); });

    prizePanel = VornSprite::createWithSpriteFrameName("luckyprice.png");
    prizePanel->setPosition({prizePanel->getContentSize().width / 2.f + 20.f, 220.f});
    background->addChild(prizePanel);

    wheel = VornSprite::createWithSpriteFrameName("luckybar.png");
    wheel->setPosition({kit::kScreenWidth - wheel->getContentSize().width / 2.f - 20.f, 230.f});
    background->addChild(wheel);
    lobby::labelWheel(wheel);
    // The rim and the pointer are children of the background, not of the wheel, so they stand
    // still while the wheel turns.
    engine::Sprite* rim = engine::Sprite::createWithSpriteFrameName("luckybarborder.png");
    rim->setPosition(wheel->getPosition());
    background->addChild(rim);
    pointer = lobby::createWheelPointer(wheel->getPosition(), wheel->getContentSize().height / 2.f);
    background->addChild(pointer);

    startButton = VornButtonSprite::createWithSpriteFrameName("btnstartlucky.png", DARKEN);
    const engine::Size s = startButton->getContentSize();
    startButton->setPosition({kit::kScreenWidth - s.width / 2.f - 30.f, s.height / 2.f + 40.f});
    startButton->setOnTouch([this] { startLucky(); });
    background->addChild(startButton);

    // This frame only fills the place until runLucky sets the one for the prize won.
    prizePicture = VornSprite::createWithSpriteFrameName("100.png");
    placeOnPanel(prizePicture, prizePanel);
    prizePicture->setVisible(false);
    prizePicture->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::ScaleTo::create(0.5f, 1.2f), engine::ScaleTo::create(0.5f, 0.8f)})));
    prizePanel->addChild(prizePicture);

    noticeBox = lobby::addNotice(background, 1);
    loading = lobby::addLoading(background, 1);
    // The player may leave the wheel while a draw is asked; its answer is then dropped.
    loading->setHoldsBackKey(false);
}

void LuckyBonusScene::watchDraw() {
    OutcomeHandlers handlers = {
        {"checklucky_ok",
         [this] {
             remember("checklucky_ok");
             runLucky();
         }},
        {"checklucky_fall",
         [this] {
             remember("checklucky_fall");
             BoxNoticeManager::getBoxNotice(noticeBox, kit::tr("title_lucky_cantplay"),
                                            kit::tr("content_lucky_cantplay"));
             noticeBox->setVisible(true);
         }},
        {"no_connection",
         [this] {
             remember("no_connection");
             BoxNoticeManager::showNoticeThenLogin(noticeBox, "no_connection");
         }},
    };
    watchOutcomes(shell::outcomeSourceOf(shell::mErrorCode_LuckyBonusScene), std::move(handlers), loading, noticeBox);
}

// Replaying a code passes through here again, which stores the same values and changes nothing.
void LuckyBonusScene::remember(const std::string& code) {
    isDrawLucky_ = true;
    oldErrCode_ = code;
}

void LuckyBonusScene::startLucky() {
    // The visible overlay marks a request under way, so a second press cannot start another
    // worker.
    if (loading->isVisible()) return;
    loading->show();
    if (isDrawLucky_) {
        // This visit's answer again: the server is asked once per visit.
        shell::mErrorCode_LuckyBonusScene.set(oldErrCode_);
        return;
    }
    shell::WorkerArgs args;
    args.deviceId = HostBridge::getDeviceID();
    shell::startWorker(shell::WorkerId::CheckLucky, std::move(args));
}

void LuckyBonusScene::runLucky() {
    const std::uint32_t draw = mPercentageLucky;
    const std::uint32_t prize = prizeFor(draw);
    VornSprite* picture = prizePicture;
    // kFullSpin is a whole number of turns, so the wheel stops the draw value in degrees short of
    // where it began. A draw of 90 turns it by 1710: four full turns and 270 degrees.
    wheel->runAction(engine::Sequence::create({
        engine::Eased::create(engine::RotateBy::create(kSpinSeconds, kFullSpin - static_cast<float>(draw)),
                              engine::EaseCurve::ExponentialOut),
        engine::Call::create([picture] { picture->setVisible(true); }),
    }));
    // The sum is taken in 64 bits and cut to the 32-bit maximum. A balance of 4294967000 plus 500
    // becomes 4294967295, where a 32-bit sum would wrap round to 204.
    const std::uint64_t raised = std::uint64_t{GameInfo::mUserInfo.balance()} + prize;
    GameInfo::mUserInfo.setBalance(
        static_cast<std::uint32_t>(std::min<std::uint64_t>(raised, std::numeric_limits<std::uint32_t>::max())));
    prizePicture->setSpriteFrameByName(std::to_string(prize) + ".png");
    // Placed again because the position depends on the picture's height, which may change with the
    // frame.
    placeOnPanel(prizePicture, prizePanel);
    // With the button gone, no press can replay "checklucky_ok" and add the prize a second time.
    startButton->setVisible(false);
}

void LuckyBonusScene::onBackPressed() {
    lobby::openScreen(kit::scenes::kBonus);
}
