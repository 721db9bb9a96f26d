// Offline rules: the offline screen, the spawner, the map change and the
// bonus wave, saving, free money and the level reward.
#include <algorithm>
#include <vector>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "engine/Settings.h"
#include "engine/Tween.h"
#include "kit/Texts.h"
#include "kit/VornSupport.h"
#include "play/NumberedName.h"
#include "table/GameScene.h"
#include "table/OfflineProgress.h"
#include "table/TableParts.h"
#include "table/TableRules.h"

namespace table {

namespace {
// The bonus wave is five rings of 24 fish, each around one big fish: 125 launches in all. The 24
// belongs with the 15 degree step in bonusMap, since 24 times 15 closes the circle; change the two
// together.
constexpr int kBonusRings = 5;
constexpr int kRingFish = 24;
constexpr float kBonusSpeed = 60.f;
// Ring centres lie 300 apart in bonusMap, so a radius of 100 leaves a gap of 100 between
// neighbouring rings.
constexpr float kRingRadius = 100.f;
// The first-run guide's lines, top down, and their spacing in its box.
constexpr const char* kGuideLines[] = {"guide_title", "guide_shoot", "guide_gun", "guide_items", "guide_boxes",
                                       "guide_close"};
constexpr float kGuideMargin = 18.f;
constexpr float kGuideLineGap = 8.f;

// Where the shell box's icon ends: short of its centred count.
constexpr float kShellIconRight = 38.f;
constexpr float kIconInset = 3.f;

// A money box's icon, as tall as the box allows, ending at `right`.
engine::Sprite* figureIcon(const std::string& name, const engine::Size& box, float right) {
    // The icon must fit both the box's height and the room left of `right`, so the smaller ratio
    // wins, and the 1 keeps it from being enlarged. For a 68 by 34 icon in a box 40 high with
    // right at 38, the ratios are 34/34 and 32/68, giving about 0.47.
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(name);
    const engine::Size own = icon->getContentSize();
    // An empty picture would divide by zero, so it keeps its own scale.
    if (own.width > 0.f && own.height > 0.f)
        icon->setScale(std::min({1.f, (box.height - 2 * kIconInset) / own.height, (right - 2 * kIconInset) / own.width}));
    // Anchored at its right edge, the icon ends at the same x whatever its scale.
    icon->setAnchorPoint({1.f, 0.5f});
    icon->setPosition({right - kIconInset, box.height / 2});
    return icon;
}

// Where the offline screen's parts stand on the screen (or, for a part
// inside another, in that part's space).
struct OfflineLayout {
    // kOff fills these fields by position, not by name. A field added, removed or moved here needs
    // the same change in that list, or the values after it land in the wrong fields.
    engine::Point infoBarAt, backAt, statusAt;
    float bubblesMiddle, bubbleGap, bubblesY;
    float shopX, questX;
    engine::Point moneyBoxAt, shellBoxAt, powerAt;
    float moneyX, freeMoneyX, shellX, figureDrop;  // the figures in their boxes
    float stageX, stageRise;                        // in the status box
    float levelSpacing;
    engine::Point electricAt;
    // A bubble's count, at its bottom right.
    engine::Point bubbleCountAt(float bubbleWidth) const { return {bubbleWidth - 5, 5}; }
};
constexpr OfflineLayout kOff = {
    {0, 0}, {0, 480}, {800, 480},
    400.f, 10.f, 440.f,
    240.f, 560.f,
    {5, 5}, {797, 5}, {560, 1},
    35.f, 180.f, 50.f, 2.f,
    84.f, 3.f,
    -10.f,
    {400, 60},
};

engine::Sprite* picture(const std::string& name, const engine::Point& anchor, const engine::Point& at) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(at);
    return sprite;
}
}  // namespace

