// Rank rooms before the game: the set-up from the server, the host's set-up
// box, the team boxes, the ready countdowns, the ready and start touches,
// and the clock and buttons of the wait.
#include <algorithm>
#include <cctype>
#include <limits>

#include "engine/Director.h"
#include "engine/NineSliceSprite.h"
#include "play/NumberedName.h"
#include "table/TableParts.h"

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
constexpr float kTeamSlideSeconds = 0.25f;

// A seat timer that is off is no ring at all, not a ring at 0 %.
void hideSeatTimer(GunPlayer* gun) {
    if (engine::Sprite* ring = gun->getReadyRing()) ring->setVisible(false);
}

}  // namespace

void GameScene::updateReadyTimers(float dt) {
    // Each call takes dt off the seats still waiting and draws what is left as a share of the full
    // time. The number of ready players, r, decides whether the host's own time may run.
    const int n = static_cast<int>(tableInfo_.players.size());
    const int r = static_cast<int>(std::count_if(tableInfo_.players.begin(), tableInfo_.players.end(),
                                                 [](const ClientPlayerInfoEX_s& p) { return p.ready; }));
    // Both times are at least one second, since they divide the countdowns below.
    const float readyTime = static_cast<float>(std::max(tableInfo_.readyTime, 1));
    const float hostTime = static_cast<float>(std::max(tableInfo_.hostTime, 1));
    for (ClientPlayerInfoEX_s& p : tableInfo_.players) {
        GunPlayer* gun = gunOf(p);
        if (!gun) continue;
        // A ready seat, or any seat during play, is kept at its full time, so the next wait starts
        // from the top.
        if (p.ready || isPlaying_) {
            p.countdown = p.isHost ? hostTime : readyTime;
            hideSeatTimer(gun);
            continue;
        }
        p.countdown -= dt;
        // A time that has run out only hides the ring here. The seat stays that way until it is
        // refilled by becoming ready or by a game starting.
        if (p.countdown <= 0.f) {
            hideSeatTimer(gun);
            continue;
        }
        if (!p.isHost) {
            // With 15 of 20 seconds left the ring is given 0.75.
            gun->countTime(p.countdown / readyTime);
        } else if (r == n - 1 && n >= 2 && (tableInfo_.gameType == 0 || n == 4)) {
            // The host is not ready on this path, so r == n - 1 means that everybody else is. With
            // four players that takes three ready; a team game also insists on exactly four
            // players, while the other type is content with two.
            gun->countTime(p.countdown / hostTime);
        } else {
            hideSeatTimer(gun);
            // While others are still missing the host's time is refilled on every call, so waiting
            // for them costs the host nothing.
            p.countdown = hostTime;
        }
    }
}

