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
constexpr int kBetButtons = 3;
constexpr int kSoloTag = 4;
constexpr std::uint8_t kDimmed = 155;
constexpr std::uint8_t kInactive = 177;
constexpr float kTeamSlideSeconds = 0.25f;

std::string withoutDots(const std::string& text) {
    return VornSupport::replaceString(text, ".", "");
}

// Where a choice's mark stands by its button: inside the button's left end
// (the bet buttons, whose amount is centred and whose neighbours stand
// close), or just left of it (the type buttons, whose picture carries its
// word across). Either way it covers no text and no other button.
enum class MarkAt { InsideLeft, OutsideLeft };
constexpr float kMarkHeightShare = 0.55f;  // of the button's height
constexpr float kMarkGap = 4.f;

// None when no button is chosen.
void placeMark(engine::Sprite* mark, const engine::Node* on, MarkAt at) {
    mark->setVisible(on != nullptr);
    if (!on) return;
    const engine::Size size = on->getContentSize();
    const float own = mark->getContentSize().height;
    mark->setScale(own > 0.f ? std::min(1.f, size.height * kMarkHeightShare / own) : 1.f);
    const float half = mark->getContentSize().width * mark->getScale() / 2;
    const float left = on->getPositionX() - size.width / 2;
    mark->setPosition({at == MarkAt::InsideLeft ? left + kMarkGap + half : left - kMarkGap - half, on->getPositionY()});
}

const char* typePattern(int type) {
    return type == 0 ? "button-choose-solo%d.png" : "button-choose-team%d.png";
}

// A seat timer that is off is no ring at all, not a ring at 0 %.
void hideSeatTimer(GunPlayer* gun) {
    if (engine::Sprite* ring = gun->getReadyRing()) ring->setVisible(false);
}

// Only the host's box takes changes; the others show the set-up dimmed.
void enableButton(VornButtonSprite* button, bool on, std::uint8_t offOpacity) {
    button->setOpacity(on ? 255 : offOpacity);
    if (on) button->registerTouch(true);
    else button->unregisterTouch();
}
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
            hideSeatTimer(gun);
            continue;
        }
        p.countdown -= dt;
        if (p.countdown <= 0.f) {
            hideSeatTimer(gun);
            continue;
        }
        if (!p.isHost) {
            gun->countTime(p.countdown / readyTime);
        } else if (r == n - 1 && n >= 2 && (tableInfo_.gameType == 0 || n == 4)) {
            gun->countTime(p.countdown / hostTime);
        } else {
            hideSeatTimer(gun);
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
    setupButton_->setVisible(false);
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
    chosenGameType_ = tableInfo_.gameType;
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
    setupReceived_ = true;
    updateSetUp();
    reStart();
    refresh();
    firstSetupPending_ = false;
}

void GameScene::readyStartGame() {
    if (resultLayer_) return;
    if (startButton_->getOpacity() != 255) {
        // The host's start is dimmed until the room may start: say why.
        if (const std::string why = startRefusal(); !why.empty())
            showToast(kit::tr(why), kBoxedToastWidth, kBoxedToastAt);
        return;
    }
    if (GameInfo::mUserInfo.balance() < tableInfo_.betMoney) {
        showToast(formatText(kit::tr("not_enough_money_to_ready"), {VornSupport::addDotMoney(tableInfo_.betMoney)}),
                  kBoxedToastWidth, kBoxedToastAt);
        return;
    }
    if (connection_) connection_->ready();
    else onConnectionLost();
    startButton_->setVisible(false);
}

std::string GameScene::startRefusal() {
    const ClientPlayerInfoEX_s* me = getInfoMyselft();
    if (!me || !me->isHost) return {};
    const std::size_t players = tableInfo_.players.size();
    if (players < 2) return "start_need_players";
    if (tableInfo_.gameType != 0 && static_cast<int>(players) < tableInfo_.seatCount) return "start_need_team";
    return "start_need_ready";
}