// The order matters. The saved progress is loaded before anything is drawn from it, and the boxes
// are built before closeBoxMaiDen, which uses maidenBox_ without a null test.
void GameScene::buildOfflineScreen() {
    loadOfflineProgress();
    // The info bar along the bottom, the back button and the status box of
    // the top corners.
    engine::Sprite* infoBar = picture("bar-info-game.png", {0, 0}, kOff.infoBarAt);
    gameLayer_->addChild(infoBar, 7);
    backButtonOnline_->setVisible(false);
    offBackButton_ = VornButtonSprite::createWithSpriteFrameName("bt-back-game-off.png", DARKEN);
    offBackButton_->setAnchorPoint({0, 1});
    offBackButton_->setPosition(kOff.backAt);
    offBackButton_->setOnTouch([this] { askToLeave("content_quitgame_off"); });
    gameLayer_->addChild(offBackButton_, 7);
    engine::Sprite* status = picture("box-status-game.png", {1, 1}, kOff.statusAt);
    gameLayer_->addChild(status, 7);
    buildItemBubbles();
    shopButton_ = topButton("button-show-shop.png", kOff.shopX, [this] { showBoxShop(); });
    questButton_ = topButton("button-show-quest.png", kOff.questX, [this] { showBoxQuest(); });
    buildPurses(infoBar);
    buildStage(status);
    buildOfflineBoxes();
    // Today's free money, the bars, the one-time reminder.
    dailyFreeMoney();
    growMoney(0);
    closeBoxMaiDen();
    // A missing setting reads as false, so the guide shows on the first run. It is marked as seen
    // as soon as it is shown, not when closed, so leaving with the box open does not bring it
    // back.
    if (!engine::Settings::shared().getBool(keys::kGuide, false)) {
        guideBox_ = buildGuide();
        guideBox_->setOnTouch([this] { closeGuide(); });
        guideBox_->registerTouch(true);
        gameLayer_->addChild(guideBox_, 9);
        engine::Settings::shared().setBool(keys::kGuide, true);
    }
}

void GameScene::loadOfflineProgress() {
    // A player is added only to an empty list, so loading again reuses the same record. Offline
    // the user is the front player.
    if (tableInfo_.players.empty()) tableInfo_.players.push_back(offlinePlayer());
    ClientPlayerInfoEX_s& me = tableInfo_.players.front();
    me.position = 0;
    me.money = me.startMoney = OfflineProgress::money();
    ownName_ = me.name;
    // The list is rebuilt from the store; without the clear a second load would hold every gun
    // twice.
    gunStats_.clear();
    for (int g = 1; g <= kOfflineGunCount; ++g)
        gunStats_.push_back({g, OfflineProgress::damageLevel(g, false), OfflineProgress::speedLevel(g, false)});
    killTally_.clear();
    fourthItem_ = OfflineProgress::itemCount(4);
    level_ = OfflineProgress::level();
    currentTaskIndex_ = OfflineProgress::taskIndex();
    // The level is loaded but the progress inside it is not: each load starts at the foot of the
    // saved level.
    experience_ = 0;
    // Derived from level_, so it has to come after level_ is read.
    levelThreshold_ = table::levelThreshold(level_);
    currentTask_ = TaskGame::getTask(currentTaskIndex_);
}

// A row of bubbles at the top middle, one per item, with its count.
void GameScene::buildItemBubbles() {
    // The bubble at index 1 stands at bubblesMiddle, the others step away from it by width plus
    // gap. For a width of 60 the first three are at 330, 400 and 470.
    for (int i = 0; i < kOfflineItemCount; ++i) {
        VornSprite* bubble = VornSprite::createWithSpriteFrameName("bubble.png");
        const float w = bubble->getContentSize().width;
        bubble->setPosition({kOff.bubblesMiddle - w - kOff.bubbleGap + static_cast<float>(i) * (w + kOff.bubbleGap),
                             kOff.bubblesY});
        bubble->setOnTouch([this, i] { chooseItem(i); });
        bubble->registerTouch(true);
        engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(play::numberedName("icon-sp%d.png", {i + 1}));
        icon->setPosition({w / 2, bubble->getContentSize().height / 2});
        bubble->addChild(icon);
        engine::Label* count = engine::Label::createWithBitmapFont("font-item-off-scene.fnt", "0");
        count->setPosition(kOff.bubbleCountAt(w));
        // Tag 1 is how refreshItemSp finds this label again. The "0" stands until that method
        // fills in the stored count.
        bubble->addChild(count, 1, 1);
        gameLayer_->addChild(bubble, 7, kItemBubbleTag + i);
        // The place in this list is the item's index: refreshItemSp relies on the bubbles being
        // added in item order.
        itemBubbles_.push_back(bubble);
    }
}

