// Set-up and layout of the table, the per-frame update, the seats and leaving.
#include "table/GameScene.h"

#include <algorithm>

#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/CompositeActions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/InstantActions.h"
#include "engine/Settings.h"
#include "engine/Tween.h"
#include "kit/BoxNoticeManager.h"
#include "kit/SceneRegistry.h"
#include "kit/Texts.h"
#include "kit/VornSupport.h"
#include "overlays/BoxChatDisplay.h"
#include "overlays/BoxInvite.h"
#include "overlays/BoxTopUp.h"
#include "overlays/BoxTopUpCard.h"
#include "play/JsonParser.h"
#include "play/NumberedName.h"
#include "shell/GameInfo.h"
#include "table/OfflineProgress.h"
#include "table/OfflineShopBox.h"
#include "table/QuestBox.h"
#include "table/TableParts.h"
#include "table/TableConnection.h"
#include "table/TableRoster.h"
#include "table/TableSession.h"
#include "table/TableText.h"

namespace table {

namespace {

// The first entry is also what tableModeFor returns for an id it does not find, so it has to stay
// the normal room.
constexpr TableMode kModes[] = {
    {GameScene::kNormalRoom, "s%db.png", false, true},
    {GameScene::kRankRoom, "s%db.png", false, false},
    {GameScene::kOffline, "bullet-off (%d).png", true, true},
};


}  // namespace

const TableMode& tableModeFor(int gameId) {
    for (const TableMode& m : kModes)
        if (m.gameId == gameId) return m;
    return kModes[0];
}

GameScene* GameScene::createScene(const roomStruct& info) {
    // The && keeps initScene from running on a scene whose init failed. The callers test the
    // result for null before they use it.
    auto* scene =
        engine::createNodeWith(new GameScene(), [&info](GameScene& s) { return s.init() && s.initScene(info); });
    if (scene) scene->listenForBackKey();
    return scene;
}

void GameScene::listenForBackKey() {
    // Heard through the scene's own layer rather than the scene: an open box
    // pauses the scene, and the key must still close that box.
    engine::KeyListener listener;
    listener.onReleased = [this](engine::KeyCode key) {
        if (key == engine::KeyCode::Back) onBackPressed();
    };
    engine::EventDispatcher::instance().addKeyListener(std::move(listener), getLayer());
}

GameScene* GameScene::createSceneWithShop(const roomStruct& info) {
    GameScene* scene = createScene(info);
    if (scene) scene->showBoxShop();
    return scene;
}

GameScene* GameScene::createSceneWithDiary(const roomStruct& info) {
    GameScene* scene = createScene(info);
    if (scene) scene->showBoxShop(OfflineShopBox::kDiary);
    return scene;
}

GameScene::~GameScene() {
    // An id of 0 means that no listener is registered; leftGame sets it so, and the listener is
    // not removed twice.
    if (touchListener_ != 0) engine::EventDispatcher::instance().removeListener(touchListener_);
}

// The order of the steps matters. takeRecord fixes the mode that the others ask for, and
// buildField makes the layer that the guns are added to. The item panel comes before the buttons,
// because the option button shows only if the panel exists. Seats, buttons and clock must all
// stand before showModeControls, which hides some of them and may start the game.
bool GameScene::initScene(const roomStruct& info) {
    takeRecord(info);
    buildField(info.backgroundId);
    buildItemEffects();
    buildSeats();
    if (tableModeFor(mode()).hasItemPanel) buildItemPanel();
    buildButtons();
    buildClock();
    if (mode() != kOffline) buildChat();
    showModeControls();
    if (mode() == kRankRoom) buildRankControls();
    buildGift();
    // The opening ask sets the skip as a touch on the gift button does: the
    // first touch on the water after entering only ends that skip.
    if (mode() != kOffline) gift10minutesRequest();
    buildOverlays();
    if (mode() != kOffline) {
        buildBoxes();
        wireOnlineControls();
        buildUnstableMark();
    }
    scheduleUpdate();
    if (mode() == kOffline) refreshItemSp();
    refresh();
    return true;
}

// The record, the mode, the offline shells, and online the session.
void GameScene::takeRecord(const roomStruct& info) {
    tableInfo_ = info;
    // An id outside the three modes becomes a normal room, so that mode() and the table of modes
    // agree from here on.
    if (tableInfo_.gameId < kNormalRoom || tableInfo_.gameId > kOffline) tableInfo_.gameId = kNormalRoom;
    if (mode() == kOffline) {
        // With one seat, refresh fills only gun 0, the one gun that buildSeats leaves visible
        // offline.
        tableInfo_.seatCount = 1;
    } else {
        GameInfo::mUserInfo.online = false;
        // Kept in lower case because money and refresh lower a record's name before they compare
        // it with this one.
        ownName_ = lowerCase(GameInfo::mUserInfo.read().username);
        startSession();
    }
    shells_ = OfflineProgress::shells();
}

// Paths, touches, the field's layer, the music and the map picture.
void GameScene::buildField(int backgroundId) {
    JsonParser::getInstance().parseJsonFile("map-fish");
    registerTouches();
    gameLayer_ = engine::Layer::create();
    addChild(gameLayer_);
    // Controls stand on a layer of their own above the field: a button takes
    // touches only with a parent and a grandparent.
    addLayer(engine::Layer::create());
    playMusic("backmusic.mp3");
    // The map picture, in a bar so that a map change can reveal the next one.
    const engine::Size win = engine::Director::instance().getWinSize();
    background_ = progressOf(engine::Sprite::create(play::numberedName("bg-game-(%d).jpg", {backgroundId})),
                             {1, 0}, {1, 0}, 100.f);
    background_->setPosition({win.width / 2, win.height / 2});
    gameLayer_->addChild(background_);
}

// Chat at online tables; what is sent goes through the table link.
void GameScene::buildChat() {
    // link_ is looked up at each send rather than captured, so a line or emotion sent while there
    // is no link is simply dropped.
    chatBox_ = BoxChat::create(
        ownName_, [this](const std::string& text) { if (link_) link_->sendChat(text); },
        [this](const std::string& type, int id) { if (link_) link_->sendEmotion(type, id); });
    getLayer()->addChild(chatBox_, 9);
}

// What each mode shows; play starts at once except in rank rooms.
void GameScene::showModeControls() {
    // A rank room leaves here with its clock and invite button still showing and with isPlaying_
    // unset.
    if (mode() == kRankRoom) return;
    if (mode() == kOffline) buildOfflineScreen();
    clockLabel_->setVisible(false);
    clockSprite_->setVisible(false);
    inviteButton_->setVisible(false);
    if (mode() == kOffline) {
        if (itemPanel_) itemPanel_->setVisible(false);
        optionButton_->setVisible(false);
        guns_[0]->visibeInfo(false);
    }
    startGame();
}

// The wait for the first fish, the notice box, the blinking top-up button
// and the player box, closed.
void GameScene::buildOverlays() {
    const engine::Size win = engine::Director::instance().getWinSize();
    loadingAnimation_ = animatedSprite("load-game%d.png", 1, 4, 0.2f);
    loadingAnimation_->setPosition({win.width / 2, win.height / 2});
    getLayer()->addChild(loadingAnimation_, 9);
    // The animation is made in every mode, so the pointer is set in each, but it runs and shows
    // only in a normal room.
    if (mode() != kNormalRoom) {
        loadingAnimation_->pause();
        loadingAnimation_->setVisible(false);
    }
    noticeBox_ = BoxNotice::create();
    noticeBox_->setPosition({400, 240});
    getLayer()->addChild(noticeBox_, 11);
    noticeBox_->setVisible(false);
    topUpButton_ = VornSprite::createWithSpriteFrameName("button-topup-game1.png");
    topUpButton_->runAction(engine::RepeatForever::create(playFrames("button-topup-game%d.png", 1, 2, 0.4f)));
    topUpButton_->setOnTouch([this] { showBoxTopUp(); });
    topUpButton_->registerTouch(true);
    topUpButton_->setPosition({win.width / 2, win.height / 2 + 120});
    topUpButton_->setVisible(false);
    getLayer()->addChild(topUpButton_, 7);
    playerInfoBox_ = BoxInfoGame::createBoxInfo();
    getLayer()->addChild(playerInfoBox_, 10);
    playerInfoBox_->closeBox();
}

void GameScene::registerTouches() {
    engine::TouchListener listener;
    listener.onBegan = [this](const engine::Touch& t) { return ccTouchBegans(t); };
    listener.onMoved = [this](const engine::Touch& t) { ccTouchMove(t); };
    listener.onEnded = [this](const engine::Touch& t) { ccTouchUp(t); };
    // The listener's callbacks hold this scene as a bare pointer, so the id is kept for leftGame
    // or the destructor to remove it before the scene is gone.
    touchListener_ = engine::EventDispatcher::instance().addTouchListener(std::move(listener), kTouchPriority, this);
}

void GameScene::buildSeats() {
    const bool offline = mode() == kOffline;
    // Set before the first gun is made, so that the factory is in place whenever a gun asks for
    // its bubble.
    GunPlayer::setBubbleFactory([](int side) -> SeatBubble* { return BoxChatDisplay::create(side); });
    for (int i = 0; i < kSeats; ++i) {
        GunPlayer* gun = GunPlayer::createGun(mode());
        const int side = i / 2;
        // Seats 0 and 1 stand on the bottom edge at x = 220 and 580. For seats 2 and 3 side is 1,
        // which mirrors x to 800 - 220 = 580 and 800 - 580 = 220 and puts y at 480.
        engine::Point p{static_cast<float>(side * 800 + (1 - 2 * side) * ((i % 2) * 360 + 220)),
                        static_cast<float>(side * 480)};
        if (offline && i == 0) p = {400, 0};
        gun->setPosition(p);
        if (side == 1) gun->flipY(true);
        gun->setEnableChoose(true);
        gameLayer_->addChild(gun, 8);
        // A gun's index here is its seat number; refresh and gunOf index the vector by a player's
        // position.
        guns_.emplace_back(gun);
        // Offline the other three guns are hidden rather than left out, so guns_ has kSeats
        // entries in every mode.
        if (offline && i > 0) gun->setVisible(false);
        if (mode() == kNormalRoom) {
            gun->getCatchIcon()->setVisible(false);
            gun->getCatchLabel()->setVisible(false);
        }
    }
}

void GameScene::buildItemPanel() {
    const engine::Size win = engine::Director::instance().getWinSize();
    itemPanel_ = BoxResize::createBoxResize("top-box-sp.png", "mid-box-sp.png", "top-box-sp.png");
    itemPanel_->setAnchor({0.5f, 0.f});
    // Opened, the panel is 190 high and its buttons stand clear above the
    // option button that opens it.
    itemPanel_->distance = 70.f;
    itemPanel_->fixedSize = 190.f;
    itemPanel_->yShift = 20.f;
    itemPanel_->setPosition({win.width - 30, 15});
    getLayer()->addChild(itemPanel_, 9, 100);
    // A record without items still gets both entries at a count of zero. Their ids are the 200 + k
    // that the loop below looks for.
    if (tableInfo_.items.empty()) tableInfo_.items = {{200, 0}, {201, 0}};
    // Runs downward, so the second item's button is added first: k = 1 gives item-sp2.png, tag 2
    // and item id 201.
    for (int k = 1; k >= 0; --k) {
        VornButtonSprite* button =
            VornButtonSprite::createWithSpriteFrameName(play::numberedName("item-sp%d.png", {k + 1}), DARKEN);
        button->setOnTouch([this, k] { chooseItem(k); });
        button->setTag(k + 1);
        // Stays 0 when the record lacks this item; if the item is listed twice, the last entry
        // counts.
        std::uint32_t count = 0;
        for (const ClientItemInfo_s& item : tableInfo_.items)
            if (item.itemId == static_cast<std::uint32_t>(200 + k)) count = item.count;
        engine::Label* label = engine::Label::createWithBitmapFont("font-num-sp.fnt", std::to_string(count));
        label->setPosition({button->getContentSize().width - 10, 10});
        button->addChild(label, 1, 1);
        // The panel starts hidden, so its buttons start without touch and cannot be pressed
        // unseen.
        button->unregisterTouch();
        itemPanel_->addButton(button);
    }
    itemPanel_->setVisible(false);
}

void GameScene::buildButtons() {
    const engine::Size win = engine::Director::instance().getWinSize();
    startButton_ = VornButtonSprite::createWithSpriteFrameName("button-start-game.png", DARKEN);
    startButton_->setPosition({win.width / 2, win.height / 2});
    startButton_->setVisible(false);
    getLayer()->addChild(startButton_, 9);

    // Opens the item panel: shown only where an online table has one.
    optionButton_ = VornButtonSprite::createWithSpriteFrameName("button-option-game.png", DARKEN);
    optionButton_->setPosition({win.width - 30, 15 + 9 + optionButton_->getContentSize().height / 2});
    optionButton_->setOnTouch([this] { showBoxOption(); });
    optionButton_->setVisible(mode() == kNormalRoom && itemPanel_);
    getLayer()->addChild(optionButton_, 9, 101);

    backButtonOnline_ = VornButtonSprite::createWithSpriteFrameName("button-back-game.png", DARKEN);
    backButtonOnline_->setScale(0.9f);
    const engine::Size back = backButtonOnline_->getContentSize();
    backButtonOnline_->setPosition({win.width - back.width / 2 - 3, win.height - back.height / 2});
    backButtonOnline_->setOnTouch([this] { askToLeave("content_quitroom"); });
    getLayer()->addChild(backButtonOnline_, 9);

    inviteButton_ = VornButtonSprite::createWithSpriteFrameName("button-invite-game.png", DARKEN);
    inviteButton_->setScale(0.9f);
    // The back button's centre is half its width plus 3 from the right edge, so this centre lies
    // one back-button width plus 3 further left.
    inviteButton_->setPosition({win.width - 1.5f * back.width - 6, win.height - back.height / 2});
    getLayer()->addChild(inviteButton_, 9);
}

void GameScene::buildClock() {
    const engine::Size win = engine::Director::instance().getWinSize();
    clockSprite_ = engine::Sprite::createWithSpriteFrameName("clock.png");
    const engine::Size size = clockSprite_->getContentSize();
    if (mode() == kRankRoom)
        clockSprite_->setPosition({800 - size.width / 2, win.height - 60 - size.height / 2});
    else
        clockSprite_->setPosition({size.width / 2, 240});
    clockLabel_ = engine::Label::createWithBitmapFont("font-digital.fnt", "00:00");
    clockLabel_->setPosition({size.width / 2 + 16, size.height / 2});
    // As a child of the clock picture the label moves with it, and its position is counted from
    // the picture's own corner.
    clockSprite_->addChild(clockLabel_);
    getLayer()->addChild(clockSprite_);
}

void GameScene::playSound(const std::string& name) {
    // The default of true means that sound plays until the player has stored a choice.
    if (!engine::Settings::shared().getBool(kSoundKey, true)) return;
    VornScene::playSound(name);
}

// The result may be null and has to be tested. It leads into tableInfo_.players, so it must not be
// held across a join or a leave, which can move the records.
ClientPlayerInfoEX_s* GameScene::getPlayerByName(const std::string& name) {
    return findPlayer(tableInfo_.players, name);
}

ClientPlayerInfoEX_s* GameScene::getInfoMyselft() {
    return getPlayerByName(ownName_);
}

GunPlayer* GameScene::gunOf(const ClientPlayerInfoEX_s& player) const {
    // Null for a position of kSeats or more, which is a player without a seat, and also while the
    // guns are not built yet. The second test keeps the index inside the vector.
    if (!isSeated(player) || player.position >= guns_.size()) return nullptr;
    return guns_[player.position].get();
}

std::uint32_t GameScene::money() const {
    // Searched from the back, so if two records bear the own name the later one counts. Without
    // such a record the balance reads as 0.
    for (auto it = tableInfo_.players.rbegin(); it != tableInfo_.players.rend(); ++it)
        if (lowerCase(it->name) == ownName_) return it->money;
    return 0;
}

void GameScene::addOwnMoney(std::int64_t amount) {
    // The balance is unsigned while the amount may be negative, so the sum goes through addMoney.
    // Without an own record nothing changes.
    if (ClientPlayerInfoEX_s* me = getInfoMyselft()) me->money = addMoney(me->money, amount);
}

// Copies the player records onto the guns. A change to tableInfo_.players shows at the seats only
// once this has run, so call it after the records are altered.
void GameScene::refresh() {
    // The count comes from the room record, so it is bounded before it serves as an index: 9
    // becomes 4, and -1 becomes 0, which skips the loop.
    const int seats = std::clamp(tableInfo_.seatCount, 0, kSeats);
    for (int seat = seats - 1; seat >= 0; --seat) {
        const ClientPlayerInfoEX_s* player = nullptr;
        // From the back again: of two records that claim one seat, the later one is shown.
        for (auto it = tableInfo_.players.rbegin(); it != tableInfo_.players.rend() && !player; ++it)
            if (it->position == seat) player = &*it;
        GunPlayer* gun = guns_[static_cast<std::size_t>(seat)].get();
        if (!player) {
            // Null empties the seat, so a player who has left does not linger on the gun.
            gun->setUserInfo(nullptr);
            continue;
        }
        GunPlayer::SeatedPlayer shown;
        shown.name = player->name;
        shown.money = player->money;
        shown.score = player->score;
        shown.isHost = player->isHost != 0;
        // A record whose gun id is 0 is shown with gun 101; the record itself stays as it is.
        shown.gunId = player->gunId == 0 ? 101 : player->gunId;
        shown.isOwn = lowerCase(player->name) == ownName_;
        // The control for changing guns is offered only at the player's own seat.
        gun->visibeChangeGun(shown.isOwn);
        gun->setUserInfo(&shown);
    }
    refreshTeamBoxes();
    // The invitation box leaves out whoever sits here now.
    if (inviteBox_ && inviteBox_->isVisible()) inviteTable_->players = tableInfo_.players;
}

void GameScene::startGame() {
    // This flag lets the shot cooldown run down in updateGame and makes quitWarning speak of the
    // bet in a rank room.
    isPlaying_ = true;
    for (auto& gun : guns_) {
        gun->unready();
        gun->startGame(true);
    }
}

// One frame of the table in every mode. Trapped fish are held before moveFish, so a fish that has
// come within reach is caught before it swims on. The relay watch is stepped and the connection
// polled before the unstable mark is set, so the mark shows this frame's state.
void GameScene::updateGame(float dt) {
    laser_.sweep(fishes_);
    if (loading_) updateTopUp();
    if (mode() == kOffline) {
        updateMoneyOff(dt);
        if (changeMapTrigger_ || resumeTrigger_) checkChangeMap();
    }
    if (mode() == kRankRoom) updateReadyTimers(dt);
    if (giftCounting_) updateGift(dt);
    updateSessionTimers(dt);
    itemEffects_.holdTrapped(fishes_);
    moveFish(dt);
    // Falls only during play and may end a little below zero. From 0.1 with steps of 0.016, the
    // seventh brings it to about -0.012, where it rests.
    if (isPlaying_ && cooldown_ > 0.f) cooldown_ -= dt;
    if (mode() == kRankRoom) updateRankControls(dt);
    relayWatch_.step(dt);
    pollConnection();
    if (unstableMark_) unstableMark_->setVisible(relayWatch_.unstable());
}

void GameScene::update(float dt) {
    updateGame(dt);
    if (mode() == kOffline) updateForOffLineGame(dt);
}

void GameScene::askToLeave(const std::string& messageKey) {
    // The notice box is shared, so a question or message already on show is not overwritten by
    // this one.
    if (noticeBox_->isVisible()) return;
    // quitWarning is empty unless a rank game is running, so it can be put before the question in
    // every mode.
    BoxNoticeManager::getBoxConfirm(noticeBox_, kit::tr("title_quitgame"), quitWarning() + kit::tr(messageKey),
                                    [this] { leftGame(); }, ConfirmWords{"leave", "stay"});
    noticeBox_->setVisible(true);
}

// Leaving a running rank game loses the bet (a team game's penalty is
// three bets), and the question says so first.
std::string GameScene::quitWarning() const {
    if (mode() != kRankRoom || !isPlaying_) return {};
    if (tableInfo_.gameType == 0) return kit::tr("warning_quitgame1");
    // Widened before the multiplication: a bet of 2,000,000,000 gives 6,000,000,000, which 32 bits
    // cannot hold.
    const std::int64_t penalty = 3 * static_cast<std::int64_t>(tableInfo_.betMoney);
    return formatText(kit::tr("warning_quitgame"), {VornSupport::addDotMoney(penalty)});
}

void GameScene::onBackPressed() {
    if (closeTopBox()) return;
    askToLeave(mode() == kOffline ? "content_quitgame" : "content_quitroom");
}

bool GameScene::closeTopBox() {
    // Front-most first. A notice closes as its dismissing button would
    // (Close, or the second of a question's two answers).
    if (noticeBox_->isVisible()) {
        if (noticeBox_->rightButton->isVisible())
            noticeBox_->rightButton->performClick();
        else
            noticeBox_->setVisible(false);
        return true;
    }
    // Which of these boxes exist depends on the mode, so each pointer is tested for null before
    // its visibility.
    const auto shown = [](const engine::Node* node) { return node && node->isVisible(); };
    if (shown(topUpCardBox_)) {
        topUpCardBox_->setVisible(false);
    } else if (shown(topUpBox_)) {
        topUpBox_->close();
    } else if (shown(playerInfoBox_)) {
        playerInfoBox_->closeBox();
    } else if (chatBox_ && chatBox_->isOpen()) {
        chatBox_->onClose();
    } else if (shown(createRoomBox_)) {
        createRoomBox_->close();
    } else if (shown(questBox_)) {
        questBox_->close();
    } else if (shown(shopBox_)) {
        shopBox_->close();
    } else if (guideBox_) {
        closeGuide();  // the first run's guide stands under the shop
    } else {
        // Nothing was open; on this answer onBackPressed goes on to ask about leaving.
        return false;
    }
    return true;
}

void GameScene::pauseGame() {
    engine::AudioEngine::shared().pauseBackgroundMusic();
    // An online table does not survive the background: the seat would be
    // played by nobody. The player comes back at the login.
    if (mode() != kOffline) outGame();
}

void GameScene::leftGame() {
    // outGameCountdown_ starts at 11 and runs down only after a forced leave, so an ordinary leave
    // passes this test. Once it has run out, outGame takes over and nothing below runs.
    if (mode() != kOffline && outGameCountdown_ <= 0.f) {
        outGame();
        return;
    }
    // The update is stopped first, so that no further frame works on a table that is being taken
    // down.
    unscheduleAllCallbacks();
    if (touchListener_ != 0) engine::EventDispatcher::instance().removeListener(touchListener_);
    // Cleared so that the destructor, which tests for 0, does not remove the same listener again.
    touchListener_ = 0;
    engine::AudioEngine::shared().stopBackgroundMusic();
    if (mode() == kOffline) {
        // Saved before the scene is replaced, while the progress is still at hand; what was gained
        // since the last timed save would otherwise be lost.
        saveProgress();
        kit::SceneRegistry::replaceScene(kit::scenes::kOfflineHome, 0.5f);
    } else {
        leaveOnline();
    }
    // Actions run apart from the scheduled callbacks, so the fish and bullets have to be stopped
    // one by one.
    for (auto& fish : fishes_) fish->stopAllActions();
    for (auto& bullet : bullets_) bullet->stopAllActions();
}

}  // namespace table
