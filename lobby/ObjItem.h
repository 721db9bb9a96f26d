// A goods tile: the picture and name of a gun, an avatar or an item (in the
// shop also its price beside a coin), as a button. The shop shows six per page and the inventory twelve; touching one
// opens the item-details box. In the inventory the tile's tag is the in-use
// flag of the entry (1 = in use), which the details box reads and changes.
#pragma once

#include <string>

#include "engine/Label.h"
#include "kit/VornButtonSprite.h"

class ObjItem : public VornButtonSprite {
public:
    static constexpr const char* kShopFrame = "border_item.png";
    static constexpr const char* kInventoryFrame = "border_item_inventory.png";
    static constexpr const char* kNameFont = "font_black.fnt";
    static constexpr const char* kCoinFrame = "img_coin.png";

    static ObjItem* create(int id, int option, int type, bool inShop);

    // The goods picture alone, as the tiles and the details box show it:
    // a gun's body with its parts and the rental mark numbered `mark`, an
    // avatar or an item picture. `partScale` scales a gun's sight part.
    static engine::Sprite* createPicture(int id, int type, int mark, float partScale);

    int getId() const { return id_; }
    int getOption() const { return option_; }
    int getType() const { return type_; }
    engine::Label* getNameLabel() const { return name_; }
    // What one piece costs, on a shop tile; null in the inventory.
    engine::Label* getPriceLabel() const { return price_; }

private:
    [[nodiscard]] bool initTile(int id, int option, int type, bool inShop);
    void addPrice();

    int id_ = 0;
    int option_ = 0;
    int type_ = 0;
    engine::Label* name_ = nullptr;
    engine::Label* price_ = nullptr;
};