// A button hanging from the screen's top edge.
VornButtonSprite* GameScene::topButton(const std::string& picture, float x, std::function<void()> touch) {
    VornButtonSprite* button = VornButtonSprite::createWithSpriteFrameName(picture, DARKEN);
    // Half the button's height below 480 puts its top edge on the screen's edge: a button 60 high
    // is placed at 450.
    button->setPosition({x, 480 - button->getContentSize().height / 2});
    button->setOnTouch(std::move(touch));
    gameLayer_->addChild(button, 7);
    return button;
}

// Money, shells and the power bar on the info bar.
void GameScene::buildPurses(engine::Sprite* infoBar) {
    engine::Sprite* moneyBox = picture("box-money-off.png", {0, 0}, kOff.moneyBoxAt);
    infoBar->addChild(moneyBox);
    const float mh = moneyBox->getContentSize().height;
    moneyLabel_ = engine::Label::createWithBitmapFont("font-money-game.fnt", "0");
    // Anchored at its left edge, the sum grows to the right as digits are added and stays clear of
    // the icon.
    moneyLabel_->setAnchorPoint({0, 0.5f});
    moneyLabel_->setPosition({kOff.moneyX, mh / 2 - kOff.figureDrop});
    moneyBox->addChild(moneyLabel_);
    freeMoneyLabel_ = engine::Label::createWithBitmapFont("font-money-game.fnt", "10", engine::TextAlign::Center);
    freeMoneyLabel_->setPosition({kOff.freeMoneyX, mh / 2 - kOff.figureDrop});
    moneyBox->addChild(freeMoneyLabel_);
    engine::Sprite* shellBox = picture("box-so-off.png", {1, 0}, kOff.shellBoxAt);
    // Above the power bar's frame, whose right end reaches under it.
    infoBar->addChild(shellBox, 1);
    shellLabel_ = engine::Label::createWithBitmapFont("font-money-game.fnt", "0");
    shellLabel_->setPosition({kOff.shellX, shellBox->getContentSize().height / 2 - kOff.figureDrop});
    shellBox->addChild(shellLabel_);
    // Each figure's icon, in the room left of it, says which money it counts.
    moneyBox->addChild(figureIcon("icon-coin.png", moneyBox->getContentSize(), moneyLabel_->getPositionX()));
    shellBox->addChild(figureIcon("icon-so.png", shellBox->getContentSize(), kShellIconRight));
    engine::Sprite* stroke = picture("stroke-power.png", {0, 0}, kOff.powerAt);
    infoBar->addChild(stroke);
    powerBar_ = progressOf(engine::Sprite::createWithSpriteFrameName("bar-power.png"), {0, 0}, {1, 0}, 0.f);
    powerBar_->setPosition({stroke->getContentSize().width / 2, stroke->getContentSize().height / 2});
    stroke->addChild(powerBar_);
}

