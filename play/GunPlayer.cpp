/*
 * Draws one seat of the table: its base and cannon, the money and catch rows, the ready mark, the
 * prompt to choose a place and the chat bubble. initGun builds the nodes, and the later calls
 * mostly move, show or re-picture them. setUserInfo fills or empties the seat, while updateType
 * brings the gun's pictures in line with the mode, type and level. The direction dir_ becomes -1
 * when flipY makes this a top seat, and it signs the vertical offsets used for aiming, firing and
 * sliding.
 */
#include "play/GunPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Animation.h"
#include "engine/AssetCatalogue.h"
#include "engine/Audio.h"
#include "engine/CompositeActions.h"
#include "engine/Settings.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Tween.h"
#include "kit/VornSupport.h"
#include "engine/TextFit.h"

namespace {

constexpr const char* kSoundKey = "tarv.sfx";
constexpr float kFrameSeconds = 0.2f;
// What a seat's money, catch and name keep clear of the next picture.
constexpr float kFigureMargin = 4.f;
// What a seat's two figure rows keep between them.
constexpr float kRowGap = 2.f;
// The host mark stands above the base, whose end (the gun's arrow) reaches
// under it: the mark is what the player looks for there.
constexpr int kHostMarkZ = 2;

// One factory serves all seats. As a local static it exists from the first call on, whatever order
// other globals are initialised in.
GunPlayer::BubbleFactory& bubbleFactory() {
    static GunPlayer::BubbleFactory factory;
    return factory;
}

// Kept as strings: the seat shows them on every shot, and a literal this
// long would be copied to the heap each time.
const std::string kNameFont = "font-name-game.fnt";
const std::string kOwnNameFont = "font-name-game1.fnt";
const std::string kOfflineBase = "big-base-off.png";
const std::string kOfflineGunBase = "small-base-off.png";
const std::string kOfflinePrevious = "previous-off.png";

std::string numbered(const char* prefix, int n, const char* suffix) {
    return prefix + std::to_string(n) + suffix;
}

// Shows a picture by name on a sprite; a missing one is reported once and
// leaves the sprite as it was.
void show(engine::Sprite* sprite, const std::string& name) {
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::instance().getSpriteFrameByName(name))
        sprite->setSpriteFrame(frame);
    else
        engine::AssetCatalogue::instance().reportMissing(name);
}

engine::Action* framesForever(const std::vector<std::string>& names) {
    return engine::RepeatForever::create(
        engine::PlayFrames::create(engine::Animation::createWithFrameNames(names, kFrameSeconds)));
}

std::vector<std::string> swapFrames() {
    return {"button-swap (1).png", "button-swap (2).png", "button-swap (3).png"};
}

// The second move undoes the first, so the node swings by dy and is back after 0.6 seconds without
// drifting.
engine::Action* bob(float dy) {
    return engine::RepeatForever::create(
        engine::Sequence::create({engine::MoveBy::create(0.3f, {0, dy}), engine::MoveBy::create(0.3f, {0, -dy})}));
}

// Money and catch labels show plain decimals; a catch of more than six
// digits drops its last three and reads as thousands.
std::string catchText(std::uint32_t score) {
    std::string text = std::to_string(score);
    // 999999 is still shown whole, while 1234567 becomes "1234K+".
    if (text.size() > 6) text = text.substr(0, text.size() - 3) + "K+";
    return text;
}

}  // namespace

// Seats ask for the factory in flipY, so it has to be set before that call; a bubble already made
// is not replaced.
void GunPlayer::setBubbleFactory(BubbleFactory factory) {
    bubbleFactory() = std::move(factory);
}

GunPlayer* GunPlayer::createGun(int mode) {
    return engine::createNodeWith(new GunPlayer(), &GunPlayer::initGun, mode);
}

bool GunPlayer::initGun(int mode) {
    if (!init()) return false;
    mode_ = mode;
    // The order matters: updateType works on the nodes made by buildBase, and open moves the box
    // made by buildPrompt.
    buildBase();
    buildInfo();
    buildPrompt();
    updateType();
    open(false);
    return true;
}

