#include "overlays/BoxInfo.h"
#include "kit/BackKeyCloser.h"

BoxInfo* BoxInfo::create(bool flag) {
    return engine::createNodeWith(new BoxInfo(), &BoxInfo::initBox, flag);
}

bool BoxInfo::initBox(bool flag) {
    if (!initWithSpriteFrameName("boxinfo.png")) return false;
    const engine::Size size = getContentSize();
    // The veil lies behind the card and covers the whole screen wherever the
    // card stands; it is placed when the card shows.
    veil_ = engine::ColorLayer::create({0, 0, 0, static_cast<std::uint8_t>(0.9f * 255)}, 800, 480);
    addChild(veil_, -1);
    engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("title_info.png");
    const engine::Size t = title->getContentSize();
    title->setPosition({t.width / 2 + 20, size.height - t.height / 2 - 30});
    addChild(title);
    close_ = VornButtonSprite::createWithSpriteFrameName("image_x.png", DARKEN);
    close_->setPosition({size.width, size.height});
    close_->setOnTouch([this] { setVisible(false); });
    kit::closeOnBackKey(this, [this] { setVisible(false); });
    addChild(close_);
    registerTouch(true);
    setVisible(false);
    return true;
}

bool BoxInfo::touchBegan(const engine::Touch& touch) {
    // Without a hit test, the visible card claims touches anywhere on the screen, and the hidden
    // one lets them pass.
    return isVisible();
}

void BoxInfo::setVisible(bool show) {
    VornSprite::setVisible(show);
    // Turns the screen's origin into card coordinates: a card whose lower left corner is at (200,
    // 90), unscaled, puts the veil at (-200, -90).
    if (show && veil_) veil_->setPosition(convertToNodeSpace({0, 0}));
}
