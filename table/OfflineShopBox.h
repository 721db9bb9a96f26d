// The offline table's shop box: the weapons page (a tile per gun, its damage
// and speed levels with a buy button each), the items page (the four items
// bought with shells) and the fish diary (how many of each fish the player
// has caught). The offline table opens it from its shop button and from the
// menu's shop and diary; it is its own dimming layer, which takes every touch
// around the box while it shows, so that only the box's buttons take taps.
//
// The box reads the gun levels and the diary from the stored progress, and
// the table's money, shells and kill tally through its hooks; it asks the
// table to pay for what the player buys.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "kit/VornButtonSprite.h"

namespace table {

class OfflineShopBox : public engine::ColorLayer {
public:
    enum Tab { kWeapons = 0, kItems = 1, kDiary = 2, kTabs = 3 };
    static constexpr int kDiaryTypes = 20;

    // What the box reads of the table and what it asks of it.
    struct Hooks {
        std::function<std::uint32_t()> money;
        std::function<int()> shells;
        // The catches since the diary was last shown; the table forgets them.
        std::function<std::vector<std::pair<int, int>>()> takeKillTally;
        // Raise gun's damage (or speed) to level for price coins; the box has
        // checked that the money covers it.
        std::function<void(int gun, bool damage, int level, std::int64_t price)> upgrade;
        // One more of item for price shells, which the shells cover.
        std::function<void(int item, int price)> buyItem;
        std::function<void()> topUpMoney;
        std::function<void()> topUpShells;
        std::function<void()> closed;
    };

    static OfflineShopBox* create(Hooks hooks);
    explicit OfflineShopBox(Hooks hooks);

    void show(int tab);
    void close();
    // Tab -1 shows the weapons page without choosing its first gun again.
    void chooseTab(int tab);
    void chooseEntry(int entry);
    // The damage (0) or speed (1) buy button of the weapons page, or the
    // items page's (2).
    void buy(int which);
    // The money and shell figures follow the table's.
    void refreshMoney();

    // --- parts, for the table's back key and for tests ---------------------
    int tabChosen() const { return tab_; }
    int entryChosen() const { return entry_; }
    engine::Node* page(int tab) const;
    VornButtonSprite* tab(int tab) const;
    VornButtonSprite* gunButton(int entry) const;
    VornButtonSprite* itemButton(int entry) const;
    VornButtonSprite* buyButton(int which) const;
    engine::Label* diaryLabel(int type) const;

private:
    void build();
    void buildTabs(const engine::Size& box);
    void buildWeapons(const engine::Size& box);
    void buildItems(const engine::Size& box);
    void buildDiary(const engine::Size& box);
    void addPurse(engine::Node* page, const char* picture, engine::Label*& figure, int topUpButton,
                  std::function<void()> topUp);
    VornButtonSprite* addBuyButton(engine::Node* page, const char* picture, const engine::Point& at, int which);
    void enableNinthGun();
    void showEntry();
    void showGunEntry();
    void showItemEntry();
    void showDiary();
    void buyUpgrade(int which);
    void buyItem();

    Hooks hooks_;
    engine::Sprite* box_ = nullptr;
    std::vector<engine::Node*> pages_;
    std::vector<VornButtonSprite*> tabs_;
    std::vector<VornButtonSprite*> guns_;
    std::vector<VornButtonSprite*> items_;
    std::vector<VornButtonSprite*> buy_;
    std::vector<engine::Label*> diaryLabels_;
    engine::Sprite* gunPicture_ = nullptr;
    engine::Label* damageLabel_ = nullptr;
    engine::Label* speedLabel_ = nullptr;
    engine::Label* moneyLabel_ = nullptr;
    engine::Sprite* itemPicture_ = nullptr;
    engine::Label* itemText_ = nullptr;
    engine::Label* shellLabel_ = nullptr;
    int tab_ = 0;
    int entry_ = 0;
};

}  // namespace table
