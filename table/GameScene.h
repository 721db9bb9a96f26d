// The game table: the one screen on which the fish swim and the players
// shoot, in its three modes (normal room, rank room, offline), chosen by the
// room record it opens with. Offline it is a single-seat game that makes up
// its own fish and keeps the player's progress in the settings store.
//
// Where things are (one file per concern):
//   GameScene.cpp           set-up, layout, the per-frame update, seats, leaving
//   GameSceneFishField.cpp  fish creation, the fish pool, the kill tally
//   GameSceneFiring.cpp     touches, bullets, the net and the catch, coins, money
//   GameSceneItems.cpp      choosing and using items; when the event boxes show; the gift
//   GameSceneOffline.cpp    the offline screen, spawner, map change, saving
//   GameSceneQuests.cpp     quests, what the shop's purchases do
//   GameSceneBoxes.cpp      the top-up entries and boxes, the invitation box
//   GameSceneSession.cpp    online: the handler table, joins, swap asks, leaving
//   GameSceneOnlineFire.cpp online: shot echoes, catches, items and the gift from the server
//   GameSceneRank.cpp       rank rooms: the set-up, team boxes, ready, start
//   GameSceneResults.cpp    rank rooms: the end of a game and its results
// and the parts the table owns, each a class that reads the table and asks
// things of it through a few hooks:
//   OfflineShopBox          offline: the shop box (weapons, items, the fish diary)
//   QuestBox                offline: the quest box
//   SharkChestBox           the shark's four chests
//   MaidenWheelBox          the sea maiden's prize wheel
//   ItemEffects             the bomb, stun and trap where they land (FishTrap holds the fish)
//   LaserBeam               offline: the laser's charge and its beam
//   RankSetUpBox            rank rooms: the host's set-up box (bet and game type)
//   TableSession            online: the connection, its poll, the balance refresh
//   TableRoster             online: kicks, the others' leaves, seat moves, chat, notices
//
// Online seams: every shot goes through one fire path (shoot) and every catch
// through one catch path (catchFish). What differs online is the mode's
// rules (TableMode) and the TableLink through which a later online session
// sends shots, catches and item uses; offline there is no link and the rules
// run locally. Randomness comes from engine::Random::shared() in a fixed draw
// order, time from the steps, so a test can script a whole game.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/ProgressTimer.h"
#include "engine/Random.h"
#include "engine/RefVector.h"
#include "engine/Sprite.h"
#include "kit/BoxNotice.h"
#include "kit/BoxResize.h"
#include "kit/VornButtonSprite.h"
#include "kit/VornNumberSprite.h"
#include "kit/VornScene.h"
#include "kit/VornSprite.h"
#include "net/messages/Records.h"
#include "overlays/BoxChat.h"
#include "overlays/BoxInfoGame.h"
#include "play/Fish.h"
#include "play/GunPlayer.h"
#include "shell/RoomStruct.h"
#include "table/CatchEffects.h"
#include "table/ItemEffects.h"
#include "table/LaserBeam.h"
#include "table/RankSetUpBox.h"
#include "table/RelayWatch.h"
#include "table/TaskGame.h"

class BoxInvite;
class BoxTopUp;
class BoxTopUpCard;
class Loading;