// The stage bar and the level's number in the status box.
void GameScene::buildStage(engine::Sprite* status) {
    engine::Sprite* stage = engine::Sprite::createWithSpriteFrameName("stroke-stage.png");
    stage->setPosition({kOff.stageX, status->getContentSize().height / 2 + kOff.stageRise});
    status->addChild(stage);
    stageBar_ = progressOf(engine::Sprite::createWithSpriteFrameName("bar-stage.png"), {0, 0}, {0, 1}, 50.f);
    stageBar_->setPosition({stage->getContentSize().width / 2, stage->getContentSize().height / 2});
    stage->addChild(stageBar_);
    // drawBars takes the number's place from its parent's size, so it has to be a child of the
    // stage frame before drawBars runs.
    levelNumber_ = VornNumberSprite::createWithSpriteFrameName("num-tab-title");
    levelNumber_->setSpacing(kOff.levelSpacing);
    stage->addChild(levelNumber_, 1);
}

// The boxes over the field, and the laser's charge under the gun.
void GameScene::buildOfflineBoxes() {
    buildShopBox();
    buildQuestBox();
    buildEventBoxes();
    buildLaser(kOff.electricAt);
}

// Two passes: the first wraps and measures the lines, the second places them with one common
// scale. The finished box has no parent yet; the caller adds it and keeps it in guideBox_.
VornSprite* GameScene::buildGuide() {
    VornSprite* guide = VornSprite::createWithSpriteFrameName("box-remider.png");
    guide->setPosition({400, 240});
    const engine::Size box = guide->getContentSize();
    // The box is a plain panel: what it teaches is written on it, a line a
    // control, top down, each wrapped to the box; longer texts (another
    // language) are shrunk together so that all of them stay inside.
    std::vector<engine::Label*> lines;
    float height = 0.f;
    for (const char* key : kGuideLines) {
        engine::Label* line = engine::Label::createWithBitmapFont("font-arial-shop.fnt", kit::tr(key));
        // The wrap width is set before the height is read below, as a wrapped line is taller.
        line->setMaxLineWidth(box.width - 2 * kGuideMargin);
        line->setAnchorPoint({0.5f, 1.f});
        height += line->getContentSize().height + kGuideLineGap;
        lines.push_back(line);
    }
    const float room = box.height - 2 * kGuideMargin;
    // Texts that fit keep scale 1. In a box 300 high the room is 264; lines adding up to 330 with
    // their gaps get 264 / 330 = 0.8.
    const float scale = height > room && height > 0.f ? room / height : 1.f;
    float top = box.height - kGuideMargin;
    for (engine::Label* line : lines) {
        line->setScale(scale);
        line->setPosition({box.width / 2, top});
        guide->addChild(line);
        // The measured heights are unscaled, so each step is scaled here. All steps together come
        // to height times scale, which is no more than the room, and the last line stays above the
        // bottom margin.
        top -= (line->getContentSize().height + kGuideLineGap) * scale;
    }
    return guide;
}

void GameScene::closeGuide() {
    // A repeated touch finds the pointer already cleared and does nothing.
    if (!guideBox_) return;
    guideBox_->removeFromParent();
    guideBox_ = nullptr;
}

// With no date stored, today stands in for it and freeHours compares the day with itself.
void GameScene::dailyFreeMoney() {
    const engine::Date today = engine::Clock::instance().today();
    const std::string todayText = OfflineProgress::dateText(today);
    const std::string stored = engine::Settings::shared().getString(keys::kDate, todayText);
    freeMoneyAmount_ = OfflineProgress::freeHours(stored, today);
    // The date moves on at once, so a second start does not count the same gap again. Until the
    // box is touched the amount lives only in freeMoneyAmount_.
    engine::Settings::shared().setString(keys::kDate, todayText);
    if (freeMoneyAmount_ <= 0) return;
    freeMoneyBox_ = VornSprite::createWithSpriteFrameName("box-free-money-off.png");
    freeMoneyBox_->setPosition({400, 240});
    VornNumberSprite* digits = VornNumberSprite::createWithSpriteFrameName("big-num");
    digits->setScale(1.5f);
    digits->setSpacing(-30);
    digits->setNumber(freeMoneyAmount_);
    digits->setPosition({freeMoneyBox_->getContentSize().width / 2, freeMoneyBox_->getContentSize().height / 2});
    freeMoneyBox_->addChild(digits);
    VornSprite* box = freeMoneyBox_;
    freeMoneyBox_->setOnTouch([this, box] { giftOff(box); });
    freeMoneyBox_->registerTouch(true);
    gameLayer_->addChild(freeMoneyBox_, 9);
}