void GunPlayer::buildBase() {
    const bool offline = mode_ == kOffline;
    base_ = engine::Sprite::createWithSpriteFrameName(offline ? "big-base-off.png" : numbered("be", skin_, ".png"));
    base_->setAnchorPoint({0.5f, 0.f});
    addChild(base_, 1);
    // The base waits one full height beyond the seat's own point, and setUserInfo slides it to 0
    // when a player sits down.
    base_->setPosition({0, -dir_ * base_->getContentSize().height});
    const engine::Size baseSize = base_->getContentSize();

    // The ring exists in this mode alone, so elsewhere readyRing_ stays null and its users test it
    // first. The bar is made together with it and needs no test of its own.
    if (mode_ == kRankRoom) {
        readyRing_ = engine::Sprite::createWithSpriteFrameName("stroke-time-ready.png");
        readyBar_ = engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrameName("bar-time-ready.png"));
        readyBar_->setType(engine::ProgressKind::Radial);
        readyBar_->setPercentage(100.f);
        readyBar_->setPosition({readyRing_->getContentSize().width / 2, readyRing_->getContentSize().height / 2});
        readyRing_->addChild(readyBar_);
        readyRing_->setPosition({0, -90});
        readyRing_->setRotation(-48.f);
        addChild(readyRing_);
    }

    next_ = VornButtonSprite::createWithSpriteFrameName(offline ? "next-off.png" : "c1.png", DARKEN);
    next_->setPosition({baseSize.width - next_->getContentSize().width / 2, next_->getContentSize().height / 2});
    next_->setVisible(false);
    next_->setOnTouch([this] { changeGun(1); });
    // The buttons hang on the base, so they slide and turn with it and disappear when it is
    // hidden.
    base_->addChild(next_);
    previous_ = VornButtonSprite::createWithSpriteFrameName(offline ? "previous-off.png" : "d1.png", DARKEN);
    previous_->setPosition({previous_->getContentSize().width / 2, previous_->getContentSize().height / 2});
    previous_->setVisible(false);
    previous_->setOnTouch([this] { changeGun(-1); });
    base_->addChild(previous_);

    gunBase_ = engine::Sprite::createWithSpriteFrameName(offline ? "small-base-off.png" : numbered("gia", skin_, ".png"));
    gunBase_->setAnchorPoint({0.5f, 0.f});
    gunBase_->setPosition({baseSize.width / 2, 0});
    base_->addChild(gunBase_);
    const float gunBaseWidth = gunBase_->getContentSize().width;
    cannon_ = engine::Sprite::createWithSpriteFrameName(offline ? "gun-off (1).png" : numbered("s", gunType_, ".png"));
    cannon_->setPosition({gunBaseWidth / 2, 32});
    cannon_->setVisible(false);
    gunBase_->addChild(cannon_, 0, 2);
    gunOverlay_ = engine::Sprite::createWithSpriteFrameName(numbered("s", gunType_, "a.png"));
    gunOverlay_->setPosition({gunBaseWidth / 2, 37});
    gunBase_->addChild(gunOverlay_);
    levelBadge_ = engine::Sprite::createWithSpriteFrameName(numbered("ww", level_, ".png"));
    levelBadge_->setPosition({gunOverlay_->getContentSize().width / 2, gunOverlay_->getContentSize().height / 2});
    // The badge is a child of the overlay, so hiding the overlay, as offline mode does, hides the
    // level too.
    gunOverlay_->addChild(levelBadge_);

    nameBox_ = engine::Sprite::createWithSpriteFrameName("box-name-game.png");
    nameBox_->setPosition({baseSize.width / 2, baseSize.height / 2});
    base_->addChild(nameBox_);
    nameLabel_ = engine::Label::createWithBitmapFont(kNameFont, "", engine::TextAlign::Center);
    nameLabel_->setAnchorPoint({0.5f, 0.5f});
    nameLabel_->setPosition({nameBox_->getContentSize().width / 2, nameBox_->getContentSize().height / 2});
    nameLabel_->setVisible(false);
    nameBox_->addChild(nameLabel_);
}

void GunPlayer::buildInfo() {
    infoBox_ = engine::Sprite::createWithSpriteFrameName("box-info-player-game.png");
    infoBox_->setAnchorPoint({1.f, 0.f});
    infoBox_->setVisible(false);
    addChild(infoBox_);

    // Returns the icon and hands the label back through the reference. The label hangs on the
    // icon, so showing or hiding the icon covers both; its place is worked out later in
    // setUserInfo.
    auto iconWithLabel = [this](const std::string& icon, const engine::Point& at, engine::Label*& label) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(icon);
        sprite->setPosition(at);
        sprite->setVisible(false);
        addChild(sprite);
        label = engine::Label::createWithBitmapFont("font-money-game.fnt", "0");
        label->setAnchorPoint({0.5f, 0.5f});
        sprite->addChild(label);
        return sprite;
    };
    moneyIcon_ = iconWithLabel(mode_ == kRankRoom ? "icon-money-game.png" : "icon-money-taken.png", {-160, 35},
                               moneyLabel_);
    catchIcon_ = iconWithLabel("icon-money-taken.png", {-160, 15}, catchLabel_);

    readyMark_ = engine::Sprite::createWithSpriteFrameName("label-ready-game.png");
    readyMark_->setPosition({0, 70});
    readyMark_->setVisible(false);
    addChild(readyMark_, 10);
}