namespace table {

// What differs between the modes, as data.
struct TableMode {
    int gameId;
    const char* bulletPicture;  // with the gun type
    bool localRules;            // money and catches decided on this client
    bool hasItemPanel;
};
const TableMode& tableModeFor(int gameId);

// The exchange with a table server. The online session implements it; the
// offline table has none.
class TableLink {
public:
    virtual ~TableLink() = default;
    virtual void shootLocation(const engine::Point& target, int gunLevel) = 0;
    virtual void reportDeadFish(const std::vector<int>& fishIds) = 0;
    virtual void useItem(int itemId, const std::vector<int>& fishIds, const engine::Point& point) = 0;
    virtual void requestOnlineGift() = 0;
    virtual void sendChat(const std::string& text) = 0;
    virtual void sendEmotion(const std::string& type, int id) = 0;
};

// What a bullet carries: its gun level and its shooter.
struct BulletInfo {
    int level = 0;
    std::string shooter;
    bool hitTest = false;
};

// The offline gun table: damage and speed levels of guns 1 to 10.
struct GunStat {
    int gun = 0;
    int damage = 0;
    int speed = 0;
};

class TableConnection;
class TableSession;
class TableRoster;
class OfflineShopBox;
class QuestBox;
class SharkChestBox;
class MaidenWheelBox;

class GameScene : public VornScene {
public:
    enum Mode { kNormalRoom = 0, kRankRoom = 1, kOffline = 2 };
    static constexpr int kSeats = 4;
    static constexpr std::size_t kMaxFish = 256;
    static constexpr std::size_t kMaxBullets = 128;
    static constexpr float kShotCooldown = 0.1f;
    static constexpr int kLaserPower = 5000;
    static constexpr float kMapSeconds = 300.f;
    static constexpr int kMapChangesPerBonus = 6;
    static constexpr float kSaveSeconds = 10.f;
    static constexpr float kFreeMoneySeconds = 10.f;
    static constexpr int kFreeMoneyStep = 2;
    static constexpr int kItemBubbleTag = 200;
    static constexpr int kMaxFishId = 250;
    static constexpr int kTouchPriority = 1;

    // The offline menu's three ways in: play, the shop, the fish diary.
    static GameScene* createScene(const roomStruct& info);
    static GameScene* createSceneWithShop(const roomStruct& info);
    static GameScene* createSceneWithDiary(const roomStruct& info);
    [[nodiscard]] bool initScene(const roomStruct& info);
    ~GameScene() override;

    // --- set-up, seats, per frame (GameScene.cpp) ------------------------
    void playSound(const std::string& name) override;
    using VornScene::playSound;
    // The back key closes the front-most box or notice; with none open it
    // asks whether to leave.
    void onBackPressed() override;
    bool closeTopBox();
    void pauseGame() override;
    void updateGame(float dt);
    // The scheduled update: updateGame, and offline the spawner.
    void update(float dt) override;
    void refresh();
    void startGame();
    void leftGame();
    ClientPlayerInfoEX_s* getInfoMyselft();
    void setLink(std::unique_ptr<TableLink> link) { link_ = std::move(link); }

    // --- fish field (GameSceneFishField.cpp) -----------------------------
    // A batch from the server: fish of one type arrive together.
    void onFishList(const std::vector<ClientFishInfo_s>& records, int playerCount);
    void createFish(const ClientFishInfo_s& info);
    Fish* obtainFish(int type);
    // Whether obtainFish would find a fish: a free one, or room for one more.
    bool hasRoomForFish() const;
    bool checkExistFish(int type) const;
    void addFishDead(int type);
    std::size_t liveFishCount() const;

    // --- firing and money (GameSceneFiring.cpp) --------------------------
    bool ccTouchBegans(const engine::Touch& touch);
    void ccTouchMove(const engine::Touch& touch);
    void ccTouchUp(const engine::Touch& touch);
    void fireBullet(const std::string& name, int gunType, int level, const engine::Point& target, bool local);
    engine::Sprite* createBullet(int gunType, int level, const engine::Point& from, const engine::Point& to,
                                 const std::string& name, bool hitTest);
    engine::Sprite* obtainBullet(int gunType, int level, bool own);
    void checkBullet(engine::Sprite* bullet);
    void gift(const engine::Point& from, const engine::Point& to, std::int64_t amount, bool hideLabel);
    void growMoney(std::int64_t amount);

    // --- items and events (GameSceneItems.cpp) ---------------------------
    // Opens the online item panel, or closes it when open (the option button).
    void showBoxOption();
    void chooseItem(int index);
    void doItemRequest(int index, const std::vector<int>& fishIds, const engine::Point& point);
    void doItem(const std::string& name, int index, const std::vector<int>& fishIds, const engine::Point& point);
    void showBoxShark();
    void showBoxMaiDen();
    void closeBoxMaiDen();
    void pauseAllGame();
    void resumeAllGame();
    void gift10minutesRequest();
    void gift10minutes(int seconds, int money);

    // --- offline rules (GameSceneOffline.cpp) ----------------------------
    void updateForOffLineGame(float dt);
    void updateMoneyOff(float dt);
    void checkChangeMap();
    void changeMap();
    void bonusMap(int n);
    void pauseGameOff();
    void resumeGameOff();
    void refreshItemSp();
    void giftOff(VornSprite* box);
    void showQuaMan();

