// The shop: guns, avatars and the item, six tiles a page under three tabs,
// with the player's name, balance and avatar. A touched tile opens the
// item-details box, which buys the entry. Opened from the main menu; its
// back key closes what is open, or goes back there.
#pragma once

#include <vector>

#include "engine/Label.h"
#include "kit/BoxNotice.h"
#include "kit/Loading.h"
#include "kit/VornButtonSprite.h"
#include "kit/VornNumberSprite.h"
#include "kit/VornScene.h"
#include "lobby/GoodsCatalogue.h"
#include "lobby/GoodsScreen.h"

class ObjItem;
class ObjItemDetails;

class ShopScene : public VornScene {
public:
    static constexpr int kPerPage = 6;

    static ShopScene* scene();
    [[nodiscard]] bool initScene();

    void showWeapon();
    void showItem();
    void showAvatar();
    void loadPage(int page);
    void nextPage();
    void prevPage();
    void showItemDetails(int id, int option, int type);
    void reloadData();
    // Purchases go through the details box.
    void buyItem() {}
    void onBackPressed() override;

    // --- parts, for tests --------------------------------------------------
    int getKind() const { return kind_; }
    int getPage() const { return page_; }
    const std::vector<ObjItem*>& getTiles() const { return tiles_; }
    VornButtonSprite* getTab(int kind) const { return tabs_[kind]; }
    VornButtonSprite* getPrevButton() const { return prev_; }
    VornButtonSprite* getNextButton() const { return next_; }
    VornNumberSprite* getPageNumber() const { return number_; }
    VornButtonSprite* getBackButton() const { return back_; }
    ObjItemDetails* getDetails() const { return boxes_.details; }
    Loading* getLoading() const { return boxes_.loading; }
    BoxNotice* getNotice() const { return boxes_.notice; }
    engine::Label* getBalanceLabel() const { return balance_; }
    engine::Label* getNameLabel() const { return name_; }
    engine::Sprite* getAvatar() const { return avatar_; }

private:
    void buildTabs();
    void buildPageBar();
    void buildPlayer();
    void chooseTab(int kind);
    const lobby::Entries& entriesOf(int kind) const;

    lobby::ShopLists lists_;
    int kind_ = -1;
    int page_ = 1;
    std::vector<ObjItem*> tiles_;  // children of the layer
    VornButtonSprite* tabs_[3] = {nullptr, nullptr, nullptr};
    VornButtonSprite* prev_ = nullptr;
    VornButtonSprite* next_ = nullptr;
    VornButtonSprite* back_ = nullptr;
    engine::Sprite* pageBorder_ = nullptr;
    VornNumberSprite* number_ = nullptr;
    engine::Label* name_ = nullptr;
    engine::Label* balance_ = nullptr;
    engine::Sprite* avatar_ = nullptr;
    lobby::GoodsBoxes boxes_;
};
