/*
 * Builds a menu of three touch rows and sends the touched row's index to one dispatcher,
 * excuteBonus. The init method creates the notice and loading boxes last, so that they lie above
 * the rows, and only then passes both to watchOutcomes. Two of the rows leave excuteBonus early,
 * for another screen or a box; the remaining one ends in a plain notice.
 */
#include "lobby/BonusScene.h"

#include <cstdio>

#include "engine/Label.h"
#include "kit/BoxNotice.h"
#include "kit/BoxNoticeManager.h"
#include "kit/Design.h"
#include "kit/SceneRegistry.h"
#include "kit/Texts.h"
#include "kit/VornButtonSprite.h"
#include "lobby/GiftCodeBox.h"
#include "lobby/ScreenParts.h"
#include "shell/OutcomeSlot.h"
#include "shell/WorkerCaches.h"

namespace {

// Puts n into a printf-style format: "icon_bonus%d.png" with 1 gives "icon_bonus1.png". The format
// must take exactly one int, and snprintf cuts a result longer than 47 characters.
std::string numbered(const char* format, int n) {
    char text[48];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

}  // namespace

// The back key is registered only when creation worked; otherwise the result is null and the
// caller has to allow for it.
BonusScene* BonusScene::scene() {
    BonusScene* bonus = engine::createNode<BonusScene>();
    if (bonus != nullptr) bonus->registerBackPressed();
    return bonus;
}

bool BonusScene::init() {
    if (!VornScene::init()) return false;
    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("background_friend.png");
    background->setPosition({kit::kScreenWidth / 2.f, kit::kScreenHeight / 2.f});
    addChild(background);
    backButton = lobby::addBackButton(background, [this] { onBackPressed(); });

    engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("title_bonus.png");
    title->setPosition({kit::kScreenWidth / 2.f, kit::kScreenHeight - title->getContentSize().height / 2.f - 20.f});
    addChild(title);

    for (int i = 0; i < kRows; ++i) {
        VornButtonSprite* row = VornButtonSprite::createWithSpriteFrameName("rec_friendbg.png", DARKEN);
        const engine::Size size = row->getContentSize();
        // The factor falls as i grows, so row 0 is the highest: with a row 100 high the three sit
        // at y 420, 310 and 200.
        row->setPosition({kit::kScreenWidth / 2.f, (size.height + 10.f) * static_cast<float>(kRows - i) + 90.f});
        // The index is captured by value. It is what excuteBonus compares with kGiftCodeRow and
        // kLuckyRow, so the pictures' order must match those constants.
        row->setOnTouch([this, i] { excuteBonus(i); });
        background->addChild(row);
        rows[i] = row;

        // Pictures and texts are numbered from 1, so row 0 takes icon_bonus1.png and text_bonus_1.
        engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(numbered("icon_bonus%d.png", i + 1));
        icon->setPosition({icon->getContentSize().width + 10.f, size.height / 2.f});
        row->addChild(icon);
        engine::Label* label =
            engine::Label::createWithBitmapFont("font_white_stroke_black.fnt", kit::tr(numbered("text_bonus_%d", i + 1)));
        label->setScale(1.3f);
        label->setPosition({label->getContentSize().width / 2.f + 150.f, size.height / 2.f});
        row->addChild(label);
    }

    engine::Sprite* treasure = engine::Sprite::createWithSpriteFrameName("img_treasure.png");
    const engine::Size t = treasure->getContentSize();
    treasure->setPosition({kit::kScreenWidth - t.width + 50.f, t.height - 30.f});
    addChild(treasure);

    noticeBox = lobby::addNotice(this, 10);
    loading = lobby::addLoading(this, 11);
    // The gift code reports where the main menu's does; a balance refresh
    // of the ping has nothing to show here.
    watchOutcomes(shell::outcomeSourceOf(shell::mErrorCode_MainScene), {{"balance", nullptr}}, loading, noticeBox);
    return true;
}

void BonusScene::excuteBonus(int row) {
    if (row == kLuckyRow) {
        lobby::openScreen(kit::scenes::kLuckyBonus);
        return;
    }
    if (row == kGiftCodeRow) {
        lobby::openGiftCodeBox(noticeBox, loading);
        return;
    }
    // The online gift is the table's chest: the row says where it is rather
    // than that it is coming.
    BoxNoticeManager::getBoxNotice(noticeBox, kit::tr("text_bonus_1"), kit::tr("bonus_online_gift"));
    noticeBox->setVisible(true);
}

void BonusScene::onBackPressed() {
    lobby::openMainMenu();
}
