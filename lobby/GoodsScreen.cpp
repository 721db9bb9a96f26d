/*
 * Builds the parts that the goods screens share: the loading, notice and details boxes, the back
 * button and the way back to the main menu. A screen keeps the returned GoodsBoxes and passes it
 * to leaveToMainMenu, which reads the loading box from it.
 */
#include "lobby/GoodsScreen.h"

#include "kit/BoxNotice.h"
#include "kit/Loading.h"
#include "kit/SceneRegistry.h"
#include "lobby/ObjItemDetails.h"

namespace lobby {

GoodsBoxes addGoodsBoxes(engine::Layer* layer, bool shopMode, std::function<void()> afterChange) {
    GoodsBoxes boxes;
    boxes.loading = Loading::create();
    boxes.loading->hide();
    boxes.notice = BoxNotice::create();
    boxes.notice->setVisible(false);
    // The details box is given the other two, so they must be created first. Its lower order, 10
    // against 20 and 30, lets both cover it.
    boxes.details = ObjItemDetails::create(shopMode, boxes.loading, boxes.notice, std::move(afterChange));
    layer->addChild(boxes.details, 10);
    layer->addChild(boxes.loading, 20);
    layer->addChild(boxes.notice, 30);
    for (engine::Node* n : {static_cast<engine::Node*>(boxes.loading), static_cast<engine::Node*>(boxes.notice),
                            static_cast<engine::Node*>(boxes.details)}) {
        n->setPosition({400, 240});
    }
    return boxes;
}

VornButtonSprite* addBackButton(engine::Layer* layer, std::function<void()> action) {
    VornButtonSprite* back = VornButtonSprite::createWithSpriteFrameName("btnback.png", DARKEN);
    const engine::Size b = back->getContentSize();
    // Keeps the button 10 from the left edge and flush with the top at 480.
    back->setPosition({b.width / 2 + 10, 480 - b.height / 2});
    back->setOnTouch(std::move(action));
    layer->addChild(back);
    return back;
}

void leaveToMainMenu(const GoodsBoxes& boxes) {
    // The back key closes an open box first (the kit's closers); the back
    // button cannot be reached under one.
    if (boxes.loading->isVisible()) return;
    kit::SceneRegistry::replaceScene(kit::scenes::kMainMenu, kBackFadeSeconds);
}

}  // namespace lobby
