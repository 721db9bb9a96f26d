/*
 * Leads the player from a level to a room tab to a table, and then into that table. Touches start
 * workers whose results come back as outcome codes, and watchSlots ties each known code to the
 * next step. Once a level's rooms are loaded, chooseTab opens a list connection; update drains it
 * into tables_, which the grid reads through a pointer, and also polls a running join. The level
 * and tab are kept in the settings, so replay can reopen them on entering, after a refused join or
 * after a new login. Leaving a room, pausing and joining all close the list connection.
 */
#include "lobby/ChooseRoomScene.h"

#include <algorithm>

#include "engine/Animation.h"
#include "engine/CompositeActions.h"
#include "engine/Ease.h"
#include "engine/InstantActions.h"
#include "engine/Settings.h"
#include "engine/Tween.h"
#include "kit/BoxNotice.h"
#include "kit/BoxNoticeManager.h"
#include "kit/Design.h"
#include "kit/Loading.h"
#include "kit/SceneRegistry.h"
#include "kit/Texts.h"
#include "kit/VornNumberSprite.h"
#include "lobby/SlotWatch.h"
#include "lobby/TextFill.h"
#include "net/TcpClient.h"
#include "net/messages/MpMessages.h"
#include "shell/GameInfo.h"
#include "shell/HostBridge.h"
#include "shell/OutcomeSlot.h"
#include "shell/RequestWorkers.h"
#include "shell/WireHelpers.h"
#include "shell/WorkerCaches.h"

namespace {

constexpr const char* kTitleFont = "font_white_stroke_black.fnt";
constexpr int kTypeTableList = 205;
constexpr int kTypeTableChange = 245;
constexpr int kTypeInvitation = 249;
constexpr const char* kLevelKey = "key-room-lvl";
constexpr const char* kTabKey = "key-tab-room";

std::string placeFrame(int n) {
    return "button-choose-place (" + std::to_string(n) + ").png";
}

std::string tabFrame(bool chosen) {
    return chosen ? "tab-choose-room2.png" : "tab-choose-room1.png";
}

// A free table as the grid shows one the server did not list.
ClientTableInfo_s freeTable(int number) {
    ClientTableInfo_s t;
    t.seatCount = 4;
    t.tableNumber = static_cast<std::uint8_t>(number);
    return t;
}

shell::WorkerArgs withGame(int gameId) {
    shell::WorkerArgs args;
    args.gameId = static_cast<std::uint32_t>(gameId);
    return args;
}

}  // namespace

// A null result means that creation failed, and then no back key is registered.
ChooseRoomScene* ChooseRoomScene::createScene(int gameId) {
    auto* scene = engine::createNodeWith(new ChooseRoomScene(), &ChooseRoomScene::initScene, gameId);
    if (scene) scene->registerBackPressed();
    return scene;
}

ChooseRoomScene* ChooseRoomScene::createSceneFromGame(int gameId) {
    ChooseRoomScene* scene = createScene(gameId);
    const shell::SessionData s = GameInfo::mUserInfo.read();
    // This must follow createScene, because initScene sets both flags to 0. Only the first flag is
    // changed; the second is written back as read.
    GameInfo::mUserInfo.setRoomFlags(1, s.roomFlagB);
    return scene;
}

ChooseRoomScene::~ChooseRoomScene() {
    closeListConnection();
}

bool ChooseRoomScene::initScene(int gameId) {
    if (!VornScene::init()) return false;
    // Codes and an invitation left from an earlier visit are dropped before watchSlots begins to
    // listen, so that an old join result is not taken for a new one.
    shell::mErrorCode_JoinRoom1.clear();
    shell::mErrorCode_JoinRoom.clear();
    mInviteInfo.reset();
    GameInfo::mUserInfo.setRoomFlags(0, 0);
    GameInfo::mUserInfo.online = true;
    gameId_ = gameId;
    // The layout comes first: updateStage moves its panels and binds the level buttons' handlers,
    // and watchSlots passes on the notice and loading boxes created in it.
    buildLayout();
    updateStage(0);
    watchSlots();
    scheduleUpdate();
    return true;
}