// The box is matched against freeMoneyBox_, and both the pointer and the amount are cleared on
// payment, so a second touch pays nothing.
void GameScene::giftOff(VornSprite* box) {
    if (box != freeMoneyBox_ || freeMoneyAmount_ <= 0) return;
    // Paid once, here: the coins only show it.
    addOwnMoney(freeMoneyAmount_);
    // The box's position is read for the coins while the box is still there; it is removed further
    // down.
    flyCoins(box->getPosition(), {400, 0}, freeMoneyAmount_, false, false);
    freeMoneyAmount_ = 0;
    freeMoneyBox_ = nullptr;
    box->removeFromParent();
    refresh();
}

// Each timer runs while it is at or above zero and fires on the step that takes it below, where it
// is set again. A negative timer is switched off. While spawnerRunning_ is false all three stand
// still.
void GameScene::updateForOffLineGame(float dt) {
    if (!spawnerRunning_) return;
    if (mapTimer_ >= 0.f) {
        mapTimer_ -= dt;
        if (mapTimer_ < 0.f) {
            // The spawner stops so that the field can drain, and the map changes only once
            // checkChangeMap finds it empty. The music paused along with the spawner is started
            // again at once, so it plays on while the last fish leave.
            pauseGameOff();
            engine::AudioEngine::shared().resumeBackgroundMusic();
            changeMapTrigger_ = true;
            mapTimer_ = kMapSeconds;
            ++mapChanges_;
            // Leaving here keeps the other timers from putting new fish on a field that is meant
            // to empty.
            return;
        }
    }
    if (shoalTimer_ >= 0.f) {
        shoalTimer_ -= dt;
        if (shoalTimer_ < 0.f) {
            // The next shoal comes after 2.5 to 2.9 seconds, in steps of a tenth.
            shoalTimer_ = 2.5f + 0.1f * static_cast<float>(random_.nextInt(0, 4));
            makeShoal();
        }
    }
    if (bigFishTimer_ >= 0.f) {
        bigFishTimer_ -= dt;
        if (bigFishTimer_ < 0.f) {
            bigFishTimer_ = 4.f + static_cast<float>(random_.nextInt(0, 1));
            makeBigFish();
        }
    }
}

// Hands out ids up to kMaxFishId and then starts over at 1, so ids repeat in a long game. Callers
// narrow them to a byte, which the limit has to respect.
int GameScene::nextFishId() {
    const int id = fishId_;
    fishId_ = fishId_ >= kMaxFishId ? 1 : fishId_ + 1;
    return id;
}