void GunPlayer::buildPrompt() {
    chooseBox_ = engine::Sprite::createWithSpriteFrameName("box-choose-position1.png");
    chooseBox_->setAnchorPoint({0.5f, 0.f});
    chooseBox_->runAction(framesForever({"box-choose-position1.png", "box-choose-position2.png"}));
    addChild(chooseBox_);
    const engine::Size box = chooseBox_->getContentSize();
    chooseText_ = engine::Sprite::createWithSpriteFrameName("text-choose-position.png");
    chooseText_->setPosition({box.width / 2, 28});
    chooseBox_->addChild(chooseText_);

    arrows_ = engine::Node::create();
    arrows_->setPosition({box.width / 2, box.height - 5});
    arrows_->setVisible(false);
    chooseBox_->addChild(arrows_);
    engine::Sprite* top = engine::Sprite::createWithSpriteFrameName("arrow-top.png");
    engine::Sprite* bottom = engine::Sprite::createWithSpriteFrameName("arrow-bot.png");
    bottom->setPosition({0, -top->getContentSize().height});
    arrows_->addChild(top);
    arrows_->addChild(bottom);
    // The two arrows swing in opposite directions, so they part and close again in step.
    top->runAction(bob(5.f));
    bottom->runAction(bob(-5.f));

    swap_ = VornSprite::createWithSpriteFrameName("button-swap (1).png");
    swap_->setAnchorPoint({0.5f, 0.f});
    swap_->setPosition({0, 3});
    addChild(swap_);
    swap_->registerTouch(true);
    animateSwap();
}

void GunPlayer::animateSwap() {
    // Without this a second call would leave two endless animations changing the same sprite.
    swap_->stopAllActions();
    swap_->runAction(framesForever(swapFrames()));
}