void ChooseRoomScene::onEnter() {
    VornScene::onEnter();
    // Requests start only once the scene runs: the screen it replaces
    // abandons its slots on leaving, which would drop an earlier outcome.
    if (entered_) return;
    entered_ = true;
    // This opens the stored level, if there is one, without a touch. The entered_ flag keeps a
    // second onEnter from starting the load again.
    replay();
}

// ---- layout -------------------------------------------------------------------

void ChooseRoomScene::buildLayout() {
    engine::Layer* layer = engine::Layer::create();
    addLayer(layer);
    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("background_main.png");
    background->setAnchorPoint({0, 0});
    layer->addChild(background);

    roomsPanel_ = engine::Layer::create();
    layer->addChild(roomsPanel_);
    for (int i = 0; i < kLevels; ++i) {
        VornButtonSprite* place = VornButtonSprite::createWithSpriteFrameName(placeFrame(i + 1), DARKEN);
        const engine::Size s = place->getContentSize();
        // Buttons stand side by side with 22 units between them and 10 before the first: with a
        // width of 170 the centres are at 95, 287, 479 and so on.
        place->setPosition({s.width / 2 + 10 + static_cast<float>(i) * (s.width + 22), kit::kScreenHeight / 2});
        engine::Sprite* shade = engine::Sprite::createWithSpriteFrameName(placeFrame(i + 1));
        shade->setColor({0, 0, 0});
        shade->setOpacity(122);
        shade->setPosition({s.width / 2, s.height / 2});
        // The shade is a black copy of the button's own picture, so it darkens just that shape.
        // choosePlace shows it while the level loads, and the outcome hides it.
        shade->setVisible(false);
        place->addChild(shade);
        // Buttons start at scale 0 and spring up one after another, the first after 0.3 seconds,
        // the next after 0.4.
        place->setScale(0);
        place->runAction(engine::Sequence::create({
            engine::Delay::create(0.1f * static_cast<float>(i) + 0.3f),
            engine::Eased::create(engine::ScaleTo::create(0.8f, 1.f), engine::EaseCurve::ElasticOut),
        }));
        roomsPanel_->addChild(place, 0, i + 1);
        places_[static_cast<std::size_t>(i)] = place;
        placeShades_[static_cast<std::size_t>(i)] = shade;
    }

    tablesLayer_ = ChooseRoomLayer::createLayer();
    // The grid keeps this address, so tables_ may be refilled but has to live as long as the
    // layer. After a change the list is loaded again to make the view redraw.
    tablesLayer_->loadListRoom(&tables_);
    // The index argument can be ignored, because the layer has already stored it and chooseRoom
    // reads it back from there.
    tablesLayer_->setOnChoose([this](int) { chooseRoom(); });
    layer->addChild(tablesLayer_);

    titleBar_ = engine::Sprite::createWithSpriteFrameName(gameId_ == 0 ? "bar-title-type.png"
                                                                        : "bar-title-choose-room1.png");
    const engine::Size bar = titleBar_->getContentSize();
    backButton_ = VornButtonSprite::createWithSpriteFrameName("button-back-cr (1).png", DARKEN);
    backButton_->setPosition({-backButton_->getContentSize().width / 2, bar.height / 2});
    backButton_->setOnTouch([this] { backStage(); });
    titleBar_->addChild(backButton_);
    // The bar names the screen: the background is the main menu's.
    engine::Label* title = engine::Label::createWithBitmapFont(
        kTitleFont, kit::tr(gameId_ == 0 ? "title_rooms_normal" : "title_rooms_rank"), engine::TextAlign::Center);
    title->setPosition({bar.width / 2, bar.height / 2});
    titleBar_->addChild(title);
    playNowButton_ = VornButtonSprite::createWithFile("button-create-room.png", DARKEN);
    playNowButton_->setPosition({bar.width - playNowButton_->getContentSize().width / 2, bar.height / 2});
    playNowButton_->setOnTouch([this] { playNow(); });
    playNowButton_->setVisible(gameId_ != 0);
    titleBar_->addChild(playNowButton_);
    // The bar starts just above the screen and slides down by its own height, ending with 5 units
    // beyond the top edge. Its left edge leaves room for the back button, which hangs outside the
    // bar at a negative x.
    titleBar_->setPosition({backButton_->getContentSize().width + bar.width / 2 - 5, kit::kScreenHeight + 5 + bar.height / 2});
    titleBar_->runAction(engine::MoveBy::create(0.2f, {0, -bar.height}));
    layer->addChild(titleBar_, 5);

    notice_ = BoxNotice::create();
    notice_->setPosition({kit::kScreenWidth / 2, kit::kScreenHeight / 2});
    // Notices at 20 cover the loading box at 10, which covers the title bar at 5.
    layer->addChild(notice_, 20);
    loading_ = Loading::create();
    loading_->setPosition({kit::kScreenWidth / 2, kit::kScreenHeight / 2});
    layer->addChild(loading_, 10);
}