    // --- quests and boxes (GameSceneQuests.cpp) --------------------------
    void checkTaskGame(int object, int kind, std::int64_t amount);
    void completeQuest();
    void showBoxQuest();
    // Opens the shop box on one of its tabs (OfflineShopBox::Tab).
    void showBoxShop(int tab = 0);
    void updateMoneyShop();
    void onSMSResultCallback(int kind, int amount) override;

    // --- top-up and invitation (GameSceneBoxes.cpp) -----------------------
    void showBoxTopUp();
    void showTopUpSo();
    void showTopUpByCard();
    void rechargeBySMS(int choice);
    // The card box's submit; the fourth text (the account) is not used: a
    // card at the table credits the player's own account.
    void recharge(const std::string& serial, const std::string& card, const std::string& telco,
                  const std::string& account);
    void showBoxInvite();
    // Normal rooms only; null elsewhere.
    BoxTopUp* topUpBox() const { return topUpBox_; }
    BoxTopUpCard* topUpCardBox() const { return topUpCardBox_; }
    // Rank rooms only; null elsewhere.
    BoxInvite* inviteBox() const { return inviteBox_; }
    Loading* loading() const { return loading_; }

    // --- online session (GameSceneSession.cpp and the online files) -------
    static constexpr std::size_t kMaxPlayers = 64;
    void pollConnection();
    void addPLayer(const ClientPlayerInfoEX_s& info);
    void reStart();
    void touchGun(int seat);
    void choosePosition(int seat);
    void kickPlayer(const std::string& name);
    void addFriend(const std::string& name);
    void outGame();
    // After a forced leave, the only update left: the 10 s in which leaving
    // still goes to the room choice run out.
    void updateOutGame(float dt);
    void readyStartGame();
    // Why the host's dimmed start does not start the game (a text key), or
    // nothing when the player is not the host.
    std::string startRefusal();
    // The table's end was announced (a lost connection, a forced leave, a double login).
    bool connectionLostShown() const { return lostShown_; }
    bool resultShowing() const { return resultLayer_ != nullptr; }
    float outGameCountdown() const { return outGameCountdown_; }
    // The corner mark of a link gone quiet under the player's shots; online only.
    engine::Node* unstableMark() const { return unstableMark_; }
    std::uint32_t fireMoney() const { return fireMoney_; }
    bool isPlaying() const { return isPlaying_; }
    float clockSeconds() const { return clockSeconds_; }
    VornButtonSprite* startButton() const { return startButton_; }
    VornButtonSprite* inviteButton() const { return inviteButton_; }

    // --- rank rooms: the set-up box and the team boxes (GameSceneRank.cpp) -
    // Team box children.
    static constexpr int kTeamMoneyTag = 1;
    static constexpr int kTeamScoreTag = 2;
    void showBoxCreateRoom();
    void updateSetUp();
    void changeTypeRoom(int type, std::uint32_t bet);
    VornButtonSprite* setupButton() const { return setupButton_; }
    // Rank rooms only; null elsewhere.
    RankSetUpBox* createRoomBox() const { return createRoomBox_; }
    engine::Sprite* teamBoxLeft() const { return teamBoxLeft_; }
    engine::Sprite* teamBoxRight() const { return teamBoxRight_; }