// The members share path, speed and type from one record and differ in id, offsets and burst
// period. Shoals take paths 1 to 30; makeBigFish takes 51 to 70.
void GameScene::makeShoal() {
    ClientFishInfo_s record;
    record.mirror = static_cast<std::uint8_t>(random_.nextInt(0, 3));
    record.pathId = static_cast<std::uint8_t>(random_.nextInt(0, 29) + 1);
    record.speed = static_cast<std::uint8_t>(random_.nextInt(0, 59));
    // The draw from 0 to 99 picks a range of the table. Ranges here may span two types at most:
    // the pick below adds 0 or 1, so a third type would never come up.
    const TypeRange& range = rangeFor(kShoalTypes, random_.nextInt(0, 99));
    // Only a pair has a pick to draw.
    const int type = range.first == range.last ? range.first : range.first + random_.nextInt(0, 1);
    // Type 5 comes alone or in twos, the other types in groups of 5 to 12.
    const int size = type == 5 ? random_.nextInt(0, 1) + 1 : random_.nextInt(0, 7) + 5;
    record.fishType = static_cast<std::uint8_t>(type);
    for (int i = 0; i < size; ++i) {
        ClientFishInfo_s fish = record;
        // Fish of type 5 each draw their own mirroring, so two of them may take different ways;
        // other shoals keep the shared one.
        if (type == 5) fish.mirror = static_cast<std::uint8_t>(random_.nextInt(0, 3));
        fish.fishId = static_cast<std::uint8_t>(nextFishId());
        fish.offsetX = static_cast<std::uint8_t>(random_.nextInt(0, 199));
        fish.offsetY = static_cast<std::uint8_t>(random_.nextInt(0, 199));
        // This gives 15 to 164, which fits a byte. The value is passed straight to createFish,
        // without the subtraction that onFishList makes on received records. createFish uses it
        // for types below 6 only.
        fish.burstPeriod = static_cast<std::uint8_t>(random_.nextInt(0, 149) + 15);
        createFish(fish);
    }
}

void GameScene::makeBigFish() {
    ClientFishInfo_s record;
    const int r = random_.nextInt(0, 99);
    record.mirror = static_cast<std::uint8_t>(random_.nextInt(0, 3));
    record.fishId = static_cast<std::uint8_t>(nextFishId());
    record.pathId = static_cast<std::uint8_t>(random_.nextInt(0, 19) + 51);
    record.speed = static_cast<std::uint8_t>(random_.nextInt(0, 59));
    const TypeRange& range = rangeFor(kBigFishTypes, r);
    // Unlike makeShoal, this draws over the whole range, so ranges of any width work; a single
    // type draws between 0 and 0.
    record.fishType = static_cast<std::uint8_t>(range.first + random_.nextInt(0, range.last - range.first));
    createFish(record);
}

// The field counts as empty when no fish is visible; a dead fish still showing holds it up. Two
// waits end here: the map change asked for by the timer, and the spawner's restart after a bonus
// wave.
void GameScene::checkChangeMap() {
    const bool fieldEmpty =
        std::none_of(fishes_.begin(), fishes_.end(), [](const engine::RefPtr<Fish>& f) { return f->isVisible(); });
    if (!fieldEmpty) return;
    if (changeMapTrigger_) {
        // Cleared before the call, so the next check does not start a second change while the wave
        // is still crossing.
        changeMapTrigger_ = false;
        changeMap();
    }
    if (resumeTrigger_) {
        resumeTrigger_ = false;
        resumeGameOff();
    }
}

void GameScene::changeMap() {
    tableInfo_.backgroundId = random_.nextInt(0, 13) + 1;
    engine::ProgressTimer* old = background_;
    // The old background stays for the 5 seconds the new one takes to fill in and the wave takes
    // to cross. The three durations belong together: removed sooner, it would leave a gap behind
    // the half-drawn picture.
    old->runAction(engine::Sequence::create({engine::Delay::create(5.f), engine::RemoveNode::create()}));
    background_ = progressOf(
        engine::Sprite::create(play::numberedName("bg-game-(%d).jpg", {tableInfo_.backgroundId})), {1, 0}, {1, 0}, 0.f);
    background_->setPosition({400, 240});
    gameLayer_->addChild(background_);
    background_->runAction(engine::ProgressTo::create(5.0, 100.f));

    engine::Sprite* wave = engine::Sprite::createWithSpriteFrameName("change-map (6).png");
    wave->setScaleY(2.f);
    const float half = wave->getContentSize().width / 2;
    // The wave starts and ends just outside the 800 wide screen. For a picture 200 wide it goes
    // from 900 to -100.
    wave->setPosition({800 + half, 240});
    wave->runAction(engine::RepeatForever::create(playFrames("change-map (%d).png", 6, 1, 0.2f)));
    // The frames repeat forever; it is the removal at the end of this sequence that ends them.
    wave->runAction(engine::Sequence::create({engine::MoveTo::create(5.f, {-half, 240}), engine::Call::create([this] {
                                                  // mapChanges_ was raised when the timer ran out, so
                                                  // this change is already counted. With a limit of 3,
                                                  // the first two changes restart the spawner and the
                                                  // third brings the bonus wave.
                                                  if (mapChanges_ < kMapChangesPerBonus) {
                                                      resumeGameOff();
                                                  } else {
                                                      mapChanges_ = 0;
                                                      bonusMap(0);
                                                  }
                                              }),
                                              engine::RemoveNode::create()}));
    gameLayer_->addChild(wave, 6);
}