// Null when tab i has not been created yet, which callers have to check.
VornButtonSprite* ChooseRoomScene::getTab(int i) const {
    return static_cast<VornButtonSprite*>(tablesLayer_->getChildByTag(kFirstTabTag + i));
}

// Tabs are created once and reused. A smaller count hides the surplus ones instead of removing
// them, so going between levels with different room counts adds no duplicates. It needs a numeric
// level_, since std::stoi throws on other text; choosePlace sets it before the load.
void ChooseRoomScene::createTab(int count) {
    for (int i = 0; i < kMaxTabs; ++i) {
        VornButtonSprite* tab = getTab(i);
        if (i >= count) {
            if (tab != nullptr) tab->setVisible(false);
            continue;
        }
        if (tab == nullptr) {
            tab = VornButtonSprite::createWithSpriteFrameName(tabFrame(false), DARKEN);
            tablesLayer_->addChild(tab, 1, kFirstTabTag + i);
            const std::string title = "tab-title (" + std::to_string(std::stoi(level_) + 1) + ").png";
            tab->addChild(VornSprite::createWithSpriteFrameName(title), 0, 1);
            tab->addChild(VornNumberSprite::createWithSpriteFrameName("num-tab-title"), 0, 2);
        }
        const float w = tab->getContentSize().width;
        tab->setPosition({w / 2 + static_cast<float>(i) * w, 395});
        tab->setVisible(true);
        const int shown = std::min(count, 6);
        tab->setOnTouch([this, i, shown] { chooseTab(i, shown); });
        auto* title = static_cast<VornSprite*>(tab->getChildByTag(1));
        // A reused tab may still show the title of another level, so the picture is set again even
        // though a new tab already has it.
        title->setSpriteFrameByName("tab-title (" + std::to_string(std::stoi(level_) + 1) + ").png");
        auto* number = static_cast<VornNumberSprite*>(tab->getChildByTag(2));
        number->setNumber(i + 1);
        // The title and the room number, 5 units apart, centred together on the tab.
        const float titleWidth = title->getContentSize().width;
        const float numberWidth = number->getContentSize().width;
        // With a tab 160 wide, a title of 60 and a number of 15, left is (160 - 60 - 5 - 15) / 2 =
        // 40; the title is then centred at 70 and the number at 112.5.
        const float left = (w - titleWidth - 5 - numberWidth) / 2;
        const float y = tab->getContentSize().height / 2;
        title->setPosition({left + titleWidth / 2, y});
        number->setPosition({left + titleWidth + 5 + numberWidth / 2, y});
    }
}

