// Rank rooms before the game: the set-up from the server, the ready
// countdowns, the ready and start touches and the host's set-up request.
#include <algorithm>
#include <cctype>
#include <limits>

#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "engine/Tween.h"
#include "kit/Texts.h"
#include "kit/VornSupport.h"
#include "net/messages/MpMessages.h"
#include "shell/GameInfo.h"
#include "table/GameScene.h"
#include "table/TableConnection.h"
#include "table/TableText.h"

namespace table {

namespace {
constexpr float kBoxedToastWidth = 600.f;
const engine::Point kBoxedToastAt{400, 160};
}  // namespace

BetText parseBet(const std::string& text) {
    BetText bet;
    std::uint64_t value = 0;
    bool digits = false;
    for (char c : text) {
        if (c == '.') continue;
        if (!std::isdigit(static_cast<unsigned char>(c))) return {};
        digits = true;
        // Twelve typed digits pass 32 bits: stop before the value wraps.
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            bet.tooLarge = true;
            return bet;
        }
    }
    if (!digits) return {};
    bet.valid = true;
    bet.value = static_cast<std::uint32_t>(value);
    return bet;
}

void GameScene::updateReadyTimers(float dt) {
    const int n = static_cast<int>(tableInfo_.players.size());
    const int r = static_cast<int>(std::count_if(tableInfo_.players.begin(), tableInfo_.players.end(),
                                                 [](const ClientPlayerInfoEX_s& p) { return p.ready; }));
    const float readyTime = static_cast<float>(std::max(tableInfo_.readyTime, 1));
    const float hostTime = static_cast<float>(std::max(tableInfo_.hostTime, 1));
    for (ClientPlayerInfoEX_s& p : tableInfo_.players) {
        GunPlayer* gun = gunOf(p);
        if (!gun) continue;
        if (p.ready || isPlaying_) {
            p.countdown = p.isHost ? hostTime : readyTime;
            gun->countTime(0.f);
            continue;
        }
        p.countdown -= dt;
        if (p.countdown <= 0.f) {
            gun->countTime(0.f);
            continue;
        }
        if (!p.isHost) {
            gun->countTime(p.countdown / readyTime);
        } else if (r == n - 1 && n >= 2 && (tableInfo_.gameType == 0 || n == 4)) {
            gun->countTime(p.countdown / hostTime);
        } else {
            gun->countTime(0.f);
            p.countdown = hostTime;
        }
    }
}

void GameScene::onReady(const MsgHeader& msg) {
    ClientPlayerInfoEX_s* player = getPlayerByName(MpPlayerReadyMessageNotify(&msg).getUsername());
    if (player) {
        if (!player->isHost) {
            if (GunPlayer* gun = gunOf(*player)) gun->ready();
            player->ready = true;
        } else {
            startGame();
            if (mode() == kRankRoom) showStart();
        }
    }
    reStart();
}

// The host's start in a rank room: the clock from the game time, and the
// start picture, which grows and goes after its moment.
void GameScene::showStart() {
    clockSeconds_ = static_cast<float>(tableInfo_.gameTime);
    inviteButton_->setVisible(false);
    auto* start = engine::Sprite::createWithSpriteFrameName("text-start-game.png");
    start->setPosition({400, 240});
    start->setAnchorPoint({0.5f, 0.4f});
    addChild(start, 10);
    start->runAction(engine::Sequence::create({engine::Delay::create(2.8f), engine::ScaleTo::create(0.2f, 2.f),
                                               engine::RemoveNode::create()}));
}

void GameScene::onSetUp(const MsgHeader& msg) {
    const MpSetupGameMessageNotify setup(&msg);
    fireMoney_ = setup.getFireMoney();
    tableInfo_.betMoney = setup.getBetMoney();
    tableInfo_.gameType = setup.getGameType() == 1 ? 1 : 0;
    const int remaining = setup.getRemainingTime();
    clockSeconds_ = static_cast<float>(remaining);
    const bool running = remaining < tableInfo_.gameTime;
    if (running && !getInfoMyselft()) {
        isPlaying_ = false;
        startButton_->setVisible(false);
        // The lasting kind: it stays until the game's end takes it away.
        if (!getChildByTag(kLastingNoticeTag)) showToastReal(kit::tr("waiting_play"), kBoxedToastWidth, kBoxedToastAt, 0);
    } else {
        if (running) {
            isPlaying_ = true;
            startButton_->setVisible(false);
        }
        showToast(formatText(kit::tr("notice_bet_money"), {VornSupport::addDotMoney(tableInfo_.betMoney)}),
                  kBoxedToastWidth, kBoxedToastAt);
    }
    for (auto& gun : guns_) gun->startGame(isPlaying_);
    // The set-up: every player starts with the chips; a new set-up clears the ready marks.
    for (ClientPlayerInfoEX_s& p : tableInfo_.players) {
        p.startMoney = fireMoney_;
        if (!firstSetupPending_) p.ready = false;
    }
    for (auto& gun : guns_) gun->visibeInfo(tableInfo_.gameType == 0);
    reStart();
    refresh();
    firstSetupPending_ = false;
}

void GameScene::readyStartGame() {
    if (startButton_->getOpacity() != 255 || resultLayer_) return;
    if (GameInfo::mUserInfo.balance() < tableInfo_.betMoney) {
        showToast(formatText(kit::tr("not_enough_money_to_ready"), {VornSupport::addDotMoney(tableInfo_.betMoney)}),
                  kBoxedToastWidth, kBoxedToastAt);
        return;
    }
    if (connection_) connection_->ready();
    else onConnectionLost();
    startButton_->setVisible(false);
}

void GameScene::setUpGame(const std::string& betText, int gameType) {
    const BetText bet = parseBet(betText);
    if (bet.tooLarge || (bet.valid && bet.value > GameInfo::mUserInfo.balance())) {
        showToast(kit::tr("not_enough_money_to_create"), kBoxedToastWidth, kBoxedToastAt);
    } else if (bet.valid && bet.value >= tableInfo_.minBetMoney) {
        if (connection_) connection_->setUpGame(bet.value, gameType);
        else onConnectionLost();
    } else {
        showToast(formatText(kit::tr("betmoney_too_low"), {VornSupport::addDotMoney(tableInfo_.minBetMoney)}),
                  kBoxedToastWidth, kBoxedToastAt);
    }
}

}  // namespace table
