// The fish field: fish records become fish on their paths, the pool of fish
// objects, the kill tally.
#include <algorithm>

#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "play/JsonParser.h"
#include "play/NumberedName.h"
#include "table/FieldGeometry.h"
#include "table/GameScene.h"

namespace table {

void GameScene::onFishList(const std::vector<ClientFishInfo_s>& records, int playerCount) {
    if (loadingAnimation_) {
        loadingAnimation_->setVisible(false);
        loadingAnimation_->pause();
    }
    if (records.empty()) return;
    int k = random_.nextInt(0, 1) + 1;
    int lastType = records.back().fishType;
    float delay = 0.f;
    for (std::size_t i = records.size(); i-- > 0;) {
        ClientFishInfo_s copy = records[i];
        if (copy.fishType != lastType) {
            // Past eight at the table (watchers count) the pause would turn
            // negative and later types would come before earlier ones.
            delay += std::max(0.f, 2.0f - 0.25f * static_cast<float>(playerCount));
            if (k > 0)
                delay += 0.5f;
            else
                k = random_.nextInt(0, 1) + 1;
            lastType = copy.fishType;
            --k;
        }
        if (copy.burstPeriod != 0) copy.burstPeriod = static_cast<std::uint8_t>(copy.burstPeriod - 106);
        // The call owns its record by value: stopping the scene's actions
        // frees it with the action.
        runAction(engine::Sequence::create(
            {engine::Delay::create(delay), engine::Call::create([this, copy] { createFish(copy); })}));
    }
}

void GameScene::createFish(const ClientFishInfo_s& info) {
    // A full field takes no fish: the route is not worth building for it.
    if (!hasRoomForFish()) return;
    const std::vector<engine::Point> shape = JsonParser::getInstance().bodyLineFormJson(
        {800, 480}, {0, 0}, play::numberedName("map%d", {info.pathId}));
    FishRoute route = routeFor(shape, info);
    if (route.waypoints.empty()) return;
    Fish* fish = obtainFish(info.fishType);
    if (!fish) return;
    fish->setIdText(std::to_string(info.fishId));
    fish->setLocalZOrder(3);
    if (info.fishType < 6) fish->setBurst(static_cast<float>(info.burstPeriod));
    fish->setWaypoints(std::move(route.waypoints));
    fish->setPosition(route.start);
    fish->startMove();
    fish->setStartPoint(route.start);
}

bool GameScene::hasRoomForFish() const {
    if (fishes_.size() < kMaxFish) return true;
    return std::any_of(fishes_.begin(), fishes_.end(),
                       [](const engine::RefPtr<Fish>& f) { return !f->isVisible() && f->isDead(); });
}

// Reuses a fish that is both hidden and dead, or adds one to the pool. Null means the field is
// full or setType() refused the type, and callers must expect it.
Fish* GameScene::obtainFish(int type) {
    Fish* fish = nullptr;
    for (auto it = fishes_.rbegin(); it != fishes_.rend() && !fish; ++it)
        if (!(*it)->isVisible() && (*it)->isDead()) fish = it->get();
    if (!fish) {
        // A bounded field: a flood of records cannot grow it without end.
        if (fishes_.size() >= kMaxFish) return nullptr;
        fish = Fish::createFish("fish%d (%d).png");
        gameLayer_->addChild(fish, 3);
        fishes_.emplace_back(fish);
    }
    fish->setVisible(true);
    fish->setMode(mode());
    fish->stopAllActions();
    // Also stops a trap release still waiting on the body, see updateTrap(), before the object
    // becomes a new fish.
    fish->reset();
    if (!fish->setType(type)) return nullptr;
    const auto& prices = tableInfo_.fishPrices;
    // The type indexes the room's price list; one outside it gets no room price.
    if (!prices.empty() && type >= 0 && static_cast<std::size_t>(type) < prices.size())
        fish->setValue(prices[static_cast<std::size_t>(type)]);
    return fish;
}

bool GameScene::checkExistFish(int type) const {
    return std::any_of(fishes_.begin(), fishes_.end(), [type](const engine::RefPtr<Fish>& f) {
        return f->getType() == type && !f->isDead() && f->isVisible();
    });
}

// Dead or hidden entries remain in the pool for reuse, so the size of fishes_ is not the number of
// fish in play.
std::size_t GameScene::liveFishCount() const {
    return static_cast<std::size_t>(std::count_if(fishes_.begin(), fishes_.end(), [](const engine::RefPtr<Fish>& f) {
        return !f->isDead() && f->isVisible();
    }));
}

// One entry per type, in the order of first catch: types 3, 5, 3 leave 3 with 2 and 5 with 1.
void GameScene::addFishDead(int type) {
    for (auto& entry : killTally_)
        if (entry.first == type) {
            ++entry.second;
            return;
        }
    killTally_.emplace_back(type, 1);
}

// Pooled fish that are dead or hidden are not moved.
void GameScene::moveFish(float dt) {
    for (std::size_t i = fishes_.size(); i-- > 0;) {
        Fish* fish = fishes_[i].get();
        if (!fish->isDead() && fish->isVisible()) fish->move(dt);
    }
}

}  // namespace table