// Places both panels for stage_: at 0 the levels are at x 0 and the tables one screen to the left,
// at 1 the tables are at 0 and the levels one screen to the right. A duration of zero or less
// jumps there at once.
void ChooseRoomScene::updateStage(float duration) {
    // A slide still under way is stopped first, otherwise two moves would pull the same panel to
    // different places.
    roomsPanel_->stopAllActions();
    tablesLayer_->stopAllActions();
    const engine::Point panelAt{static_cast<float>(stage_) * kit::kScreenWidth, 0};
    const engine::Point tablesAt{static_cast<float>(stage_ - 1) * kit::kScreenWidth, 0};
    if (duration <= 0) {
        roomsPanel_->setPosition(panelAt);
        tablesLayer_->setPosition(tablesAt);
        setEnableButtonChoosePlace(true);
        return;
    }
    // The level buttons come back only when the slide ends, so a touch during the move starts
    // nothing.
    roomsPanel_->runAction(engine::Sequence::create({
        engine::MoveTo::create(duration, panelAt),
        engine::Call::create([this] { setEnableButtonChoosePlace(true); }),
    }));
    tablesLayer_->runAction(engine::MoveTo::create(duration, tablesAt));
}

void ChooseRoomScene::nextStageChooseRoom() {
    stage_ = 1;
    updateStage(0.25f);
}

// Turning off dims the buttons and takes them out of touch handling. Turning on also binds the
// handlers, and this is the only place where they get one, so it has to run once before a level
// can be touched.
void ChooseRoomScene::setEnableButtonChoosePlace(bool on) {
    for (int i = 0; i < kLevels; ++i) {
        VornButtonSprite* place = places_[static_cast<std::size_t>(i)];
        place->setOpacity(on ? 255 : 155);
        if (!on) {
            place->unregisterTouch();
            continue;
        }
        place->registerTouch(true);
        place->setOnTouch([this, i] { choosePlace(i + 1); });
    }
}

// ---- outcomes -------------------------------------------------------------------

void ChooseRoomScene::showNotice(const std::string& key) {
    BoxNoticeManager::getBoxNotice(notice_, kit::tr("notice"), kit::tr(key));
    notice_->setVisible(true);
}

// Starts over after a refused join. Polling is switched on again because joinInvite stops it, and
// the tab is forgotten because chooseTab would otherwise ignore a request for the tab already
// open.
void ChooseRoomScene::reloadRoomChoice() {
    listPolling_ = true;
    currentTab_ = -1;
    replay();
}