// Null empties the seat and offers it again; anything else seats or refreshes a player. Both may
// be called repeatedly.
void GunPlayer::setUserInfo(const SeatedPlayer* player) {
    if (!player) {
        // Both may be null: the ring is built for one mode, and the host mark is made when a host
        // first sits here.
        if (readyRing_) readyRing_->setVisible(false);
        if (hostIcon_) hostIcon_->setVisible(false);
        // The casts give the list a single element type, which the loop needs to deduce it from
        // different node classes.
        for (engine::Node* node : {static_cast<engine::Node*>(infoBox_), static_cast<engine::Node*>(base_),
                                   static_cast<engine::Node*>(readyMark_), static_cast<engine::Node*>(cannon_),
                                   static_cast<engine::Node*>(moneyIcon_), static_cast<engine::Node*>(catchIcon_)})
            node->setVisible(false);
        setEnableChoose(true);
        player_.reset();
        return;
    }
    // Must be read before the new record is stored below, since the slide depends on whether the
    // seat was free.
    const bool wasEmpty = !player_;
    const SeatedPlayer seated = *player;  // copied first: `player` may be our own record

    // Every balance reply refreshes the seats: the label is kept, and only
    // a changed font or name lays it out again.
    nameLabel_->setBitmapFont(seated.isOwn ? kOwnNameFont : kNameFont);
    nameLabel_->setString(seated.name);
    nameLabel_->setPosition({nameBox_->getContentSize().width / 2, nameBox_->getContentSize().height / 2});
    // The base of a top seat is turned by 180 degrees, and a second half turn makes the name
    // inside it upright again.
    if (dir_ < 0) nameLabel_->setRotation(180.f);

    const engine::Size info = infoBox_->getContentSize();
    if (seated.isHost) {
        // Made once at first need, then only shown or hidden as the host changes.
        if (!hostIcon_) {
            hostIcon_ = engine::Sprite::createWithSpriteFrameName("icon-host.png");
            addChild(hostIcon_, kHostMarkZ);
        }
        const engine::Size icon = hostIcon_->getContentSize();
        if (infoVisible_) {
            hostIcon_->setPosition({76 - info.width + icon.width / 2, dir_ * info.height / 2});
        } else {
            hostIcon_->setPosition({-120, dir_ * icon.height / 2});
            hostIcon_->setLocalZOrder(10);
        }
        hostIcon_->setVisible(true);
    } else if (hostIcon_) {
        hostIcon_->setVisible(false);
    }

    cannon_->setVisible(true);
    nameLabel_->setVisible(true);
    base_->setVisible(true);
    base_->stopAllActions();
    // The stop above may have cut a slide short. Testing the height as well lets a refresh finish
    // it, while a base already at rest is not moved again.
    if (wasEmpty || base_->getPositionY() != 0.f) base_->runAction(engine::MoveTo::create(0.2f, {0, 0}));
    infoBox_->setVisible(infoVisible_);

    moneyLabel_->setString(std::to_string(seated.money));
    catchLabel_->setString(catchText(seated.score));
    nameBox_->setVisible(true);
    // A seat in the upper half gets its rows mirrored below its point, with money still the
    // farther one. The positions are fixed values and the flag makes this happen once.
    if (getPositionY() > 240.f && !iconsFlipped_) {
        catchIcon_->setPosition({-160, -15});
        moneyIcon_->setPosition({-160, -35});
        catchIcon_->setFlipY(true);
        moneyIcon_->setFlipY(true);
        iconsFlipped_ = true;
    }
    // A figure fills the room between its icon and the base, whose end
    // holds the gun's arrow, or the host mark before it; a longer one is
    // drawn smaller, not over them.
    float roomEnd = -base_->getContentSize().width / 2;
    if (hostIcon_ && hostIcon_->isVisible())
        roomEnd = std::min(roomEnd, hostIcon_->getPositionX() - hostIcon_->getContentSize().width / 2);
    // The two rows stand closer than a figure's line is high: each figure is
    // held to its row, and both take the smaller scale so that they read alike.
    const std::pair<engine::Sprite*, engine::Label*> rows[] = {{moneyIcon_, moneyLabel_}, {catchIcon_, catchLabel_}};
    // Rows at 35 and 15 are 20 apart, which leaves 18 for a figure's height.
    const float rowHeight = std::fabs(moneyIcon_->getPositionY() - catchIcon_->getPositionY()) - kRowGap;
    float scale = 1.f;
    for (const auto& [icon, label] : rows) {
        // With a 30 wide icon at -160 its right edge is -145; if the room ends at -100, the figure
        // gets 41.
        const float room = roomEnd - (icon->getPositionX() + icon->getContentSize().width / 2) - kFigureMargin;
        scale = std::min(scale, engine::fitScale(label, {room, rowHeight}));
    }
    // A second pass, because the common scale is known only after both rows have been measured.
    for (const auto& [icon, label] : rows) {
        const float iconWidth = icon->getContentSize().width;
        label->setScale(scale);
        // The label is placed by its centre, so half its drawn width is added to make it start at
        // the icon's right edge. A 60 wide figure at scale 0.5 beside a 30 wide icon is centred at
        // 45.
        label->setPosition({iconWidth + label->getContentSize().width * scale / 2, icon->getContentSize().height / 2});
    }
    engine::fitInto(nameLabel_, {nameBox_->getContentSize().width - 2 * kFigureMargin, nameBox_->getContentSize().height});
    if (mode_ == kRankRoom) catchIcon_->setVisible(infoVisible_);
    // Offline the seat has neither name box nor overlay, so what was shown above is hidden again.
    if (mode_ == kOffline) {
        gunOverlay_->setVisible(false);
        nameBox_->setVisible(false);
    }
    moneyIcon_->setVisible(infoVisible_);

    player_ = seated;
    // A gunId of 103 gives type 3, and with it pictures such as "s3.png" and "be3.png". The call
    // also refreshes the level pictures.
    setType(seated.gunId - 100);
    setEnableChoose(false);
}

void GunPlayer::setType(int type) {
    // Base and cannon pictures use separate numbers, which are kept equal here.
    gunType_ = skin_ = type;
    updateType();
}