void GameScene::bonusMap(int) {
    // The spawner stays off during the wave. checkChangeMap sees this flag and restarts it when
    // the last fish has gone.
    resumeTrigger_ = true;
    // Each ring takes the next lower big type and the next higher small one. A draw of 17 gives
    // big types 17 down to 13; a small draw of 2 gives 3 up to 7, as it is raised before use.
    int big = random_.nextInt(0, 4) + 15;
    int small = random_.nextInt(0, 3);
    int id = 0;
    // id is a local held by reference, which works because launch is used only inside this call.
    // These ids start at 0 and leave nextFishId's sequence alone.
    const auto launch = [this, &id](int type, const engine::Point& at, const engine::Point& end) {
        Fish* fish = obtainFish(type);
        // A full pool makes the wave thinner; the fish that did not fit takes no id.
        if (!fish) return;
        fish->setIdText(std::to_string(id++));
        fish->setLocalZOrder(3);
        fish->setSpeed(kBonusSpeed);
        fish->setWaypoints({end});
        fish->setPosition(at);
        fish->startMove();
        fish->setStartPoint(at);
    };
    for (int ring = 0; ring < kBonusRings; ++ring) {
        // The centres lie at x -100, -400, -700, -1000 and -1300, all left of the screen, so the
        // rings enter one after another.
        const engine::Point centre{-100.f - 300.f * static_cast<float>(ring), 240.f};
        ++small;
        launch(big--, centre, {1010, 240});
        for (int i = 0; i < kRingFish; ++i) {
            const engine::Point p = VornSupport::getPointInCircle(centre.x, centre.y, kRingRadius, 15.f * static_cast<float>(i));
            // Each fish keeps its own height and the common speed, so the ring holds its shape on
            // the way across.
            launch(small, p, {1000, p.y});
        }
    }
}

// Only the spawner stops; fish already on the field swim on.
void GameScene::pauseGameOff() {
    spawnerRunning_ = false;
    engine::AudioEngine::shared().pauseBackgroundMusic();
}

void GameScene::resumeGameOff() {
    spawnerRunning_ = true;
    // Zero is still a running timer, so a big fish comes on the next step. The shoal timer goes on
    // from where it stopped.
    bigFishTimer_ = 0.f;
    engine::AudioEngine::shared().resumeBackgroundMusic();
}

// Money and shells are written as totals, so saving twice does no harm. The tally holds just the
// kills since the last save and is cleared once added to the diary, or they would be counted
// again.
void GameScene::saveProgress() {
    OfflineProgress::setMoney(money());
    OfflineProgress::setShells(shells_);
    for (const auto& [type, count] : killTally_) OfflineProgress::addDiary(type, count);
    killTally_.clear();
}

