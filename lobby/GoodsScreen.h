// What the shop and the inventory are both made of: the back button, the
// loading overlay, the notice box and the item-details box, with the back key
// that closes them in turn (nothing while a request runs) and then leads to
// the main menu.
#pragma once

#include <functional>

#include "engine/Layer.h"
#include "kit/VornButtonSprite.h"

class BoxNotice;
class Loading;
class ObjItemDetails;

namespace lobby {

constexpr float kBackFadeSeconds = 0.5f;

struct GoodsBoxes {
    Loading* loading = nullptr;
    BoxNotice* notice = nullptr;
    ObjItemDetails* details = nullptr;
};

// All three at (400, 240) on the layer, hidden, in front of the screen.
GoodsBoxes addGoodsBoxes(engine::Layer* layer, bool shopMode, std::function<void()> afterChange);
// "btnback.png" at the top-left corner.
VornButtonSprite* addBackButton(engine::Layer* layer, std::function<void()> action);
void leaveToMainMenu(const GoodsBoxes& boxes);

}  // namespace lobby
