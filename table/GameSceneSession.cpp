// The online table's session as the table sees it: starting the session and
// its roster, the handler table its poll dispatches to, the player list and
// seats, joins, the player's own leave, swap asks and leaving (kicks, the
// others' leaves, seat moves, chat and the server's notices are the
// roster's, TableRoster). The shot, catch, item and
// gift reactions are in GameSceneOnlineFire.cpp, the rank room's in
// GameSceneRank.cpp and GameSceneResults.cpp.
#include <algorithm>
#include <cctype>

#include "engine/Audio.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "kit/BoxNoticeManager.h"
#include "kit/Design.h"
#include "kit/Loading.h"
#include "kit/SceneRegistry.h"
#include "kit/Texts.h"
#include "net/TcpClient.h"
#include "net/messages/MpMessages.h"
#include "overlays/BoxInvite.h"
#include "shell/GameInfo.h"
#include "shell/OutcomeSlot.h"
#include "shell/RequestWorkers.h"
#include "shell/WorkerCaches.h"
#include "shell/TextEncoding.h"
#include "kit/Loading.h"
#include "table/GameScene.h"
#include "table/TableConnection.h"
#include "table/TableRoster.h"
#include "table/TableSession.h"
#include "table/TableText.h"

namespace table {

namespace {
constexpr float kBoxedToastWidth = 600.f;
const engine::Point kBoxedToastAt{400, 160};
}  // namespace

TableConnection* GameScene::connection() const {
    return session_ ? session_->connection() : nullptr;
}

void GameScene::startSession() {
    if (tableInfo_.players.size() > kMaxPlayers) tableInfo_.players.resize(kMaxPlayers);
    startRoster();
    if (!tableInfo_.client) return;
    const shell::SessionData session = GameInfo::mUserInfo.read();
    auto link = std::make_unique<TableConnection>(tableInfo_.client, tableInfo_,
                                                  session.fullname.empty() ? session.username : session.fullname,
                                                  [this] { onConnectionLost(); });
    TableSession::Hooks hooks;
    hooks.dispatch = [this](const MsgHeader& msg) { return handleTableMessage(msg); };
    hooks.heard = [this] { relayWatch_.heard(); };
    hooks.lost = [this] { onConnectionLost(); };
    session_ = std::make_unique<TableSession>(link.get(), std::move(hooks));
    link_ = std::move(link);
    // The link holds the connection from now on; the record keeps no second owner.
    tableInfo_.client.reset();
}

void GameScene::startRoster() {
    TableRoster::Hooks hooks;
    hooks.gunOf = [this](const ClientPlayerInfoEX_s& player) { return gunOf(player); };
    hooks.seatsChanged = [this] {
        reStart();
        refresh();
    };
    hooks.chatLine = [this](const std::string& name, const std::string& text) { chatBox_->updateChat(name, text); };
    hooks.chatEmotion = [this](const std::string& name, const std::string& type, int id) {
        chatBox_->updateChatWithEmotion(name, type, id);
    };
    hooks.toast = [this](const std::string& text, bool boxed) {
        if (boxed) showToast(text, kBoxedToastWidth, kBoxedToastAt);
        else showToast(text);
    };
    hooks.notice = [this](const std::string& key) { showNotice(key); };
    roster_ = std::make_unique<TableRoster>(tableInfo_, ownName_, std::move(hooks));
}

void GameScene::wireOnlineControls() {
    startButton_->setOnTouch([this] { readyStartGame(); });
    inviteButton_->setOnTouch([this] { showBoxInvite(); });
    // The seat is captured by value, so each gun keeps its own number after the loop has ended.
    for (int seat = 0; seat < kSeats; ++seat) guns_[static_cast<std::size_t>(seat)]->setOnTouch([this, seat] { touchGun(seat); });
}

// A small strip in the top left corner, below the edge of the top seat's
// tab and above the gift.
void GameScene::buildUnstableMark() {
    constexpr float kMargin = 4.f;
    constexpr float kTopMargin = 12.f;
    constexpr float kPadding = 6.f;
    auto* text = engine::Label::createWithTrueType(kit::tr("connection_unstable"), "fonts/arial.ttf", 15.f);
    text->setColor({255, 220, 90});
    const engine::Size size = text->getContentSize();
    auto* strip = engine::ColorLayer::create(kit::kDimShade, size.width + 2 * kPadding, size.height + kPadding);
    text->setPosition({size.width / 2 + kPadding, (size.height + kPadding) / 2});
    strip->addChild(text);
    strip->setPosition({kMargin, kit::kScreenHeight - kTopMargin - size.height - kPadding});
    strip->setVisible(false);
    getLayer()->addChild(strip, 8);
    unstableMark_ = strip;
}

void GameScene::onConnectionLost() {
    // A request due while the table is still being built (the opening gift
    // ask) finds no notice box yet: the next frame's poll tells it.
    if (lostShown_ || !noticeBox_) return;
    // Keeps the notice to one showing, although the poll calls here on every frame once the
    // connection is down.
    lostShown_ = true;
    BoxNoticeManager::getBoxNotice(noticeBox_, kit::tr("notice"), kit::tr("content_lostconnect"), [this] { outGame(); });
    noticeBox_->setVisible(true);
}

void GameScene::pollConnection() {
    if (session_) session_->poll();
}

bool GameScene::handleTableMessage(const MsgHeader& msg) {
    using Handler = void (GameScene::*)(const MsgHeader&);
    static const struct {
        long type;
        Handler handler;
    } kHandlers[] = {
        {21, &GameScene::onBalance},   {247, &GameScene::onGift},      {251, &GameScene::onSwapAsk},
        {227, &GameScene::onReady},    {225, &GameScene::onJoin},      {226, &GameScene::onLeft},
        {228, &GameScene::onFireEcho}, {230, &GameScene::onItemUse},   {231, &GameScene::onFishBatch},
        {241, &GameScene::onSetUp},    {237, &GameScene::onEndGame},   {11, &GameScene::onPurchaseInfo},
        {160, &GameScene::onCardAnswer},
    };
    // Kicks, the others' leaves, seat moves, chat and the server's notices are the roster's.
    if (roster_ && roster_->handle(msg)) return true;
    if (msg.msgType == MpDeadFishMessageNotify::kMsgType) return onDeadFish(msg);
    for (const auto& row : kHandlers)
        if (row.type == msg.msgType) {
            (this->*row.handler)(msg);
            break;
        }
    return true;
}

void GameScene::updateSessionTimers(float dt) {
    if (mode() == kOffline) return;
    updatePlayerBox();
    if (session_) session_->stepBalance(dt, tableInfo_.gameType == 0 && shortOfMoney());
}

// In a normal room a player whose money cannot pay the next shot has the
// balance asked more often, so that a top-up shows soon.
bool GameScene::shortOfMoney() {
    const ClientPlayerInfoEX_s* me = getInfoMyselft();
    if (!me) return false;
    const GunPlayer* gun = gunOf(*me);
    const std::uint64_t cost = static_cast<std::uint64_t>(std::max(tableInfo_.ratioLevel, 0)) *
                               static_cast<std::uint64_t>(std::max(gun ? gun->getLevel() : 0, 0));
    return !gun || me->money < cost;
}

// --- players and seats ---------------------------------------------------

void GameScene::addPLayer(const ClientPlayerInfoEX_s& info) {
    // A known name is overwritten in place, so a repeated join adds no second entry. A new name is
    // dropped once the list holds kMaxPlayers.
    if (ClientPlayerInfoEX_s* known = getPlayerByName(info.name)) {
        *known = info;
    } else if (tableInfo_.players.size() < kMaxPlayers) {
        tableInfo_.players.push_back(info);
    }
    refresh();
}

// Rebuilds the waiting state from the player list: money, ready marks and the start button. It can
// be called repeatedly; during a game it only refreshes the side totals of a rank room.
void GameScene::reStart() {
    if (!isPlaying_) {
        sideMoney_[0] = sideMoney_[1] = 0;
        for (auto it = tableInfo_.players.rbegin(); it != tableInfo_.players.rend(); ++it) {
            // The exact float comparison works because onEndGame() sets the clock with the same
            // cast. Once the clock has moved on, money and score are left as they are.
            if (clockSeconds_ == static_cast<float>(tableInfo_.gameTime)) {
                it->money = it->startMoney;
                it->score = 0;
                // Walking the list backwards lets the earliest listed player of a side write last
                // and set its total; the loop at the end follows the same order.
                if (isSeated(*it)) sideMoney_[sideOf(*it)] = it->money;
            }
            if (GunPlayer* gun = gunOf(*it)) {
                // Cleared first and set again only for a ready player, so a mark from an earlier
                // state cannot stay.
                gun->unready();
                if (it->ready) gun->ready();
            }
        }
        // Hidden by default; the branches below show it for a host or for a player who is not yet
        // ready.
        startButton_->setVisible(false);
        if (const ClientPlayerInfoEX_s* me = getInfoMyselft(); me && mode() == kRankRoom) {
            if (!me->isHost && !me->ready) {
                startButton_->setSpriteFrameByName("button-ready-game.png");
                startButton_->setOpacity(255);
                startButton_->setVisible(true);
            } else if (me->isHost) {
                startButton_->setSpriteFrameByName("button-start-game.png");
                // Dimmed until the count below shows that the others are ready.
                startButton_->setOpacity(155);
                startButton_->setVisible(true);
                int ready[2] = {0, 0};
                for (const ClientPlayerInfoEX_s& p : tableInfo_.players)
                    if (p.ready) ++ready[tableInfo_.gameType == 0 ? 0 : std::min(sideOf(p), 1)];
                const int count = ready[0] + ready[1];
                const int n = static_cast<int>(tableInfo_.players.size());
                // All but one must be ready, the one being the host: 3 players need 2. The zero
                // test keeps a lone host dimmed, where 0 == 1 - 1 would match. A team game also
                // needs full seats, so 4 seats need 3 ready.
                if (count == n - 1 && count != 0 && (tableInfo_.gameType == 0 || count == tableInfo_.seatCount - 1))
                    startButton_->setOpacity(255);
            }
        }
        refresh();
    }
    if (mode() != kRankRoom) return;
    for (auto it = tableInfo_.players.rbegin(); it != tableInfo_.players.rend(); ++it)
        if (isSeated(*it)) setSideTotals(sideOf(*it), it->money, it->score);
}

void GameScene::setSideTotals(int side, std::uint32_t money, std::uint32_t score) {
    // Guards the two-element arrays against a side outside 0 and 1.
    if (side < 0 || side > 1) return;
    sideMoney_[side] = money;
    sideScore_[side] = score;
}

// A touch on a free seat asks for a move there; a touch on a taken one opens the occupant's box.
// Touches are ignored while a result panel is up.
void GameScene::touchGun(int seat) {
    if (resultLayer_ || seat < 0 || seat >= std::min(tableInfo_.seatCount, kSeats)) return;
    const ClientPlayerInfoEX_s* me = getInfoMyselft();
    const ClientPlayerInfoEX_s* occupant = nullptr;
    for (const ClientPlayerInfoEX_s& p : tableInfo_.players)
        if (p.position == seat) occupant = &p;
    if (!occupant) {
        // Only a seated player can ask for a free seat; for a spectator the touch does nothing.
        if (me && isSeated(*me)) choosePosition(seat);
        return;
    }
    // During a game the box opens only for a listed player without a seat, so those at the guns
    // are not interrupted.
    if (isPlaying_ && !(me && !isSeated(*me))) return;
    if (loading_) loading_->show();
    // Opened without player data at first; updatePlayerBox() fills it when the worker's answer
    // arrives.
    playerInfoBox_->showBox(nullptr, me);
    playerInfoBox_->setOnTouchChangePosition([this, seat] { choosePosition(seat); });
    // The name is kept instead of the pointer, because the player list may change before the
    // answer comes.
    shownPlayer_ = occupant->name;
    // The worker owns what it reads until its outcome is taken here.
    shell::WorkerArgs args;
    args.player = lowerCase(occupant->name);
    shell::startWorker(shell::WorkerId::GetInfo, args);
}

// The request goes out on a connection of its own, which closes after a
// second; then the table says the request was sent, whatever the server
// answered meanwhile.
void GameScene::addFriend(const std::string& name) {
    playerInfoBox_->closeBox();
    shell::WorkerArgs args;
    args.player = lowerCase(name);
    shell::startWorker(shell::WorkerId::AddFriendFromTable, args);
}

void GameScene::updatePlayerBox() {
    if (shell::mErrorCode_Game.empty()) return;
    const std::string code = shell::takeOutcome(shell::mErrorCode_Game);
    if (loading_) loading_->hide();
    if (code == "text_getinfo_success") {
        if (!mPlayerShow) return;
        const std::unique_ptr<ClientPlayerInfoEX_s> shownInfo = std::move(mPlayerShow);
        const std::string name = shownPlayer_;
        playerInfoBox_->setOnTouchAddFriend([this, name] { addFriend(name); });
        playerInfoBox_->setOnTouchKickPlayer([this, name] { kickPlayer(name); });
        playerInfoBox_->showBox(shownInfo.get(), getInfoMyselft());
        return;
    }
    // The friend request's "sent", and every failure of the details or the
    // friend request, in words rather than an empty box.
    showToast(kit::tr(code), kBoxedToastWidth, kBoxedToastAt);
}

void GameScene::forgetRequests() {
    // Answers for a table that has gone are dropped.
    shell::mErrorCode_Game.abandon();
    shell::mErrorCode_Game_New.abandon();
    // The invitation box's list request, if one runs, lands nowhere.
    if (inviteBox_) inviteBox_->closeBox();
}

void GameScene::choosePosition(int seat) {
    if (seat < 0 || seat >= kSeats) return;
    std::string occupant;
    for (const ClientPlayerInfoEX_s& p : tableInfo_.players)
        if (p.position == seat) occupant = p.name;
    if (TableConnection* c = connection()) c->swapTo(lowerCase(occupant), seat);
    else onConnectionLost();
    playerInfoBox_->closeBox();
}

void GameScene::kickPlayer(const std::string& name) {
    if (TableConnection* c = connection()) c->kick(name);
    else onConnectionLost();
    playerInfoBox_->closeBox();
}

// --- notifications -------------------------------------------------------

void GameScene::onBalance(const MsgHeader& msg) {
    ClientPlayerInfoEX_s* me = getInfoMyselft();
    if (!me) return;
    const std::uint32_t before = me->money;
    // In a rank room that is waiting, the money shown is the stake restored by reStart(), so the
    // account balance must not replace it.
    if (mode() != kRankRoom || isPlaying_) me->money = MpGetBalanceMessageResponse(&msg).getBalance();
    // A seat refresh rebuilds its labels: an unchanged balance leaves them.
    if (me->money != before) refresh();
    topUpButton_->setVisible(false);
}

void GameScene::onSwapAsk(const MsgHeader& msg) {
    if (isPlaying_) return;
    const std::vector<PlayerPosition_s> list = MpSwapPositionIndication(&msg).getPlayerPositionList();
    // The ask names the requester and this player; anything shorter is not one.
    if (list.size() < 2) return;
    BoxNoticeManager::getBoxConfirm(
        noticeBox_, kit::tr("notice"), formatText(kit::tr("ask_swap_position"), {shell::toValidUtf8(list[0].name)}),
        [this, list] {
            if (TableConnection* c = connection()) c->answerSwap(&list);
            noticeBox_->setVisible(false);
        },
        [this] {
            if (TableConnection* c = connection()) c->answerSwap(nullptr);
            noticeBox_->setVisible(false);
        },
        ConfirmWords{"swap", "decline"});
    noticeBox_->setVisible(true);
}

void GameScene::onJoin(const MsgHeader& msg) {
    const std::vector<ClientPlayerInfo_s> list = MpJoinTableMessageNotify(&msg).getPlayerList();
    // The joiner comes first; a notice without one joins nobody.
    if (list.empty()) return;
    const ClientPlayerInfo_s& joiner = list.front();
    ClientPlayerInfoEX_s info = shell::seatedPlayerOf(joiner, 0, {});
    // Money and starting money are set alike, so the reset in reStart() gives back the same
    // amount.
    if (mode() == kRankRoom) info.money = info.startMoney = fireMoney_;
    info.ready = false;
    info.countdown = static_cast<float>(tableInfo_.readyTime);
    addPLayer(info);
    if (mode() == kRankRoom) updateSetUp();  // the joiner's seat takes the table's set-up
    // The waiting notice of a spectator ends with the player's own entry.
    if (engine::Node* waiting = getChildByTag(kLastingNoticeTag); waiting && getInfoMyselft()) waiting->removeFromParent();
    reStart();
    refresh();
}

// The roster takes the others' leaves: what is left here is the player's own.
void GameScene::onLeft(const MsgHeader& msg) {
    const MpLeftTableMessageNotify left(&msg);
    // The table stands still behind the notice: no fish, no clocks, no
    // requests, no more messages; only the leave's own countdown runs.
    stopAllActions();
    unscheduleAllCallbacks();
    // This notice is the table's end: the close that follows adds none.
    lostShown_ = true;
    if (left.getErrorCode() == 0) {
        BoxNoticeManager::getBoxNotice(noticeBox_, kit::tr("notice"), kit::tr("error_double_login"),
                                       [this] { outGame(); });
    } else {
        schedule("updateOutGame", [this](float dt) { updateOutGame(dt); });
        outGameCountdown_ = 10.f;
        BoxNoticeManager::getBoxNotice(noticeBox_, kit::tr("notice"), kit::tr(std::to_string(left.getErrorCode())),
                                       [this] { leftGame(); });
    }
    noticeBox_->setVisible(true);
    isPlaying_ = false;
}

// --- leaving -------------------------------------------------------------

void GameScene::leaveSession(bool sayGoodbye) {
    if (TableConnection* c = connection()) c->leave(sayGoodbye);
    if (session_) session_->forget();
    link_.reset();
}

void GameScene::updateOutGame(float dt) {
    if (outGameCountdown_ > 0.f && outGameCountdown_ < 11.f) outGameCountdown_ = std::max(0.f, outGameCountdown_ - dt);
}

void GameScene::leaveOnline() {
    if (mode() == kNormalRoom) GameInfo::mUserInfo.setBalance(money());
    stopAllActions();
    forgetRequests();
    leaveSession(true);
    kit::SceneRegistry::replaceScene(kit::scenes::kChooseRoom, 0.5f, mode());
}

void GameScene::outGame() {
    engine::AudioEngine::shared().stopBackgroundMusic();
    stopAllActions();
    unscheduleAllCallbacks();
    if (touchListener_ != 0) engine::EventDispatcher::instance().removeListener(touchListener_);
    touchListener_ = 0;
    if (mode() == kNormalRoom) GameInfo::mUserInfo.setBalance(money());
    forgetRequests();
    leaveSession(false);
    kit::SceneRegistry::replaceScene(kit::scenes::kLogin, 0.5f);
}

}  // namespace table