// Call this after each change of type, skin or level, as nothing else redraws the gun for them. It
// relies on the nodes of buildBase.
void GunPlayer::updateType() {
    if (mode_ == kOffline) {
        show(base_, kOfflineBase);
        show(gunBase_, kOfflineGunBase);
        // Offline the cannon's picture follows the level; in the rooms it follows the type, and
        // the level shows in the badge and the scale.
        show(cannon_, numbered("gun-off (", level_, ").png"));
        gunOverlay_->setVisible(false);
        next_->setTexture("next-off.png");
        previous_->setTexture(kOfflinePrevious);
    } else {
        show(base_, numbered("be", skin_, ".png"));
        show(gunBase_, numbered("gia", skin_, ".png"));
        show(cannon_, numbered("s", gunType_, ".png"));
        next_->setTexture(numbered("c", gunType_, ".png"));
        previous_->setTexture(numbered("d", gunType_, ".png"));
    }
    show(gunOverlay_, numbered("s", gunType_, "a.png"));
    show(levelBadge_, numbered("ww", level_, ".png"));
    // The cannon turns about a point 20 units above its foot.
    const float height = cannon_->getContentSize().height;
    // The anchor is a fraction of the height, so it is worked out again for each picture: 80 high
    // gives 0.25. The test avoids dividing by zero.
    cannon_->setAnchorPoint({0.5f, height > 0.f ? 20.f / height : 0.f});
    // In the rooms the gun grows with its level: level 4 is drawn at 0.91.
    const float scale = mode_ == kOffline ? 1.f : 0.85f + 0.015f * static_cast<float>(level_);
    cannon_->setScale(scale);
    gunOverlay_->setScale(scale);
}

// A level counts as owned if either of its two stored values is above zero. With ownedWithoutValue
// a key that is absent counts as 1, so such a level is lost only when both keys hold zero or less.
bool GunPlayer::offlineLevelOwned(int level, bool ownedWithoutValue) const {
    const engine::Settings& store = engine::Settings::shared();
    const int fallback = ownedWithoutValue ? 1 : 0;
    return store.getInt(numbered("key-dame-gun", level, ""), fallback) > 0 ||
           store.getInt(numbered("key-speed-gun", level, ""), fallback) > 0;
}

void GunPlayer::changeGun(int delta) {
    if (engine::Settings::shared().getBool(kSoundKey, true))
        engine::AudioEngine::shared().playEffect("sound-change-gun.mp3", false, engine::EffectParams{});
    level_ += delta;
    if (level_ < 1) {
        if (mode_ == kOffline) {
            int found = 0;
            // Stepping below the lowest gun offline goes to the highest owned one, so the search
            // runs from the top and stops at the first hit. Levels up to kMaxRoomLevel are owned
            // by default, those above need a stored value.
            for (int l = kMaxOfflineLevel; l >= 1 && found == 0; --l)
                if (offlineLevelOwned(l, l <= kMaxRoomLevel)) found = l;
            // A damaged store may own no level at all: the lowest gun stays.
            level_ = found > 0 ? found : 1;
        } else {
            level_ = kMaxRoomLevel;
        }
    } else if (level_ > kMaxRoomLevel) {
        // Above kMaxRoomLevel a gun must have a stored value to be chosen; otherwise the choice
        // starts again at 1. The upper limit is tested first, so the store is not asked about
        // levels beyond it.
        if (mode_ == kOffline) {
            // There is no tenth gun, whatever the store says.
            if (level_ > kMaxOfflineLevel || !offlineLevelOwned(level_, false)) level_ = 1;
        } else {
            level_ = kMaxRoomLevel;
        }
    }
    updateType();
}

void GunPlayer::setLevel(int level) {
    const int top = mode_ == kOffline ? kMaxOfflineLevel : kMaxRoomLevel;
    // Out-of-range levels are pulled to the nearest end, so 0 becomes 1. Ownership is not looked
    // at here, unlike in changeGun.
    level_ = level < 1 ? 1 : (level > top ? top : level);
    updateType();
}

void GunPlayer::visibeChangeGun(bool show) {
    next_->setVisible(show);
    previous_->setVisible(show);
}

void GunPlayer::setEnableChoose(bool enable) {
    enableChoose_ = enable;
    // Offline there is no place to choose, so box and prompt are hidden whatever is asked.
    if (mode_ == kOffline) {
        chooseBox_->setVisible(false);
        chooseBox_->setOpacity(122);
        swap_->setVisible(false);
        return;
    }
    // Faded through opacity, not hidden, so its visible flag is left alone and its animation runs
    // on.
    swap_->setOpacity(enable ? 255 : 0);
    if (mode_ == kNormalRoom) swap_->setVisible(false);
}

void GunPlayer::setOnTouch(std::function<void()> callback) {
    swap_->setOnTouch(std::move(callback));
    swap_->setPassThrough(true);
}

