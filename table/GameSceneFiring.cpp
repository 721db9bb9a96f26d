// Firing, hits and money: the touch that fires, the bullet pool and flight,
// the net and the catch rules, the coins, and the offline money, experience
// and power.
#include <algorithm>
#include <cmath>

#include "engine/Animation.h"
#include "engine/CompositeActions.h"
#include "engine/Ease.h"
#include "engine/InstantActions.h"
#include "engine/ParticleEmitter.h"
#include "engine/Settings.h"
#include "engine/Tween.h"
#include "kit/VornSupport.h"
#include "play/FishData.h"
#include "play/NumberedName.h"
#include "table/GameScene.h"
#include "table/OfflineProgress.h"
#include "table/TableParts.h"
#include "table/TableRules.h"
#include "table/TableText.h"

namespace table {

namespace {
// In layer units per second: createBullet divides the distance by it to get the flight time.
constexpr float kBulletSpeed = 600.f;
constexpr float kSpeedPerLevel = 30.f;
// A coin that falls 200 units to the gun lands after one second, and offline the money arrives
// with it.
constexpr float kCoinSpeed = 200.f;
const engine::Point kOfflineGun{400, 0};
const engine::Point kLaserOrigin{400, 60};

// Names are compared with ownName_ in lower case. The cast to unsigned char is needed because
// tolower is undefined for negative char values, which bytes of a non-ASCII name can be.
std::string lowerName(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
}  // namespace

// Runs the shot and then clears the two one-touch flags, even when the touch was ignored.
// skipNextTouch_ therefore swallows exactly one touch, and shoot must read gunTouched_ before it
// is cleared here.
bool GameScene::ccTouchBegans(const engine::Touch& touch) {
    const engine::Point p = touch.location;
    const bool ignored = itemCursor_ || !isPlaying_ || cooldown_ > 0.f || skipNextTouch_;
    if (!ignored) {
        for (auto& gun : guns_) gun->open(false);
        // A charged laser takes the place of an offline shot: no bullet is made and no money is
        // taken on this path.
        if (mode() == kOffline && laser_.charged()) {
            laser_.fire(guns_[0]->getPositionX(),
                        VornSupport::getDirectionByRotate(kLaserOrigin.x, kLaserOrigin.y, p.x, p.y));
            guns_[0]->fireTo(p);
        } else {
            shoot(p);
        }
        // The cooldown starts even if shoot refused for lack of money, so quick tapping cannot
        // repeat the top-up prompts at once.
        cooldown_ = kShotCooldown;
    }
    skipNextTouch_ = false;
    gunTouched_ = false;
    return true;
}

// The one fire path. Offline both bullets of a shot are made here; online
// the hit-test bullet comes back with the server's echo of the shot.
void GameScene::shoot(const engine::Point& touch) {
    // gun can be set only when me is, so the later tests of gun alone also cover the uses of me.
    ClientPlayerInfoEX_s* me = getInfoMyselft();
    GunPlayer* gun = me ? gunOf(*me) : nullptr;
    const int level = gun ? gun->getLevel() : 1;
    if (mode() == kOffline) {
        // Offline only game type 0 asks for money, and a shot costs the gun's level. This merely
        // checks the balance; fireBullet takes the money.
        const bool allowed = tableInfo_.gameType != 0 || !me ||
                             (gun && static_cast<std::uint32_t>(std::max(level, 0)) <= me->money);
        refresh();
        if (allowed && me) {
            if (gun) {
                // Levels up to 2 give type 1, levels 3 to 5 type 2, and 6 or more type 3.
                const int gunType = std::min(level / 3, 2) + 1;
                // The first call draws the visible bullet and costs nothing. The second, with
                // local false, takes the money and makes the unseen bullet that tests for hits.
                fireBullet(me->name, gunType, level, touch, true);
                fireBullet(me->name, gunType, level, touch, false);
                checkTaskGame(1, TaskTarget::kSpend, level);
            }
            playSound("sound-shoot.mp3");
            return;
        }
        // The first shortage opens the top-up box and is remembered in the settings; later ones
        // only bring up the button.
        if (!engine::Settings::shared().getBool(keys::kFirstTopUp, false)) {
            engine::Settings::shared().setBool(keys::kFirstTopUp, true);
            showBoxTopUp();
        } else {
            topUpButton_->setVisible(true);
        }
        return;
    }
    if (gunTouched_) return;
    // Ratio 10 at level 7 costs 70. Negative factors become 0 before the cast, which would
    // otherwise turn them into huge costs, and the product is taken in 64 bits so that it cannot
    // wrap.
    const std::uint64_t cost = static_cast<std::uint64_t>(std::max(tableInfo_.ratioLevel, 0)) *
                               static_cast<std::uint64_t>(std::max(level, 0));
    // A team shoots from its side's pool, which the server's echoes carry.
    std::uint64_t purse = 0;
    if (gun) purse = tableInfo_.gameType == 0 ? me->money : sideMoney_[sideOf(*me)];
    // The purse is compared but not reduced here. The local bullet is drawn at once, without
    // waiting for the echo, and never tests for hits.
    if (gun && purse >= cost) {
        if (link_) {
            link_->shootLocation(touch, level);
            relayWatch_.shotSent();
        }
        fireBullet(me->name, gun->getTypeGun(), level, touch, true);
        playSound("sound-shoot.mp3");
        return;
    }
    if (firstTopUpPending_) {
        firstTopUpPending_ = false;
        showBoxTopUp();
    } else if (mode() == kNormalRoom) {
        topUpButton_->setVisible(true);
    }
}

void GameScene::ccTouchMove(const engine::Touch& touch) {
    if (!isPlaying_ || !itemCursor_) return;
    itemCursor_->setVisible(true);
    itemCursor_->setPosition(touch.location);
}

// Letting go of the cursor uses the item on each fish whose centre lies within half the cursor's
// width of the touch.
void GameScene::ccTouchUp(const engine::Touch& touch) {
    if (!isPlaying_ || !itemCursor_) return;
    const engine::Point p = touch.location;
    const float radius = itemCursor_->getContentSize().width / 2;
    std::vector<int> ids;
    for (auto it = fishes_.rbegin(); it != fishes_.rend(); ++it)
        if (VornSupport::countDistance((*it)->getPosition(), p) <= radius)
            ids.push_back(std::atoi((*it)->getIdText().c_str()));
    // The index is copied first because the cursor and its state are cleared before the request,
    // so they are gone on either way out.
    const int index = cursorItem_;
    itemCursor_->removeFromParent();
    itemCursor_ = nullptr;
    cursorItem_ = -1;
    // Offline, letting go over an item bubble uses nothing.
    if (mode() == kOffline && itemBubbleAt(p)) return;
    doItemRequest(index, ids, p);
}

// Turns the named player's gun to the target and launches one bullet. A name without a player or a
// gun does nothing. Only a call with local false and the player's own name yields a hit-test
// bullet.
void GameScene::fireBullet(const std::string& name, int gunType, int level, const engine::Point& target,
                           bool local) {
    ClientPlayerInfoEX_s* player = getPlayerByName(name);
    GunPlayer* gun = player ? gunOf(*player) : nullptr;
    if (!gun) return;
    gun->setLevel(level);
    gun->updateType();
    bool makeBullet = true;
    if (mode() == kOffline && !local && tableInfo_.gameType == 0) {
        // Money is unsigned, so it is compared before the subtraction, which would wrap below
        // zero. With 5 left, a level 7 shot takes nothing and makes no bullet, though the gun
        // still turns.
        if (level >= 0 && static_cast<std::uint32_t>(level) <= player->money)
            player->money -= static_cast<std::uint32_t>(level);
        else
            makeBullet = false;
        refresh();
    }
    gun->fireTo(target);
    if (makeBullet) createBullet(gunType, level, gun->getPointFire(), target, name, !local && lowerName(name) == ownName_);
}

namespace {
// A kept bullet keeps its record too: written in place, a shot copies no
// record to the heap.
void keepBulletInfo(engine::Sprite& bullet, int level, const std::string& shooter, bool hitTest) {
    // The pointer form of any_cast gives null when the sprite holds no BulletInfo yet, as on its
    // first use; only then is a new record stored.
    if (auto* info = std::any_cast<BulletInfo>(&bullet.getUserData())) {
        info->level = level;
        info->shooter = shooter;
        info->hitTest = hitTest;
        return;
    }
    bullet.setUserData(BulletInfo{level, shooter, hitTest});
}
}  // namespace

const std::string& GameScene::bulletPicture(int gunType) {
    // Made once per gun type: the offline names are too long to be copied
    // for every shot without the heap.
    const bool kept = gunType >= 0 && static_cast<std::size_t>(gunType) < bulletPictures_.size();
    // Types outside the table share one spare string, rebuilt on each call, so a reference to it
    // holds its text only until the next such call.
    std::string& name = kept ? bulletPictures_[static_cast<std::size_t>(gunType)] : spareBulletPicture_;
    if (!kept || name.empty()) name = play::numberedName(tableModeFor(mode()).bulletPicture, {gunType});
    return name;
}

// Hands out a bullet from the pool, where an invisible sprite counts as free. Every end of a
// bullet's life must therefore hide it, or the pool keeps growing. The result is null when another
// seat's shot meets a full pool.
engine::Sprite* GameScene::obtainBullet(int gunType, int level, bool own) {
    engine::Sprite* bullet = nullptr;
    for (auto it = bullets_.rbegin(); it != bullets_.rend() && !bullet; ++it)
        if (!(*it)->isVisible()) bullet = it->get();
    const std::string& picture = bulletPicture(gunType);
    if (!bullet) {
        // Other seats' shots beyond the cap are not drawn; own shots always are.
        if (bullets_.size() >= kMaxBullets && !own) return nullptr;
        bullet = engine::Sprite::createWithSpriteFrameName(picture);
        gameLayer_->addChild(bullet, 1);
        bullets_.emplace_back(bullet);
    } else {
        bullet->setSpriteFrameByName(picture);
    }
    // A reused sprite still carries its last life: perhaps running actions, the opacity left by
    // the net's fade or by a hit-test shot, and the net's scale. All are reset here. At level 5
    // the scale is 0.95.
    bullet->stopAllActions();
    bullet->setOpacity(255);
    bullet->setScale(0.85f + 0.02f * static_cast<float>(level));
    bullet->setVisible(true);
    keepBulletInfo(*bullet, level, {}, false);
    return bullet;
}

// A gun level without an entry gives 0, which createBullet turns into a speed slightly below that
// of speed level 1.
int GameScene::speedLevelOf(int gunLevel) const {
    for (const GunStat& g : gunStats_)
        if (g.gun == gunLevel) return g.speed;
    return 0;
}

int GameScene::damageLevelOf(int gunLevel) const {
    for (const GunStat& g : gunStats_)
        if (g.gun == gunLevel) return g.damage;
    return 0;
}

// Sends a pooled bullet to the touched point, where checkBullet opens the net. The record must be
// filled in before then, as checkBullet takes the level and the shooter from it.
engine::Sprite* GameScene::createBullet(int gunType, int level, const engine::Point& from, const engine::Point& to,
                                        const std::string& name, bool hitTest) {
    engine::Sprite* bullet = obtainBullet(gunType, level, lowerName(name) == ownName_);
    if (!bullet) return nullptr;
    // checkBullet raises the sprite to 5 for the net, so a reused one is brought back down.
    bullet->setLocalZOrder(1);
    bullet->setPosition(from);
    keepBulletInfo(*bullet, level, name, hitTest);
    // Hidden by opacity and not by setVisible, since an invisible sprite would be taken from the
    // pool in mid-flight.
    if (hitTest) bullet->setOpacity(0);
    float speed = kBulletSpeed;
    // Speed level 1 flies at 600 and level 3 at 660, so 330 units take half a second at level 3.
    // The lower bound of 1 below keeps the divisor positive.
    if (mode() == kOffline) speed += static_cast<float>(speedLevelOf(level) - 1) * kSpeedPerLevel;
    const float seconds = VornSupport::countDistance(from, to) / std::max(speed, 1.f);
    bullet->setRotation(VornSupport::getDirectionByRotate(from.x, from.y, to.x, to.y));
    bullet->runAction(engine::Sequence::create(
        {engine::MoveTo::create(seconds, to), engine::Call::create([this, bullet] { checkBullet(bullet); })}));
    return bullet;
}

// Turns the arrived bullet into a net and, for a hit-test shot, decides which fish are caught.
// Both bullets of a shot pass through here, but only the hit-test one draws chances against the
// fish.
void GameScene::checkBullet(engine::Sprite* bullet) {
    const auto* info = std::any_cast<BulletInfo>(&bullet->getUserData());
    if (!info) {
        bullet->setVisible(false);
        return;
    }
    const BulletInfo shot = *info;
    const int L = shot.level;
    ClientPlayerInfoEX_s* shooter = getPlayerByName(shot.shooter);
    GunPlayer* gun = shooter ? gunOf(*shooter) : nullptr;
    // The shooter may have left during the flight; hiding the sprite gives it back to the pool.
    if (!gun) {
        bullet->setVisible(false);
        return;
    }
    // Levels up to 2 use the first net picture, all higher ones the second.
    const int n = std::min(L / 3 + 1, 2);
    bullet->setSpriteFrameByName(play::numberedName("snare (%d).png", {n}));
    bullet->setScale(0.5f);
    bullet->setLocalZOrder(5);
    bullet->setRotation(0.f);
    // The closing Hide is what frees the sprite for obtainBullet.
    bullet->runAction(engine::Sequence::create(
        {engine::Eased::create(engine::ScaleTo::create(0.25f, 0.05f * static_cast<float>(L) + 0.7f),
                               engine::EaseCurve::ElasticOut),
         engine::FadeOut::create(0.5f), engine::Hide::create()}));
    // The catching size is worked out from the level, because the sprite's own scale has only
    // begun to grow. At level 4 the net is drawn up to 0.9 but catches at 0.7.
    const float s = 0.05f * static_cast<float>(L) + 0.5f;

    int roll = random_.nextInt(0, 999);
    const play::FishData& data = play::FishData::shared();
    // A level no gun can have catches nothing rather than reading past the table.
    const bool validLevel = L >= 1 && L <= play::FishData::kGunLevels;
    const int d = mode() == kOffline ? damageLevelOf(L) : 0;
    // The gun's strength in the draws below. With a gun chance of 30, damage level 1 and gun type
    // 2 it is 30 - 5 + 1 = 26.
    const float G = validLevel ? data.gunChance(L) - 5.f + static_cast<float>(d + gun->getTypeGun() - 2) : 0.f;
    std::vector<Fish*> caught;
    if (!fishes_.empty() && shot.hitTest && validLevel) {
        const engine::Size net = bullet->getContentSize() * s;
        const engine::Point c = bullet->getPosition();
        const engine::Rect netRect{c.x - net.width / 2, c.y - net.height / 2, net.width, net.height};
        for (std::size_t i = fishes_.size(); i-- > 0;) {
            Fish* fish = fishes_[i].get();
            if (fish->isDead() || !fish->isVisible() || !netRect.intersects(fish->rect())) continue;
            // First draw, whether the net touches the fish: with G at 26 the roll must exceed 740.
            // A new roll is drawn only after a success, so one failure holds for the remaining
            // fish too.
            if (roll <= static_cast<int>(1000.f - 10.f * G)) continue;
            roll = random_.nextInt(0, 999);
            const int kill = random_.nextInt(0, 999);
            // Second draw, whether the fish dies. With fish chance 20, level 4, hit value 5 and G
            // 26 the threshold is 1000 - 200 - 5.2, cut to 794, so 795 to 999 kill.
            const float threshold =
                1000.f - 10.f * data.fishChance(fish->getType()) - static_cast<float>(L) * fish->getHitValue() * G / 100.f;
            const bool dies = kill > static_cast<int>(threshold);
            if (!dies && fish->getType() <= 5) fish->scaleSpeed(1.f, 2.f);
            fish->hit(data.fishHitWeight(fish->getType()));
            if (dies) caught.push_back(fish);
        }
    }
    catchFish(caught, shot.shooter);
}

// The one catch path: offline the table pays, online the shooter's client
// reports its catch and the server's answer pays.
void GameScene::catchFish(const std::vector<Fish*>& caught, const std::string& shooter) {
    // The fish were gathered from the back of fishes_, so walking backwards pays them in the order
    // of that list.
    if (tableModeFor(mode()).localRules) {
        for (auto it = caught.rbegin(); it != caught.rend(); ++it) payCatch(*it);
        refresh();
        return;
    }
    // Nothing is paid or marked dead here online; the ids are only reported.
    if (caught.empty() || lowerName(shooter) != ownName_ || !link_) return;
    std::vector<int> ids;
    for (Fish* fish : caught) ids.push_back(std::atoi(fish->getIdText().c_str()));
    link_->reportDeadFish(ids);
}

// Starts the coins from where the fish is, then marks it dead and counts it for the tasks. The
// money itself comes later, when the coin reaches the gun. Type 18 gets both the extra sound and
// the shark box, type 17 the box alone.
void GameScene::payCatch(Fish* fish) {
    const int type = fish->getType();
    gift(fish->getPosition(), kOfflineGun, fish->getTypeInfo().value, false);
    playSound("sound-coin.mp3");
    if (type > 17) playSound("sound-catch-seamaiden.mp3");
    fish->dead();
    checkTaskGame(type, TaskTarget::kCatch, 1);
    if (type == 17 || type == 18) showBoxShark();
    if (type == 19 || type == 20) showBoxMaiDen();
    addFishDead(type);
}

void GameScene::gift(const engine::Point& from, const engine::Point& to, std::int64_t amount, bool hideLabel) {
    flyCoins(from, to, amount, hideLabel, true);
}

// Shows the amount, a coin and a sparkle, each handed back to catchEffects_ as the last step of
// its own sequence. Only the coin's arrival can pay, and only offline with paysOnArrival set;
// otherwise the flight is just for show.
void GameScene::flyCoins(const engine::Point& from, const engine::Point& to, std::int64_t amount, bool hideLabel,
                         bool paysOnArrival) {
    engine::Label* label = catchEffects_.amount(gameLayer_, coinText(amount));
    label->setPosition(from);
    label->setVisible(!hideLabel);
    label->runAction(engine::Sequence::create({engine::MoveBy::create(1.5f, {0, 50}), catchEffects_.release(label)}));

    const float seconds = VornSupport::countDistance(from, to) / kCoinSpeed;
    engine::Sprite* coin = catchEffects_.coin(gameLayer_);
    // The look's draw comes from the effects' stream, so the rules' scripted
    // draws stay in their order.
    coin->setScale(engine::Random::effects().nextInt(0, 1) == 0 ? 0.5f : 0.6f);
    coin->setPosition(from);
    coin->runAction(engine::Sequence::create({engine::MoveTo::create(seconds, to), engine::Call::create([this, amount, paysOnArrival] {
                                                  refresh();
                                                  if (mode() == kOffline && paysOnArrival) growMoney(amount);
                                              }),
                                              catchEffects_.release(coin)}));

    engine::ParticleEmitter* sparkle = catchEffects_.sparkle(gameLayer_);
    sparkle->setPosition(from);
    // The sparkle travels as long as the coin and lingers half a second after it lands.
    sparkle->runAction(engine::Sequence::create({engine::MoveTo::create(seconds, to), engine::Delay::create(0.5f),
                                                 engine::Hide::create(), catchEffects_.release(sparkle)}));
}

// Adds one gain to money, experience and laser power alike. Negative amounts are ignored.
void GameScene::growMoney(std::int64_t amount) {
    if (amount < 0) return;
    addOwnMoney(amount);
    experience_ += amount;
    power_ += amount;
    // Power must exceed the limit, not just reach it, and what lies above it is dropped.
    if (power_ > kLaserPower) {
        playSound("sound-max-power.mp3");
        laser_.charge();
        guns_[0]->active(false);
        guns_[0]->active(true);
        power_ = 0;
    }
    // One gain raises the level once at most, and the surplus is lost: with a threshold of 100, 90
    // plus 50 leaves 0, not 40. At the top level the number stays, but the shells are still given.
    if (experience_ >= levelThreshold_) {
        level_ = std::min(level_ + 1, kMaxPlayerLevel);
        OfflineProgress::setLevel(level_);
        experience_ = 0;
        showQuaMan();
        // Must follow the raise above, as the next threshold is taken from the new level.
        levelThreshold_ = table::levelThreshold(level_);
        shells_ = addCount(shells_, 3);
        OfflineProgress::setShells(shells_);
    }
    drawBars();
    refresh();
}

}  // namespace table
