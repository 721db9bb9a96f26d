// The end of a rank-room game: the field cleared, the two result panels,
// the per-seat money and experience labels, the own change credited to the
// session balance, and the return to waiting.
#include <algorithm>

#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "engine/Layer.h"
#include "engine/Tween.h"
#include "kit/VornScene.h"
#include "kit/VornSupport.h"
#include "net/messages/MpMessages.h"
#include "overlays/BoxInvite.h"
#include "play/NumberedName.h"
#include "shell/GameInfo.h"
#include "table/GameScene.h"
#include "table/OfflineProgress.h"

namespace table {

namespace {
// Both waits follow a 0.2 s move or fade, so the table waits again about 5.2 s after the panels
// appear and the panels are removed at about 10.2 s.
constexpr float kPanelSeconds = 5.f;
constexpr float kPanelLife = 10.f;
constexpr std::uint8_t kPanelOpacity = 180;

// The x of a seat's gun, as the seats are laid out.
float seatX(int seat) {
    // Seats 0 and 1 run left to right, seats 2 and 3 right to left: the four give x 220, 580, 580
    // and 220, so seat 3 faces seat 0 and seat 2 faces seat 1.
    const int side = seat / 2;
    return static_cast<float>(side * 800 + (1 - 2 * side) * ((seat % 2) * 360 + 220));
}
}  // namespace

// Order matters here. The clock is set back to the full game time because reStart tests for
// exactly that value before it gives back the start money and clears the scores. The ready flags
// are dropped so that the next waiting phase begins with nobody ready.
void GameScene::onEndGame(const MsgHeader& msg) {
    if (engine::Node* lasting = getChildByTag(VornScene::kLastingNoticeTag)) lasting->removeFromParent();
    clockSeconds_ = static_cast<float>(tableInfo_.gameTime);
    for (ClientPlayerInfoEX_s& p : tableInfo_.players) p.ready = false;
    const std::vector<GamePlayerResult_s> results = MpEndGameMessageNotify(&msg).getGameResult();
    stopAllActions();
    for (auto it = fishes_.rbegin(); it != fishes_.rend(); ++it) (*it)->destroy();
    for (auto& gun : guns_) gun->startGame(false);
    // Must come before createBoxResult: replacing a panel that is still up calls reStart, which
    // does its waiting reset only when no game is running.
    isPlaying_ = false;
    createBoxResult(results);
    sideScore_[0] = sideScore_[1] = 0;
    inviteButton_->setVisible(true);
    // Everyone may be invited again for the next game.
    if (inviteBox_) inviteBox_->refresh();
}

void GameScene::createBoxResult(const std::vector<GamePlayerResult_s>& results) {
    // resultLayer_ holds the upper panel alone. While it is set, touchGun ignores touches on the
    // guns, so seats cannot be changed under the panels.
    if (resultLayer_) detachLayerResult(resultLayer_);
    auto* upper = engine::ColorLayer::create({0, 0, 0, 0}, 800, 240);
    auto* lower = engine::ColorLayer::create({0, 0, 0, 0}, 800, 240);
    upper->setPosition({0, 440});
    lower->setPosition({0, -200});
    addChild(upper, 12);
    addChild(lower, 12);
    resultLayer_ = upper;
    if (tableInfo_.gameType == 0)
        addSoloMarks(results, upper, lower);
    else
        addTeamMarks(results, upper, lower);
    // The panels start 640 apart in y and each moves by the slide. With 200 they stop at 240 and
    // 0, exactly one panel height apart, so they meet; with 150 they stop at 290 and -50 and leave
    // a gap of 100.
    slideResultPanels(results, upper, lower, tableInfo_.gameType == 0 ? 200.f : 150.f);
}

// Each seated player's place, on the panel of its side.
void GameScene::addSoloMarks(const std::vector<GamePlayerResult_s>& results, engine::Node* upper, engine::Node* lower) {
    for (std::size_t i = 0; i < results.size(); ++i) {
        const ClientPlayerInfoEX_s* p = getPlayerByName(results[i].name);
        // Only a seated player has a place on a panel.
        if (!p || !isSeated(*p)) continue;
        const int seat = p->position;
        // The place comes from the order of the list, not from comparing money: the third entry
        // shows picture 3, or picture 0 if its money is 0. Skipped entries still count, as the
        // index is that of the whole list.
        const int picture = results[i].money != 0 ? static_cast<int>(i) + 1 : 0;
        auto* mark = engine::Sprite::createWithSpriteFrameName(play::numberedName("result_achieve (%d).png", {picture}));
        // The mark sits at height 80 on the lower panel and 160 on the upper. After the wait it
        // moves 50 down or 50 up, away from the middle of the table.
        mark->setPosition({seatX(seat), static_cast<float>((seat / 2 + 1) * 80)});
        mark->runAction(engine::Sequence::create(
            {engine::Delay::create(kPanelSeconds),
             engine::MoveBy::create(0.2f, {0, static_cast<float>((seat / 2) * 100 - 50)})}));
        (seat < 2 ? lower : upper)->addChild(mark);
    }
}

// Each side's outcome (won, drawn, lost; both won counts as a draw of winners).
void GameScene::addTeamMarks(const std::vector<GamePlayerResult_s>& results, engine::Node* upper, engine::Node* lower) {
    // Index 0 is the lower side, 1 the upper. The values pick the picture: 0 drawn, 1 won, 2 lost,
    // 3 both won. A side with no seated player in the results stays at 0.
    int outcome[2] = {0, 0};
    for (const GamePlayerResult_s& r : results) {
        const ClientPlayerInfoEX_s* p = getPlayerByName(r.name);
        if (!p || !isSeated(*p)) continue;
        // The last seated player of a side in the list decides for that side. Changes of 500 and
        // -500 give 1 and 2; 500 and 300 give 1 and 1, which the next step turns into 3 and 3.
        outcome[sideOf(*p)] = r.money > 0 ? 1 : r.money == 0 ? 0 : 2;
    }
    if (outcome[0] == 1 && outcome[1] == 1) outcome[0] = outcome[1] = 3;
    for (int side = 0; side < 2; ++side) {
        auto* mark =
            engine::Sprite::createWithSpriteFrameName(play::numberedName("result_achieve_team (%d).png", {outcome[side]}));
        mark->setPosition({400, 120});
        (side == 0 ? lower : upper)->addChild(mark);
    }
}

// The panels slide in from the top and the bottom edges, show their marks
// for a while, then the table waits again and the money labels rise.
void GameScene::slideResultPanels(const std::vector<GamePlayerResult_s>& results, engine::Node* upper,
                                  engine::Node* lower, float slide) {
    // Each panel runs two sequences side by side: one fades it in, waits, acts and hides it, the
    // other slides it in and later removes it.
    upper->runAction(engine::Sequence::create(
        {engine::FadeTo::create(0.2f, kPanelOpacity), engine::Delay::create(kPanelSeconds), engine::Call::create([this] {
             // If a game is running by now, reStart skips its waiting reset, so that game's money
             // and buttons are left alone.
             reStart();
             refresh();
         }),
         engine::FadeTo::create(0.f, 0)}));
    upper->runAction(engine::Sequence::create({engine::MoveBy::create(0.2f, {0, -slide}), engine::Delay::create(kPanelLife),
                                               engine::Call::create([this, upper] { detachLayerResult(upper); })}));
    // The results are captured by value: the list belongs to onEndGame, which has long returned
    // when this call runs.
    lower->runAction(engine::Sequence::create({engine::FadeTo::create(0.2f, kPanelOpacity),
                                               engine::Delay::create(kPanelSeconds),
                                               engine::Call::create([this, results] { bonusResult(results); }),
                                               engine::FadeTo::create(0.f, 0)}));
    lower->runAction(engine::Sequence::create({engine::MoveBy::create(0.2f, {0, slide}), engine::Delay::create(kPanelLife),
                                               engine::Call::create([this, lower] { detachLayerResult(lower); })}));
}

// Players are looked up again by name, seconds after the game ended. An entry whose player or gun
// is no longer found gets neither labels nor a credit.
void GameScene::bonusResult(const std::vector<GamePlayerResult_s>& results) {
    for (const GamePlayerResult_s& r : results) {
        const ClientPlayerInfoEX_s* p = getPlayerByName(r.name);
        GunPlayer* gun = p ? gunOf(*p) : nullptr;
        if (!gun) continue;
        // Seats 0 and 1 have their labels 110 above the gun, the others 110 below, and both drift
        // 50 further the same way, towards the middle.
        const bool up = p->position < 2;
        std::string text = VornSupport::addDotMoney(static_cast<std::int64_t>(r.money));
        if (r.money > 0) text = "+" + text;
        auto* node = engine::Node::create();
        const engine::Point at = gun->getPosition();
        node->setPosition({at.x, at.y + (up ? 110.f : -110.f)});
        auto* label = engine::Label::createWithBitmapFont("font-bonus-result.fnt", text);
        label->setColor(r.money > 0 ? engine::Color3{255, 255, 0} : engine::Color3{160, 160, 160});
        node->addChild(label);
        auto* coin = engine::Sprite::createWithSpriteFrameName("coin.png");
        coin->setScale(0.8f);
        // Placed from the label's real width so that long sums do not run into the coin: a label
        // 100 wide puts it at x -70.
        coin->setPosition({-label->getContentSize().width / 2 - 20, 0});
        node->addChild(coin);
        auto* exp = engine::Label::createWithBitmapFont("font-bonus-result.fnt", "+" + std::to_string(r.resultByte) + " Exp");
        exp->setScale(0.78f);
        exp->setColor({0, 255, 0});
        exp->setPosition({0, -20});
        node->addChild(exp);
        gameLayer_->addChild(node, 11);
        node->runAction(engine::Sequence::create(
            {engine::MoveBy::create(5.f, {0, up ? 50.f : -50.f}), engine::RemoveNode::create()}));
        // A loss larger than the balance leaves it at 0, never wrapped round.
        if (p == getInfoMyselft())
            GameInfo::mUserInfo.setBalance(addMoney(GameInfo::mUserInfo.balance(), r.money));
    }
}

// Reached from both panels' timers and from createBoxResult. The pointer is cleared only for the
// panel it names, so the end of a lower or older panel does not forget a newer one. Stopping the
// actions first keeps a replaced panel's timers from firing later.
void GameScene::detachLayerResult(engine::Node* layer) {
    if (layer == resultLayer_) resultLayer_ = nullptr;
    layer->stopAllActions();
    layer->removeFromParent();
    reStart();
}

}  // namespace table