void ChooseRoomScene::watchSlots() {
    // Every outcome of this slot ends a level's room load or a play-now.
    kit::OutcomeSource rooms = shell::outcomeSourceOf(shell::mErrorCode_ChooseRoom);
    // The original take is copied into the lambda before it is replaced, so the new one calls the
    // old and not itself. Wrapping it here ends the loading state for any code, before the code's
    // own handler runs; an empty code means nothing has arrived.
    rooms.take = [this, take = rooms.take] {
        std::string code = take();
        if (code.empty()) return code;
        choosingPlace_ = false;
        if (loadAnimation_ != nullptr) loadAnimation_->setVisible(false);
        for (engine::Sprite* shade : placeShades_) shade->setVisible(false);
        return code;
    };
    // These are the codes that have a handler in the table below. The two lists have to be changed
    // together; other codes show their notice and lead to the login.
    rooms = lobby::withOtherCodes(std::move(rooms),
                                  {"no_connection", "success_loadroom", "success_login", "text_success_playnow", "314"},
                                  [this](const std::string& code) {
                                      loading_->hide();
                                      BoxNoticeManager::showNoticeThenLogin(notice_, code);
                                  });
    watchOutcomes(std::move(rooms),
                  {{"no_connection",
                    [this] {
                        setEnableButtonChoosePlace(true);
                        BoxNoticeManager::showNoticeThenLogin(notice_, "no_connection");
                    }},
                   {"success_loadroom", [this] { roomsLoaded(); }},
                   {"success_login", [this] { replay(); }},
                   {"text_success_playnow", [this] { joinInvite(); }},
                   {"314", [this] { showNotice("314"); }}},
                  loading_, notice_);

    // A refused join shows its code as a notice, and closing it loads the room choice afresh. The
    // two listed codes are handled apart: one leads to the login, the other offers a choice.
    kit::OutcomeSource refused =
        lobby::withOtherCodes(shell::outcomeSourceOf(shell::mErrorCode_JoinRoom), {"306257", "306267"},
                              [this](const std::string& code) {
                                  loading_->hide();
                                  BoxNoticeManager::getBoxNotice(notice_, kit::tr("notice"), kit::tr(code), [this] {
                                      notice_->setVisible(false);
                                      reloadRoomChoice();
                                  });
                                  notice_->setVisible(true);
                              });
    watchOutcomes(std::move(refused),
                  {{"306257", [this] { BoxNoticeManager::showNoticeThenLogin(notice_, "error_double_login"); }},
                   {"306267",
                    [this] {
                        // Accepting goes to the main menu with recharge; declining stays here and
                        // reloads the rooms, as after other refusals.
                        BoxNoticeManager::getBoxConfirm(
                            notice_, kit::tr("notice"), kit::tr("306267"),
                            [] { kit::SceneRegistry::replaceScene(kit::scenes::kMainMenuWithRecharge, 0.5f); },
                            [this] {
                                notice_->setVisible(false);
                                reloadRoomChoice();
                            },
                            ConfirmWords{"top_up", "not_now"});
                        notice_->setVisible(true);
                    }}},
                  loading_, notice_);

    // A lost list or table connection: every code leads back to the login.
    kit::OutcomeSource lost =
        lobby::withOtherCodes(shell::outcomeSourceOf(shell::mErrorCode_JoinRoom1), {}, [this](const std::string&) {
            loading_->hide();
            // A notice already on screen, such as an invitation or the reason of a refused join,
            // is not overwritten.
            if (!notice_->isVisible()) BoxNoticeManager::showNoticeThenLogin(notice_, "content_lostconnect");
        });
    watchOutcomes(std::move(lost), {}, loading_, notice_);
}

// The tabs have to exist before chooseTab can mark one. The level is stored only now that its load
// has succeeded, so a level that failed is not the one reopened by replay.
void ChooseRoomScene::roomsLoaded() {
    tabCount_ = static_cast<int>(mCacheRoomStates.size());
    createTab(tabCount_);
    nextStageChooseRoom();
    engine::Settings::shared().setInt(kLevelKey, std::stoi(level_));
    chooseTab(engine::Settings::shared().getInt(kTabKey, 0), tabCount_);
}

// ---- levels, rooms and tables ----------------------------------------------------

void ChooseRoomScene::replay() {
    const int level = engine::Settings::shared().getInt(kLevelKey, -1);
    // A stored level is outside input: only the four levels reopen.
    if (level >= 0 && level < kLevels) choosePlace(level + 1);
}

// Starts loading a level's rooms; n counts from 1, while level_ and the request count from 0. The
// choosingPlace_ flag blocks a second load until an outcome arrives in the rooms slot, where the
// wrapped take clears it.
void ChooseRoomScene::choosePlace(int n) {
    if (choosingPlace_ || n < 1 || n > kLevels) return;
    choosingPlace_ = true;
    setEnableButtonChoosePlace(false);
    VornButtonSprite* place = places_[static_cast<std::size_t>(n - 1)];
    placeShades_[static_cast<std::size_t>(n - 1)]->setVisible(true);
    // The earlier animation may hang under another level's button, so it is removed and a new one
    // is made under this button.
    if (loadAnimation_ != nullptr) loadAnimation_->removeFromParent();
    std::vector<std::string> frames;
    for (int i = 1; i <= 4; ++i) frames.push_back("load" + std::to_string(i) + ".png");
    loadAnimation_ = engine::Sprite::createWithSpriteFrameName(frames.front());
    loadAnimation_->setAnchorPoint({0.45f, 0.5f});
    loadAnimation_->setScale(0.8f);
    loadAnimation_->setPosition({place->getContentSize().width / 2, place->getContentSize().height / 2});
    loadAnimation_->runAction(engine::RepeatForever::create(
        engine::PlayFrames::create(engine::Animation::createWithFrameNames(frames, 0.3f))));
    place->addChild(loadAnimation_, 2);

    level_ = std::to_string(n - 1);
    tables_.clear();
    tabCount_ = 0;
    shell::WorkerArgs args = withGame(gameId_);
    args.gameLevel = static_cast<std::uint32_t>(n - 1);
    shell::startWorker(shell::WorkerId::LoadRoom, args);
}

