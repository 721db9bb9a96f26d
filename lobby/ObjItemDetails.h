// The item-details box: one goods entry with its picture, name and facts. In
// the shop it shows the price and buys the entry; in the inventory it shows
// what is owned and puts a gun or an avatar to use, or sells an item. The
// shop and the inventory each own one, placed at (400, 240), and read its
// request outcomes through their outcome poll (outcomeSource, outcomeHandlers).
// While visible it claims every touch.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Ref.h"
#include "kit/OutcomeSource.h"
#include "kit/VornButtonSprite.h"
#include "kit/VornScene.h"
#include "kit/VornSprite.h"

class BoxNotice;
class Loading;
class ObjItem;

class ObjItemDetails : public VornSprite {
public:
    using Callback = std::function<void()>;
    static constexpr const char* kFrame = "boxdetails.png";
    static constexpr const char* kFont = "font_white.fnt";
    static constexpr const char* kNameFont = "font_black.fnt";
    static constexpr float kTopUpFadeSeconds = 0.5f;

    static ObjItemDetails* create(bool shopMode, Loading* loading, BoxNotice* notice, Callback afterChange);
    static ObjItemDetails* create(bool shopMode, Loading* loading, BoxNotice* notice);

    // The inventory's: runs when a gun or an avatar is put to use.
    void setUseAction(Callback action) { useAction_ = std::move(action); }
    // The inventory's: runs after an item was handed to the server for sale.
    void setSaleAction(std::function<void(int id, int type)> action) { saleAction_ = std::move(action); }

    // Rebuilds the box for one entry and shows it. In the shop `option` is the
    // rental option and `count` 1; in the inventory they are the remaining
    // days and the owned count, and `tile` is the touched tile.
    void show(int id, int option, int type, ObjItem* tile, int count);
    void onBuy();
    void onUse(int id, int type);
    void onSale(int id, int type);

    // The purchase and sale outcomes as the owning screen polls them: every
    // outcome also closes the box.
    kit::OutcomeSource outcomeSource();
    VornScene::OutcomeHandlers outcomeHandlers();

    bool touchBegan(const engine::Touch& touch) override;

    // --- parts, for the owning screens and tests -------------------------
    std::uint32_t getUnitPrice() const { return unitPrice_; }
    // The text of a label line ("price", "deadline"...), "" when the box has none.
    std::string lineText(const std::string& key) const;
    VornButtonSprite* getActionButton() const { return action_; }
    VornButtonSprite* getCloseButton() const { return close_; }
    bool isShopMode() const { return shopMode_; }

private:
    [[nodiscard]] bool initDetails(bool shopMode, Loading* loading, BoxNotice* notice, Callback afterChange);
    void addPicture();
    void addLine(const std::string& key, const std::string& value, bool green);
    void addActionButton();
    void placeAction(VornButtonSprite* button);
    void paid();
    void offerTopUp();

    bool shopMode_ = false;
    int id_ = 0;
    int type_ = 0;
    int option_ = 0;
    int count_ = 0;
    std::uint32_t unitPrice_ = 0;
    std::uint32_t counter_ = 1;
    // What the running purchase costs, fixed when it starts.
    std::uint32_t buyingPrice_ = 0;
    std::uint32_t buyingCounter_ = 0;
    engine::RefPtr<ObjItem> tile_;
    engine::RefPtr<Loading> loading_;
    engine::RefPtr<BoxNotice> notice_;
    Callback afterChange_;
    Callback useAction_;
    std::function<void(int, int)> saleAction_;

    engine::Sprite* pictureFrame_ = nullptr;
    VornButtonSprite* action_ = nullptr;
    VornButtonSprite* close_ = nullptr;
    engine::Node* lastKey_ = nullptr;
    struct Line {
        std::string key;
        engine::Label* value;
    };
    std::vector<Line> lines_;
};