void GameScene::updateMoneyOff(float dt) {
    saveTimer_ += dt;
    if (saveTimer_ > kSaveSeconds) {
        saveTimer_ = 0.f;
        saveProgress();
    }
    // The floor rises by 50 for each fourth item owned: with three of them it is 250.
    const std::int64_t floor = 100 + 50 * static_cast<std::int64_t>(fourthItem_);
    // The timer runs only below the floor. At or above it the countdown keeps its value and goes
    // on from there when money drops again.
    if (money() < floor) {
        freeMoneyTimer_ -= dt;
        if (freeMoneyTimer_ <= 0.f) {
            freeMoneyTimer_ = kFreeMoneySeconds;
            addOwnMoney(kFreeMoneyStep);
        }
    }
    // The shown values are remembered so that a label is rewritten on a change and not on every
    // frame.
    if (moneyLabel_ && shownMoney_ != money()) {
        shownMoney_ = money();
        moneyLabel_->setString(VornSupport::addDotMoney(shownMoney_));
    }
    if (shellLabel_ && shownShells_ != shells_) {
        shownShells_ = shells_;
        shellLabel_->setString(std::to_string(shells_));
    }
    // The fraction is cut off: 9.7 seconds left shows 9.
    const int seconds = static_cast<int>(std::max(freeMoneyTimer_, 0.f));
    if (freeMoneyLabel_ && shownFreeSeconds_ != seconds) {
        shownFreeSeconds_ = seconds;
        freeMoneyLabel_->setString(std::to_string(seconds));
    }
}

// Rebuilds the table's item list and the bubbles' counts from the store. It needs the bubbles:
// before buildItemBubbles the loop does not run and the list ends up empty, so chooseItem finds
// nothing to pick.
void GameScene::refreshItemSp() {
    tableInfo_.items.clear();
    for (int i = 0; i < kOfflineItemCount && i < static_cast<int>(itemBubbles_.size()); ++i) {
        const int count = OfflineProgress::itemCount(i + 1);
        if (auto* label = dynamic_cast<engine::Label*>(itemBubbles_[static_cast<std::size_t>(i)]->getChildByTag(1)))
            label->setString(std::to_string(count));
        // The id follows the rule itemSlot searches by, while the store counts from one: index 0
        // is item 1 there and id 200 here.
        tableInfo_.items.push_back({static_cast<std::uint32_t>(200 + i), static_cast<std::uint32_t>(count)});
    }
}

void GameScene::showQuaMan() {
    engine::Sprite* reward = engine::Sprite::createWithSpriteFrameName("text-quaman.png");
    reward->setPosition({400, 240});
    const engine::Size size = reward->getContentSize();
    engine::Sprite* shell = engine::Sprite::createWithSpriteFrameName("icon-so.png");
    shell->setPosition({size.width / 2 - 30, size.height / 2 - 30});
    reward->addChild(shell);
    engine::Sprite* three = engine::Sprite::createWithSpriteFrameName(play::numberedName("num-complete%d.png", {3}));
    three->setPosition({size.width / 2 + 30, size.height / 2 - 30});
    reward->addChild(three);
    gameLayer_->addChild(reward, 9);
    // Both actions run side by side and last 4.5 seconds: the rise, and the wait of 4 with a fade
    // of 0.5. The second then removes the picture.
    reward->runAction(engine::MoveBy::create(4.5f, {0, 40}));
    reward->runAction(engine::Sequence::create(
        {engine::Delay::create(4.f), engine::FadeOut::create(0.5f), engine::RemoveNode::create()}));
}

void GameScene::drawBars() {
    // Multiplying by 100 before dividing keeps the share in whole numbers: 30 of 200 gives 15,
    // where 30 / 200 would already be 0.
    if (powerBar_) powerBar_->setPercentage(static_cast<float>(power_ * 100 / kLaserPower));
    // A threshold of zero would divide by zero, so the bar is then left as it is.
    if (stageBar_ && levelThreshold_ > 0) stageBar_->setPercentage(static_cast<float>(experience_ * 100 / levelThreshold_));
    if (levelNumber_) {
        levelNumber_->setNumber(level_);
        const engine::Size stage = levelNumber_->getParent()->getContentSize();
        // From level 10 on the number has two digits and is moved 10 to the right; levels 1 to 9
        // sit in the middle.
        levelNumber_->setPosition({stage.width / 2 + (level_ >= 10 ? 10.f : 0.f), stage.height / 2});
    }
}

}  // namespace table