// Switches to a room tab and asks for its tables. Choosing the open tab again does nothing unless
// force_ is set, and that flag serves for one call only.
void ChooseRoomScene::chooseTab(int tab, int count) {
    if (!force_ && tab == currentTab_) return;
    force_ = false;
    for (int i = 0; i < kMaxTabs; ++i) {
        if (VornButtonSprite* t = getTab(i)) t->setSpriteFrameByName(tabFrame(false));
    }
    // The box covers y 0 to 360, below the tabs' centre line at 395. startJoin sets it back to the
    // full screen.
    loading_->setSize({kit::kScreenWidth, 360});
    loading_->setPosition({kit::kScreenWidth / 2, 180});
    loading_->show();
    // Loading the emptied list leaves the grid without cells, so the coming list opens at its
    // first table instead of at the old scroll position.
    tables_.clear();
    tablesLayer_->loadListRoom(&tables_);
    // A stored room is outside input: one past the tabs opens the first.
    if (tab < 0 || tab >= std::max(count, 1)) tab = 0;
    if (VornButtonSprite* t = getTab(tab)) t->setSpriteFrameByName(tabFrame(true));
    currentTab_ = tab;
    engine::Settings::shared().setInt(kTabKey, tab);
    // The old room's connection goes before a new one starts, so tables of two rooms do not mix in
    // tables_.
    closeListConnection();
    listClient_ = shell::startLoadTable(static_cast<std::uint32_t>(std::stoi(level_)), gameId_, tab);
    listPolling_ = true;
}

// May be called at any time, also twice: without a connection it returns at once, and the reset
// makes the polling in updateInfoTable stop.
void ChooseRoomScene::closeListConnection() {
    if (!listClient_) return;
    shell::closeQuietly(listClient_);
    listClient_.reset();
}

void ChooseRoomScene::update(float) {
    // List messages are taken before the join is polled, because a finished join closes the list
    // connection and hands over to the table.
    updateInfoTable();
    updateJoinTable();
}

void ChooseRoomScene::updateInfoTable() {
    if (!listPolling_ || !listClient_) return;
    // The list connection's own thread queues; at most what was queued when
    // the frame began is taken, so that a flooding server cannot hold the frame.
    const shell::ClientRef client = listClient_;
    // A handler may close or replace the connection, as takeTableList does on an error. Comparing
    // with the local reference ends the loop then, and that reference keeps the client alive until
    // the loop is left.
    for (std::size_t left = client->getMsgSize(); left > 0 && listClient_ == client && listPolling_; --left) {
        MsgHeader* raw = nullptr;
        if (!client->getMsgAutoResponse(raw)) break;
        const shell::MsgPtr message(raw);
        switch (message->msgType) {
            case kTypeTableList:
                takeTableList(*message);
                break;
            case kTypeTableChange:
                takeTableChange(*message);
                break;
            case kTypeInvitation:
                takeInvitation(*message);
                break;
            default:
                break;
        }
    }
}

