// The main menu, the lobby's hub: the player's avatar, name and balance,
// normal and ranked play, leaderboards, bonus, shop, friends, inventory,
// top-up, a gift-code entry, the player's own profile card, turning a guest
// account into a named one, and logout. While it exists the session's ping
// runs. Every other lobby screen's back key leads here; its own back key asks
// to log out.
#pragma once

#include <string>

#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "kit/VornScene.h"

class BoxInfoGame;
class BoxNotice;
class Loading;
class TopUpPanel;
class VornButtonSprite;
class VornSprite;

class MainScene : public VornScene, public engine::EditBoxDelegate {
public:
    static constexpr float kMoreSeconds = 0.5f;

    static MainScene* scene();
    // The menu, opened with the top-up box (a screen sent here for want of money).
    static MainScene* sceneWithRecharge();
    [[nodiscard]] bool init() override;

    void gotoNormalGame();
    void gotoRankGame();
    void gotoTopScene();
    void showBonus();
    void gotoShopScene();
    void gotoInventory();
    void gotoFriendScene();
    void gotoNews() {}
    void logout();

    void showInfo(const std::string& name);
    void showTopUp();
    void showGiftcode();
    void showMore();
    void refreshPlayerInfo();
    void showAccountBox();
    void submitAccount();
    void closeAccountBox();

    void onBackPressed() override;
    void editBoxReturn(engine::TextField& field) override;

    // --- parts, for tests ------------------------------------------------
    VornButtonSprite* normalButton = nullptr;
    VornButtonSprite* rankButton = nullptr;
    VornButtonSprite* backButton = nullptr;
    VornButtonSprite* giftButton = nullptr;
    VornButtonSprite* profileButton = nullptr;
    VornButtonSprite* topUpButton = nullptr;
    VornButtonSprite* topButton = nullptr;
    VornButtonSprite* bonusButton = nullptr;
    VornButtonSprite* shopButton = nullptr;
    VornButtonSprite* moreButton = nullptr;
    VornButtonSprite* friendButton = nullptr;
    VornButtonSprite* inventoryButton = nullptr;
    VornButtonSprite* newsButton = nullptr;
    VornButtonSprite* accountButton = nullptr;
    engine::Label* nameLabel = nullptr;
    engine::Label* balanceLabel = nullptr;
    engine::ColorLayer* accountLayer = nullptr;
    engine::EditBox* accountFields[3] = {nullptr, nullptr, nullptr};
    VornButtonSprite* accountSubmit = nullptr;
    VornButtonSprite* accountClose = nullptr;
    BoxNotice* noticeBox = nullptr;
    Loading* loading = nullptr;
    BoxInfoGame* profileBox = nullptr;
    TopUpPanel* topUpPanel = nullptr;

private:
    [[nodiscard]] bool initScene();
    void buildMenu();
    void buildBottomRow();
    void buildAccountBox();
    void watchMenu();
    void placeBalance();
    void accountChanged();

    engine::Layer* root_ = nullptr;
    engine::Sprite* avatar_ = nullptr;
};