void GunPlayer::fireTo(const engine::Point& target) {
    if (!active_) return;
    const engine::Point& p = getPosition();
    float angle = VornSupport::getDirectionByRotate(p.x, p.y + 25.f * dir_, target.x, target.y);
    // The cannon sits in a base turned by 180 degrees, so the angle is turned too: 10 becomes 190,
    // and with the base's half turn it shows as 10 again.
    if (dir_ < 0) angle += 180.f;
    // A turn still running from the last shot would pull against the new one.
    cannon_->stopAllActions();
    cannon_->runAction(engine::RotateTo::create(0.1f, angle));
}

engine::Point GunPlayer::getPointFire() const {
    // The offset points into the table from either side: a seat at height 0 fires from 32, a top
    // seat at 480 from 448.
    return {getPositionX(), getPositionY() + 32.f * dir_};
}

// Switching either way drops a turn in progress and sets the cannon straight. While off, fireTo
// does nothing.
void GunPlayer::active(bool on) {
    active_ = on;
    cannon_->stopAllActions();
    cannon_->setRotation(0.f);
}

void GunPlayer::ready() {
    readyMark_->setVisible(true);
}

void GunPlayer::unready() {
    readyMark_->setVisible(false);
}

void GunPlayer::countTime(float value) {
    // Stored before the test, so the value is kept in modes without a ring as well.
    countdownValue_ = value;
    if (!readyRing_) return;
    readyRing_->setVisible(true);
    // The ring's art is a 100-degree arc: the literal scale fills it.
    readyBar_->setPercentage(value * 100.f / 360.f * 100.f);
}

void GunPlayer::startGame(bool started) {
    started_ = started;
    if (started) {
        // The endless animation has to stop first, or its next frame would replace the still
        // picture.
        swap_->stopAllActions();
        show(swap_, "button-swap (0).png");
    } else {
        animateSwap();
    }
}

void GunPlayer::open(bool show) {
    opened_ = show;
    // Stopping clears the picture change along with any slide under way, so both are started
    // afresh. Closed, the box rests 60 units outward: at -60 for a bottom seat, at 60 for a top
    // one.
    chooseBox_->stopAllActions();
    chooseBox_->runAction(framesForever({"box-choose-position1.png", "box-choose-position2.png"}));
    chooseBox_->runAction(engine::MoveTo::create(0.25f, show ? engine::Point{0, 0} : engine::Point{0, -60.f * dir_}));
}

// Call once per seat after creation. The rows are lowered by a relative amount, so turning a top
// seat twice would lower them twice.
void GunPlayer::flipY(bool top) {
    if (top) {
        // Set before anything else here, since the closing open(false) uses it to send the box
        // outward.
        dir_ = -1;
        // Box and base turn to face the other way; the texts inside them turn as well, which
        // cancels out and keeps them readable.
        for (engine::Node* node : {static_cast<engine::Node*>(chooseBox_), static_cast<engine::Node*>(base_),
                                   static_cast<engine::Node*>(chooseText_), static_cast<engine::Node*>(nameLabel_)})
            node->setRotation(180.f);
        infoBox_->setAnchorPoint({1.f, 1.f});
        base_->setPosition({0, base_->getContentSize().height});
        swap_->setAnchorPoint({0.5f, 1.f});
        swap_->setPosition({0, -3});
        if (readyRing_) {
            // The built angle of -48 plus a half turn.
            readyRing_->setRotation(132.f);
            readyRing_->setPositionY(90.f);
        }
        const float drop = infoBox_->getContentSize().height;
        moneyIcon_->setPositionY(moneyIcon_->getPositionY() - drop);
        catchIcon_->setPositionY(catchIcon_->getPositionY() - drop);
        readyMark_->setPositionY(-70.f);
        open(false);
    }
    // Bottom seats need this call too, because the bubble is made here and nowhere else. The
    // factory receives 1 for a top seat and 2 for a bottom one, and it may return null.
    if (!bubble_ && bubbleFactory()) {
        bubble_ = bubbleFactory()(top ? 1 : 2);
        if (bubble_) addChild(bubble_, 5);
    }
}

void GunPlayer::showChatText(const std::string& text) {
    // Without a bubble the message is dropped silently.
    if (bubble_) bubble_->chatWithText(text);
}

void GunPlayer::showChatEmo(int id) {
    if (bubble_) bubble_->chatWithEmotion(id);
}