void ChooseRoomScene::takeTableList(const MsgHeader& message) {
    GameInfo::mUserInfo.clients.makePersistent(listClient_);
    const MpLoadTablesMessageResponse reply(&message);
    const std::string error = shell::errorCodeOf(message, shell::Family::Binary);
    if (!error.empty()) {
        // The error is put into the slot that watchSlots listens to, so it takes the same path as
        // a failed room load. The list is left as it was.
        closeListConnection();
        shell::mErrorCode_ChooseRoom.set(error);
        return;
    }
    mIP = reply.getHost();
    mPort = reply.getPort();
    roomHost_ = mIP;
    roomPort_ = mPort;
    const std::vector<ClientTableInfo_s> listed = reply.getTableList();
    tables_.clear();
    // Makes one entry per table number, filling gaps with free tables: a total of 5 with only 1
    // and 3 listed gives free tables at 0, 2 and 4. Position and table number are then equal,
    // which takeTableChange and chooseRoom rely on.
    for (int number = 0; number < reply.getTotalTables(); ++number) {
        const auto found = std::find_if(listed.begin(), listed.end(),
                                        [number](const ClientTableInfo_s& t) { return t.tableNumber == number; });
        tables_.push_back(found != listed.end() ? *found : freeTable(number));
    }
    tablesLayer_->loadListRoom(&tables_);
    loading_->hide();
}

// Replaces only the tables named in the message. The grid already has cells, so the reload keeps
// the scroll position.
void ChooseRoomScene::takeTableChange(const MsgHeader& message) {
    const MpLoadTablesMessageResponse change(&message);
    for (const ClientTableInfo_s& t : change.getTableList()) {
        // A number past the list names no table shown here.
        if (t.tableNumber < tables_.size()) tables_[t.tableNumber] = t;
    }
    tablesLayer_->loadListRoom(&tables_);
}

void ChooseRoomScene::takeInvitation(const MsgHeader& message) {
    const MpInvitePlayerNotify invitation(&message);
    const std::string host = invitation.getHost();
    // Without a host there is nothing to join, so the invitation is dropped before it can replace
    // one that is waiting.
    if (host.empty()) return;
    auto record = std::make_unique<roomStruct>();
    record->host = host;
    record->port = invitation.getPort();
    record->gameId = invitation.getGameId();
    record->level = std::to_string(invitation.getGameLevel());
    record->tableId = invitation.getTableId();
    record->roomId = invitation.getRoomId();
    mIP = host;
    mPort = invitation.getPort();
    // A fresh record each time; one that was still waiting for an answer is
    // dropped with its invitation.
    mInviteInfo = std::move(record);
    // The record is stored before the question appears, since joinInvite takes it from mInviteInfo
    // when the player accepts.
    const std::string text = lobby::fillText(kit::tr("content_invite"), {invitation.getUsername()});
    BoxNoticeManager::getBoxConfirm(
        notice_, kit::tr("title_invite"), text, [this] { joinInvite(); },
        [this] {
            mInviteInfo.reset();
            notice_->setVisible(false);
        },
        ConfirmWords{"join", "decline"});
    notice_->setVisible(true);
}

void ChooseRoomScene::chooseRoom() {
    // While a list is loading or a join is running, further touches on tables are ignored.
    if (loading_->isVisible()) return;
    const ClientTableInfo_s* table = tablesLayer_->getInfoRoom();
    if (table == nullptr) return;
    // Each join has a record of its own: a join that failed leaves nothing
    // behind for the next one.
    auto record = std::make_unique<roomStruct>();
    // The room's own table server: an invitation since the list came (even
    // a skipped one) names another server in mIP.
    record->host = roomHost_;
    record->port = roomPort_;
    // The position in the grid serves as table id, which holds because takeTableList fills the
    // gaps in the numbering.
    record->tableId = tablesLayer_->getSelectedIndex();
    // A nonzero secondCount marks a team game, by the same test that seatState uses for the
    // markers.
    record->gameType = table->secondCount != 0 ? 1 : 0;
    record->betMoney = table->betMoney;
    record->seatCount = table->seatCount;
    record->roomId = currentTab_;
    record->level = level_;
    record->gameId = gameId_;
    startJoin(std::move(record));
}