void GameScene::onReady(const MsgHeader& msg) {
    // A ready from an ordinary player marks the seat, while the same message from the host starts
    // the game. A name not at the table changes no player, but reStart still runs.
    ClientPlayerInfoEX_s* player = getPlayerByName(MpPlayerReadyMessageNotify(&msg).getUsername());
    if (player) {
        if (!player->isHost) {
            if (GunPlayer* gun = gunOf(*player)) gun->ready();
            // The flag is set even for a player without a gun, because updateReadyTimers counts
            // flags and not guns.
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
    // The clock is refilled here and then run down by updateRankControls while isPlaying_ holds.
    clockSeconds_ = static_cast<float>(tableInfo_.gameTime);
    inviteButton_->setVisible(false);
    setupButton_->setVisible(false);
    auto* start = engine::Sprite::createWithSpriteFrameName("text-start-game.png");
    start->setPosition({400, 240});
    start->setAnchorPoint({0.5f, 0.4f});
    addChild(start, 10);
    // The picture stands for 2.8 seconds, doubles in size within 0.2 and removes itself.
    start->runAction(engine::Sequence::create({engine::Delay::create(2.8f), engine::ScaleTo::create(0.2f, 2.f),
                                               engine::RemoveNode::create()}));
}

void GameScene::onSetUp(const MsgHeader& msg) {
    const MpSetupGameMessageNotify setup(&msg);
    // The new values go into the scene first, because updateSetUp below copies them to the
    // players, the set-up box and the team boxes.
    fireMoney_ = setup.getFireMoney();
    tableInfo_.betMoney = setup.getBetMoney();
    // Any type the server sends other than 1 is treated as 0.
    tableInfo_.gameType = setup.getGameType() == 1 ? 1 : 0;
    if (createRoomBox_) createRoomBox_->takeGameType(tableInfo_.gameType);
    const int remaining = setup.getRemainingTime();
    clockSeconds_ = static_cast<float>(remaining);
    // Less time left than a whole game means one is under way: with a game time of 180, a
    // remaining 120 is a running game and 180 is one not yet started.
    const bool running = remaining < tableInfo_.gameTime;
    if (running && !getInfoMyselft()) {
        // Somebody without a place at the table only watches, so the scene does not count as
        // playing even though a game is running. updateRankControls still runs the clock for them.
        isPlaying_ = false;
        startButton_->setVisible(false);
        // The lasting kind: it stays until the game's end takes it away.
        if (!getChildByTag(kLastingNoticeTag)) showToastReal(kit::tr("waiting_play"), kBoxedToastWidth, kBoxedToastAt, 0);
    } else {
        if (running) {
            // Somebody who has a place joins the running game directly. When no game is running,
            // isPlaying_ keeps the value it had.
            isPlaying_ = true;
            startButton_->setVisible(false);
        }
        showToast(formatText(kit::tr("notice_bet_money"), {VornSupport::addDotMoney(tableInfo_.betMoney)}),
                  kBoxedToastWidth, kBoxedToastAt);
    }
    for (auto& gun : guns_) gun->startGame(isPlaying_);
    // Must be set before updateSetUp: changeTypeRoom uses it to tell a set-up from the server from
    // a mere redraw, and clears it again.
    setupReceived_ = true;
    updateSetUp();
    reStart();
    refresh();
    // Cleared only after updateSetUp, so the first set-up on entering leaves the players' ready
    // flags as they are. Every later one resets them.
    firstSetupPending_ = false;
}

void GameScene::readyStartGame() {
    // No ready is sent while the result is still on show.
    if (resultLayer_) return;
    if (startButton_->getOpacity() != 255) {
        // The host's start is dimmed until the room may start: say why.
        if (const std::string why = startRefusal(); !why.empty())
            showToast(kit::tr(why), kBoxedToastWidth, kBoxedToastAt);
        return;
    }
    // The balance must cover the whole bet, and a balance equal to it is enough.
    if (GameInfo::mUserInfo.balance() < tableInfo_.betMoney) {
        showToast(formatText(kit::tr("not_enough_money_to_ready"), {VornSupport::addDotMoney(tableInfo_.betMoney)}),
                  kBoxedToastWidth, kBoxedToastAt);
        return;
    }
    if (TableConnection* c = connection()) c->ready();
    else onConnectionLost();
    // The button goes whether the ready was sent or the connection turned out to be lost.
    startButton_->setVisible(false);
}

std::string GameScene::startRefusal() {
    const ClientPlayerInfoEX_s* me = getInfoMyselft();
    // An empty answer means there is nothing to explain, which is the case for everybody but the
    // host.
    if (!me || !me->isHost) return {};
    const std::size_t players = tableInfo_.players.size();
    // The reasons are tried in order, and the last one is what remains rather than a check of the
    // ready flags, so this is meant for a start already known to be refused. In a team game with
    // four seats, three players give the team reason.
    if (players < 2) return "start_need_players";
    if (tableInfo_.gameType != 0 && static_cast<int>(players) < tableInfo_.seatCount) return "start_need_team";
    return "start_need_ready";
}

void GameScene::requestSetUp(const std::string& betText, int gameType) {
    const BetText bet = parseBet(betText);
    // With a minimum of 1000 and a balance of 5000, a bet of 6000 is more than the player has, 500
    // or text that is no valid bet counts as too low, and 1000 to 5000 is sent. Nothing changes at
    // the table here: the new values arrive through onSetUp.
    if (bet.tooLarge || (bet.valid && bet.value > GameInfo::mUserInfo.balance())) {
        showToast(kit::tr("not_enough_money_to_create"), kBoxedToastWidth, kBoxedToastAt);
    } else if (bet.valid && bet.value >= tableInfo_.minBetMoney) {
        if (TableConnection* c = connection()) c->setUpGame(bet.value, gameType);
        else onConnectionLost();
    } else {
        showToast(formatText(kit::tr("betmoney_too_low"), {VornSupport::addDotMoney(tableInfo_.minBetMoney)}),
                  kBoxedToastWidth, kBoxedToastAt);
    }
}

// --- the set-up box ------------------------------------------------------

void GameScene::buildRankControls() {
    setupButton_ = VornButtonSprite::createWithSpriteFrameName("button-option-game.png", DARKEN);
    // Where the option button stands at the other tables: a rank room has none.
    const engine::Size win = engine::Director::instance().getWinSize();
    setupButton_->setPosition({win.width - 30, 15 + 9 + setupButton_->getContentSize().height / 2});
    setupButton_->setOnTouch([this] { showBoxCreateRoom(); });
    // One layer below the set-up box, which is added at 10 and so covers the button.
    getLayer()->addChild(setupButton_, 9);
    createBoxCreate();
}

void GameScene::createBoxCreate() {
    RankSetUpBox::Hooks hooks;
    // Asked anew at each call, so the box follows the player's current role instead of the one
    // held when it was built.
    hooks.isHost = [this] {
        const ClientPlayerInfoEX_s* me = getInfoMyselft();
        return me && me->isHost;
    };
    hooks.accept = [this](const std::string& betText, int gameType) { requestSetUp(betText, gameType); };
    createRoomBox_ = RankSetUpBox::create(tableInfo_.betLevels, std::move(hooks));
    // Creation may give no box, which is why the other methods test createRoomBox_ before using
    // it.
    if (createRoomBox_) getLayer()->addChild(createRoomBox_, 10);
}

void GameScene::showBoxCreateRoom() {
    if (!createRoomBox_) return;
    createRoomBox_->open();
    // Puts the room's current bet and type into the opened box. In a team room this also replays
    // the team boxes' slide, but ready flags stay, since setupReceived_ is false by now.
    updateSetUp();
}

// --- the set-up on the seats and the team boxes --------------------------

void GameScene::updateSetUp() {
    for (ClientPlayerInfoEX_s& p : tableInfo_.players) p.startMoney = fireMoney_;
    if (createRoomBox_) createRoomBox_->showSetUp(tableInfo_.betMoney, tableInfo_.gameType);
    changeTypeRoom(tableInfo_.gameType, tableInfo_.betMoney);
}

engine::Sprite* GameScene::createTeamBox(const std::string& picture) {
    auto* box = engine::Sprite::createWithSpriteFrameName(picture);
    const engine::Size size = box->getContentSize();
    // Two rows, money at 70 % of the box's height and score at 30 %. The tags are how
    // refreshTeamBoxes finds the labels again.
    const struct {
        const char* icon;
        int tag;
        float y;
    } rows[] = {{"icon-money-game.png", kTeamMoneyTag, 0.7f}, {"icon-money-taken.png", kTeamScoreTag, 0.3f}};
    for (const auto& row : rows) {
        auto* icon = engine::Sprite::createWithSpriteFrameName(row.icon);
        icon->setPosition({icon->getContentSize().width / 2 + 6, size.height * row.y});
        box->addChild(icon);
        auto* label = engine::Label::createWithBitmapFont("font-money-game.fnt", "0");
        label->setAnchorPoint({0.f, 0.5f});
        label->setPosition({icon->getContentSize().width + 12, size.height * row.y});
        box->addChild(label, 1, row.tag);
    }
    gameLayer_->addChild(box, 6);
    return box;
}

void GameScene::changeTypeRoom(int type, std::uint32_t bet) {
    // Each seat shows its own figures only in type 0; in a team game the two side boxes show
    // shared totals instead.
    for (auto& gun : guns_) gun->visibeInfo(type == 0);
    refresh();
    if (type == 0) {
        if (teamBoxLeft_) teamBoxLeft_->setVisible(false);
        if (teamBoxRight_) teamBoxRight_->setVisible(false);
    } else {
        // A box is built the first time a team game needs it, then hidden and shown again rather
        // than rebuilt.
        if (!teamBoxLeft_) teamBoxLeft_ = createTeamBox("box-team1.png");
        if (!teamBoxRight_) teamBoxRight_ = createTeamBox("box-team2.png");
        // Seats 0 and 1 are the left side's, at the left edge; 2 and 3 at the right.
        const float w = engine::Director::instance().getWinSize().width;
        for (engine::Sprite* box : {teamBoxLeft_, teamBoxRight_}) {
            const float half = box->getContentSize().width / 2;
            const bool left = box == teamBoxLeft_;
            // A slide still running from an earlier call would go on moving the box against the
            // new one.
            box->stopAllActions();
            box->setVisible(true);
            // Each box starts just outside its edge and stops 4 inside it. With a width of 800 and
            // a box 120 wide, the left centre goes from -60 to 64 and the right one from 860 to
            // 736.
            box->setPosition({left ? -half : w + half, 240});
            box->runAction(engine::MoveTo::create(kTeamSlideSeconds, {left ? half + 4 : w - half - 4, 240}));
        }
        refreshTeamBoxes();
    }
    // Only a set-up that came from the server, and not the first, gets in here. Calls that merely
    // redraw must not take away anybody's ready.
    if (setupReceived_ && !firstSetupPending_) {
        tableInfo_.gameType = type;
        tableInfo_.betMoney = bet;
        // A new set-up asks everybody to ready up again.
        for (ClientPlayerInfoEX_s& p : tableInfo_.players) p.ready = false;
        reStart();
    }
    // Used up by this call, so the next one counts as a redraw until onSetUp sets it again.
    setupReceived_ = false;
}

void GameScene::refreshTeamBoxes() {
    // The totals have a place only in a team game. The type is read from tableInfo_ and not from
    // changeTypeRoom's argument, so it has to be stored before that call.
    if (tableInfo_.gameType != 1) return;
    const engine::Sprite* boxes[] = {teamBoxLeft_, teamBoxRight_};
    for (int side = 0; side < 2; ++side) {
        if (!boxes[side]) continue;
        // The casts rely on createTeamBox having put labels under these two tags.
        static_cast<engine::Label*>(boxes[side]->getChildByTag(kTeamMoneyTag))->setString(std::to_string(sideMoney_[side]));
        static_cast<engine::Label*>(boxes[side]->getChildByTag(kTeamScoreTag))->setString(std::to_string(sideScore_[side]));
    }
}

// --- the wait: its buttons and the watcher's clock -----------------------

void GameScene::updateRankControls(float dt) {
    // Set on every call, so both buttons come back by themselves once isPlaying_ is false.
    setupButton_->setVisible(!isPlaying_);
    inviteButton_->setVisible(!isPlaying_);
    // A watcher of a running game sees its time run out too; once the game
    // has ended (the clock back at the game time) it waits for its seat.
    const bool watching = !getInfoMyselft() && clockSeconds_ > 0.f &&
                          clockSeconds_ < static_cast<float>(tableInfo_.gameTime);
    // With a game time of 180, a watcher's clock runs at 120 but stands still at 180 and at 0. For
    // a player it runs for as long as the game is on.
    if (!isPlaying_ && !watching) return;
    // Held at zero, so a long frame cannot show a negative time.
    clockSeconds_ = std::max(0.f, clockSeconds_ - dt);
    clockLabel_->setString(clockText(clockSeconds_));
}

}  // namespace table
