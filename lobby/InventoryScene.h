// The inventory: what the player owns, in three tabs (avatars, guns, items),
// twelve tiles a page. Each kind is loaded from the server once per visit; a
// touched tile opens the item-details box, which puts a gun or an avatar to
// use or sells an item. Opened from the main menu; its back key closes what
// is open, or goes back there.
#pragma once

#include <array>
#include <vector>

#include "kit/BoxNotice.h"
#include "kit/Loading.h"
#include "kit/VornButtonSprite.h"
#include "kit/VornNumberSprite.h"
#include "kit/VornScene.h"
#include "lobby/GoodsCatalogue.h"
#include "lobby/GoodsScreen.h"

class ObjItem;
class ObjItemDetails;

class InventoryScene : public VornScene {
public:
    static constexpr int kPerPage = 12;

    static InventoryScene* scene();
    [[nodiscard]] bool initScene();
    ~InventoryScene() override;

    void showInventory(int kind);
    void loadPage(int page);
    void nextPage();
    void prevPage();
    void showItemDetails(int id, int days, int kind, ObjItem* tile, int count);
    void useItem();
    void onBackPressed() override;

    // --- parts, for tests --------------------------------------------------
    int getKind() const { return kind_; }
    int getPage() const { return page_; }
    const std::vector<ObjItem*>& getTiles() const { return tiles_; }
    VornButtonSprite* getTab(int kind) const { return tabs_[static_cast<std::size_t>(kind)]; }
    engine::Sprite* getTabMarker() const { return marker_; }
    VornButtonSprite* getPrevButton() const { return prev_; }
    VornButtonSprite* getNextButton() const { return next_; }
    VornNumberSprite* getPageNumber() const { return number_; }
    VornButtonSprite* getBackButton() const { return back_; }
    ObjItemDetails* getDetails() const { return boxes_.details; }
    Loading* getLoading() const { return boxes_.loading; }
    BoxNotice* getNotice() const { return boxes_.notice; }

private:
    void buildPanel();
    void loaded();
    void sold(int id, int type);

    int kind_ = -1;
    int page_ = 1;
    // The kind whose load runs; -1 when none. Loads share one request kind,
    // so a newer load drops the outcome of an older one.
    int loadingKind_ = -1;
    std::vector<ObjItem*> tiles_;  // children of the panel
    std::array<engine::Sprite*, kPerPage> slots_{};
    std::array<VornButtonSprite*, 3> tabs_{};
    engine::Sprite* panel_ = nullptr;
    engine::Sprite* marker_ = nullptr;
    VornButtonSprite* prev_ = nullptr;
    VornButtonSprite* next_ = nullptr;
    VornButtonSprite* back_ = nullptr;
    VornNumberSprite* number_ = nullptr;
    lobby::GoodsBoxes boxes_;
};
