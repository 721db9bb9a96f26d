// The online table's play as the server tells it: shot echoes (which make
// the shooter's hit-test bullet), deaths with the server's totals, item
// uses, fish batches and the timed gift. Shots and catches go out through
// the one fire path and the one catch path of GameSceneFiring.cpp.
#include <algorithm>
#include <cstdlib>

#include "net/messages/MpMessages.h"
#include "table/GameScene.h"
#include "table/OfflineProgress.h"
#include "table/TableConnection.h"
#include "table/TableRules.h"

namespace table {

namespace {
constexpr int kBombItem = 200;
constexpr int kStunItem = 201;

std::int64_t withSkinBonus(std::int64_t value, int gunId) {
    return value + value * skinBonusPercent(gunId) / 100;
}
}  // namespace

void GameScene::onFireEcho(const MsgHeader& msg) {
    const MpFireBulletMessageNotify fire(&msg);
    ClientPlayerInfoEX_s* player = getPlayerByName(fire.getUsername());
    if (!player) return;
    if (player == getInfoMyselft()) relayWatch_.ownShotRelayed();
    if (tableInfo_.gameType == 0) {
        player->money = fire.getFireMoney();
    } else if (isSeated(*player)) {
        sideMoney_[sideOf(*player)] = fire.getFireMoney();
    }
    if (GunPlayer* gun = gunOf(*player)) {
        const MpPoint_s at = fire.getBulletPosition();
        // The level is the server's: a level no gun has is drawn, and its
        // bullet catches nothing (checkBullet never reads the tables for it).
        fireBullet(player->name, gun->getTypeGun(), fire.getGunLevel(),
                   {static_cast<float>(at.x), static_cast<float>(at.y)}, false);
    }
    refresh();
}

bool GameScene::onDeadFish(const MsgHeader& msg) {
    const MpDeadFishMessageNotify dead(&msg);
    ClientPlayerInfoEX_s* catcher = getPlayerByName(dead.getUsername());
    if (!catcher) return false;
    const std::vector<std::uint8_t> ids = dead.getFishList();
    const bool own = catcher == getInfoMyselft();
    GunPlayer* gun = gunOf(*catcher);
    const bool showCoins = getInfoMyselft() && gun;
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
        const int wanted = *id;
        for (auto& fish : fishes_) {
            if (fish->isDead() || !fish->isVisible() || std::atoi(fish->getIdText().c_str()) != wanted) continue;
            const std::int64_t value = fish->getTypeInfo().value;
            catcher->money = addMoney(catcher->money, value);
            catcher->score = addMoney(catcher->score, value);
            if (showCoins) {
                if (own && fish->getType() > 17) playSound("sound-catch-seamaiden.mp3");
                const bool bonus = !own || mode() != kRankRoom;
                flyCoins(fish->getPosition(), gun->getPosition(), bonus ? withSkinBonus(value, catcher->gunId) : value,
                         !own, false);
            }
            fish->dead();
        }
    }
    if (own) playSound("sound-coin.mp3");
    // The server's totals replace what was added above.
    catcher->score = dead.getFishMoney();
    catcher->money = dead.getFireMoney();
    if (tableInfo_.gameType != 0 && isSeated(*catcher)) {
        const int side = sideOf(*catcher);
        for (ClientPlayerInfoEX_s& p : tableInfo_.players)
            if (isSeated(p) && sideOf(p) == side) {
                p.score = catcher->score;
                p.money = catcher->money;
            }
        setSideTotals(side, catcher->money, catcher->score);
    }
    refresh();
    return true;
}

void GameScene::onItemUse(const MsgHeader& msg) {
    const MpUseItemMessageNotify use(&msg);
    const int item = use.getItemId();
    // Online tables know only the bomb and the stun.
    if (item != kBombItem && item != kStunItem) return;
    const std::vector<std::uint8_t> bytes = use.getFishList();
    const std::vector<int> ids(bytes.begin(), bytes.end());
    const MpPoint_s at = use.getItemPosition();
    doItem(use.getUsername(), item - kBombItem, ids, {static_cast<float>(at.x), static_cast<float>(at.y)});
    // Every client at the table reports a bomb's fish with the same ids; the
    // server pays the bomb's user once.
    if (item == kBombItem && !ids.empty() && getInfoMyselft() && link_) link_->reportDeadFish(ids);
}

// The pause between types shortens with everybody at the table, those who
// only watch included.
void GameScene::onFishBatch(const MsgHeader& msg) {
    onFishList(MpListFishesNotify(&msg).getFishList(), static_cast<int>(tableInfo_.players.size()));
}

void GameScene::onGift(const MsgHeader& msg) {
    const MpGiftOnlineMessageResponse gift(&msg);
    gift10minutes(gift.getTime(), gift.getGiftMoney());
    giftButton_->unregisterTouch();
}

}  // namespace table