    // --- state, for the boxes and for tests ------------------------------
    int mode() const { return tableInfo_.gameId; }
    const roomStruct& tableInfo() const { return tableInfo_; }
    std::uint32_t money() const;
    int shells() const { return shells_; }
    int level() const { return level_; }
    std::int64_t experience() const { return experience_; }
    std::int64_t levelThreshold() const { return levelThreshold_; }
    std::int64_t power() const { return power_; }
    int currentTaskIndex() const { return currentTaskIndex_; }
    const TaskGame& currentTask() const { return currentTask_; }
    const std::vector<std::pair<int, int>>& killTally() const { return killTally_; }
    const std::vector<GunStat>& gunStats() const { return gunStats_; }
    int mapChanges() const { return mapChanges_; }
    bool spawnerRunning() const { return spawnerRunning_; }
    float shotCooldown() const { return cooldown_; }
    int freeMoneyAmount() const { return freeMoneyAmount_; }
    const std::vector<engine::RefPtr<Fish>>& fishes() const { return fishes_; }
    const std::vector<engine::RefPtr<engine::Sprite>>& bullets() const { return bullets_; }
    const std::vector<engine::RefPtr<GunPlayer>>& guns() const { return guns_; }
    engine::Layer* gameLayer() const { return gameLayer_; }
    engine::Sprite* itemCursor() const { return itemCursor_; }
    engine::Label* moneyLabel() const { return moneyLabel_; }
    engine::Label* shellLabel() const { return shellLabel_; }
    engine::Label* freeMoneyLabel() const { return freeMoneyLabel_; }
    engine::ProgressTimer* powerBar() const { return powerBar_; }
    engine::ProgressTimer* stageBar() const { return stageBar_; }
    engine::Sprite* clockSprite() const { return clockSprite_; }
    engine::Label* clockLabel() const { return clockLabel_; }
    BoxResize* itemPanel() const { return itemPanel_; }
    VornButtonSprite* optionButton() const { return optionButton_; }
    VornSprite* itemBubble(int index) const;
    VornSprite* freeMoneyBox() const { return freeMoneyBox_; }
    VornSprite* guideBox() const { return guideBox_; }
    const LaserBeam& laserBeam() const { return laser_; }
    // Offline only; null elsewhere.
    SharkChestBox* sharkChests() const { return sharkChests_; }
    MaidenWheelBox* maidenBox() const { return maidenBox_; }
    // Offline only; null elsewhere.
    QuestBox* questBox() const { return questBox_; }
    // Offline only; null elsewhere.
    OfflineShopBox* shopBox() const { return shopBox_; }
    VornButtonSprite* shopButton() const { return shopButton_; }
    VornButtonSprite* questButton() const { return questButton_; }
    VornButtonSprite* backButton() const { return offBackButton_; }
    VornSprite* topUpButton() const { return topUpButton_; }
    BoxNotice* noticeBox() const { return noticeBox_; }
    const ItemEffects& itemEffects() const { return itemEffects_; }
    VornSprite* giftButton() const { return giftButton_; }
    BoxChat* chatBox() const { return chatBox_; }
    BoxInfoGame* playerInfoBox() const { return playerInfoBox_; }
    engine::Label* giftLabel() const { return giftLabel_; }

private:
    const std::string& bulletPicture(int gunType);

    // online session
    void startSession();
    void startRoster();
    void wireOnlineControls();
    void buildUnstableMark();
    void onConnectionLost();
    // False when the frame's poll stops here.
    bool handleTableMessage(const MsgHeader& msg);
    void onBalance(const MsgHeader& msg);
    void onSwapAsk(const MsgHeader& msg);
    void onReady(const MsgHeader& msg);
    void onJoin(const MsgHeader& msg);
    void onLeft(const MsgHeader& msg);
    void onFireEcho(const MsgHeader& msg);
    bool onDeadFish(const MsgHeader& msg);
    void onItemUse(const MsgHeader& msg);
    void onFishBatch(const MsgHeader& msg);
    void onGift(const MsgHeader& msg);
    void onPurchaseInfo(const MsgHeader& msg);
    void onCardAnswer(const MsgHeader& msg);
    void onSetUp(const MsgHeader& msg);
    void onEndGame(const MsgHeader& msg);
    void updateReadyTimers(float dt);
    // rank rooms: set-up box, team boxes, the clock and buttons of the wait
    void buildRankControls();
    void createBoxCreate();
    void updateRankControls(float dt);
    void requestSetUp(const std::string& betText, int gameType);
    engine::Sprite* createTeamBox(const std::string& picture);
    void refreshTeamBoxes();
    void updatePlayerBox();
    void showStart();
    void forgetRequests();
    void updateSessionTimers(float dt);
    bool shortOfMoney();
    void leaveSession(bool sayGoodbye);
    void leaveOnline();
    void createBoxResult(const std::vector<GamePlayerResult_s>& results);
    void addSoloMarks(const std::vector<GamePlayerResult_s>& results, engine::Node* upper, engine::Node* lower);
    void addTeamMarks(const std::vector<GamePlayerResult_s>& results, engine::Node* upper, engine::Node* lower);
    void slideResultPanels(const std::vector<GamePlayerResult_s>& results, engine::Node* upper, engine::Node* lower,
                           float slide);
    void bonusResult(const std::vector<GamePlayerResult_s>& results);
    void detachLayerResult(engine::Node* layer);
    int sideOf(const ClientPlayerInfoEX_s& player) const { return player.position / 2; }
    void setSideTotals(int side, std::uint32_t money, std::uint32_t score);
    TableConnection* connection() const;