// The answer comes through the rooms slot: text_success_playnow leads to joinInvite, which joins
// whatever record is then in mInviteInfo.
void ChooseRoomScene::playNow() {
    loading_->show();
    shell::startWorker(shell::WorkerId::PlayNow, withGame(gameId_));
}

void ChooseRoomScene::joinInvite() {
    notice_->setVisible(false);
    if (!mInviteInfo) {
        // A play-now answer that named no table: nothing to join.
        showNotice("text_playnow_notable");
        return;
    }
    // No more list messages are taken during this join, so another invitation cannot open over it.
    // If the join is refused, reloadRoomChoice resumes the polling.
    listPolling_ = false;
    // Moving the record out leaves mInviteInfo null, so the same invitation cannot be joined
    // twice.
    std::unique_ptr<roomStruct> record = std::move(mInviteInfo);
    record->seatCount = 4;
    record->gameType = 0;
    record->flagByte = 0;
    startJoin(std::move(record));
}

// Common end of both ways to join. The loading box grows to the full screen, and its being visible
// also blocks backStage and chooseRoom; join_ takes over the record.
void ChooseRoomScene::startJoin(std::unique_ptr<roomStruct> record) {
    loading_->setSize({kit::kScreenWidth, kit::kScreenHeight});
    loading_->setPosition({kit::kScreenWidth / 2, kit::kScreenHeight / 2});
    loading_->show();
    join_.start(std::move(record), shell::JoinSide::ChooseRoom);
}

void ChooseRoomScene::updateJoinTable() {
    if (!join_.running()) return;
    // Any state but Joined leaves the screen as it is. Refusals are shown by the handlers set in
    // watchSlots.
    if (join_.poll() != shell::JoinPoll::State::Joined) return;
    // The list connection is closed before the hand-over, while this scene still looks after it.
    closeListConnection();
    shell::handOverToTable(join_.takeRecord(), shell::JoinSide::ChooseRoom);
}

// ---- leaving ---------------------------------------------------------------------------

void ChooseRoomScene::backStage() {
    // Going back is refused while something loads, so a late answer does not arrive on a stage the
    // player has left.
    if (loading_->isVisible() || choosingPlace_) return;
    if (stage_ == 0) {
        kit::SceneRegistry::replaceScene(kit::scenes::kMainMenu, 0.25f);
        return;
    }
    // Forgetting the tab lets the player enter the same room again; with the old value chooseTab
    // would return at once and load no tables.
    currentTab_ = -1;
    stage_ = 0;
    updateStage(0.25f);
    const shell::SessionData s = GameInfo::mUserInfo.read();
    // Sets the second flag and keeps the first as read.
    GameInfo::mUserInfo.setRoomFlags(s.roomFlagA, 1);
    closeListConnection();
    shell::startWorker(shell::WorkerId::LeaveRoom, withGame(gameId_));
}

void ChooseRoomScene::onBackPressed() {
    // The key walks back the way the back button does: from a room's tables
    // to the levels first, and only from the levels to the main menu.
    backStage();
}

// Drops only the list connection. The tables stay in the grid, and resumeGame brings the list back
// by way of a new login.
void ChooseRoomScene::pauseGame() {
    closeListConnection();
}

void ChooseRoomScene::resumeGame() {
    // currentTab_ still names the open tab, so without this flag the chooseTab at the end of the
    // reload would do nothing. The path there is login, success_login, replay, choosePlace,
    // roomsLoaded.
    force_ = true;
    const shell::SessionData s = GameInfo::mUserInfo.read();
    shell::WorkerArgs args;
    args.username = s.username;
    args.deviceId = HostBridge::getDeviceID();
    args.cpid = s.cpid;
    args.rechargeId = s.rechargeId;
    shell::startWorker(shell::WorkerId::ReloginChooseScene, args);
}