void GameScene::requestSetUp(const std::string& betText, int gameType) {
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

// --- the set-up box ------------------------------------------------------

void GameScene::buildRankControls() {
    setupButton_ = VornButtonSprite::createWithSpriteFrameName("button-option-game.png", DARKEN);
    // Where the option button stands at the other tables: a rank room has none.
    const engine::Size win = engine::Director::instance().getWinSize();
    setupButton_->setPosition({win.width - 30, 15 + 9 + setupButton_->getContentSize().height / 2});
    setupButton_->setOnTouch([this] { showBoxCreateRoom(); });
    getLayer()->addChild(setupButton_, 9);
    createBoxCreate();
}

void GameScene::createBoxCreate() {
    createRoomBox_ = engine::Sprite::createWithSpriteFrameName("box-create-room.png");
    createRoomBox_->setPosition({400, 240});
    createRoomBox_->setVisible(false);
    swallowTouches(createRoomBox_);
    getLayer()->addChild(createRoomBox_, 10);
    const engine::Size box = createRoomBox_->getContentSize();
    const auto button = [this](const std::string& picture, const engine::Point& at, int tag, VornSprite::Callback touch) {
        VornButtonSprite* b = VornButtonSprite::createWithSpriteFrameName(picture, DARKEN);
        b->setPosition(at);
        b->setOnTouch(std::move(touch));
        createRoomBox_->addChild(b, 1, tag);
        return b;
    };

    const int levels = std::min(kBetButtons, static_cast<int>(tableInfo_.betLevels.size()));
    for (int i = 0; i < levels; ++i) {
        VornButtonSprite* b = button("button-bet-room.png", {box.width * (i + 1) / 4.f, box.height * 0.74f}, i + 1,
                                     [this, i] { chooseBetMoney(i); });
        const engine::Size size = b->getContentSize();
        auto* amount = engine::Label::createWithBitmapFont("font-option-game.fnt",
                                                           std::to_string(tableInfo_.betLevels[static_cast<std::size_t>(i)]));
        amount->setPosition({size.width / 2, size.height / 2});
        b->addChild(amount);
    }
    betMark_ = engine::Sprite::createWithSpriteFrameName("check-box-bet.png");
    betMark_->setVisible(false);
    createRoomBox_->addChild(betMark_, 2);

    auto* frame = engine::NineSliceSprite::createWithSpriteFrameName("editbox-bet.png");
    betField_ = engine::EditBox::create(frame->getPictureSize(), frame);
    betField_->setFont("fonts/arial.ttf", 20.f);
    betField_->setFontColor(engine::colors::kWhite);
    betField_->setPlaceholder(kit::tr("label-bet-money"));
    betField_->setPlaceholderFontColor({128, 128, 128});
    betField_->setInputMode(engine::InputMode::Numeric);
    betField_->setMaxLength(kBetDigits);
    betField_->setReturnType(engine::ReturnKey::Done);
    betField_->setDelegate(this);
    betField_->setPosition({box.width / 2, box.height * 0.53f});
    createRoomBox_->addChild(betField_, 1, kBetFieldTag);

    for (int type = 0; type < 2; ++type) {
        button(play::numberedName(typePattern(type), {1}), {box.width * (1 + 2 * type) / 4.f, box.height * 0.32f}, kSoloTag + type,
               [this, type] { chooseTypeRoom(type); });
    }
    typeMark_ = engine::Sprite::createWithSpriteFrameName("check-choose-game.png");
    typeMark_->setVisible(false);
    createRoomBox_->addChild(typeMark_, 2);

    button("button-accept.png", {box.width / 2, box.height * 0.12f}, kAcceptTag, [this] { setUpGame(); });
    VornButtonSprite* close = button("button-close-box-cr.png", {}, kCloseTag, [this] { closeBoxCreateRoom(); });
    const engine::Size closeSize = close->getContentSize();
    close->setPosition({box.width - closeSize.width / 2, box.height - closeSize.height / 2});
}

void GameScene::showBoxCreateRoom() {
    if (!createRoomBox_) return;
    chosenBetIndex_ = -1;
    createRoomBox_->setVisible(true);
    const ClientPlayerInfoEX_s* me = getInfoMyselft();
    const bool host = me && me->isHost;
    for (int tag = 1; tag <= kSoloTag + 1; ++tag)
        if (auto* b = dynamic_cast<VornButtonSprite*>(createRoomBox_->getChildByTag(tag))) enableButton(b, host, kDimmed);
    checkReadyCreateRoom();
    updateSetUp();
}

void GameScene::closeBoxCreateRoom() {
    if (!createRoomBox_) return;
    betField_->endEditing();
    createRoomBox_->setVisible(false);
}

void GameScene::markBet(int index) {
    placeMark(betMark_, index >= 0 ? createRoomBox_->getChildByTag(index + 1) : nullptr, MarkAt::InsideLeft);
}

void GameScene::showBetText(const std::string& digits) {
    // While the player types, the field holds digits only.
    if (betField_->isEditing()) {
        betField_->setText(digits);
        return;
    }
    // The digit limit is for typing: the amount with its dots is longer and
    // must not be cut (a cut "1.000.000.000" would read as a tenth of it).
    betField_->setMaxLength(0);
    betField_->setText(VornSupport::addDotMoney(digits));
}

void GameScene::chooseBetMoney(int index) {
    if (!createRoomBox_ || index < 0 || index >= static_cast<int>(tableInfo_.betLevels.size())) return;
    if (index != chosenBetIndex_) setupChanged_ = true;
    chosenBetIndex_ = index;
    showBetText(std::to_string(tableInfo_.betLevels[static_cast<std::size_t>(index)]));
    markBet(index);
    checkReadyCreateRoom();
}

void GameScene::chooseTypeRoom(int type) {
    if (!createRoomBox_ || type < 0 || type > 1) return;
    if (type != chosenGameType_) setupChanged_ = true;
    chosenGameType_ = type;
    showTypeChosen(type);
    checkReadyCreateRoom();
}

void GameScene::showTypeChosen(int type) {
    for (int t = 0; t < 2; ++t) {
        auto* b = static_cast<engine::Sprite*>(createRoomBox_->getChildByTag(kSoloTag + t));
        b->setSpriteFrameByName(play::numberedName(typePattern(t), {t == type ? 2 : 1}));
        if (t == type) placeMark(typeMark_, b, MarkAt::OutsideLeft);
    }
}

void GameScene::editBoxEditingDidBegin(engine::TextField& field) {
    field.setText(withoutDots(field.getText()));
    field.setMaxLength(kBetDigits);
}

void GameScene::editBoxReturn(engine::TextField& field) {
    const std::string digits = withoutDots(field.getText());
    // The return ends the typing: the amount shows with its dots.
    field.endEditing();
    showBetText(digits);
    setupChanged_ = true;
    const BetText bet = parseBet(digits);
    chosenBetIndex_ = -1;
    for (std::size_t i = 0; bet.valid && i < tableInfo_.betLevels.size() && i < kBetButtons; ++i)
        if (tableInfo_.betLevels[i] == bet.value) chosenBetIndex_ = static_cast<int>(i);
    markBet(chosenBetIndex_);
    checkReadyCreateRoom();
}

void GameScene::checkReadyCreateRoom() {
    if (!createRoomBox_) return;
    const ClientPlayerInfoEX_s* me = getInfoMyselft();
    const bool ready = setupChanged_ && me && me->isHost && chosenGameType_ >= 0;
    enableButton(static_cast<VornButtonSprite*>(createRoomBox_->getChildByTag(kAcceptTag)), ready, kInactive);
}

void GameScene::setUpGame() {
    if (!createRoomBox_) return;
    setupChanged_ = false;
    requestSetUp(betField_->getText(), chosenGameType_);
    closeBoxCreateRoom();
}

// --- the set-up on the seats and the team boxes --------------------------

void GameScene::updateSetUp() {
    for (ClientPlayerInfoEX_s& p : tableInfo_.players) p.startMoney = fireMoney_;
    if (createRoomBox_) {
        showBetText(std::to_string(tableInfo_.betMoney));
        int matching = -1;
        for (std::size_t i = 0; i < tableInfo_.betLevels.size() && i < kBetButtons; ++i)
            if (tableInfo_.betLevels[i] == tableInfo_.betMoney) matching = static_cast<int>(i);
        markBet(matching);
        showTypeChosen(tableInfo_.gameType);
    }
    changeTypeRoom(tableInfo_.gameType, tableInfo_.betMoney);
}

engine::Sprite* GameScene::createTeamBox(const std::string& picture) {
    auto* box = engine::Sprite::createWithSpriteFrameName(picture);
    const engine::Size size = box->getContentSize();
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
    for (auto& gun : guns_) gun->visibeInfo(type == 0);
    refresh();
    if (type == 0) {
        if (teamBoxLeft_) teamBoxLeft_->setVisible(false);
        if (teamBoxRight_) teamBoxRight_->setVisible(false);
    } else {
        if (!teamBoxLeft_) teamBoxLeft_ = createTeamBox("box-team1.png");
        if (!teamBoxRight_) teamBoxRight_ = createTeamBox("box-team2.png");
        // Seats 0 and 1 are the left side's, at the left edge; 2 and 3 at the right.
        const float w = engine::Director::instance().getWinSize().width;
        for (engine::Sprite* box : {teamBoxLeft_, teamBoxRight_}) {
            const float half = box->getContentSize().width / 2;
            const bool left = box == teamBoxLeft_;
            box->stopAllActions();
            box->setVisible(true);
            box->setPosition({left ? -half : w + half, 240});
            box->runAction(engine::MoveTo::create(kTeamSlideSeconds, {left ? half + 4 : w - half - 4, 240}));
        }
        refreshTeamBoxes();
    }
    if (setupReceived_ && !firstSetupPending_) {
        tableInfo_.gameType = type;
        tableInfo_.betMoney = bet;
        // A new set-up asks everybody to ready up again.
        for (ClientPlayerInfoEX_s& p : tableInfo_.players) p.ready = false;
        reStart();
    }
    setupReceived_ = false;
}

void GameScene::refreshTeamBoxes() {
    if (tableInfo_.gameType != 1) return;
    const engine::Sprite* boxes[] = {teamBoxLeft_, teamBoxRight_};
    for (int side = 0; side < 2; ++side) {
        if (!boxes[side]) continue;
        static_cast<engine::Label*>(boxes[side]->getChildByTag(kTeamMoneyTag))->setString(std::to_string(sideMoney_[side]));
        static_cast<engine::Label*>(boxes[side]->getChildByTag(kTeamScoreTag))->setString(std::to_string(sideScore_[side]));
    }
}

// --- the wait: its buttons and the watcher's clock -----------------------

void GameScene::updateRankControls(float dt) {
    setupButton_->setVisible(!isPlaying_);
    inviteButton_->setVisible(!isPlaying_);
    // A watcher of a running game sees its time run out too; once the game
    // has ended (the clock back at the game time) it waits for its seat.
    const bool watching = !getInfoMyselft() && clockSeconds_ > 0.f &&
                          clockSeconds_ < static_cast<float>(tableInfo_.gameTime);
    if (!isPlaying_ && !watching) return;
    clockSeconds_ = std::max(0.f, clockSeconds_ - dt);
    clockLabel_->setString(clockText(clockSeconds_));
}

}  // namespace table