    // set-up
    void takeRecord(const roomStruct& info);
    void buildField(int backgroundId);
    void buildChat();
    void showModeControls();
    void buildOverlays();
    void buildSeats();
    void buildItemPanel();
    void buildButtons();
    void buildClock();
    void registerTouches();
    void listenForBackKey();
    void askToLeave(const std::string& messageKey);
    std::string quitWarning() const;
    ClientPlayerInfoEX_s* getPlayerByName(const std::string& name);
    static bool isSeated(const ClientPlayerInfoEX_s& player) { return player.position < kSeats; }
    GunPlayer* gunOf(const ClientPlayerInfoEX_s& player) const;
    void addOwnMoney(std::int64_t amount);

    // fish field
    void moveFish(float dt);

    // firing
    void shoot(const engine::Point& touch);
    int speedLevelOf(int gunLevel) const;
    int damageLevelOf(int gunLevel) const;
    // The one catch path: the net's, the bomb's and the laser's catches.
    void catchFish(const std::vector<Fish*>& caught, const std::string& shooter);
    void flyCoins(const engine::Point& from, const engine::Point& to, std::int64_t amount, bool hideLabel,
                  bool paysOnArrival);
    void payCatch(Fish* fish);

    // items and events
    void buildGift();
    void updateGift(float dt);
    void buildEventBoxes();
    void buildItemEffects();
    void buildLaser(const engine::Point& at);
    bool itemBubbleAt(const engine::Point& p) const;

    // offline
    void buildOfflineScreen();
    void loadOfflineProgress();
    void buildItemBubbles();
    VornButtonSprite* topButton(const std::string& picture, float x, std::function<void()> touch);
    void buildPurses(engine::Sprite* infoBar);
    void buildStage(engine::Sprite* status);
    void buildOfflineBoxes();
    VornSprite* buildGuide();
    void closeGuide();
    void dailyFreeMoney();
    void makeShoal();
    void makeBigFish();
    int nextFishId();
    void saveProgress();
    void drawBars();

    // top-up and invitation
    void buildBoxes();
    void updateTopUp();
    void showTopUpOffers();
    void showNotice(const std::string& key);

    // quests and boxes
    void buildQuestBox();
    void buildShopBox();
    // What the shop's purchases do to the table: pay, and follow at once.
    void upgradeGun(int gun, bool damage, int level, std::int64_t price);
    void buyItem(int item, int price);

    roomStruct tableInfo_;
    std::string ownName_;
    // online session
    std::unique_ptr<TableSession> session_;  // online only; its connection is the link_
    std::unique_ptr<TableRoster> roster_;    // online only
    bool lostShown_ = false;
    RelayWatch relayWatch_;
    engine::Node* unstableMark_ = nullptr;
    // Above 10 until a forced leave starts its 10 s, in which leaving still
    // goes to the room choice; at 0 leaving goes to the login.
    float outGameCountdown_ = 11.f;
    std::uint32_t fireMoney_ = 0;
    std::uint32_t sideMoney_[2] = {0, 0};
    std::uint32_t sideScore_[2] = {0, 0};
    bool firstSetupPending_ = true;
    bool setupReceived_ = false;
    VornButtonSprite* setupButton_ = nullptr;  // rank rooms only, like the boxes below
    RankSetUpBox* createRoomBox_ = nullptr;
    engine::Sprite* teamBoxLeft_ = nullptr;
    engine::Sprite* teamBoxRight_ = nullptr;
    std::string shownPlayer_;  // whose details the player box waits for
    engine::Node* resultLayer_ = nullptr;
    std::unique_ptr<TableLink> link_;
    engine::Random& random_ = engine::Random::shared();

    engine::Layer* gameLayer_ = nullptr;  // nodes below are held by the tree
    engine::ProgressTimer* background_ = nullptr;
    std::vector<engine::RefPtr<GunPlayer>> guns_;
    std::vector<engine::RefPtr<engine::Sprite>> bullets_;
    CatchEffects catchEffects_;
    std::array<std::string, 4> bulletPictures_;  // by gun type; see bulletPicture
    std::string spareBulletPicture_;
    std::vector<engine::RefPtr<Fish>> fishes_;
    BoxResize* itemPanel_ = nullptr;
    VornButtonSprite* optionButton_ = nullptr;
    VornButtonSprite* backButtonOnline_ = nullptr;
    VornButtonSprite* inviteButton_ = nullptr;
    VornButtonSprite* startButton_ = nullptr;
    engine::Sprite* clockSprite_ = nullptr;
    engine::Label* clockLabel_ = nullptr;
    float clockSeconds_ = 0.f;
    engine::Sprite* loadingAnimation_ = nullptr;
    VornSprite* topUpButton_ = nullptr;
    BoxNotice* noticeBox_ = nullptr;
    BoxChat* chatBox_ = nullptr;
    BoxInfoGame* playerInfoBox_ = nullptr;
    BoxTopUp* topUpBox_ = nullptr;
    BoxTopUpCard* topUpCardBox_ = nullptr;
    BoxInvite* inviteBox_ = nullptr;
    Loading* loading_ = nullptr;
    // What the invitation box reads of this table: a copy of the record
    // whose players follow every seat refresh, so that the box never holds
    // the scene's own record.
    std::shared_ptr<roomStruct> inviteTable_;
    engine::ListenerId touchListener_ = 0;

    bool isPlaying_ = false;
    float cooldown_ = 0.f;
    bool skipNextTouch_ = false;
    bool gunTouched_ = false;
    bool firstTopUpPending_ = true;
    engine::Sprite* itemCursor_ = nullptr;
    int cursorItem_ = -1;
    ItemEffects itemEffects_;
    LaserBeam laser_;  // offline only; the others never charge it

    VornSprite* giftButton_ = nullptr;
    engine::Label* giftLabel_ = nullptr;
    float giftCountdown_ = 600.f;
    bool giftCounting_ = false;

    // offline progress
    int shells_ = 0;
    int level_ = 1;
    std::int64_t experience_ = 0;
    std::int64_t levelThreshold_ = 200;
    std::int64_t power_ = 0;
    int currentTaskIndex_ = 0;
    TaskGame currentTask_;
    std::vector<GunStat> gunStats_;
    std::vector<std::pair<int, int>> killTally_;
    int fishId_ = 1;
    float mapTimer_ = kMapSeconds;
    float shoalTimer_ = 0.1f;
    float bigFishTimer_ = 0.f;
    int mapChanges_ = 0;
    float saveTimer_ = 0.f;
    float freeMoneyTimer_ = kFreeMoneySeconds;
    bool spawnerRunning_ = true;
    bool changeMapTrigger_ = false;
    bool resumeTrigger_ = false;
    int freeMoneyAmount_ = 0;
    int fourthItem_ = 0;  // raises the free-money floor
    // What the labels show, so that they are set only when a value changes.
    std::int64_t shownMoney_ = -1;
    int shownShells_ = -1;
    int shownFreeSeconds_ = -1;

    // offline screen
    engine::Label* moneyLabel_ = nullptr;
    engine::Label* shellLabel_ = nullptr;
    engine::Label* freeMoneyLabel_ = nullptr;
    engine::ProgressTimer* powerBar_ = nullptr;
    engine::ProgressTimer* stageBar_ = nullptr;
    VornNumberSprite* levelNumber_ = nullptr;
    std::vector<VornSprite*> itemBubbles_;
    VornButtonSprite* shopButton_ = nullptr;
    VornButtonSprite* questButton_ = nullptr;
    VornButtonSprite* offBackButton_ = nullptr;
    VornSprite* freeMoneyBox_ = nullptr;
    VornSprite* guideBox_ = nullptr;  // the first-run guide, until it is touched

    // events
    SharkChestBox* sharkChests_ = nullptr;
    MaidenWheelBox* maidenBox_ = nullptr;
    bool sharkPending_ = false;
    bool maidenPending_ = false;

    // quests and shop
    QuestBox* questBox_ = nullptr;
    OfflineShopBox* shopBox_ = nullptr;
};

}  // namespace table
